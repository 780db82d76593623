/*
 * Sets up a wrapping text box and reads its text back as lines.
 */
#include "platform/memo.h"

namespace platform {

Memo::Memo(QWidget *parent)
    : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves to the next control instead of entering a tab character.
    setTabChangesFocus(true);
}

void Memo::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void Memo::addLine(const QString &line) {
    appendPlainText(line);
}

QStringList Memo::lines() const {
    const QString all = toPlainText();
    // Splitting an empty string would give one empty line, not none.
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

} // namespace platform
