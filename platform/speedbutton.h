#pragma once

#include <QToolButton>

#include <functional>

namespace platform {

// A picture button that takes no focus.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
    // A glyph twice as wide as high holds the normal image on the left and the disabled one on
    // the right.
    void setGlyph(const QImage &glyph);

    std::function<void()> onClick;
};

} // namespace platform
