#include "shell/mainaction.h"

#include "calc/gurv3.h"
#include "calc/gurv4.h"
#include "calc/gurv5.h"
#include "calc/korni.h"
#include "platform/application.h"
#include "settings/nact.h"
#include "settings/nekran.h"
#include "settings/pasoform.h"
#include "settings/store/settings.h"
#include "vish/vish.h"

#include <string>

const std::array<TmainactionForm::Action, 6> TmainactionForm::ActionList1 = {{
    {"Action1", "Action1", &TmainactionForm::Action1Execute},
    {"Action2", "Action2", &TmainactionForm::Action2Execute},
    {"Action3", "Action3", &TmainactionForm::Action3Execute},
    {"Action4", "Action4", &TmainactionForm::Action4Execute},
    {"Action5", "Action5", &TmainactionForm::Action5Execute},
    {"Action6", "Гурвиц_5", &TmainactionForm::Action6Execute},
}};

TmainactionForm::TmainactionForm(QWidget *owner)
    : platform::Form(owner) {
    applyMenuFrame();
    setLeft(192);
    setTop(112);
    setClientSize(513, 462);
    onClick = [this] { FormClick(); };
    onCreate = [this] { FormCreate(); };
}

void TmainactionForm::applyMenuFrame() {
    setBorderIcons(NoIcons);
    setBorderStyle(BorderStyle::Dialog);
    setCaption(QStringLiteral("Какой критерий нужен"));
    setColor(QColor(0, 128, 128));
    setFontSpec(-11);
}

void TmainactionForm::createMenuControls(const ControlPlaces &places, platform::Button *&button1,
                                         platform::Button *&button2, platform::Button *&button3,
                                         platform::Button *&button4, platform::Button *&button5,
                                         platform::Button *&button6, platform::BitBtn *&bitBtn1) {
    struct Row {
        platform::Button *&button;
        const QRect &place;
        const char *caption;
        void (TmainactionForm::*command)();
    };
    button1 = new platform::Button(client());
    button2 = new platform::Button(client());
    button3 = new platform::Button(client());
    button4 = new platform::Button(client());
    button5 = new platform::Button(client());
    button6 = new platform::Button(client());
    const Row rows[] = {
        {button4, places.Button4, "Корни", &TmainactionForm::Action1Execute},
        {button1, places.Button1, "Гурвиц_3", &TmainactionForm::Action2Execute},
        {button2, places.Button2, "Гурвиц_4", &TmainactionForm::Action3Execute},
        {button3, places.Button3, "Вышнеградский", &TmainactionForm::Action4Execute},
        {button5, places.Button5, "Настройка экрана", &TmainactionForm::Action5Execute},
        {button6, places.Button6, "Гурвиц_5", &TmainactionForm::Action6Execute},
    };
    for (const Row &row : rows) {
        row.button->setCaption(QString::fromUtf8(row.caption));
        row.button->setBounds(row.place.x(), row.place.y(), row.place.width(), row.place.height());
        row.button->onClick = [this, command = row.command] { (this->*command)(); };
    }
    // The close kind: closing the menu ends the program.
    bitBtn1 = new platform::BitBtn(client());
    bitBtn1->setBounds(places.BitBtn1.x(), places.BitBtn1.y(), places.BitBtn1.width(),
                       places.BitBtn1.height());
    platform::setTabOrder({button1, button2, button3, bitBtn1, button4, button5, button6});
}

void TmainactionForm::applyOutline(const OutlinePoint *table, std::size_t count) {
    std::vector<QPoint> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(static_cast<int>(table[i].x), static_cast<int>(table[i].y));
    setOutline(points);
}

void TmainactionForm::FormCreate() {
    ApplyShape();
}

void TmainactionForm::runCommand(platform::Form *target) {
    hide();
    target->showModal();
    show();
}

void TmainactionForm::Action1Execute() {
    runCommand(korni2Form);
}
void TmainactionForm::Action2Execute() {
    runCommand(Gurv3Form);
}
void TmainactionForm::Action3Execute() {
    runCommand(Gurv4Form);
}
void TmainactionForm::Action4Execute() {
    runCommand(vish_Form);
}
void TmainactionForm::Action5Execute() {
    runCommand(NekranForm);
}
void TmainactionForm::Action6Execute() {
    runCommand(Gurv5Form);
}

void TmainactionForm::FormClick() {
    hide();
    std::string password = settings::GetPassword();
    // What the lock hands back is of no further use here.
    PasOFORM->WORK(platform::formClassOf<TNactForm>(), password);
    show();
}
