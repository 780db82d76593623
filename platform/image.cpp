/*
 * Draws a widget through a stored function: setPicture keeps it and requests a repaint, and
 * paintEvent calls it with a canvas and the current size.
 */
#include "platform/image.h"

#include "platform/canvas.h"

#include <QPainter>

namespace platform {

namespace {

class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QPainter &p)
        : m_p(p) {}

protected:
    QPainter &painter() override { return m_p; }

private:
    QPainter &m_p;
};

} // namespace

Image::Image(QWidget *parent)
    : QWidget(parent) {}

void Image::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void Image::setPicture(std::function<void(Canvas &, int, int)> picture) {
    m_picture = std::move(picture);
    update();
}

void Image::setHandCursor() {
    setCursor(Qt::PointingHandCursor);
}

void Image::paintEvent(QPaintEvent *) {
    if (!m_picture)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Canvas and painter live only for this call, so the picture function must not keep a
    // reference to the canvas.
    PainterCanvas canvas(p);
    m_picture(canvas, width(), height());
}

} // namespace platform
