#include "platform/button.h"

#include "platform/errorhandler.h"
#include "platform/form.h"

#include <QKeyEvent>
#include <QPainter>

namespace platform {

Button::Button(QWidget *parent)
    : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { press(); });
}

void Button::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void Button::press() {
    // The modal result is set before the handler runs; a modal window closes once the handler
    // has returned to the event loop.
    if (m_modalResult != mrNone) {
        if (Form *form = formOf(this))
            form->setModalResult(m_modalResult);
    }
    if (onClick)
        invokeGuarded(onClick);
}

void Button::keyPressEvent(QKeyEvent *event) {
    // Enter on a focused button presses it; the window handles it otherwise.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

namespace {

QIcon closeGlyph() {
    QImage glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    // An open door with an arrow leaving through it.
    p.setPen(QColor(64, 32, 0));
    p.setBrush(QColor(160, 96, 32));
    p.drawRect(6, 1, 8, 14);
    p.setBrush(QColor(255, 224, 128));
    p.drawEllipse(QPoint(8, 8), 1, 1);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(1, 8, 5, 8);
    p.drawLine(1, 8, 3, 6);
    p.drawLine(1, 8, 3, 10);
    return QIcon(QPixmap::fromImage(glyph));
}

} // namespace

BitBtn::BitBtn(QWidget *parent)
    : Button(parent) {
    setText(QStringLiteral("&Close"));
    setIcon(closeGlyph());
    setIconSize(QSize(16, 16));
    onClick = [this] {
        if (Form *form = formOf(this))
            form->closeForm();
    };
}

} // namespace platform
