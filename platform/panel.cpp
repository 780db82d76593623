/*
 * Draws a raised one-pixel frame and fills its own background, so the parent's does not show
 * through.
 */
#include "platform/panel.h"

namespace platform {

Panel::Panel(QWidget *parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void Panel::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

} // namespace platform
