#pragma once

// A pane that shows one Figure and lets the user look closer: the wheel or +/- zoom, dragging or
// the arrow keys pan, 0 or Home shows the figure's own box again. Screen readers get the
// figure's description. The caption is left to the pane, which wraps it in a label under the view
// (drawn in one line it would be cut in a narrow window); saved and printed figures still carry it.
// A click that does not drag names its point of the plane, and a cursor may mark one point.

#include "figures/core/figure.h"

#include <QWidget>

#include <optional>

namespace lab {

class FigureView : public QWidget {
    Q_OBJECT
public:
    explicit FigureView(QWidget *parent = nullptr);

    // Shows the figure at its own box.
    void setFigure(figures::Figure figure);
    const figures::Figure &figure() const { return m_figure; }
    // The part of the plane shown now.
    figures::Box view() const { return m_view; }
    void setView(const figures::Box &view);

    void zoomIn();
    void zoomOut();
    void resetView();
    // Moves the view by the given fractions of its width and height.
    void pan(double dx, double dy);

    // A cross drawn over the figure at a point of the plane (not in saved files), or none.
    void setCursorPoint(std::optional<figures::Point> at);
    std::optional<figures::Point> cursorPoint() const { return m_cursor; }
    // The file name the save dialog offers for this figure, "godograf.svg".
    void setFileName(const QString &name) { m_fileName = name; }
    QString fileName() const { return m_fileName; }
    // Where a point of the widget lies in the plane as it is shown now.
    figures::Point planeAt(QPointF position) const;

signals:
    void viewChanged();
    void figureChanged();
    // A left click without a drag, at this point of the plane.
    void clicked(figures::Point at);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void zoomAt(double factor, figures::Point centre);
    figures::Box shown(const QRectF &plot) const;

    figures::Figure m_figure;
    figures::Figure m_drawn; // m_figure without its caption
    figures::Box m_view;
    QPointF m_dragFrom;
    QPointF m_pressedAt;
    bool m_dragging = false;
    bool m_moved = false; // the pointer went far enough from the press to be a drag
    std::optional<figures::Point> m_cursor;
    QString m_fileName = QStringLiteral("risunok.svg");
};

} // namespace lab
