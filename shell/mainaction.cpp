/*
 * Builds the frame and the seven controls shared by the menu windows and runs their commands. A
 * layout's constructor sets place and controls; the outline follows when onCreate leads through
 * FormCreate to the layout's ApplyShape and from there to applyOutline. A button click goes
 * through its handler to runCommand, which swaps the menu for a modal window and then brings it
 * back.
 */
#include "shell/mainaction.h"

#include "calc/gurv3.h"
#include "calc/gurv4.h"
#include "calc/gurv5.h"
#include "calc/korni.h"
#include "platform/application.h"
#include "platform/core/softassert.h"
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
    // ApplyShape is pure virtual here and cannot be called from this constructor, so the outline
    // waits for onCreate.
    onCreate = [this] { FormCreate(); };
}

void TmainactionForm::applyMenuFrame() {
    setBorderIcons(NoIcons);
    setBorderStyle(BorderStyle::Dialog);
    setCaption(QStringLiteral("Какой критерий нужен"));
    setColor(QColor(0, 128, 128));
    setFontSpec(-11);
}

void TmainactionForm::applyLayout(const MenuLayout &layout) {
    applyMenuFrame();
    setLeft(layout.left);
    setTop(layout.top);
    setClientSize(layout.clientWidth, layout.clientHeight);
    createMenuControls(layout.places);
    // Replaces the FormClick binding made in the constructor.
    if (layout.backgroundOpensScreenSettings)
        onClick = [this] { Action5Execute(); };
}

// Call once per window: each call allocates a new set of controls and overwrites the pointers to
// the previous one. places[0] to places[5] follow kRows, places[6] is the close button.
void TmainactionForm::createMenuControls(const std::array<QRect, 7> &places) {
    struct Row {
        platform::Button *TmainactionForm::*button;
        const char *caption;
        void (TmainactionForm::*command)();
    };
    // In the order of the places.
    static const Row kRows[] = {
        {&TmainactionForm::Button1, "Гурвиц_3", &TmainactionForm::Action2Execute},
        {&TmainactionForm::Button2, "Гурвиц_4", &TmainactionForm::Action3Execute},
        {&TmainactionForm::Button3, "Вышнеградский", &TmainactionForm::Action4Execute},
        {&TmainactionForm::Button4, "Корни", &TmainactionForm::Action1Execute},
        {&TmainactionForm::Button5, "Настройка экрана", &TmainactionForm::Action5Execute},
        {&TmainactionForm::Button6, "Гурвиц_5", &TmainactionForm::Action6Execute},
    };
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Row &row = kRows[i];
        auto *button = new platform::Button(client());
        this->*row.button = button;
        button->setCaption(QString::fromUtf8(row.caption));
        button->setBounds(places[i].x(), places[i].y(), places[i].width(), places[i].height());
        button->onClick = [this, command = row.command] { (this->*command)(); };
    }
    // The close kind: closing the menu ends the program.
    BitBtn1 = new platform::BitBtn(client());
    const QRect &close = places[6];
    BitBtn1->setBounds(close.x(), close.y(), close.width(), close.height());
    // Needs all seven pointers set, so it follows the loop; BitBtn1 is made last but comes fourth
    // in the order.
    platform::setTabOrder({Button1, Button2, Button3, BitBtn1, Button4, Button5, Button6});
    // The menu has no close box; the desktop's close request ends the run as this button does.
    setCloseButton(BitBtn1);
}

void TmainactionForm::applyOutline(std::span<const OutlinePoint> table) {
    std::vector<QPoint> points;
    points.reserve(table.size());
    for (const OutlinePoint &p : table)
        points.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
    setOutline(points);
}

void TmainactionForm::FormCreate() {
    ApplyShape();
}

// The target is checked before hide(), so a null one leaves the menu on screen. showModal() holds
// control until the target closes; only then does show() bring the menu back.
void TmainactionForm::runCommand(platform::Form *target) {
    ZELMAR_ASSERT(target, return );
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
    // Gurv5Form is created after the menu windows, so the global is read at the click; when the
    // buttons are built it is not yet assigned.
    runCommand(Gurv5Form);
}

void TmainactionForm::FormClick() {
    ZELMAR_ASSERT(PasOFORM, return );
    hide();
    // A local copy, so whatever WORK writes into it is dropped on return.
    std::string password = settings::GetPassword();
    // What the lock hands back is of no further use here.
    PasOFORM->WORK(platform::formClassOf<TNactForm>(), password);
    show();
}
