// The frame and caption every window draws itself, and dragging and resizing by them.

#include "platform/form.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace platform {

// Thickness of the frame on each of the four sides. With None both this and captionHeight() are 0,
// so layoutClient() lets the client area fill the whole window.
int Form::frameWidth() const {
    switch (m_borderStyle) {
    case BorderStyle::None:
        return 0;
    case BorderStyle::Dialog:
        return kDialogFrameWidth;
    case BorderStyle::Sizeable:
        return kSizeableFrameWidth;
    }
    return 0;
}

int Form::captionHeight() const {
    return m_borderStyle == BorderStyle::None ? 0 : kCaptionHeight;
}

// Painting and hit testing share this rectangle, so the drawn box is also the clickable one. In a
// sizeable window 320 wide it covers x 298 to 313 and starts at y 6, which leaves 2 pixels to the
// end of the caption bar at x 315.
QRect Form::closeBoxRect() const {
    const int f = frameWidth();
    const int top = f + (kCaptionHeight - 1 - kCaptionButtonSize) / 2;
    return QRect(width() - f - 2 - kCaptionButtonSize - 2, top, kCaptionButtonSize + 2,
                 kCaptionButtonSize);
}

void Form::paintEvent(QPaintEvent *) {
    if (m_borderStyle == BorderStyle::None)
        return;
    QPainter p(this);
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QRect r = rect();
    p.fillRect(r, face);
    // A raised classic edge: light outside top-left, dark outside bottom-right.
    p.setPen(QColor(223, 223, 223));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    // Drawn after the light lines, so that the top-right and bottom-left corner pixels, which both
    // share, come out dark.
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);

    const int f = frameWidth();
    // One row less than the caption height: the last row keeps the face colour and separates the
    // bar from the client area.
    const QRect bar(f, f, width() - 2 * f, kCaptionHeight - 1);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    const bool active = isActiveWindow();
    gradient.setColorAt(0, active ? QColor(0, 0, 128) : QColor(128, 128, 128));
    gradient.setColorAt(1, active ? QColor(16, 132, 208) : QColor(192, 192, 192));
    p.fillRect(bar, gradient);
    QFont bold = uiFont(-11);
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(active ? Qt::white : QColor(212, 208, 200));
    // The close box begins 18 pixels before the bar's right end; cutting 24 off the text rectangle
    // leaves a gap of 6 between a long caption and the box.
    p.drawText(bar.adjusted(4, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);

    if (m_borderIcons & SystemMenu) {
        const QRect box = closeBoxRect();
        p.fillRect(box, face);
        p.setPen(Qt::white);
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(QColor(64, 64, 64));
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
        p.setPen(QPen(Qt::black, 1.6));
        // The cross moves one pixel right and down while the box is held; nothing else in the box
        // shows the pressed state.
        const QRect x =
            box.adjusted(5, 3, -5, -4).translated(m_closeBoxDown ? 1 : 0, m_closeBoxDown ? 1 : 0);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
    }
}

