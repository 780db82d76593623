#include "shell/startup.h"

#include "calc/core/numbertext.h"
#include "platform/application.h"
#include "platform/core/registry.h"
#include "platform/form.h"
#include "settings/store/settings.h"
#include "shell/etiketka.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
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

} // namespace

int runZelmar(int &argc, char **argv, const StartupObserver &observer) {
    const QString title = QStringLiteral("zelmar");
    // Every read of the run comes from one parse of the store, however many values it holds;
    // writes still re-read it under the writers' lock, so nothing written meanwhile is lost.
    const platform::RegistrySnapshot store(platform::Hive::LocalMachine);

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
    // Every window, the splash first, carries the program's icon.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zelmar.png")));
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
