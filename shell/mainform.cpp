#include "shell/mainform.h"

#include "platform/core/softassert.h"
#include "platform/core/ticks.h"
#include "settings/store/settings.h"
#include "shell/mainaction.h"

TmainForm *mainForm = nullptr;

namespace shell {

void holdSplash() {
    // Waiting while tickCount()/1000 < S + 10 is waiting until (S + 10) * 1000, which is
    // 10000 - t0 % 1000 ms after t0. Counting the elapsed time in unsigned 32 bits keeps that
    // right when the counter wraps during the wait, where the comparison of seconds would never
    // become false again.
    const std::uint32_t t0 = platform::tickCount();
    const std::uint32_t wait = 10000 - t0 % 1000;
    while (static_cast<std::uint32_t>(platform::tickCount() - t0) < wait)
        platform::tickPause();
}

} // namespace shell

TmainForm::TmainForm(QWidget *owner)
    : Tekran_Form(owner, QRect(457, 264, 123, 36), QStringLiteral("mainForm")) {
    // Shown only to host the menu: never mapped, so that no window manager pulls it back from
    // beyond the screen's edge or lists it.
    setNeverMapped(true);
    setKeptOffTaskbar(true);
    onCreate = [this] { FormCreate(); };
    onActivate = [this] { FormActivate(); };
}

void TmainForm::FormCreate() {
    shell::holdSplash();
}

void TmainForm::FormActivate() {
    // The main window stays shown, only out of sight; activation runs once per showing, so
    // coming back from the modal menu does not run this again.
    setLeft(3000);
    TmainactionForm *menu = shell::menuForEntryKind(settings::GetEntryKind());
    // Without a menu the program would go on out of sight, with nothing left to close it.
    ZELMAR_ASSERT(menu, closeForm(); return );
    menu->showModal();
    closeForm();
}
