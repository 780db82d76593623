/*
 * Combines a line edit with two arrow buttons into a number field. The text in m_edit is the only
 * store of the value: value() parses it and setValue() writes it back clamped. Buttons and the up
 * and down keys both go through step(). The event filter on m_edit refuses unsuitable characters
 * and brings the number into range when focus leaves.
 */
#include "platform/spinedit.h"

#include "platform/regional.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace platform {

SpinEdit::SpinEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this)) {
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    m_up->setAccessibleName(QStringLiteral("Больше"));
    m_down->setAccessibleName(QStringLiteral("Меньше"));
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    m_edit->installEventFilter(this);
    // Focus given to the whole control lands in the edit field.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    setValue(0);
}

void SpinEdit::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void SpinEdit::setFieldName(const QString &name) {
    m_edit->setAccessibleName(name);
}

void SpinEdit::setRange(int minimum, int maximum) {
    // The text stays as it is; a value outside the new range is corrected by the next step or when
    // focus leaves. The minimum must not exceed the maximum, as std::clamp requires.
    m_min = minimum;
    m_max = maximum;
}

int SpinEdit::clamp(int v) const {
    return std::clamp(v, m_min, m_max);
}

int SpinEdit::value() const {
    bool ok = false;
    const int v = m_edit->text().trimmed().toInt(&ok);
    // Text that is no integer reads as the minimum. A number is returned unclamped, so while the
    // user types it may lie outside the range.
    return ok ? v : m_min;
}

void SpinEdit::setValue(int value) {
    m_edit->setText(QString::number(clamp(value)));
}

QString SpinEdit::text() const {
    return m_edit->text();
}
void SpinEdit::setText(const QString &text) {
    m_edit->setText(text);
}

void SpinEdit::step(int direction) {
    // Clamping in setValue() stops a step at the limit: with maximum 100 and step 5, 98 goes to
    // 100.
    setValue(value() + direction * m_step);
}

void SpinEdit::resizeEvent(QResizeEvent *) {
    const int buttonWidth = 15;
    m_edit->setGeometry(0, 0, width() - buttonWidth, height());
    m_up->setGeometry(width() - buttonWidth, 0, buttonWidth, height() / 2);
    // The lower button takes the odd pixel: height 21 is split into 10 and 11.
    m_down->setGeometry(width() - buttonWidth, height() / 2, buttonWidth, height() - height() / 2);
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // Only leaving the field for another control counts, not the window losing activation.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        const int v = value();
        if (clamp(v) != v)
            setValue(v);
        // The edit must still get the event to finish its own handling of the lost focus.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Up:
        step(+1);
        return true;
    case Qt::Key_Down:
        step(-1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Insert:
        // Editing and navigation keys go on to the edit; most of them carry no text and would fail
        // the test below.
        return false;
    default:
        break;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false; // clipboard and editing shortcuts
    const QString typed = key->text();
    const QString separator = QString::fromStdString(systemDecimalSeparator());
    // all_of is true for an empty string, so the first test is what refuses keys without text.
    // Characters are judged singly, not as a number: "5-" can be typed, and value() then gives the
    // minimum.
    const bool accepted = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [&](QChar c) {
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
               separator.contains(c);
    });
    if (accepted)
        return false;
    QApplication::beep();
    // Reporting the key as handled keeps its character out of the field.
    return true;
}

} // namespace platform
