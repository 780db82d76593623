#pragma once

// The Routh tab: the table with its rows labelled p^n … p^0 in the vertical header, the sign of
// each row's first entry, the ε and zero rows marked and explained.

#include "stability/analysis.h"

#include <QWidget>

namespace lab {

class ResultLabel;
class ResultTable;

class RouthPane : public QWidget {
    Q_OBJECT
public:
    explicit RouthPane(QWidget *parent = nullptr);

    using QWidget::show;
    void show(const stability::Polynomial &p, const stability::Analysis &a);
    void clear();

    ResultTable *table() const { return m_table; }
    // The sign changes, the special rows explained, and the table's own caveat.
    ResultLabel *notes() const { return m_notes; }

private:
    ResultTable *m_table = nullptr;
    ResultLabel *m_notes = nullptr;
};

} // namespace lab
