/*
 * Shows how stability depends on one parameter: report lines, a bar of counts and two figures side
 * by side. show() fills them from one ParameterResult, and without a locus both figures become
 * placeholders that carry the reason. The pane also follows the application's focus, so that
 * currentView() can name the figure used last.
 */
#include "lab/parameterpane.h"

#include "lab/cappedlabelarea.h"
#include "lab/countsbar.h"
#include "lab/figurepane.h"
#include "lab/figureview.h"
#include "lab/panes.h"
#include "lab/resultlabel.h"

#include "report/rangereport.h"

#include <QApplication>
#include <QSplitter>
#include <QVBoxLayout>

namespace lab {
namespace {

const char kLocusTitle[] = "Корневой годограф";
const char kPartitionTitle[] = "D-разбиение по параметру";

} // namespace

ParameterPane::ParameterPane(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    m_details = new ResultLabel(QStringLiteral("Границы и интервалы параметра"));
    m_bar = new CountsBar;
    m_locus =
        new FigurePane(QStringLiteral("Корневой годограф"), QStringLiteral("godograf-kornei.svg"));
    m_partition = new FigurePane(QStringLiteral("D-разбиение по параметру"),
                                 QStringLiteral("d-razbienie.svg"));
    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(m_locus);
    split->addWidget(m_partition);
    split->setChildrenCollapsible(false);
    layout->addWidget(new CappedLabelArea(m_details, 5));
    layout->addWidget(m_bar);
    layout->addWidget(split, 1);
    for (FigurePane *pane : {m_locus, m_partition}) {
        // Two figures under the range's lines: each a little lower than a figure alone.
        pane->view()->setMinimumHeight(180);
        connect(pane, &FigurePane::printRequested, this, &ParameterPane::printRequested);
        connect(pane, &FigurePane::saveRequested, this, &ParameterPane::saveRequested);
    }
    // Focus moving to a button or a menu changes nothing here, so a command started from there
    // still finds the figure used before it. The lambda reads both panes, so they are created
    // before this connection.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == m_locus->view() || now == m_partition->view())
            m_lastFocused = static_cast<FigureView *>(now);
    });
    clear();
}

FigureView *ParameterPane::currentView() const {
    // Until one of the two figures has had the focus, the root locus is the answer.
    return m_lastFocused ? m_lastFocused : m_locus->view();
}

void ParameterPane::show(const ParameterResult &r) {
    // The report of zelmar-cli range, without its blank lines and the polynomial, which the
    // window shows above.
    QStringList lines;
    // The lines are recognised by their Russian prefixes, so a change of wording in the report has
    // to be repeated here.
    for (const QString &line : qs(report::RangeReport(r.range, "")).split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.startsWith(QStringLiteral("Характеристический полином:")) &&
            !line.startsWith(QStringLiteral("Параметр:")))
            lines << line;
    m_details->setResult(lines.join(QLatin1Char('\n')));
    m_bar->setRange(r.range);
    // The text and the bar are filled in either case; this flag decides for both figures together.
    if (r.locus) {
        m_locus->setFigure(r.locusFigure);
        m_partition->setFigure(r.partitionFigure);
    } else {
        for (FigurePane *pane : {m_locus, m_partition}) {
            figures::Figure none = emptyFigure(pane == m_locus ? kLocusTitle : kPartitionTitle);
            none.caption = "Не строится: " + r.notLinear;
            // The description is replaced too, so that it gives the same reason as the caption.
            none.description = none.caption;
            pane->setFigure(none);
        }
    }
}

// The last focused figure is not forgotten, so currentView() gives the same view after clearing.
void ParameterPane::clear() {
    m_details->clearResult();
    m_bar->clear();
    m_locus->clear(kLocusTitle);
    m_partition->clear(kPartitionTitle);
}

} // namespace lab
