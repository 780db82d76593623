/*
 * Fills three panes from one DiscreteResult: the Jury table with its conditions, the w-transform
 * with its Routh table and minors, and the roots in the z plane. Each constructor builds its
 * widgets once, show() then writes r.analysis into them, and clear() empties them again. The panes
 * keep no copy of the result, only widgets, so new data needs a new show(). The roots pane also
 * passes on the print and save requests of its figure and fits its splitter again when it becomes
 * visible.
 */
#include "lab/discretepanes.h"

#include "lab/cappedlabelarea.h"
#include "lab/figurepane.h"
#include "lab/figureview.h"
#include "lab/panes.h"
#include "lab/resultlabel.h"
#include "lab/resulttable.h"
#include "lab/routhpane.h"

#include "report/texts.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace lab {
namespace {

// Red marks what speaks against stability: the singular Jury row, a failed condition, a minor that
// is not positive, a root on or outside the circle. Green is used only for a Jury condition that
// holds.
const QColor kFails(176, 0, 0);
const QColor kHolds(0, 100, 0);

// A NaN or infinite bound is replaced by words, so boundText() receives finite values only.
QString boundCell(double bound) {
    if (std::isnan(bound) || std::isinf(bound))
        return QStringLiteral("вне диапазона");
    return qs(report::boundText(bound));
}

} // namespace

// The conditions table has its two columns from the start, while the Jury table gets its columns
// in show(), because their number depends on the rows of the result. Neither half of the splitter
// can be collapsed out of sight.
JuryPane::JuryPane(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical);
    m_table = new ResultTable(QStringLiteral("Таблица Джури"));
    m_conditions = new ResultTable(QStringLiteral("Условия Джури"));
    m_conditions->setColumnCount(2);
    m_conditions->setHorizontalHeaderLabels({QStringLiteral("Условие"), QStringLiteral("")});
    // The mark column takes whatever width is left after show() has fitted column 0 to its text.
    m_conditions->horizontalHeader()->setStretchLastSection(true);
    split->addWidget(m_table);
    split->addWidget(m_conditions);
    split->setChildrenCollapsible(false);
    m_conclusion = new ResultLabel(QStringLiteral("Вывод по условиям Джури"));
    layout->addWidget(split, 1);
    layout->addWidget(new CappedLabelArea(m_conclusion, 3));
}

// The rows of a Jury table may differ in length, so the table is made as wide as the longest one
// and the cells past the end of a shorter row get no value.
void JuryPane::show(const DiscreteResult &r) {
    const stability::JuryTable &j = r.analysis.jury;
    int width = 0;
    // Rows of 4, 4, 3 and 3 entries give a width of 4; with no rows the width stays 0 and the
    // table has no columns.
    for (const auto &row : j.rows)
        width = std::max(width, int(row.size()));
    m_table->clearAll();
    m_table->setRowCount(int(j.rows.size()));
    m_table->setColumnCount(width);
    QStringList columns, rows;
    for (int c = 0; c < width; ++c)
        columns << QString::number(c + 1);
    for (std::size_t k = 0; k < j.rows.size(); ++k) {
        // singularRow counts from 0 and the label from 1: a singularRow of 2 marks "строка 3". A
        // value that equals no row index marks nothing.
        rows << QStringLiteral("строка %1").arg(k + 1) +
                    (int(k) == j.singularRow ? QStringLiteral(" (особая)") : QString());
        for (std::size_t c = 0; c < j.rows[k].size(); ++c) {
            QTableWidgetItem *item =
                m_table->setValue(int(k), int(c), qs(stability::ExactText(j.rows[k][c])));
            if (int(k) == j.singularRow)
                item->setForeground(kFails);
        }
    }
    // The labels follow setRowCount() and setColumnCount(), because QTableWidget applies them only
    // to rows and columns it already has.
    m_table->setHorizontalHeaderLabels(columns);
    m_table->setVerticalHeaderLabels(rows);
    m_table->fitColumns(16);

    // LabWindow clears the panes before it shows an outcome, so the rows start empty here and
    // column 0 needs a colour only where the condition fails.
    m_conditions->setRowCount(int(j.conditions.size()));
    QStringList numbers;
    for (std::size_t k = 0; k < j.conditions.size(); ++k) {
        const stability::JuryCondition &c = j.conditions[k];
        numbers << QString::number(k + 1);
        m_conditions->setValue(int(k), 0, qs(c.text));
        QTableWidgetItem *mark = m_conditions->setValue(
            int(k), 1, c.holds ? QStringLiteral("✓ выполнено") : QStringLiteral("✗ не выполнено"));
        mark->setForeground(c.holds ? kHolds : kFails);
        // item() returns null for a cell that has no item, so this relies on column 0 having been
        // filled by setValue() earlier in the same pass.
        if (!c.holds)
            m_conditions->item(int(k), 0)->setForeground(kFails);
    }
    m_conditions->setVerticalHeaderLabels(numbers);
    m_conditions->resizeColumnToContents(0);
    // The conclusion grows to at most three parts, each on a new line: the conclusion itself, a
    // note if there is one, and the remark on the leading coefficient if the polynomial was
    // negated.
    QString conclusion = qs(j.conclusion);
    if (!j.note.empty())
        conclusion += QLatin1Char('\n') + qs(j.note);
    if (r.analysis.negated)
        conclusion += QLatin1Char('\n') + qs(r.analysis.leadNote);
    m_conclusion->setResult(conclusion);
}

