#include "shell/startup.h"

#include "calc/core/numbertext.h"
#include "calc/gurv3.h"
#include "calc/gurv4.h"
#include "calc/gurv5.h"
#include "calc/korni.h"
#include "platform/application.h"
#include "platform/form.h"
#include "settings/nact.h"
#include "settings/nekran.h"
#include "settings/p__s.h"
#include "settings/pasoform.h"
#include "settings/store/settings.h"
#include "shell/etiketka.h"
#include "shell/main1.h"
#include "shell/main2.h"
#include "shell/main3.h"
#include "shell/main4.h"
#include "shell/main5.h"
#include "shell/main6.h"
#include "shell/mainform.h"
#include "vish/vish.h"
#include "vish/vishgrafics.h"
#include "vish/vishnegrad.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <chrono>
#include <exception>
#include <thread>

namespace shell {
namespace {

void notify(const StartupObserver &observer, const char *step, platform::Form *form = nullptr) {
    if (observer)
        observer(step, form);
}

template <class T>
void create(platform::Application &app, T *&instance, const char *name,
            const StartupObserver &observer) {
    instance = app.createForm<T>();
    notify(observer, name, instance);
}

} // namespace

void createForms(platform::Application &app, const StartupObserver &observer) {
    create(app, mainForm, "mainForm", observer);
    create(app, vish_Form, "vish_Form", observer);
    create(app, Vishnegrad_Form, "Vishnegrad_Form", observer);
    create(app, vishgraficsForm, "vishgraficsForm", observer);
    create(app, PasOFORM, "PasOFORM", observer);
    create(app, p__s, "p__s", observer);
    create(app, Gurv3Form, "Gurv3Form", observer);
    create(app, Gurv4Form, "Gurv4Form", observer);
    create(app, korni2Form, "korni2Form", observer);
    create(app, main2Form, "main2Form", observer);
    create(app, main3Form, "main3Form", observer);
    create(app, main4Form, "main4Form", observer);
    create(app, main5Form, "main5Form", observer);
    create(app, main6Form, "main6Form", observer);
    create(app, NekranForm, "NekranForm", observer);
    create(app, NactForm, "NactForm", observer);
    create(app, main1Form, "main1Form", observer);
    create(app, Gurv5Form, "Gurv5Form", observer);
}

void forgetForms() {
    mainForm = nullptr;
    vish_Form = nullptr;
    Vishnegrad_Form = nullptr;
    vishgraficsForm = nullptr;
    PasOFORM = nullptr;
    p__s = nullptr;
    Gurv3Form = nullptr;
    Gurv4Form = nullptr;
    korni2Form = nullptr;
    main2Form = nullptr;
    main3Form = nullptr;
    main4Form = nullptr;
    main5Form = nullptr;
    main6Form = nullptr;
    NekranForm = nullptr;
    NactForm = nullptr;
    main1Form = nullptr;
    Gurv5Form = nullptr;
}

int runZelmar(int &argc, char **argv, const StartupObserver &observer) {
    const QString title = QStringLiteral("zelmar");

    // No window, no event loop and so no error handler exists yet: a failure here is reported
    // here, and the program ends before any window is made.
    bool loaded = false;
    std::string loadFailure;
    try {
        settings::LoadSettings();
        loaded = true;
    } catch (const std::exception &e) {
        loadFailure = e.what();
    }
    if (!loaded) {
        platform::Application app(argc, argv, title);
        platform::reportError("Настройки не загружены: " + loadFailure);
        return 1;
    }
    notify(observer, "settings loaded");

    platform::Application app(argc, argv, title);
    calc::setDecimalSeparator(platform::Application::decimalSeparator());
    notify(observer, "application");

    // The hold below handles no messages, so the splash is painted now, once; input waits for
    // the event loop.
    EtiketkaForm = new TEtiketkaForm(nullptr);
    EtiketkaForm->show();
    // The display maps a window in its own time; paint once it is on the screen, waiting a
    // little for that.
    QElapsedTimer mapping;
    mapping.start();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (!EtiketkaForm->windowHandle()->isExposed() && mapping.elapsed() < 2000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    EtiketkaForm->repaint();
    notify(observer, "splash shown", EtiketkaForm);

    createForms(app, observer);

    EtiketkaForm->hide();
    delete EtiketkaForm;
    EtiketkaForm = nullptr;
    notify(observer, "splash destroyed");

    notify(observer, "event loop", app.mainForm());
    app.run();
    notify(observer, "event loop ended");

    // A failed write is reported like any other error; the run has ended all the same.
    platform::invokeGuarded(settings::StoreSettingsAtExit);
    notify(observer, "settings stored");
    app.destroyForms();
    forgetForms();
    notify(observer, "windows destroyed");
    return 0;
}

} // namespace shell
