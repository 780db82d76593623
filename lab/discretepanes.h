#pragma once

// The tabs of a sampled system D(z): the Jury table with its conditions, the w-transform with
// its Routh table and Hurwitz minors, and the roots in the z plane beside the unit circle. The
// discrete hodograph is a FigurePane of its own.

#include "lab/analysisjob.h"

#include <QWidget>

class QSplitter;

namespace lab {

class FigurePane;
class FigureView;
class ResultLabel;
class ResultTable;
class RouthPane;

class JuryPane : public QWidget {
    Q_OBJECT
public:
    explicit JuryPane(QWidget *parent = nullptr);

    using QWidget::show;
    void show(const DiscreteResult &r);
    void clear();

    ResultTable *table() const { return m_table; }
    // One row per condition: the fact and whether it holds, a failing one marked.
    ResultTable *conditions() const { return m_conditions; }
    ResultLabel *conclusion() const { return m_conclusion; }

private:
    ResultTable *m_table = nullptr;
    ResultTable *m_conditions = nullptr;
    ResultLabel *m_conclusion = nullptr;
};

class WTransformPane : public QWidget {
    Q_OBJECT
public:
    explicit WTransformPane(QWidget *parent = nullptr);

    using QWidget::show;
    void show(const DiscreteResult &r);
    void clear();

    ResultLabel *polynomial() const { return m_polynomial; }
    ResultTable *minors() const { return m_minors; }
    RouthPane *routh() const { return m_routh; }

private:
    ResultLabel *m_polynomial = nullptr;
    ResultTable *m_minors = nullptr;
    RouthPane *m_routh = nullptr;
};

class ZRootsPane : public QWidget {
    Q_OBJECT
public:
    explicit ZRootsPane(QWidget *parent = nullptr);

    using QWidget::show;
    void show(const DiscreteResult &r);
    void clear();

    // Re, Im, |z|, multiplicity, bound; a root on or outside the circle marked.
    ResultTable *table() const { return m_table; }
    ResultLabel *counts() const { return m_counts; }
    FigurePane *figurePane() const { return m_figure; }

signals:
    void printRequested(FigureView *view);
    void saveRequested(FigureView *view);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Widens the table's side of the splitter until every column is in sight.
    void fitTable();

    ResultTable *m_table = nullptr;
    ResultLabel *m_counts = nullptr;
    FigurePane *m_figure = nullptr;
    QSplitter *m_split = nullptr;
};

} // namespace lab
