#include "platform/canvas.h"

#include <QImage>
#include <QPaintDevice>

#include <algorithm>

namespace platform {

Canvas::~Canvas() = default;

void Canvas::applyPen(QPainter &p, bool withBrush) {
    QPen pen(m_penColor);
    pen.setWidth(m_penWidth <= 1 ? 0 : m_penWidth); // 0: a cosmetic one-pixel pen
    p.setPen(pen);
    p.setBrush(withBrush ? QBrush(m_brushColor) : QBrush(Qt::NoBrush));
}

void Canvas::moveTo(int x, int y) {
    m_penPos = QPoint(x, y);
}

void Canvas::lineTo(int x, int y) {
    QPainter &p = painter();
    applyPen(p, false);
    const QPoint end(x, y);
    if (end != m_penPos) {
        // Stop one pixel short along the major axis, as the classic line rule does.
        const QPoint d = end - m_penPos;
        const int steps = std::max(std::abs(d.x()), std::abs(d.y()));
        const QPointF last = QPointF(m_penPos) + QPointF(d) * (double(steps - 1) / steps);
        if (steps == 1)
            p.drawPoint(m_penPos);
        else
            p.drawLine(QLineF(QPointF(m_penPos), last));
    }
    m_penPos = end;
    changed();
}

void Canvas::ellipse(int x1, int y1, int x2, int y2) {
    QPainter &p = painter();
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (right - left == 2 && bottom - top == 2 && m_penWidth <= 1) {
        // The one-pixel outline of a 2 x 2 box covers all four pixels: fill them with the pen
        // colour instead of rasterising an ellipse (the diagram draws 31,000 such dots a pass).
        p.fillRect(QRect(left, top, 2, 2), m_penColor);
        changed();
        return;
    }
    applyPen(p, true);
    // The outline runs through the box's inner pixels: left..right-1, top..bottom-1.
    p.drawEllipse(QRect(left, top, std::max(right - left - 1, 0), std::max(bottom - top - 1, 0)));
    changed();
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
    QPainter &p = painter();
    applyPen(p, true);
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    p.drawRect(QRect(left, top, std::max(right - left - 1, 0), std::max(bottom - top - 1, 0)));
    changed();
}

void Canvas::polygon(const std::vector<QPoint> &points) {
    QPainter &p = painter();
    applyPen(p, true);
    p.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::WindingFill);
    changed();
}

void Canvas::textOut(int x, int y, const QString &text) {
    QPainter &p = painter();
    p.setFont(m_font);
    p.setPen(m_textColor);
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
    changed();
}

void Canvas::drawImage(const QRect &target, const QImage &image) {
    QPainter &p = painter();
    p.drawImage(target, image);
    changed();
}

DeviceCanvas::~DeviceCanvas() {
    flush();
}

void DeviceCanvas::flush() {
    m_painter.reset();
}

QPainter &DeviceCanvas::painter() {
    if (!m_painter)
        m_painter = std::make_unique<QPainter>(m_device);
    return *m_painter;
}

} // namespace platform
