/*
 * Runs the print settings dialog: two radio groups for the print flag and the entry kind, and a
 * check-mark button. The choices are loaded from the settings store on activation and written back
 * when the button is clicked, just before the form closes.
 */
#include "settings/nact.h"

#include "settings/dialogparts.h"
#include "settings/store/settings.h"

TNactForm *NactForm = nullptr;

bool IndexToFlag(int index) {
    // Any index other than 1 counts as off; FormActivate makes the reverse mapping.
    return index == 1;
}

TNactForm::TNactForm(QWidget *owner)
    : Tekran_Form(owner, QRect(192, 114, 166, 474), QStringLiteral("Настройка печати")) {

    RadioGroup1 = new platform::RadioGroup(client());
    RadioGroup1->setBounds(16, 16, 129, 105);
    RadioGroup1->setCaption(QStringLiteral("Включен_выключен"));
    RadioGroup1->setItems({QStringLiteral("Выключен"), QStringLiteral("Включен")});

    SpeedButton1 = settings::addCheckMarkButton(this, 96, 136, [this] { SpeedButton1Click(); });

    RadioGroup2 = new platform::RadioGroup(client());
    RadioGroup2->setBounds(16, 176, 129, 209);
    RadioGroup2->setCaption(QStringLiteral("Вид входа"));
    RadioGroup2->setItems(settings::entryKindItems());
    RadioGroup2->setItemIndex(0);

    // RadioGroup1 gets no selection in the constructor; it comes with activation.
    onActivate = [this] { FormActivate(); };
}

void TNactForm::FormActivate() {
    RadioGroup1->setItemIndex(settings::GetPrintFlag() ? 1 : 0);
    RadioGroup2->setItemIndex(settings::GetEntryKind());
}

void TNactForm::SpeedButton1Click() {
    RadioGroup1->hide();
    settings::SetPrintFlag(IndexToFlag(RadioGroup1->itemIndex()));
    settings::SetEntryKind(static_cast<std::uint16_t>(RadioGroup2->itemIndex()));
    closeForm();
}
