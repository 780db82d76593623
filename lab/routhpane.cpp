#include "lab/labwindow.h"
#include "lab/panes.h"

#include "report/texts.h"

#include <QVBoxLayout>

#include <algorithm>

namespace lab {
namespace {

const QColor kEpsilonRow(255, 244, 200);
const QColor kZeroRow(255, 221, 204);

} // namespace

QWidget *LabWindow::setupRouthTab() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_routh = readOnlyTable(QStringLiteral("Таблица Рауса"));
    m_routhNotes = wrappingLabel(QStringLiteral("Особые строки таблицы Рауса"));
    layout->addWidget(m_routh, 1);
    layout->addWidget(m_routhNotes);
    return page;
}

void showRouth(QTableWidget *table, QLabel *notesLabel, const stability::RouthTable &t) {
    int width = 0;
    for (const auto &row : t.rows)
        width = std::max(width, int(row.size()));
    table->clear();
    table->setRowCount(int(t.rows.size()));
    table->setColumnCount(width + 1);
    QStringList headers{QStringLiteral("Знак")};
    for (int j = 1; j <= width; ++j)
        headers << QString::number(j);
    table->setHorizontalHeaderLabels(headers);
    QStringList powers;
    for (size_t k = 0; k < t.rows.size(); ++k) {
        QString label = k < t.powers.size() ? qs(t.powers[k]) : QString();
        QColor background;
        QString tip;
        for (const stability::RouthSpecial &s : t.special) {
            if (s.row != int(k))
                continue;
            const bool eps = s.kind == stability::RouthSpecial::Kind::Epsilon;
            label += eps ? QStringLiteral(" (ε)") : QStringLiteral(" (нулевая)");
            background = eps ? kEpsilonRow : kZeroRow;
            if (!tip.isEmpty())
                tip += QLatin1Char('\n');
            tip += qs(report::routhSpecialText(t, s));
        }
        powers << label;
        const int sign = k < t.firstColumnSigns.size() ? t.firstColumnSigns[k] : 0;
        table->setItem(int(k), 0,
                       cell(sign > 0 ? QStringLiteral("+") : QStringLiteral("−"), Qt::AlignCenter));
        for (size_t j = 0; j < t.rows[k].size(); ++j)
            table->setItem(int(k), int(j) + 1, cell(qs(t.rows[k][j])));
        for (int j = 0; j <= width; ++j) {
            QTableWidgetItem *item = table->item(int(k), j);
            if (!item) {
                item = cell(QString());
                table->setItem(int(k), j, item);
            }
            if (background.isValid())
                item->setBackground(background);
            if (!tip.isEmpty())
                item->setToolTip(tip);
        }
    }
    table->setVerticalHeaderLabels(powers);
    table->resizeColumnsToContents();
    QStringList notes;
    notes << QStringLiteral("Перемен знака в первом столбце: %1.").arg(t.signChanges);
    for (const stability::RouthSpecial &s : t.special)
        notes << qs(report::routhSpecialText(t, s));
    if (!t.decisive)
        notes << qs(t.note);
    notesLabel->setText(notes.join(QLatin1Char('\n')));
}

} // namespace lab
