/*
 * Lists the roots in a table beside their plot, with a line below counting those right of, on and
 * left of the imaginary axis. show() fills all three from one Analysis, and clear() empties them
 * but keeps the table's columns. The splitter is fitted to the table after each show() and again
 * whenever the pane becomes visible.
 */
#include "lab/rootspane.h"

#include "lab/cappedlabelarea.h"
#include "lab/figureview.h"
#include "lab/panes.h"
#include "lab/resultlabel.h"
#include "lab/resulttable.h"

#include "figures/core/stabilityfigures.h"
#include "platform/core/plural.h"
#include "report/texts.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace lab {
namespace {

const QColor kRightHalf(176, 0, 0);

QString roots(int n) {
    // Russian needs three forms: 1 корень, 2 корня, 5 корней.
    return qs(platform::Counted(n, "корень", "корня", "корней"));
}

// A coordinate or a bound that no double holds is said in words, never "nan".
QString boundCell(double bound) {
    if (std::isnan(bound) || std::isinf(bound))
        return QStringLiteral("вне диапазона");
    return qs(report::boundText(bound));
}

figures::Figure emptyFigure() {
    figures::Figure none;
    none.title = "Корни характеристического уравнения";
    none.caption = "Введите коэффициенты и нажмите Enter";
    none.description = "Рисунок пуст: полином не рассчитан";
    return none;
}

} // namespace

QString rootCountsText(const stability::Analysis &a) {
    QString imaginary = roots(a.imaginary);
    // Zero roots are named as a part of the count on the axis, not added to it; with none the
    // bracket is left out.
    if (a.zeroRoots > 0)
        imaginary += QStringLiteral(" (из них %1)")
                         .arg(qs(platform::Counted(a.zeroRoots, "нулевой", "нулевых", "нулевых")));
    return QStringLiteral("Справа от мнимой оси %1, на мнимой оси %2, слева %3.")
        .arg(roots(a.right), imaginary, roots(a.left));
}

RootsPane::RootsPane(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    m_split = new QSplitter(Qt::Horizontal);
    m_table = new ResultTable(QStringLiteral("Корни"));
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Re"), QStringLiteral("Im"),
                                        QStringLiteral("Кратность"),
                                        QStringLiteral("Погрешность")});
    // The header item exists only after the labels are set above; before that this call would
    // return null.
    m_table->horizontalHeaderItem(3)->setToolTip(
        QStringLiteral("Круг этого радиуса около (Re, Im) заведомо содержит корень"));
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view = new FigureView;
    m_view->setAccessibleName(QStringLiteral("Корни на комплексной плоскости"));
    m_split->addWidget(m_table);
    // The figure's caption holds the counts, said under the splitter.
    m_split->addWidget(m_view);
    // Extra width from enlarging the window goes to the figure, as the table keeps a stretch
    // factor of 0.
    m_split->setStretchFactor(1, 1);
    m_split->setChildrenCollapsible(false);
    m_counts = new ResultLabel(QStringLiteral("Число корней"));
    layout->addWidget(m_split, 1);
    layout->addWidget(new CappedLabelArea(m_counts, 2));
    layout->addWidget(figureButtons(
        m_view, [this] { emit printRequested(); }, [this] { emit saveRequested(); }));
    m_view->setFigure(emptyFigure());
}

void RootsPane::show(const stability::Polynomial &p, const stability::Analysis &a) {
    // This drops rows left from a longer earlier result; the loop replaces the items of the
    // others.
    m_table->setRowCount(int(a.roots.size()));
    for (size_t k = 0; k < a.roots.size(); ++k) {
        const stability::Root &r = a.roots[k];
        const int row = int(k);
        // Both coordinates are formatted against the modulus of the whole root: for 3 + 4j that is
        // 5 for each. hypot does not overflow on the squares, so parts of 1e200 still give about
        // 1.41e200.
        const double modulus = std::hypot(r.re, r.im);
        m_table->setValue(row, 0, qs(report::rootNumber(r.re, modulus, r.errorBound)));
        m_table->setValue(row, 1, qs(report::rootNumber(r.im, modulus, r.errorBound)));
        m_table->setValue(row, 2, QString::number(r.multiplicity), Qt::AlignCenter);
        m_table->setValue(row, 3, boundCell(r.errorBound));
        // A root on the axis itself is coloured too, since it also rules out stability. The items
        // must already be in place, because item() returns null for an empty cell.
        if (r.re >= 0)
            for (int j = 0; j < 2; ++j)
                m_table->item(row, j)->setForeground(kRightHalf);
    }
    m_counts->setResult(rootCountsText(a));
    m_view->setFigure(figures::RootsFigure(p, a));
    fitTable();
}

void RootsPane::clear() {
    // Only the rows go. ResultTable::clearAll() would also take the four columns and their
    // headers, which are set up once in the constructor.
    m_table->setRowCount(0);
    m_counts->clearResult();
    m_view->setFigure(emptyFigure());
}

void RootsPane::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // While the tab is hidden the splitter may not have its real sizes, so the fit made in show()
    // is repeated here.
    fitTable();
}

void RootsPane::fitTable() {
    // The figure's own minimum width is what the table has to leave it.
    widenToTable(m_split, m_table, m_view->minimumWidth());
}

} // namespace lab
