#pragma once

// The Hurwitz tab: the matrix, its leading minors with their signs, and whether the condition
// holds.

#include "stability/analysis.h"

#include <QWidget>

namespace lab {

class ResultLabel;
class ResultTable;

class HurwitzPane : public QWidget {
    Q_OBJECT
public:
    explicit HurwitzPane(QWidget *parent = nullptr);

    using QWidget::show;
    void show(const stability::Polynomial &p, const stability::Analysis &a);
    void clear();

    ResultTable *matrix() const { return m_matrix; }
    // Δ1 … Δn in the vertical header, the value and its sign in the one column.
    ResultTable *minors() const { return m_minors; }
    ResultLabel *summary() const { return m_summary; }

private:
    ResultTable *m_matrix = nullptr;
    ResultTable *m_minors = nullptr;
    ResultLabel *m_summary = nullptr;
};

} // namespace lab
