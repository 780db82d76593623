#include "lab/figureview.h"
#include "lab/labwindow.h"
#include "lab/panes.h"

#include "figures/core/stabilityfigures.h"
#include "report/texts.h"

#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace lab {

QWidget *LabWindow::setupRootsTab() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *split = new QSplitter(Qt::Horizontal);
    m_roots = readOnlyTable(QStringLiteral("Корни"));
    m_roots->setColumnCount(4);
    m_roots->setHorizontalHeaderLabels({QStringLiteral("Re"), QStringLiteral("Im"),
                                        QStringLiteral("Кратность"),
                                        QStringLiteral("Погрешность")});
    m_roots->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_rootsView = new FigureView;
    m_rootsView->setAccessibleName(QStringLiteral("Корни на комплексной плоскости"));
    split->addWidget(m_roots);
    split->addWidget(m_rootsView);
    split->setStretchFactor(1, 1);
    split->setSizes({400, 560});
    m_rootCounts = wrappingLabel(QStringLiteral("Число корней"));
    layout->addWidget(split, 1);
    layout->addWidget(m_rootCounts);
    layout->addWidget(figureButtons(RootsTab, m_rootsView));
    return page;
}

void showRoots(QTableWidget *table, QLabel *counts, FigureView *view,
               const stability::Analysis &a) {
    table->setRowCount(int(a.roots.size()));
    for (size_t k = 0; k < a.roots.size(); ++k) {
        const stability::Root &r = a.roots[k];
        table->setItem(int(k), 0, cell(qs(report::rootNumber(r.re, std::hypot(r.re, r.im)))));
        table->setItem(int(k), 1, cell(qs(report::rootNumber(r.im, std::hypot(r.re, r.im)))));
        table->setItem(int(k), 2, cell(QString::number(r.multiplicity), Qt::AlignCenter));
        table->setItem(int(k), 3,
                       cell(std::isinf(r.errorBound) ? QStringLiteral("∞")
                                                     : QString::number(r.errorBound, 'g', 2)));
        if (r.re >= 0)
            for (int j = 0; j < 2; ++j)
                table->item(int(k), j)->setForeground(QColor(176, 0, 0));
    }
    counts->setText(QStringLiteral("Справа от мнимой оси: %1, на мнимой оси: %2 (нулевых: "
                                   "%3), слева: %4.")
                        .arg(a.right)
                        .arg(a.imaginary)
                        .arg(a.zeroRoots)
                        .arg(a.left));
    view->setFigure(figures::RootsFigure(a));
}

} // namespace lab
