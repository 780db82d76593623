// Modal showing, modal results, closing, and the keys that press a window's default and cancel
// buttons.

#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>

namespace platform {

void Form::closeEvent(QCloseEvent *event) {
    // A close request from the desktop is honoured only where the title bar offers a close box.
    if (!m_closingByProgram && event->spontaneous() && !(m_borderIcons & SystemMenu)) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_modalLoop && m_modalResult == mrNone)
        m_modalResult = mrCancel;
    endModal();
    emit closed();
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
    QPushButton *target = nullptr;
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
