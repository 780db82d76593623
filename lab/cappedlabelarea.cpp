#include "lab/cappedlabelarea.h"

#include "lab/resultlabel.h"

#include <algorithm>

namespace lab {

CappedLabelArea::CappedLabelArea(ResultLabel *label, int lines, QWidget *parent)
    : QScrollArea(parent)
    , m_label(label)
    , m_lines(lines) {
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
        setVisible(!m_label->text().isEmpty());
        refit();
    });
    setVisible(!m_label->text().isEmpty());
}

void CappedLabelArea::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    refit();
}

void CappedLabelArea::refit() {
    const int width = std::max(1, this->width() - 2 * frameWidth());
    int height = m_label->heightForWidth(width);
    if (height < 0)
        height = m_label->sizeHint().height();
    const int cap = m_lines * m_label->fontMetrics().lineSpacing();
    setFixedHeight(std::min(height, cap) + 2 * frameWidth());
}

} // namespace lab
