/*
 * Owns the program's windows and runs the event loop that serves them. Forms are handed over
 * through adopt(), the first becoming the main one; run() shows it and returns when the loop is
 * left. Instances may nest: each remembers its predecessor in g_instance and, if still current,
 * restores it when destroyed.
 */
#include "platform/application.h"

#include "platform/form.h"
#include "platform/regional.h"

#include <QApplication>

namespace platform {
namespace {

Application *g_instance = nullptr;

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
    // Forms are widgets and have to go before the QApplication held by m_ownApp, which is
    // destroyed after this body.
    destroyForms();
    if (g_instance == this) {
        g_instance = m_previous;
        if (m_previous)
            QApplication::setApplicationName(m_previous->title());
    }
}

Application *Application::instance() {
    return g_instance;
}

void Application::setTitle(const QString &title) {
    m_title = title;
    if (g_instance == this)
        QApplication::setApplicationName(title);
}

void Application::adopt(Form *form) {
    m_forms.push_back(form);
    if (m_mainForm)
        return;
    m_mainForm = form;
    // The test is made at closing time, so a form that is no longer the current application's main
    // one does not end the loop.
    QObject::connect(form, &Form::closed, form, [form] {
        Application *app = Application::instance();
        if (app && app->mainForm() == form)
            QCoreApplication::quit();
    });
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
        // Taken off the list before deletion, so code run by the form's destructor finds no dying
        // form there; the newest go first.
        m_forms.pop_back();
        delete form;
    }
    m_mainForm = nullptr;
}

std::string Application::decimalSeparator() {
    return systemDecimalSeparator();
}

} // namespace platform
