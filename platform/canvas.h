#pragma once

// Drawing surfaces: a window's client area (retained while the window is shown) and the printer's
// page. Coordinates are device pixels; the pen is black and one pixel wide by default.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class QPaintDevice;

namespace platform {

class Canvas {
public:
    virtual ~Canvas();

    void setPenColor(const QColor &color) { m_penColor = color; }
    void setPenWidth(int width) { m_penWidth = width; }
    QColor penColor() const { return m_penColor; }
    void setBrushColor(const QColor &color) { m_brushColor = color; }
    QColor brushColor() const { return m_brushColor; }
    void setFont(const QFont &font) { m_font = font; }
    void setTextColor(const QColor &color) { m_textColor = color; }

    void moveTo(int x, int y);
    // A line from the pen position; like the classic canvas, the end pixel is not drawn.
    void lineTo(int x, int y);
    // An ellipse in the box with corners (x1, y1) and (x2, y2) (in any order, the right and bottom
    // edges exclusive), filled with the brush and outlined with the pen.
    void ellipse(int x1, int y1, int x2, int y2);
    void rectangle(int x1, int y1, int x2, int y2);
    // A closed polygon, filled with the brush and outlined with the pen.
    void polygon(const std::vector<QPoint> &points);
    void textOut(int x, int y, const QString &text);
    void drawImage(const QRect &target, const QImage &image);

protected:
    // The painter of the surface, open for the duration of a drawing call or a whole batch.
    virtual QPainter &painter() = 0;
    virtual void changed() {}

private:
    void applyPen(QPainter &p, bool withBrush);

    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
    QColor m_brushColor = Qt::white;
    QColor m_textColor = Qt::black;
    QFont m_font;
    QPoint m_penPos;
};

// A canvas over an image or any paint device it keeps a painter open on.
class DeviceCanvas : public Canvas {
public:
    explicit DeviceCanvas(QPaintDevice *device)
        : m_device(device) {}
    ~DeviceCanvas() override;
    // Ends the open painter so the device can be read or resized.
    void flush();

protected:
    QPainter &painter() override;

private:
    QPaintDevice *m_device;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace platform
