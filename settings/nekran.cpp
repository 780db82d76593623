/*
 * Edits the held entry kind: activation copies it into the radio group, and the check-mark button
 * stores the chosen item before closing the window.
 */
#include "settings/nekran.h"

#include "settings/dialogparts.h"
#include "settings/store/settings.h"

TNekranForm *NekranForm = nullptr;

TNekranForm::TNekranForm(QWidget *owner)
    : Tekran_Form(owner, QRect(192, 114, 166, 313), QStringLiteral("Настройка экрана")) {

    RadioGroup2 = new platform::RadioGroup(client());
    RadioGroup2->setBounds(16, 8, 129, 209);
    RadioGroup2->setCaption(QStringLiteral("Вид входа"));
    RadioGroup2->setItems(settings::entryKindItems());
    RadioGroup2->setItemIndex(0);

    SpeedButton1 = settings::addCheckMarkButton(this, 120, 232, [this] { SpeedButton1Click(); });

    onActivate = [this] { FormActivate(); };
}

void TNekranForm::FormActivate() {
    RadioGroup2->setItemIndex(settings::GetEntryKind());
}

void TNekranForm::SpeedButton1Click() {
    // The item index itself is the stored entry kind, so reordering settings::entryKindItems would
    // change what saved values select.
    settings::SetEntryKind(static_cast<std::uint16_t>(RadioGroup2->itemIndex()));
    closeForm();
}
