#pragma once

// The tab of one parameter: the exact stable range with every boundary (its kind, the frequency
// of the pair on the axis, the counts there) and the counts on the intervals between, the same
// along the axis as a bar, and two figures side by side: the root locus and the D-partition
// along the parameter. A parameter in a higher power has the range alone; the figures then say
// why they are empty.

#include "lab/analysisjob.h"

#include <QWidget>

namespace lab {

class CountsBar;
class FigurePane;
class FigureView;
class ResultLabel;

class ParameterPane : public QWidget {
    Q_OBJECT
public:
    explicit ParameterPane(QWidget *parent = nullptr);

    using QWidget::show;
    void show(const ParameterResult &r);
    void clear();

    // The stable set, the boundaries and the intervals, a line each.
    ResultLabel *details() const { return m_details; }
    CountsBar *bar() const { return m_bar; }
    FigurePane *locusPane() const { return m_locus; }
    FigurePane *partitionPane() const { return m_partition; }
    // The figure the window saves and prints: the one last focused.
    FigureView *currentView() const;

signals:
    void printRequested(FigureView *view);
    void saveRequested(FigureView *view);

private:
    ResultLabel *m_details = nullptr;
    CountsBar *m_bar = nullptr;
    FigurePane *m_locus = nullptr;
    FigurePane *m_partition = nullptr;
    FigureView *m_lastFocused = nullptr;
};

} // namespace lab