// Setting the row count to 0 removes the conditions but keeps the two column headings made in the
// constructor.
void JuryPane::clear() {
    m_table->clearAll();
    m_conditions->setRowCount(0);
    m_conclusion->clearResult();
}

// The Routh pane is the same class the polynomial mode uses, renamed for screen readers to speak
// of W(w). It gets three parts of the spare width and the minors one.
WTransformPane::WTransformPane(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    m_polynomial = new ResultLabel(QStringLiteral("w-преобразование"));
    layout->addWidget(new CappedLabelArea(m_polynomial, 6));
    auto *split = new QSplitter(Qt::Horizontal);
    m_routh = new RouthPane;
    m_routh->table()->setAccessibleName(QStringLiteral("Таблица Рауса полинома W(w)"));
    m_minors = new ResultTable(QStringLiteral("Миноры Гурвица полинома W(w)"));
    m_minors->setColumnCount(1);
    m_minors->setHorizontalHeaderLabels({QStringLiteral("Значение")});
    m_minors->horizontalHeader()->setStretchLastSection(true);
    split->addWidget(m_routh);
    split->addWidget(m_minors);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);
}

// The text of W(w) is shown in either case; the Routh table and the minors need a.w, which is read
// only if wAnalysed is set.
void WTransformPane::show(const DiscreteResult &r) {
    const stability::DiscreteAnalysis &a = r.analysis;
    stability::Polynomial w;
    w.coefficients = a.wCoefficients;
    QStringList lines;
    // By the printed formula, D(z) = z^2 - z + 1/2 of degree 2 gives (1 + w)^2 - (1 + w)(1 - w) +
    // (1 - w)^2/2, which is 5/2·w^2 + w + 1/2.
    lines << QStringLiteral("z = (1 + w)/(1 − w): W(w) = (1 − w)^%1·D((1 + w)/(1 − w)) = %2")
                 .arg(a.degree)
                 .arg(qs(stability::PolynomialTextIn(w, 'w')));
    if (!a.wNote.empty())
        lines << qs(a.wNote);
    lines << qs(a.wStatement);
    if (a.wAnalysed)
        lines << QStringLiteral("Корни W(w): слева от мнимой оси %1, на ней %2, справа %3.")
                     .arg(a.w.left)
                     .arg(a.w.imaginary)
                     .arg(a.w.right);
    m_polynomial->setResult(lines.join(QLatin1Char('\n')));
    // Without an analysis the tables are emptied, so rows of an earlier polynomial cannot stand
    // beside the new text.
    if (!a.wAnalysed) {
        m_routh->clear();
        m_minors->setRowCount(0);
        return;
    }
    m_routh->show(w, a.w);
    const int count = int(a.w.hurwitzMinors.size());
    m_minors->setRowCount(count);
    QStringList orders;
    for (int k = 0; k < count; ++k) {
        const mpq_class &m = a.w.hurwitzMinors[k];
        orders << QStringLiteral("Δ%1").arg(k + 1);
        const std::string exact = stability::ExactText(m);
        // A zero minor is printed without a sign text. Hurwitz's condition asks for strictly
        // positive minors, so of the values 1, 0 and -2 the last two are red.
        QTableWidgetItem *v =
            m_minors->setValue(k, 0, qs(sgn(m) == 0 ? exact : exact + " " + report::signText(m)));
        if (sgn(m) <= 0)
            v->setForeground(kFails);
    }
    m_minors->setVerticalHeaderLabels(orders);
}

