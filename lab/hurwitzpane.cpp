#include "lab/labwindow.h"
#include "lab/panes.h"

#include "report/texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace lab {

QWidget *LabWindow::setupHurwitzTab() {
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    m_hurwitzMatrix = readOnlyTable(QStringLiteral("Матрица Гурвица"));
    m_minors = readOnlyTable(QStringLiteral("Миноры Гурвица"));
    m_minors->setColumnCount(2);
    m_minors->setHorizontalHeaderLabels({QStringLiteral("Минор"), QStringLiteral("Значение")});
    m_minors->verticalHeader()->hide();
    m_hurwitzSummary = wrappingLabel(QStringLiteral("Условие Гурвица"));
    auto *right = new QVBoxLayout;
    right->addWidget(m_minors, 1);
    right->addWidget(m_hurwitzSummary);
    layout->addWidget(m_hurwitzMatrix, 3);
    layout->addLayout(right, 2);
    return page;
}

void showHurwitz(QTableWidget *matrix, QTableWidget *minors, QLabel *summary,
                 const stability::Polynomial &p, const stability::Analysis &a) {
    const int n = a.degree;
    matrix->clear();
    matrix->setRowCount(n);
    matrix->setColumnCount(n);
    QStringList numbers;
    for (int i = 1; i <= n; ++i)
        numbers << QString::number(i);
    matrix->setHorizontalHeaderLabels(numbers);
    matrix->setVerticalHeaderLabels(numbers);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            matrix->setItem(i, j, cell(qs(stability::ExactText(a.hurwitzMatrix[i][j]))));
    matrix->resizeColumnsToContents();
    minors->setRowCount(int(a.hurwitzMinors.size()));
    int positive = 0;
    for (size_t k = 0; k < a.hurwitzMinors.size(); ++k) {
        const mpq_class &m = a.hurwitzMinors[k];
        minors->setItem(int(k), 0, cell(QStringLiteral("Δ%1").arg(k + 1), Qt::AlignLeft));
        const std::string exact = stability::ExactText(m);
        auto *value = cell(qs(sgn(m) == 0 ? exact : exact + " " + report::signText(m)));
        if (sgn(m) <= 0)
            value->setForeground(QColor(176, 0, 0));
        else
            ++positive;
        minors->setItem(int(k), 1, value);
    }
    minors->resizeColumnsToContents();
    summary->setText(
        positive == int(a.hurwitzMinors.size())
            ? QStringLiteral("Все %1 миноров положительны (при a0 > 0): условие Гурвица "
                             "выполнено.")
                  .arg(positive)
            : QStringLiteral("Положительны %1 из %2 миноров: условие Гурвица не выполнено.")
                  .arg(positive)
                  .arg(a.hurwitzMinors.size()));
    if (sgn(p.coefficients.front()) < 0)
        summary->setText(summary->text() +
                         QStringLiteral(" Старший коэффициент отрицателен: условие "
                                        "относится к полиному −D(p)."));
}

} // namespace lab
