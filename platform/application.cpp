#include "platform/application.h"

#include "platform/form.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

#include <algorithm>
#include <exception>

namespace platform {
namespace {

Application *g_instance = nullptr;
std::function<void(const std::string &)> g_errorReporter;

} // namespace

Application::Application(int &argc, char **argv, const QString &title)
    : m_title(title) {
    if (!qApp)
        m_ownApp = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(title);
    // Hiding every window (as a menu does while its command runs) must not end the program: only
    // closing the main window does.
    QApplication::setQuitOnLastWindowClosed(false);
    m_previous = g_instance;
    g_instance = this;
}

Application::~Application() {
    destroyForms();
    if (g_instance == this)
        g_instance = m_previous;
}

Application *Application::instance() {
    return g_instance;
}

void Application::adopt(Form *form) {
    m_forms.push_back(form);
    if (!m_mainForm)
        m_mainForm = form;
}

void runCreationHandler(Form *form) {
    if (form->onCreate)
        invokeGuarded(form->onCreate);
}

int Application::run() {
    if (!m_mainForm)
        return 0;
    m_mainForm->show();
    QApplication::exec();
    return 0;
}

void Application::processEvents() {
    QApplication::processEvents();
}

void Application::destroyForms() {
    while (!m_forms.empty()) {
        Form *form = m_forms.back();
        m_forms.pop_back();
        delete form;
    }
    m_mainForm = nullptr;
}

std::string Application::decimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? std::string(".") : QString(point.front()).toStdString();
}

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
    const QString title = g_instance ? g_instance->title() : QApplication::applicationName();
    QMessageBox box(QMessageBox::Critical, title, QString::fromStdString(errorDisplayText(message)),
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
