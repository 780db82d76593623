#pragma once

// The tabs of an open loop W(p): the logarithmic characteristics with their asymptotes switched
// on or off, and the table of every crossing and margin with the Nyquist verdict beside the exact
// one. The amplitude-phase characteristic is a FigurePane of its own.

#include "lab/analysisjob.h"
#include "lab/figurepane.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QSplitter;

namespace lab {

class ResultLabel;
class ResultTable;

class BodePane : public FigurePane {
    Q_OBJECT
public:
    explicit BodePane(QWidget *parent = nullptr);

    using QWidget::show;
    void show(std::shared_ptr<const TransferResult> r);
    void clear();

    QCheckBox *asymptotes() const { return m_asymptotes; }

private:
    void refresh();

    QCheckBox *m_asymptotes = nullptr;
    std::shared_ptr<const TransferResult> m_result;
};

class MarginsPane : public QWidget {
    Q_OBJECT
public:
    explicit MarginsPane(QWidget *parent = nullptr);

    using QWidget::show;
    void show(const TransferResult &r);
    void clear();

    // One row per crossing and per margin: what, ω, the value.
    ResultTable *table() const { return m_table; }
    // The verdict by the Nyquist criterion beside the one by the exact roots of D + N.
    ResultLabel *verdicts() const { return m_verdicts; }
    // The reports of zelmar-cli nyquist and margins, whole.
    ResultLabel *reports() const { return m_reports; }

private:
    ResultTable *m_table = nullptr;
    QSplitter *m_split = nullptr;
    ResultLabel *m_verdicts = nullptr;
    ResultLabel *m_reports = nullptr;
};

} // namespace lab
