// The windows of a run as one table: the order they are created in, the instance global each is
// assigned to, and which menu layout opens for which entry kind.

#include "calc/gurv3.h"
#include "calc/gurv4.h"
#include "calc/gurv5.h"
#include "calc/korni.h"
#include "platform/application.h"
#include "platform/core/softassert.h"
#include "settings/nact.h"
#include "settings/nekran.h"
#include "settings/p__s.h"
#include "settings/pasoform.h"
#include "shell/mainform.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "vish/vish.h"
#include "vish/vishgrafics.h"
#include "vish/vishnegrad.h"

namespace shell {
namespace {

inline constexpr int kNoEntryKind = -1;

struct WindowEntry {
    const char *name; // the instance global's name, as the start-up observer reports it
    platform::Form *(*create)(platform::Application &app);
    platform::Form *(*instance)();
    void (*forget)();
    int entryKind; // the entry kind whose menu this is, or kNoEntryKind
};

template <class T, T *&Instance>
constexpr WindowEntry window(const char *name, int entryKind = kNoEntryKind) {
    return {
        name,
        [](platform::Application &app) -> platform::Form * {
            Instance = app.createForm<T>();
            return Instance;
        },
        []() -> platform::Form * { return Instance; },
        [] { Instance = nullptr; },
        entryKind,
    };
}

// mainForm comes first, so it becomes the main window.
constexpr WindowEntry kWindows[] = {
    window<TmainForm, mainForm>("mainForm"),
    window<Tvish_Form, vish_Form>("vish_Form"),
    window<TVishnegrad_Form, Vishnegrad_Form>("Vishnegrad_Form"),
    window<TvishgraficsForm, vishgraficsForm>("vishgraficsForm"),
    window<TPasOFORM, PasOFORM>("PasOFORM"),
    window<Tp__s, p__s>("p__s"),
    window<TGurv3Form, Gurv3Form>("Gurv3Form"),
    window<TGurv4Form, Gurv4Form>("Gurv4Form"),
    window<Tkorni2Form, korni2Form>("korni2Form"),
    window<Tmain2Form, main2Form>("main2Form", 1),
    window<Tmain3Form, main3Form>("main3Form", 2),
    window<Tmain4Form, main4Form>("main4Form", 3),
    window<Tmain5Form, main5Form>("main5Form", 4),
    window<Tmain6Form, main6Form>("main6Form", 5),
    window<TNekranForm, NekranForm>("NekranForm"),
    window<TNactForm, NactForm>("NactForm"),
    window<Tmain1Form, main1Form>("main1Form", 0),
    window<TGurv5Form, Gurv5Form>("Gurv5Form"),
};

} // namespace

void createForms(platform::Application &app, const StartupObserver &observer) {
    for (const WindowEntry &entry : kWindows) {
        platform::Form *form = entry.create(app);
        if (observer)
            observer(entry.name, form);
    }
}

void forgetForms() {
    for (const WindowEntry &entry : kWindows)
        entry.forget();
}

TmainactionForm *menuForEntryKind(std::uint16_t kind) {
    // An entry kind beyond the last layout opens the first.
    const int wanted = kind <= 5 ? kind : 0;
    for (const WindowEntry &entry : kWindows) {
        if (entry.entryKind == wanted)
            return static_cast<TmainactionForm *>(entry.instance());
    }
    ZELMAR_ASSERT(false, return nullptr);
    return nullptr;
}

} // namespace shell
