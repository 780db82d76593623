// Test main of the GUI suites: the offscreen platform, the application object, errors routed into
// testsupport::errors(), and the modal-window watchdog.

#include "platform/application.h"
#include "tests/support/guifixture.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace testsupport {
void startWatchdog();
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication qtApp(argc, argv);
    platform::Application app(argc, argv, QStringLiteral("zelmar"));
    const testsupport::RecordingErrorReporter recorder;
    testsupport::startWatchdog();
    return RUN_ALL_TESTS();
}
