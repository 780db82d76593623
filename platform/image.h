#pragma once

#include <QWidget>

#include <functional>

namespace platform {

class Canvas;

// A picture drawn by a function scaled to the control's size.
class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
    void setPicture(std::function<void(Canvas &, int width, int height)> picture);
    void setHandCursor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(Canvas &, int, int)> m_picture;
};

} // namespace platform
