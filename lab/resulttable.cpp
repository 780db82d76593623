/*
 * A read-only table whose values may be far wider than their columns. fitColumns() caps the
 * widths, the tooltip handler then shows the whole text of a cell that does not fit, and
 * selectedText() gathers the selection for the clipboard. The same two actions serve the keyboard
 * shortcuts and the context menu.
 */
#include "lab/resulttable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <map>

namespace lab {
namespace {

// A tooltip does not wrap plain text: a value of hundreds of digits is cut into lines.
QString inLines(const QString &text, int width) {
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        for (qsizetype from = 0; from < line.size() || from == 0; from += width)
            lines << line.mid(from, width);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ResultTable::ResultTable(const QString &name, QWidget *parent)
    : QTableWidget(parent) {
    setAccessibleName(name);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of walking its cells.
    setTabKeyNavigation(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *copy = new QAction(QStringLiteral("Копировать"), this);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works only while this table has the focus, so several tables in one window do
    // not compete for the same keys.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    addAction(copy);
    auto *all = new QAction(QStringLiteral("Выделить всё"), this);
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WidgetShortcut);
    connect(all, &QAction::triggered, this, [this] { selectAll(); });
    addAction(all);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QTableWidgetItem *ResultTable::setValue(int row, int column, const QString &text,
                                        Qt::Alignment align) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    // The table owns the item and deletes the one it replaces, so a pointer returned earlier for
    // this cell becomes invalid. The cell has to lie within the current row and column counts.
    setItem(row, column, item);
    return item;
}

void ResultTable::fitColumns(int maxChars) {
    resizeColumnsToContents();
    // The cap is measured in zeros of the current font: 20 characters of 7 pixels each give 20 * 7
    // + 12 = 152 pixels. Narrower columns keep their fitted width.
    const int cap = fontMetrics().horizontalAdvance(QString(maxChars, QLatin1Char('0'))) + 12;
    for (int c = 0; c < columnCount(); ++c)
        if (columnWidth(c) > cap)
            setColumnWidth(c, cap);
}

void ResultTable::clearAll() {
    // clear() removes the items and headers but keeps the dimensions, hence the two calls after
    // it.
    clear();
    setRowCount(0);
    setColumnCount(0);
}

QString ResultTable::selectedText() const {
    // Qt does not promise an order for selectedIndexes(), so the nested maps sort by row, then by
    // column. Unselected cells leave no gap: columns 0 and 2 come out as two adjacent fields.
    std::map<int, std::map<int, QString>> cells;
    for (const QModelIndex &index : selectedIndexes())
        cells[index.row()][index.column()] = index.data().toString();
    QStringList lines;
    for (const auto &[row, columns] : cells) {
        QStringList line;
        for (const auto &[column, text] : columns)
            line << text;
        lines << line.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void ResultTable::copySelection() const {
    const QString text = selectedText();
    // With nothing selected the clipboard keeps what it held.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

bool ResultTable::viewportEvent(QEvent *event) {
    if (event->type() != QEvent::ToolTip)
        return QTableWidget::viewportEvent(event);
    // The whole value of an elided cell, then what the cell itself says.
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    QStringList parts;
    if (index.isValid()) {
        const QString text = index.data().toString();
        // The item's margins, as the delegate leaves them.
        const int room = visualRect(index).width() - 8;
        // In a cell 100 pixels wide a text of 95 exceeds the room of 92 and gets the tooltip.
        if (fontMetrics().horizontalAdvance(text) > room)
            parts << inLines(text, 64);
        const QString own = index.data(Qt::ToolTipRole).toString();
        if (!own.isEmpty())
            parts << own;
    }
    if (parts.isEmpty()) {
        // A tooltip left over from a neighbouring cell is taken down when this place has nothing
        // to say.
        QToolTip::hideText();
        event->ignore();
    } else {
        // Given the cell's rectangle, Qt hides the tooltip once the pointer leaves the cell.
        QToolTip::showText(help->globalPos(), parts.join(QLatin1Char('\n')), viewport(),
                           visualRect(index));
    }
    return true;
}

} // namespace lab
