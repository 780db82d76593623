#pragma once

// A tab that is one figure: the view, its caption wrapped under it, room for a control or two of
// the pane's own (a scale switch), and the row of zoom, print and save buttons. The window
// answers the print and save requests, as for every figure.

#include "figures/core/figure.h"

#include <QWidget>

class QVBoxLayout;

namespace lab {

class FigureView;
class ResultLabel;

class FigurePane : public QWidget {
    Q_OBJECT
public:
    // `name`: what screen readers call the figure; `fileName`: what the save dialog offers.
    FigurePane(const QString &name, const QString &fileName, QWidget *parent = nullptr);

    void setFigure(figures::Figure figure);
    // An empty figure titled `title`, saying that nothing is calculated.
    void clear(const std::string &title);
    // Puts a control between the caption and the buttons.
    void addControl(QWidget *control);

    FigureView *view() const { return m_view; }
    ResultLabel *caption() const { return m_caption; }

signals:
    void printRequested(FigureView *view);
    void saveRequested(FigureView *view);

private:
    FigureView *m_view = nullptr;
    ResultLabel *m_caption = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

// What a figure says before anything is calculated.
figures::Figure emptyFigure(const std::string &title);

} // namespace lab