void WTransformPane::clear() {
    m_polynomial->clearResult();
    m_routh->clear();
    m_minors->setRowCount(0);
}

// The table takes its column widths from its contents, and spare width in the splitter goes to the
// figure.
ZRootsPane::ZRootsPane(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    auto *split = m_split = new QSplitter(Qt::Horizontal);
    m_table = new ResultTable(QStringLiteral("Корни D(z)"));
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Re"), QStringLiteral("Im"),
                                        QStringLiteral("|z|"), QStringLiteral("Кратность"),
                                        QStringLiteral("Погрешность")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_figure =
        new FigurePane(QStringLiteral("Корни на плоскости z"), QStringLiteral("korni-z.svg"));
    // The signals are passed on with their view argument, so the window can connect to this pane
    // without knowing the figure inside it.
    connect(m_figure, &FigurePane::printRequested, this, &ZRootsPane::printRequested);
    connect(m_figure, &FigurePane::saveRequested, this, &ZRootsPane::saveRequested);
    split->addWidget(m_table);
    split->addWidget(m_figure);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    m_counts = new ResultLabel(QStringLiteral("Число корней относительно единичной окружности"));
    layout->addWidget(split, 1);
    layout->addWidget(new CappedLabelArea(m_counts, 2));
    // Runs last because clear() uses the table, the label and the figure.
    clear();
}

// The colour of a root comes from its floating-point modulus, while the sentence below takes its
// counts from the analysis.
void ZRootsPane::show(const DiscreteResult &r) {
    const stability::DiscreteAnalysis &a = r.analysis;
    m_table->setRowCount(int(a.roots.size()));
    for (std::size_t k = 0; k < a.roots.size(); ++k) {
        const stability::Root &root = a.roots[k];
        // hypot() avoids overflow and underflow in the squares. The roots 0.6 ± 0.8i have modulus
        // 1 and are marked; so is a modulus of 0.9999999999995, since it lies above 1 - 1e-12,
        // while 0.999 is not.
        const double modulus = std::hypot(root.re, root.im);
        const int row = int(k);
        m_table->setValue(row, 0, qs(report::rootNumber(root.re, modulus, root.errorBound)));
        m_table->setValue(row, 1, qs(report::rootNumber(root.im, modulus, root.errorBound)));
        m_table->setValue(row, 2, qs(report::rootNumber(modulus, modulus)));
        m_table->setValue(row, 3, QString::number(root.multiplicity), Qt::AlignCenter);
        m_table->setValue(row, 4, boundCell(root.errorBound));
        // The exact counts decide; a double |z| near 1 is only shown.
        if (modulus >= 1 - 1e-12)
            for (int j = 0; j < 3; ++j)
                m_table->item(row, j)->setForeground(kFails);
    }
    // The three counts replace %1 to %3 one by one, then a single arg() call with two strings
    // fills %4 and %5 together, so the text of the first is not searched for placeholders.
    m_counts->setResult(
        QStringLiteral("Внутри единичной окружности %1, на окружности %2, вне её %3; "
                       "спектральный радиус %4 (погрешность %5).")
            .arg(a.inside)
            .arg(a.onCircle)
            .arg(a.outside)
            .arg(qs(report::rootNumber(a.spectralRadius, a.spectralRadius)),
                 boundCell(a.spectralRadiusBound)));
    m_figure->setFigure(r.rootsFigure);
    fitTable();
}

// Sizes are not settled while the tab is hidden, and show() may have filled the table by then, so
// the fit is repeated once the pane appears.
void ZRootsPane::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    fitTable();
}

void ZRootsPane::fitTable() {
    widenToTable(m_split, m_table, m_figure->minimumSizeHint().width());
}

void ZRootsPane::clear() {
    m_table->setRowCount(0);
    m_counts->clearResult();
    m_figure->clear("Корни на плоскости z");
}

} // namespace lab
