/*
 * Helpers for the panes: string conversion, a row of buttons bound to one figure view, and a
 * splitter adjustment that gives a table the width it needs. They keep no state; the caller passes
 * in what they act on.
 */
#include "lab/panes.h"

#include "lab/figureview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>

#include <algorithm>

namespace lab {

QString qs(const std::string &s) {
    return QString::fromStdString(s);
}

QWidget *figureButtons(FigureView *view, std::function<void()> print, std::function<void()> save) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString &caption, const QString &tip, std::function<void()> handler) {
        auto *b = new QPushButton(caption);
        // The ellipsis is cut for screen readers: «Печать…» is named «Печать».
        b->setAccessibleName(caption.endsWith(QStringLiteral("…")) ? caption.chopped(1) : caption);
        b->setToolTip(tip);
        // The row is the context object, so the connection ends with it. The view captured by the
        // zoom handlers has to outlive the buttons.
        QObject::connect(b, &QPushButton::clicked, row, std::move(handler));
        layout->addWidget(b);
    };
    add(QStringLiteral("Увеличить"), QStringLiteral("Увеличить (+ или колесо мыши)"),
        [view] { view->zoomIn(); });
    add(QStringLiteral("Уменьшить"), QStringLiteral("Уменьшить (-)"), [view] { view->zoomOut(); });
    add(QStringLiteral("Сбросить вид"),
        QStringLiteral("Исходный масштаб (0); сдвиг — стрелки или перетаскивание"),
        [view] { view->resetView(); });
    layout->addStretch(1);
    add(QStringLiteral("Печать…"), QStringLiteral("Печать рисунка (Ctrl+P)"), std::move(print));
    add(QStringLiteral("Сохранить…"),
        QStringLiteral("Сохранить рисунок в SVG, PNG или PDF (Ctrl+S)"), std::move(save));
    return row;
}

void widenToTable(QSplitter *split, QTableWidget *table, int otherMinimum) {
    table->resizeColumnsToContents();
    const int needed = table->verticalHeader()->sizeHint().width() +
                       table->horizontalHeader()->length() + 2 * table->frameWidth() +
                       table->verticalScrollBar()->sizeHint().width() + 2;
    const QList<int> sizes = split->sizes();
    // The first side is only ever widened, so a wider one set by the user stays.
    if (sizes.size() != 2 || sizes[0] >= needed)
        return;
    const int total = sizes[0] + sizes[1];
    // Sizes 300 and 700 with 450 needed become 450 and 550. If the sum exceeds the total,
    // QSplitter scales the sizes to the room it has.
    split->setSizes({needed, std::max(total - needed, otherMinimum)});
}

} // namespace lab
