/*
 * Extends Qt's line edit with pixel placement, masking, select-all on focus and an accessible name
 * that can follow the text, and adds a variant with its own label. That label is a sibling of the
 * field, not a child, so moving the field or changing the caption has to go through placeLabel(),
 * which derives the label's position from the field's.
 */
#include "platform/edit.h"

#include "platform/label.h"

#include <QFocusEvent>
#include <QProxyStyle>

namespace platform {

namespace {

// Masks password fields with "*" whatever the widget style would use.
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

Edit::Edit(QWidget *parent)
    : QLineEdit(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Edit::setText(const QString &text) {
    QLineEdit::setText(text);
    setCursorPosition(0);
}

void Edit::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void Edit::setMasked(bool masked) {
    if (masked) {
        auto *style = new AsteriskStyle;
        // setStyle() takes no ownership, so the field as parent is what frees the style.
        style->setParent(this);
        setStyle(style);
    }
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void Edit::setNamedByText(bool named) {
    // Dropping the previous connection first keeps repeated calls from stacking up.
    disconnect(m_naming);
    if (!named)
        return;
    setAccessibleName(text());
    m_naming = connect(this, &QLineEdit::textChanged, this, [this] { setAccessibleName(text()); });
}

void Edit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    // Any reason but the mouse selects, Qt::OtherFocusReason included; a click keeps the cursor
    // where it landed.
    if (m_selectOnFocus && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

LabeledEdit::LabeledEdit(QWidget *parent)
    : Edit(parent)
    , m_label(new Label(parent)) {
    m_label->setBuddy(this);
}

void LabeledEdit::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    // Qt holds back the move event of a hidden widget until it is shown, so the label is placed
    // here at once.
    placeLabel();
}

void LabeledEdit::setLabelCaption(const QString &caption) {
    m_label->setCaption(caption);
    placeLabel();
}

void LabeledEdit::moveEvent(QMoveEvent *event) {
    Edit::moveEvent(event);
    placeLabel();
}

void LabeledEdit::placeLabel() {
    // With the field at y 100 and a label 18 high, the label goes to y 79 and covers rows 79 to
    // 96.
    m_label->move(x(), y() - m_label->height() - 3);
}

} // namespace platform
