/*
 * Wraps a result label in a scroll area whose fixed height is worked out afresh on each new result
 * and each resize, both through refit.
 */
#include "lab/cappedlabelarea.h"

#include "lab/resultlabel.h"

#include <algorithm>

namespace lab {

CappedLabelArea::CappedLabelArea(ResultLabel *label, int lines, WhenEmpty empty, QWidget *parent)
    : QScrollArea(parent)
    , m_label(label)
    , m_lines(lines)
    , m_empty(empty) {
    setWidget(label);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // The window's own background shows through, as under a bare label.
    viewport()->setAutoFillBackground(false);
    label->setAutoFillBackground(false);
    setAccessibleName(label->accessibleName());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(label, &ResultLabel::resultChanged, this, [this] {
        setVisible(m_empty == KeepLine || !m_label->text().isEmpty());
        refit();
    });
    setVisible(m_empty == KeepLine || !m_label->text().isEmpty());
}

void CappedLabelArea::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    refit();
}

void CappedLabelArea::refit() {
    // Taken from the whole widget and not the viewport, so a scroll bar that appears does not
    // alter the height and start another round.
    const int width = std::max(1, this->width() - 2 * frameWidth());
    int height = m_label->heightForWidth(width);
    // A negative value means the label's height does not depend on its width.
    if (height < 0)
        height = m_label->sizeHint().height();
    const int line = m_label->fontMetrics().lineSpacing();
    // With 16-pixel lines and m_lines = 3, a height of 80 becomes 48 and 0 becomes 16.
    height = std::clamp(height, line, m_lines * line);
    setFixedHeight(height + 2 * frameWidth());
}

} // namespace lab
