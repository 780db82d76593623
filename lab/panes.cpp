#include "lab/panes.h"

namespace lab {

QString qs(const std::string &s) {
    return QString::fromStdString(s);
}

QTableWidget *readOnlyTable(const QString &name) {
    auto *t = new QTableWidget;
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of walking its cells.
    t->setTabKeyNavigation(false);
    t->setAccessibleName(name);
    t->setAlternatingRowColors(true);
    return t;
}

QTableWidgetItem *cell(const QString &text, Qt::Alignment align) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

QLabel *wrappingLabel(const QString &name) {
    auto *l = new QLabel;
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setAccessibleName(name);
    return l;
}

} // namespace lab
