/*
 * Shows the Hurwitz matrix beside its leading minors and sums up in a sentence whether the
 * condition holds. The constructor sets up the splitter, and show() fills both tables from one
 * Analysis, gathering the names of the failing minors on the way for the summary. Values are
 * printed as exact fractions, and signs are taken from the exact numbers, not from rounded ones.
 */
#include "lab/hurwitzpane.h"

#include "lab/cappedlabelarea.h"
#include "lab/panes.h"
#include "lab/resultlabel.h"
#include "lab/resulttable.h"

#include "report/texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

namespace lab {
namespace {

const QColor kNotPositive(176, 0, 0);
// Minors named in the summary before "…".
constexpr int kNamedMinors = 6;

} // namespace

// The minors and the summary share the right side through a plain widget with no margins. Spare
// width is divided 3 to 2 in favour of the matrix.
HurwitzPane::HurwitzPane(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    auto *split = new QSplitter(Qt::Horizontal);
    m_matrix = new ResultTable(QStringLiteral("Матрица Гурвица"));
    m_minors = new ResultTable(QStringLiteral("Миноры Гурвица"));
    m_minors->setColumnCount(1);
    m_minors->setHorizontalHeaderLabels({QStringLiteral("Значение")});
    // The one column takes the table's width; a value longer than that is elided.
    m_minors->horizontalHeader()->setStretchLastSection(true);
    m_minors->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summary = new ResultLabel(QStringLiteral("Условие Гурвица"));
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_minors, 1);
    rightLayout->addWidget(new CappedLabelArea(m_summary, 4));
    split->addWidget(m_matrix);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    layout->addWidget(split);
}

// The polynomial is not used, since the analysis has all that is shown. hurwitzMatrix must have at
// least a.degree rows and columns, because the loops index it without a check.
void HurwitzPane::show(const stability::Polynomial &, const stability::Analysis &a) {
    const int n = a.degree;
    m_matrix->clearAll();
    m_matrix->setRowCount(n);
    m_matrix->setColumnCount(n);
    QStringList numbers;
    // The same numbers, 1 to n, label rows and columns, though the matrix is indexed from 0.
    for (int i = 1; i <= n; ++i)
        numbers << QString::number(i);
    m_matrix->setHorizontalHeaderLabels(numbers);
    m_matrix->setVerticalHeaderLabels(numbers);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m_matrix->setValue(i, j, qs(stability::ExactText(a.hurwitzMatrix[i][j])));
    m_matrix->fitColumns(14);

    const int count = int(a.hurwitzMinors.size());
    m_minors->setRowCount(count);
    QStringList orders;
    QStringList failing;
    for (int k = 0; k < count; ++k) {
        const mpq_class &m = a.hurwitzMinors[k];
        const QString order = QStringLiteral("Δ%1").arg(k + 1);
        orders << order;
        const std::string exact = stability::ExactText(m);
        QTableWidgetItem *value =
            m_minors->setValue(k, 0, qs(sgn(m) == 0 ? exact : exact + " " + report::signText(m)));
        // Zero fails as well as a negative value, because the condition is strict; both are
        // coloured and listed by name.
        if (sgn(m) <= 0) {
            value->setForeground(kNotPositive);
            failing << order;
        }
    }
    m_minors->setVerticalHeaderLabels(orders);

    // Where a0 < 0 the matrix is that of −D(p), as the note under the polynomial says.
    const QString of = a.negated ? QStringLiteral(" полинома −D(p)") : QString();
    QString summary;
    if (failing.isEmpty()) {
        summary = QStringLiteral("Все миноры Δ1 … Δ%1%2 положительны: условие Гурвица выполнено.")
                      .arg(count)
                      .arg(of);
    } else {
        // With eight failing minors the list names six and ends in ", …"; with exactly six it
        // names them all and has no ellipsis.
        const qsizetype named = std::min<qsizetype>(failing.size(), kNamedMinors);
        QString list = QStringList(failing.mid(0, named)).join(QStringLiteral(", "));
        if (failing.size() > named)
            list += QStringLiteral(", …");
        // The positive minors are the rest: 5 minors of which 2 fail read as "3 из 5".
        summary = QStringLiteral("Положительных миноров%1: %2 из %3 (не положительны: %4); "
                                 "условие Гурвица не выполнено.")
                      .arg(of)
                      .arg(count - failing.size())
                      .arg(count)
                      .arg(list);
    }
    m_summary->setResult(summary);
}

// The matrix is cleared whole, since its size changes with the degree, while the minors keep their
// one column and its heading.
void HurwitzPane::clear() {
    m_matrix->clearAll();
    m_minors->setRowCount(0);
    m_summary->clearResult();
}

} // namespace lab
