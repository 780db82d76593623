#pragma once

// A read-only table of results. Values are left-aligned and a long one is elided in the middle
// (its start and its end stay in sight); the whole value stays reachable: the tooltip of an
// elided cell, Ctrl+C (or the context menu) copying the selected cells, and the cell's text for
// screen readers. Rows are labelled in the vertical header, so the labels stay in view however
// far the table scrolls sideways.

#include <QTableWidget>

namespace lab {

class ResultTable : public QTableWidget {
    Q_OBJECT
public:
    explicit ResultTable(const QString &name, QWidget *parent = nullptr);

    // Puts a value into a cell, left-aligned unless told otherwise.
    QTableWidgetItem *setValue(int row, int column, const QString &text,
                               Qt::Alignment align = Qt::AlignLeft);
    // Each column as wide as its widest value, but no wider than `maxChars` digits.
    void fitColumns(int maxChars);
    // Rows and columns gone, headers too.
    void clearAll();
    // The selected cells as text: columns separated by tabs, rows by line ends.
    QString selectedText() const;
    void copySelection() const;

protected:
    bool viewportEvent(QEvent *event) override;
};

} // namespace lab
