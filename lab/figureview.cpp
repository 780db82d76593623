/*
 * Draws a figure through a movable box of the plane and turns mouse and keyboard input into
 * changes of that box. Zooming, dragging and panning end in setView(), which refuses unusable
 * boxes, while resetView() returns to the figure's own box; both repaint and emit viewChanged.
 * Painting, dragging and clicks share plotArea() and shown(), so a point on screen and a point of
 * the plane agree.
 */
#include "lab/figureview.h"

#include "figures/render.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace lab {
namespace {

// Zooming out uses the inverse factor, 1 / 1.25 = 0.8, so one step in and one step out restore the
// scale.
constexpr double kZoomStep = 1.25;
constexpr double kPanStep = 0.1;

figures::Point centreOf(const figures::Box &b) {
    return {(b.left + b.right) / 2, (b.bottom + b.top) / 2};
}

} // namespace

FigureView::FigureView(QWidget *parent)
    : QWidget(parent) {
    // Strong focus lets both Tab and a click give the view the keyboard, which the zoom and pan
    // keys need.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 220);
    setMouseTracking(false);
}

// The full figure is kept for saving, and a copy without caption for the screen. viewChanged is
// emitted before figureChanged, and both come after the new figure is in place. A cursor point set
// earlier stays.
void FigureView::setFigure(figures::Figure figure) {
    m_figure = std::move(figure);
    m_drawn = m_figure;
    m_drawn.caption.clear();
    setAccessibleDescription(QString::fromStdString(m_figure.description));
    resetView();
    emit figureChanged();
}

// A refused box leaves the old view and emits nothing. The comparisons are negated so that a NaN
// width or height is refused too.
void FigureView::setView(const figures::Box &view) {
    // A box too small to tell its edges apart in doubles would freeze the view.
    if (view.empty() || !(view.width() > 1e-300) || !(view.height() > 1e-300))
        return;
    m_view = view;
    update();
    emit viewChanged();
}

// Sets the box without the checks of setView(), so a figure whose own box is empty can be shown;
// zooming and panning then do nothing.
void FigureView::resetView() {
    m_view = m_figure.view;
    update();
    emit viewChanged();
}

void FigureView::zoomAt(double factor, figures::Point centre) {
    if (m_view.empty())
        return;
    setView(m_view.zoomed(factor, centre));
}

void FigureView::zoomIn() {
    zoomAt(kZoomStep, centreOf(m_view));
}

void FigureView::zoomOut() {
    zoomAt(1 / kZoomStep, centreOf(m_view));
}

// The fractions scale with the view: 0.1 in a box 10 wide moves it by 1, and by 0.01 after zooming
// to a width of 0.1.
void FigureView::pan(double dx, double dy) {
    if (m_view.empty())
        return;
    setView(m_view.moved(dx * m_view.width(), dy * m_view.height()));
}

void FigureView::setCursorPoint(std::optional<figures::Point> at) {
    m_cursor = at;
    update();
}

figures::Point FigureView::planeAt(QPointF position) const {
    const QRectF plot = figures::plotArea(rect());
    return figures::toPlane(plot, shown(plot), position);
}

// The plot's size takes part in the result, so a point must be converted with the size the widget
// has now.
figures::Box FigureView::shown(const QRectF &plot) const {
    return figures::shownView(m_figure, m_view, plot.width(), plot.height());
}

void FigureView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    figures::paintFigure(p, m_drawn, rect(), m_view);
    if (m_cursor && !m_view.empty()) {
        const QRectF plot = figures::plotArea(rect());
        const QPointF c = figures::toScreen(plot, shown(plot), *m_cursor);
        // A cursor point that has been panned out of the plot is not drawn, but it is kept and
        // returns with the view.
        if (plot.contains(c)) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0, 70, 200), 2));
            p.drawLine(c - QPointF(9, 0), c + QPointF(9, 0));
            p.drawLine(c - QPointF(0, 9), c + QPointF(0, 9));
            p.drawEllipse(c, 5, 5);
        }
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 2));
        // Inset by one pixel, so the two-pixel pen is not cut at the widget's edge.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void FigureView::wheelEvent(QWheelEvent *event) {
    // One wheel notch is 120 units: 240 gives two steps and a factor of 1.25² = 1.5625, -120 gives
    // 0.8.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0 || m_view.empty())
        return;
    const figures::Point at =
        figures::toPlane(figures::plotArea(rect()), m_view, event->position());
    zoomAt(std::pow(kZoomStep, steps), at);
    event->accept();
}

void FigureView::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_moved = false;
        // m_dragFrom moves along with the drag, while m_pressedAt stays at the press to measure
        // whether it is a drag at all.
        m_dragFrom = event->position();
        m_pressedAt = event->position();
    }
    QWidget::mousePressEvent(event);
}

void FigureView::mouseMoveEvent(QMouseEvent *event) {
    if (!m_dragging || m_view.empty())
        return;
    // A hand's tremor during a click is not a drag.
    if (!m_moved && (event->position() - m_pressedAt).manhattanLength() < 4)
        return;
    // A distance of |dx| + |dy| = 2 + 2 starts the drag, 3 + 0 does not. Once started it goes on,
    // even back at the starting point.
    if (!m_moved) {
        m_moved = true;
        setCursor(Qt::ClosedHandCursor);
    }
    const QRectF plot = figures::plotArea(rect());
    // Both ends are mapped through the same box before it moves. Dragging from x = 2 to x = 3
    // shifts the box by -1, which keeps the grabbed point under the pointer.
    const figures::Point from = figures::toPlane(plot, shown(plot), m_dragFrom);
    const figures::Point to = figures::toPlane(plot, shown(plot), event->position());
    m_dragFrom = event->position();
    setView(m_view.moved(from.x - to.x, from.y - to.y));
}

void FigureView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        unsetCursor();
        // m_moved still holds the verdict on this press; it is reset only by the next one.
        if (!m_moved && !m_view.empty())
            emit clicked(planeAt(event->position()));
    }
}

// Equal counts as plus because on many keyboards plus is Shift with that key. Keys not handled
// here go to the base class, so the parents can still receive them.
void FigureView::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomIn();
        break;
    case Qt::Key_Minus:
        zoomOut();
        break;
    case Qt::Key_Left:
        pan(-kPanStep, 0);
        break;
    case Qt::Key_Right:
        pan(kPanStep, 0);
        break;
    case Qt::Key_Up:
        pan(0, kPanStep);
        break;
    case Qt::Key_Down:
        pan(0, -kPanStep);
        break;
    case Qt::Key_0:
    case Qt::Key_Home:
        resetView();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace lab
