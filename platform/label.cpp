/*
 * Shows plain text in a label that resizes itself to one line until word wrap is on. The setters
 * that can change the needed size end in fit(), which does nothing while wrapping; the colour
 * setters skip it.
 */
#include "platform/label.h"

#include "platform/uifont.h"

#include <QMouseEvent>

namespace platform {

Label::Label(QWidget *parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setCaption(const QString &caption) {
    setText(caption);
    fit();
}

void Label::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    // Without word wrap this replaces the width and height just given, so only the position holds.
    fit();
}

void Label::setFontSpec(int height, const QColor &color) {
    setFont(uiFont(height));
    setTextColor(color);
    fit();
}

void Label::setTextColor(const QColor &color) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void Label::setBackground(const QColor &color) {
    // Without this the Window colour set below would not be painted behind the text.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void Label::setWordWrapOn(bool on) {
    setWordWrap(on);
    m_autoSize = !on;
    fit();
}

void Label::fit() {
    if (!m_autoSize)
        return;
    // A space stands in for empty text, so the label keeps the height of a line.
    const QSize hint =
        fontMetrics().size(Qt::TextSingleLine, text().isEmpty() ? QStringLiteral(" ") : text());
    resize(hint);
}

// A label is a control of its own: a click on it is not a click on the window's background.
void Label::mousePressEvent(QMouseEvent *event) {
    event->accept();
}
void Label::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
}

} // namespace platform
