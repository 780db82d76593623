#pragma once

// The application object of both programs: its title, the windows created through it (the first
// becomes the main window, whose closing ends the event loop), the event loop, and the one
// program-wide error handler that every event handler is bound through.

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QWidget;

namespace platform {

class Form;

// Runs a window's creation handler (through the error handler).
void runCreationHandler(Form *form);

class Application {
public:
    // Creates the Qt application object unless one exists already (as in the GUI tests).
    Application(int &argc, char **argv, const QString &title);
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    static Application *instance();

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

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

// Creates a fresh window owned by another window, which frees it unless it is deleted first; the
// creation handler runs once the whole class is constructed, so it sees the derived class.
template <class T> T *createOwnedForm(QWidget *owner) {
    T *form = new T(owner);
    runCreationHandler(form);
    return form;
}

// The program-wide error handler. An exception escaping an event handler ends up here: a message
// box with the error icon, captioned with the application's title; the event loop goes on.
void reportError(const std::string &message);
// The text shown for a message: a full stop is appended when its last character sorts after ".".
std::string errorDisplayText(const std::string &message);
// Tests capture errors instead of showing a message box; an empty function restores the box.
void setErrorReporter(std::function<void(const std::string &)> reporter);

// Runs an event handler; nothing it throws crosses into Qt's event loop.
void invokeGuarded(const std::function<void()> &handler);

} // namespace platform

namespace platform {

// A reference to a window class, as the toolkit passes classes around: it makes a fresh window of
// that class with the given owner.
using FormClass = Form *(*)(QWidget *owner);

template <class T> Form *constructForm(QWidget *owner) {
    return createOwnedForm<T>(owner);
}

template <class T> constexpr FormClass formClassOf() {
    return &constructForm<T>;
}

} // namespace platform
