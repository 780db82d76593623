#include "lab/resultlabel.h"

namespace lab {

ResultLabel::ResultLabel(const QString &caption, QWidget *parent)
    : QLabel(parent) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAccessibleName(caption);
}

void ResultLabel::setResult(const QString &text) {
    setText(text);
    // Qt announces the change of a description to screen readers.
    setAccessibleDescription(text);
    emit resultChanged();
}

} // namespace lab
