#include "shell/mainform.h"

#include "platform/core/ticks.h"
#include "settings/store/settings.h"
#include "shell/main1.h"
#include "shell/main2.h"
#include "shell/main3.h"
#include "shell/main4.h"
#include "shell/main5.h"
#include "shell/main6.h"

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

TmainactionForm *menuForEntryKind(std::uint16_t kind) {
    switch (kind) {
    case 1:
        return main2Form;
    case 2:
        return main3Form;
    case 3:
        return main4Form;
    case 4:
        return main5Form;
    case 5:
        return main6Form;
    default:
        return main1Form;
    }
}

} // namespace shell

TmainForm::TmainForm(QWidget *owner)
    : Tekran_Form(owner) {
    setLeft(457);
    setTop(264);
    setOuterSize(123, 36);
    setCaption(QStringLiteral("mainForm"));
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
    shell::menuForEntryKind(settings::GetEntryKind())->showModal();
    closeForm();
}
