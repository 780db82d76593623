/*
 * Fills a table widget and a label from the Routh part of a finished analysis; the table itself is
 * computed elsewhere. show() rebuilds both on each call and ignores the polynomial it is given. A
 * special row reaches the reader twice with the same report text: as a tooltip on its cells and as
 * a line in the notes below.
 */
#include "lab/routhpane.h"

#include "lab/cappedlabelarea.h"
#include "lab/panes.h"
#include "lab/resultlabel.h"
#include "lab/resulttable.h"

#include "report/texts.h"

#include <QVBoxLayout>

#include <algorithm>

namespace lab {
namespace {

const QColor kEpsilonRow(255, 244, 200);
const QColor kZeroRow(255, 221, 204);

} // namespace

RouthPane::RouthPane(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    m_table = new ResultTable(QStringLiteral("Таблица Рауса"));
    m_notes = new ResultLabel(QStringLiteral("Особые строки таблицы Рауса"));
    layout->addWidget(m_table, 1);
    layout->addWidget(new CappedLabelArea(m_notes, 5));
}

void RouthPane::show(const stability::Polynomial &, const stability::Analysis &a) {
    const stability::RouthTable &t = a.routh;
    int width = 0;
    // Rows may differ in length, so the longest one sets the width: rows of 3, 3 and 2 entries
    // give 3, and the table gets 4 columns, column 0 being for the sign.
    for (const auto &row : t.rows)
        width = std::max(width, int(row.size()));
    m_table->clearAll();
    m_table->setRowCount(int(t.rows.size()));
    m_table->setColumnCount(width + 1);
    QStringList headers{QStringLiteral("Знак")};
    for (int j = 1; j <= width; ++j)
        headers << QString::number(j);
    m_table->setHorizontalHeaderLabels(headers);
    QStringList powers;
    for (size_t k = 0; k < t.rows.size(); ++k) {
        QString label = k < t.powers.size() ? qs(t.powers[k]) : QString();
        // An invalid colour and an empty tip mean an ordinary row. If several special entries name
        // the same row, their labels and tips add up, while the last one sets the colour.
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
        m_table->setValue(int(k), 0, sign > 0 ? QStringLiteral("+") : QStringLiteral("−"),
                          Qt::AlignCenter);
        for (size_t j = 0; j < t.rows[k].size(); ++j)
            m_table->setValue(int(k), int(j) + 1, qs(t.rows[k][j]));
        // A short row has no items past its last entry, and colour and tooltip need an item to sit
        // on, so the gaps get empty ones and a marked row is tinted over the full width.
        for (int j = 0; j <= width; ++j) {
            QTableWidgetItem *item = m_table->item(int(k), j);
            if (!item)
                item = m_table->setValue(int(k), j, QString());
            if (background.isValid())
                item->setBackground(background);
            if (!tip.isEmpty())
                item->setToolTip(tip);
        }
    }
    m_table->setVerticalHeaderLabels(powers);
    m_table->fitColumns(16);

    QStringList notes;
    notes << QStringLiteral("Перемен знака в первом столбце: %1.").arg(t.signChanges);
    for (const stability::RouthSpecial &s : t.special)
        notes << qs(report::routhSpecialText(t, s));
    if (!t.decisive)
        notes << qs(t.note);
    m_notes->setResult(notes.join(QLatin1Char('\n')));
}

void RouthPane::clear() {
    m_table->clearAll();
    m_notes->clearResult();
}

} // namespace lab
