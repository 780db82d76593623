#include "platform/errorhandler.h"

#include "platform/core/displaytext.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace platform {
namespace {

std::function<void(const std::string &)> g_errorReporter;

} // namespace

std::string errorDisplayText(const std::string &message) {
    // Compare the last character, not its last byte: any non-ASCII character sorts after ".".
    const QString text = QString::fromStdString(message);
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return message + ".";
    return message;
}

void setErrorReporter(std::function<void(const std::string &)> reporter) {
    g_errorReporter = std::move(reporter);
}

void reportError(const std::string &message) {
    if (g_errorReporter) {
        g_errorReporter(message);
        return;
    }
    // The application object keeps the application name equal to its title.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    QString::fromStdString(errorDisplayText(shortenedMessage(message))),
                    QMessageBox::Ok);
    box.exec();
}

void invokeGuarded(const std::function<void()> &handler) {
    try {
        handler();
    } catch (const std::exception &e) {
        reportError(e.what());
    } catch (...) {
        reportError("Unknown error");
    }
}

} // namespace platform
