#pragma once

// The client area of a window: the parent of its controls, the host of its retained canvas, and
// the receiver of clicks on its own background.

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {

class Canvas;

class ClientArea : public QWidget {
public:
    // onClick runs for a left click released over the background.
    ClientArea(QWidget *parent, std::function<void()> onClick);
    ~ClientArea() override;

    Canvas &canvas();
    // The retained picture, with any pending drawing flushed into it.
    QImage image();
    void clearLayer();
    void flush();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class LayerCanvas;
    void ensureLayer();
    void growLayer();

    std::function<void()> m_onClick;
    QImage m_layer;
    std::unique_ptr<LayerCanvas> m_canvas;
    bool m_pressed = false;
};

} // namespace platform
