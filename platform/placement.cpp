/*
 * Positions widgets and links their tab order pair by pair; a list of fewer than two changes
 * nothing.
 */
#include "platform/placement.h"

#include <QWidget>

namespace platform {

void setBounds(QWidget *widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
}

void setTabOrder(const std::vector<QWidget *> &widgets) {
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void setTabOrder(std::initializer_list<QWidget *> widgets) {
    // The explicit vector selects the other overload; passing the list on would recurse.
    setTabOrder(std::vector<QWidget *>(widgets));
}

} // namespace platform
