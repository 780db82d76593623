/*
 * Keeps what is drawn on a window's client area in an image layer, so a repaint only copies the
 * layer instead of drawing again. Drawing calls go through canvas() to a painter on the layer, and
 * the first change schedules one deferred step that closes this painter and requests the repaint.
 * Code that reads or replaces the layer calls flush() first, because a painter may still be open
 * on it.
 */
#include "platform/canvashost.h"

#include "platform/canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace platform {

// Draws into the layer; the painter stays open over a burst of drawing and is closed when
// control returns to the event loop, so a pass of thousands of dots opens it once.
class ClientArea::LayerCanvas : public DeviceCanvas {
public:
    explicit LayerCanvas(ClientArea *area)
        : DeviceCanvas(&area->m_layer)
        , m_area(area) {}

protected:
    QPainter &painter() override {
        m_area->ensureLayer();
        return DeviceCanvas::painter();
    }
    void changed() override {
        if (m_updatePending)
            return;
        m_updatePending = true;
        // The zero delay runs this once the current handler is back in the event loop. With the
        // area as context, the call is dropped if the area is destroyed first.
        QTimer::singleShot(0, m_area, [this] {
            m_updatePending = false;
            flush();
            m_area->update();
        });
    }

private:
    ClientArea *m_area;
    bool m_updatePending = false;
};

ClientArea::ClientArea(QWidget *parent, std::function<void()> onClick)
    : QWidget(parent)
    , m_onClick(std::move(onClick)) {
    setAutoFillBackground(true);
}

ClientArea::~ClientArea() = default;

Canvas &ClientArea::canvas() {
    ensureLayer();
    if (!m_canvas)
        m_canvas = std::make_unique<LayerCanvas>(this);
    return *m_canvas;
}

QImage ClientArea::image() {
    flush();
    return m_layer;
}

void ClientArea::clearLayer() {
    flush();
    m_layer = QImage();
}

void ClientArea::flush() {
    if (m_canvas)
        m_canvas->flush();
}

void ClientArea::paintEvent(QPaintEvent *) {
    if (m_layer.isNull())
        return;
    flush();
    QPainter p(this);
    p.drawImage(0, 0, m_layer);
}

void ClientArea::resizeEvent(QResizeEvent *) {
    growLayer();
}

// Replaces the layer with one of exactly the widget's size and copies the old picture to the top
// left. New space is transparent, and whatever lies outside a smaller size is lost.
void ClientArea::growLayer() {
    if (m_layer.isNull() || m_layer.size() == size())
        return;
    flush();
    QImage grown(size(), QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    QPainter p(&grown);
    p.drawImage(0, 0, m_layer);
    p.end();
    m_layer = grown;
}

void ClientArea::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void ClientArea::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (rect().contains(event->position().toPoint()) && m_onClick)
        m_onClick();
}

void ClientArea::ensureLayer() {
    if (m_layer.isNull()) {
        m_layer = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_layer.fill(Qt::transparent);
    } else if (m_layer.size() != size()) {
        growLayer();
    }
}

} // namespace platform
