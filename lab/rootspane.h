#pragma once

// The roots tab: each distinct root with its multiplicity and proven error bound, the counts
// right of, on and left of the imaginary axis, and the roots drawn in the complex plane.

#include "stability/analysis.h"

#include <QWidget>

class QSplitter;

namespace lab {

class FigureView;
class ResultLabel;
class ResultTable;

class RootsPane : public QWidget {
    Q_OBJECT
public:
    explicit RootsPane(QWidget *parent = nullptr);

    using QWidget::show;
    void show(const stability::Polynomial &p, const stability::Analysis &a);
    void clear();

    ResultTable *table() const { return m_table; }
    ResultLabel *counts() const { return m_counts; }
    FigureView *view() const { return m_view; }

signals:
    void printRequested();
    void saveRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Widens the table's side of the splitter until every column is in sight.
    void fitTable();

    ResultTable *m_table = nullptr;
    ResultLabel *m_counts = nullptr;
    FigureView *m_view = nullptr;
    QSplitter *m_split = nullptr;
};

// "2 корня" and so on: the counts of the roots by half-plane, each word in its form.
QString rootCountsText(const stability::Analysis &a);

} // namespace lab
