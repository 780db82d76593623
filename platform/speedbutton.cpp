/*
 * Wraps a tool button that keeps focus where it was and runs onClick through the guarded call. The
 * handler is looked up at each click, so it may be set or replaced later.
 */
#include "platform/speedbutton.h"

#include "platform/errorhandler.h"

namespace platform {

SpeedButton::SpeedButton(QWidget *parent)
    : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    connect(this, &QToolButton::clicked, this, [this] {
        if (onClick)
            invokeGuarded(onClick);
    });
}

void SpeedButton::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void SpeedButton::setGlyph(const QImage &glyph) {
    QIcon icon;
    // A 32 by 16 glyph is cut at x = 16 into two 16 by 16 icons.
    if (glyph.width() == 2 * glyph.height()) {
        const int h = glyph.height();
        icon.addPixmap(QPixmap::fromImage(glyph.copy(0, 0, h, h)), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(glyph.copy(h, 0, h, h)), QIcon::Disabled);
        setIconSize(QSize(h, h));
    } else {
        icon.addPixmap(QPixmap::fromImage(glyph));
        setIconSize(glyph.size());
    }
    setIcon(icon);
}

} // namespace platform
