#pragma once

// The application object of both programs: its title, the windows created through it (the first
// becomes the main window, whose closing ends the event loop) and the event loop. The error
// handler and the window factories it uses have headers of their own, included here for its users.

#include "platform/errorhandler.h"
#include "platform/formfactory.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace platform {

class Form;

class Application {
public:
    // Creates the Qt application object unless one exists already (as in the GUI tests).
    Application(int &argc, char **argv, const QString &title);
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    static Application *instance();

    QString title() const { return m_title; }
    // The error handler captions its box with the application name, kept equal to the title.
    void setTitle(const QString &title);

    // Creates a window owned by the application; the first one so created is the main window.
    template <class T> T *createForm() {
        T *form = new T(nullptr);
        adopt(form);
        runCreationHandler(form);
        return form;
    }
    Form *mainForm() const { return m_mainForm; }

    // Shows the main window and runs the event loop until the main window closes.
    int run();
    void processEvents();
    // Destroys the windows, last created first.
    void destroyForms();

    // The user's decimal separator (the first character of the regional setting, "." when empty).
    static std::string decimalSeparator();

private:
    void adopt(Form *form);

    QString m_title;
    std::unique_ptr<QApplication> m_ownApp;
    std::vector<Form *> m_forms;
    Form *m_mainForm = nullptr;
    Application *m_previous = nullptr; // a test may run an application inside another
};

} // namespace platform
