// Test main of the GUI suites: the offscreen platform on a screen of a desktop's size, the
// application object, errors routed into testsupport::errors(), and the modal-window watchdog.

#include "platform/application.h"
#include "tests/support/guifixture.h"

#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace testsupport {
void startWatchdog();
}

namespace {

// Windows are kept inside the screen's work area when shown; the offscreen platform's own screen
// (800 x 600) would move most of them, so the screen is pinned to 1280 x 1024 at 96 dpi.
QByteArray offscreenPlatform(QTemporaryFile &config) {
    if (!config.open())
        return "offscreen";
    config.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280, "height": 1024,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    return "offscreen:configfile=" + config.fileName().toLocal8Bit();
}

} // namespace

int main(int argc, char **argv) {
    QTemporaryFile config;
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM",
            chosen.isEmpty() || chosen == "offscreen" ? offscreenPlatform(config) : chosen);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication qtApp(argc, argv);
    platform::Application app(argc, argv, QStringLiteral("zelmar"));
    const testsupport::RecordingErrorReporter recorder;
    testsupport::startWatchdog();
    return RUN_ALL_TESTS();
}
