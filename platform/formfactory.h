#pragma once

// Making windows: a window's creation handler runs once the whole class is constructed, so it sees
// the derived class.

class QWidget;

namespace platform {

class Form;

// Runs a window's creation handler (through the error handler).
void runCreationHandler(Form *form);

// Creates a fresh window owned by another window, which frees it unless it is deleted first.
template <class T> T *createOwnedForm(QWidget *owner) {
    T *form = new T(owner);
    runCreationHandler(form);
    return form;
}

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