void Form::changeEvent(QEvent *event) {
    // The caption's colours follow whether the window is active.
    if (event->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(event);
}

Qt::Edges Form::resizeEdgesAt(const QPoint &pos) const {
    Qt::Edges edges;
    if (m_borderStyle != BorderStyle::Sizeable)
        return edges;
    // The frame plus a few pixels of the corners counts, as on the classic desktop.
    const int grip = kSizeableFrameWidth;
    const int corner = kCaptionHeight;
    const bool nearLeft = pos.x() < grip, nearRight = pos.x() >= width() - grip;
    const bool nearTop = pos.y() < grip, nearBottom = pos.y() >= height() - grip;
    // Near a corner one thin strip sets two edges. In a window of 320 x 240, with a grip of 4 and
    // a corner of 19, a press at (10, 2) gives left and top, while (100, 2) gives top alone.
    if (nearLeft || ((nearTop || nearBottom) && pos.x() < corner))
        edges |= Qt::LeftEdge;
    if (nearRight || ((nearTop || nearBottom) && pos.x() >= width() - corner))
        edges |= Qt::RightEdge;
    if (nearTop || ((nearLeft || nearRight) && pos.y() < corner))
        edges |= Qt::TopEdge;
    if (nearBottom || ((nearLeft || nearRight) && pos.y() >= height() - corner))
        edges |= Qt::BottomEdge;
    if (!(nearLeft || nearRight || nearTop || nearBottom))
        edges = {};
    return edges;
}

void Form::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || m_borderStyle == BorderStyle::None)
        return;
    const QPoint pos = event->position().toPoint();
    if ((m_borderIcons & SystemMenu) && closeBoxRect().contains(pos)) {
        m_closeBoxDown = true;
        update();
        return;
    }
    // Where the window system moves and resizes windows itself (a window manager, a Wayland
    // compositor, which ignores a client's own moves) it is asked to; else the window follows the
    // pointer by itself.
    m_resizeEdges = {};
    const Qt::Edges edges = resizeEdgesAt(pos);
    if (edges) {
        // A successful request ends the handling here with m_resizeEdges still empty, so
        // mouseMoveEvent() does not resize the window a second time. Without a native window, or
        // when the platform declines, the fields below start the window's own resizing.
        if (windowHandle() && windowHandle()->startSystemResize(edges))
            return;
        m_resizeEdges = edges;
        // Global coordinates, because the window's origin moves when its left or top edge is
        // dragged and local positions would shift with it.
        m_pressGlobal = event->globalPosition().toPoint();
        m_pressGeometry = geometry();
        return;
    }
    const int f = frameWidth();
    // Reached when the press hit no resize edge, so in a sizeable window the outer ends of the
    // caption resize and the rest of it moves the window.
    if (QRect(f, f, width() - 2 * f, kCaptionHeight).contains(pos)) {
        if (windowHandle() && windowHandle()->startSystemMove())
            return;
        m_dragging = true;
        // Keeps the grabbed point under the pointer: a window at (100, 100) pressed at (150, 110)
        // stores (50, 10), and moving the pointer to (170, 115) puts the window at (120, 105).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void Form::mouseMoveEvent(QMouseEvent *event) {
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    if (m_resizeEdges) {
        const QPoint d = event->globalPosition().toPoint() - m_pressGlobal;
        // For the sizeable frame this keeps the left and right edges at least 2 * 4 + 3 * 19 = 65
        // apart, and top and bottom at least 2 * 4 + 19 = 27.
        const int minWidth = 2 * frameWidth() + 3 * kCaptionHeight;
        const int minHeight = 2 * frameWidth() + kCaptionHeight;
        // Each move starts again from the geometry at the press, so steps do not add up and a drag
        // that hit the minimum follows the pointer again once it returns. The opposite edge stays
        // fixed: with edges at 100 and 419, dragging the left one by 300 stops at 354 instead of
        // 400.
        QRect r = m_pressGeometry;
        if (m_resizeEdges & Qt::LeftEdge)
            r.setLeft(std::min(r.left() + d.x(), r.right() - minWidth));
        if (m_resizeEdges & Qt::RightEdge)
            r.setRight(std::max(r.right() + d.x(), r.left() + minWidth));
        if (m_resizeEdges & Qt::TopEdge)
            r.setTop(std::min(r.top() + d.y(), r.bottom() - minHeight));
        if (m_resizeEdges & Qt::BottomEdge)
            r.setBottom(std::max(r.bottom() + d.y(), r.top() + minHeight));
        setGeometry(r);
        return;
    }
    // Reached without a drag in progress; the constructor turns mouse tracking on so that these
    // moves arrive with no button held.
    const Qt::Edges edges = resizeEdgesAt(event->position().toPoint());
    // Corners are tested before single edges, because a corner would pass the single-edge tests
    // too.
    if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) ||
        (edges & Qt::RightEdge && edges & Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge) && edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void Form::mouseReleaseEvent(QMouseEvent *event) {
    m_dragging = false;
    m_resizeEdges = {};
    // The press merely marked the box; the close happens here, and releasing outside the box
    // cancels it. The mark is cleared before closeForm(), so the box is no longer drawn as pressed
    // if the window stays or is shown again.
    if (m_closeBoxDown) {
        m_closeBoxDown = false;
        update();
        if (closeBoxRect().contains(event->position().toPoint()))
            closeForm();
    }
}

} // namespace platform
