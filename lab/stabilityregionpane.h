#pragma once

// The tab of two parameters: their plane cut by the D-partition's boundaries, hatched towards the
// side where the root on the axis moves left, each region with its count; the stability
// conditions and the boundaries in words; and the exact analysis at one point of the plane,
// picked by a click on the figure or typed into the two fields (Enter). The point's analysis runs
// on a worker of the pane's own; a newer point supersedes an older one.

#include "lab/analysisjob.h"

#include <QThreadPool>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lab {

class FigurePane;
class FigureView;
class ResultLabel;
class ResultTable;

class StabilityRegionPane : public QWidget {
    Q_OBJECT
public:
    explicit StabilityRegionPane(QWidget *parent = nullptr);
    ~StabilityRegionPane() override;

    using QWidget::show;
    void show(std::shared_ptr<const RegionResult> r);
    void clear();

    // Analyses the point typed in the fields; the result comes with pointShown.
    void showPoint();
    // A click's point, rounded to a few digits of the view, put into the fields and analysed.
    void pickPoint(double a, double b);
    // Waits for the point's analysis, up to `msecs`; gives whether it succeeded.
    bool waitForPoint(int msecs = 30000);

    FigurePane *figurePane() const { return m_figure; }
    ResultLabel *details() const { return m_details; }
    QLineEdit *firstField() const { return m_first; }
    QLineEdit *secondField() const { return m_second; }
    QPushButton *pointButton() const { return m_go; }
    ResultLabel *pointResult() const { return m_point; }
    ResultTable *pointRoots() const { return m_roots; }

signals:
    void printRequested(FigureView *view);
    void saveRequested(FigureView *view);
    void pointShown(bool ok);

private:
    struct PointOutcome;
    void finishPoint(quint64 run, const PointOutcome &outcome);

    FigurePane *m_figure = nullptr;
    ResultLabel *m_details = nullptr;
    QLabel *m_firstName = nullptr;
    QLabel *m_secondName = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
    QPushButton *m_go = nullptr;
    ResultLabel *m_point = nullptr;
    ResultTable *m_roots = nullptr;

    std::shared_ptr<const RegionResult> m_result;
    QThreadPool m_pool;
    quint64 m_started = 0;
    quint64 m_shown = 0;
    bool m_pointOk = false;
};

} // namespace lab
