// Modal showing, modal results, closing and the desktop's close request, and the keys that press a
// window's default and cancel buttons or stand in for a click on its background.

#include "platform/form.h"

#include "platform/errorhandler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace platform {

void Form::closeEvent(QCloseEvent *event) {
    // A window without a close box is closed by its own button only: the desktop's close request
    // presses that button, so that closing runs what the button runs (the menu's end of the run, a
    // dialog's storing of its choice). The press waits for the request to be done with, since a
    // window cannot be closed from inside its own close event.
    if (!m_closingByProgram && event->spontaneous() && !(m_borderIcons & SystemMenu)) {
        event->ignore();
        QTimer::singleShot(0, this, [this] { requestClose(); });
        return;
    }
    event->accept();
    if (m_modalLoop && m_modalResult == mrNone)
        m_modalResult = mrCancel;
    endModal();
    emit closed();
}

void Form::requestClose() {
    if (m_borderIcons & SystemMenu)
        closeForm();
    else if (m_closeButton && m_closeButton->isEnabled())
        m_closeButton->click();
}

void Form::closeForm() {
    m_closingByProgram = true;
    close();
    m_closingByProgram = false;
}

void Form::endModal() {
    if (m_modalLoop)
        m_modalLoop->quit();
}

void Form::setModalResult(int result) {
    m_modalResult = result;
    if (m_modalLoop && result != mrNone)
        m_modalLoop->quit();
}

int Form::showModal() {
    m_modalResult = mrNone;
    QEventLoop loop;
    QEventLoop *outer = m_modalLoop;
    m_modalLoop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = outer;
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void Form::keyPressEvent(QKeyEvent *event) {
    // The context-menu key and Shift+F10, the keyboard's stand-in for a click, do what a click on
    // the window's background does.
    const bool contextKey =
        event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (contextKey && onClick) {
        invokeGuarded(onClick);
        return;
    }
    QAbstractButton *target = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        target = qobject_cast<QPushButton *>(QApplication::focusWidget());
        if (!target || formOf(target) != this)
            target = m_defaultButton;
    } else if (event->key() == Qt::Key_Escape) {
        target = m_cancelButton;
    }
    if (target && target->isVisible() && target->isEnabled()) {
        // A button's click runs its press: its modal result, then its handler.
        target->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace platform
