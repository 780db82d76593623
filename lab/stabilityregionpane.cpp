/*
 * Shows a computed two-parameter partition and analyses one point of its plane on request without
 * blocking the window. A click and the typed fields both lead to showPoint(), which numbers the
 * request and hands it to a one-thread pool; the worker posts its outcome back, and finishPoint()
 * shows it on the pane's own thread. m_started holds the newest request number and m_shown the
 * last one settled, so they are equal when nothing is awaited. The worker reads neither and
 * carries a copy of its number. Until show() has supplied a result, point requests do nothing.
 */
#include "lab/stabilityregionpane.h"

#include "lab/cappedlabelarea.h"
#include "lab/figurepane.h"
#include "lab/figureview.h"
#include "lab/panes.h"
#include "lab/resultlabel.h"
#include "lab/resulttable.h"

#include "platform/errorhandler.h"
#include "report/dpartitionreport.h"
#include "report/texts.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace lab {
namespace {

const char kTitle[] = "D-разбиение по двум параметрам";
const QColor kRightHalf(176, 0, 0);

const char *kindText(stability::PartitionBoundary::Kind k) {
    using Kind = stability::PartitionBoundary::Kind;
    switch (k) {
    case Kind::Oscillatory:
        return "ω > 0 (пара корней ±jω)";
    case Kind::Singular:
        return "особая прямая";
    case Kind::FreeTerm:
        return "ω = 0 (свободный член, корень p = 0)";
    case Kind::Leading:
        return "ω = ∞ (старший коэффициент)";
    }
    return "";
}

// A coordinate of a click with as many decimals as a thousandth of the view asks for.
QString rounded(double value, double span) {
    // A span of 20 has log10 of about 1.3, floored to 1, which gives 3 - 1 = 2 decimals; a span of
    // 0.013 gives 3 + 2 = 5. The lower limit of 1e-300 keeps zero out of log10, and the clamp
    // turns the -1 of a span of 50000 into 0 decimals.
    const int decimals = std::clamp(3 - int(std::floor(std::log10(std::max(span, 1e-300)))), 0, 12);
    QString s = QString::number(value, 'f', decimals);
    // Zeros are cut only after a decimal point, or 100 would shrink to 1. So 1.50 becomes 1.5 and
    // 2.00 becomes 2.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A small negative value such as -0.001 at 2 decimals prints as -0.00 and is trimmed to -0,
    // which is shown as plain 0.
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

} // namespace

// Filled by the worker, read by finishPoint(). The doubles a and b serve the cursor on the figure,
// while the analysis runs on exact rationals; on failure the analysis is ignored.
struct StabilityRegionPane::PointOutcome {
    bool ok = false;
    double a = 0, b = 0;
    std::string text; // the report's line, or the error
    stability::Analysis analysis;
};

StabilityRegionPane::StabilityRegionPane(QWidget *parent)
    : QWidget(parent) {
    // With one thread the analyses run one after another, so a request still waiting its turn can
    // be dropped through m_pool.clear() when a newer one comes.
    m_pool.setMaxThreadCount(1);
    auto *layout = new QHBoxLayout(this);
    auto *split = new QSplitter(Qt::Horizontal);
    m_figure = new FigurePane(QStringLiteral("D-разбиение по двум параметрам"),
                              QStringLiteral("oblast-ustoichivosti.svg"));
    m_figure->view()->setToolTip(
        QStringLiteral("Щелчок по точке плоскости показывает корни при этих значениях"));
    connect(m_figure, &FigurePane::printRequested, this, &StabilityRegionPane::printRequested);
    connect(m_figure, &FigurePane::saveRequested, this, &StabilityRegionPane::saveRequested);
    connect(m_figure->view(), &FigureView::clicked, this,
            [this](figures::Point at) { pickPoint(at.x, at.y); });

    auto *side = new QWidget;
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_details = new ResultLabel(QStringLiteral("Условия устойчивости и границы"));
    sideLayout->addWidget(new CappedLabelArea(m_details, 10));

    auto *pointRow = new QGridLayout;
    auto *caption = new QLabel(QStringLiteral("Точка плоскости:"));
    m_firstName = new QLabel(QStringLiteral("A ="));
    m_secondName = new QLabel(QStringLiteral("B ="));
    m_first = new QLineEdit;
    m_second = new QLineEdit;
    m_first->setAccessibleName(QStringLiteral("Значение первого параметра"));
    m_second->setAccessibleName(QStringLiteral("Значение второго параметра"));
    m_firstName->setBuddy(m_first);
    m_secondName->setBuddy(m_second);
    m_go = new QPushButton(QStringLiteral("Показать"));
    m_go->setAccessibleName(QStringLiteral("Показать корни в точке"));
    m_go->setToolTip(QStringLiteral("Точный расчёт в этой точке (Enter в поле)"));
    pointRow->addWidget(caption, 0, 0, 1, 5);
    pointRow->addWidget(m_firstName, 1, 0);
    pointRow->addWidget(m_first, 1, 1);
    pointRow->addWidget(m_secondName, 1, 2);
    pointRow->addWidget(m_second, 1, 3);
    pointRow->addWidget(m_go, 1, 4);
    sideLayout->addLayout(pointRow);
    m_point = new ResultLabel(QStringLiteral("Корни в выбранной точке"));
    sideLayout->addWidget(new CappedLabelArea(m_point, 4));
    m_roots = new ResultTable(QStringLiteral("Корни в выбранной точке"));
    m_roots->setColumnCount(3);
    m_roots->setHorizontalHeaderLabels(
        {QStringLiteral("Re"), QStringLiteral("Im"), QStringLiteral("Кратность")});
    m_roots->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sideLayout->addWidget(m_roots, 1);

    split->addWidget(m_figure);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    layout->addWidget(split);

    for (QLineEdit *field : {m_first, m_second})
        connect(field, &QLineEdit::returnPressed, this, [this] { showPoint(); });
    connect(m_go, &QPushButton::clicked, this, [this] { showPoint(); });
    setTabOrder(m_first, m_second);
    setTabOrder(m_second, m_go);
    clear();
}

StabilityRegionPane::~StabilityRegionPane() {
    // Clearing drops a queued task, but a running one cannot be stopped and still uses this to
    // post its outcome, so the destructor waits for it, however long that analysis takes.
    m_pool.clear();
    m_pool.waitForDone();
}

void StabilityRegionPane::show(std::shared_ptr<const RegionResult> r) {
    // r must not be null, as it is dereferenced at once. Ownership is shared with the worker's own
    // copy of the pointer, so a running analysis can go on reading its partition after m_result is
    // replaced or reset.
    m_result = std::move(r);
    const stability::TwoParameterPartition &d = m_result->partition;
    const QString a = qs(d.polynomial.first), b = qs(d.polynomial.second);
    m_firstName->setText(a + QStringLiteral(" ="));
    m_secondName->setText(b + QStringLiteral(" ="));
    m_first->setAccessibleName(QStringLiteral("Значение параметра ") + a);
    m_second->setAccessibleName(QStringLiteral("Значение параметра ") + b);
    m_figure->setFigure(m_result->figure);

    QStringList lines;
    lines << QStringLiteral("D(p) = ") + qs(m_result->characteristicText);
    QString conditions = QStringLiteral("Условия устойчивости (критерий Гурвица):");
    if (d.conditions.empty())
        conditions += QStringLiteral(" выполнены при любых ") + a + QStringLiteral(" и ") + b;
    for (std::size_t i = 0; i < d.conditions.size(); ++i)
        conditions += (i ? QStringLiteral("; ") : QStringLiteral(" ")) + qs(d.conditions[i]);
    lines << conditions << QStringLiteral("Границы D-разбиения:");
    for (const stability::PartitionBoundary &bd : d.boundaries)
        lines << QStringLiteral("  ") + QString::fromUtf8(kindText(bd.kind)) +
                     QStringLiteral(": ") + qs(bd.text);
    lines << QStringLiteral("Области (точка внутри: корни справа, на мнимой оси, слева):");
    for (const stability::PartitionRegion &rg : d.regions) {
        // Stability needs all roots strictly to the left, so a root on the axis is enough to
        // withhold the mark: counts 0, 0, 3 get it, 0, 2, 1 do not.
        const bool stable = rg.counts.right == 0 && rg.counts.imaginary == 0;
        lines << QStringLiteral("  (%1; %2): %3, %4, %5%6")
                     .arg(qs(stability::ExactText(rg.a)), qs(stability::ExactText(rg.b)))
                     .arg(rg.counts.right)
                     .arg(rg.counts.imaginary)
                     .arg(rg.counts.left)
                     .arg(stable ? QStringLiteral(" — устойчива") : QString());
    }
    m_details->setResult(lines.join(QLatin1Char('\n')));
    m_point->setResult(QStringLiteral("Щёлкните по рисунку или введите ") + a +
                       QStringLiteral(" и ") + b + QStringLiteral(" и нажмите Enter."));
    m_roots->setRowCount(0);
    m_figure->view()->setCursorPoint(std::nullopt);
    setEnabled(true);
}

void StabilityRegionPane::clear() {
    ++m_started; // a point still being analysed is of no use any more
    // Equal counters tell waitForPoint() that nothing is pending; a task still running is refused
    // in finishPoint() for its older number.
    m_shown = m_started;
    m_result.reset();
    m_figure->clear(kTitle);
    m_details->clearResult();
    m_point->clearResult();
    m_roots->setRowCount(0);
    m_figure->view()->setCursorPoint(std::nullopt);
}

void StabilityRegionPane::pickPoint(double a, double b) {
    if (!m_result)
        return;
    // Each coordinate is rounded against the visible extent of its own axis, so a closer view
    // yields more decimals. Setting a field's text does not emit returnPressed, hence the explicit
    // showPoint() at the end.
    const figures::Box v = m_figure->view()->view();
    m_first->setText(rounded(a, v.width()));
    m_second->setText(rounded(b, v.height()));
    showPoint();
}

void StabilityRegionPane::showPoint() {
    if (!m_result)
        return;
    const quint64 run = ++m_started;
    const std::string aText = m_first->text().trimmed().toStdString();
    const std::string bText = m_second->text().trimmed().toStdString();
    m_point->setResult(QStringLiteral("Идёт расчёт…"));
    m_pool.clear();
    m_pool.start([this, run, aText, bText, result = m_result] {
        auto out = std::make_shared<PointOutcome>();
        // An exception must not escape a pool task, so a std::exception from parsing or analysis
        // becomes an outcome with ok false and its message as the text.
        try {
            const stability::TwoParameterPolynomial &t = result->partition.polynomial;
            const mpq_class a = stability::ParseCoefficient(aText);
            const mpq_class b = stability::ParseCoefficient(bText);
            out->a = a.get_d();
            out->b = b.get_d();
            const stability::Polynomial p = stability::Polynomial::fromCoefficients(t.at(a, b));
            out->analysis = stability::Analyze(p);
            out->text = report::PointReport(t, a, b, out->analysis);
            while (!out->text.empty() && out->text.back() == '\n')
                out->text.pop_back();
            out->ok = true;
        } catch (const std::exception &e) {
            out->ok = false;
            out->text = e.what();
        }
        // The queued call runs in the event loop of the pane's thread, where widgets may be
        // changed; the shared pointer keeps the outcome alive after the task has ended.
        QMetaObject::invokeMethod(
            this, [this, run, out] { finishPoint(run, *out); }, Qt::QueuedConnection);
    });
}

void StabilityRegionPane::finishPoint(quint64 run, const PointOutcome &out) {
    // With requests 4 and 5 issued, outcome 4 finds m_started at 5 and is dropped, so an older
    // point never overwrites a newer one.
    if (run != m_started)
        return;
    m_shown = run;
    m_pointOk = out.ok;
    m_point->setResult(out.ok ? qs(out.text) : qs(platform::errorDisplayText(out.text)));
    m_roots->setRowCount(out.ok ? int(out.analysis.roots.size()) : 0);
    if (out.ok) {
        for (std::size_t k = 0; k < out.analysis.roots.size(); ++k) {
            const stability::Root &r = out.analysis.roots[k];
            const double modulus = std::hypot(r.re, r.im);
            m_roots->setValue(int(k), 0, qs(report::rootNumber(r.re, modulus, r.errorBound)));
            m_roots->setValue(int(k), 1, qs(report::rootNumber(r.im, modulus, r.errorBound)));
            m_roots->setValue(int(k), 2, QString::number(r.multiplicity), Qt::AlignCenter);
            // Roots on the axis are coloured along with those to the right, since both rule out
            // stability. The items exist because setValue() has just filled columns 0 and 1.
            if (r.re >= 0)
                for (int j = 0; j < 2; ++j)
                    m_roots->item(int(k), j)->setForeground(kRightHalf);
        }
        m_figure->view()->setCursorPoint(figures::Point{out.a, out.b});
    } else {
        m_figure->view()->setCursorPoint(std::nullopt);
    }
    emit pointShown(out.ok);
}

bool StabilityRegionPane::waitForPoint(int msecs) {
    const QDeadlineTimer deadline(msecs);
    // The outcome arrives as a queued call on this thread, so plain blocking would keep it from
    // being delivered; a nested event loop lets it through. The timer ends each round after 50 ms
    // at most, because clear() settles the counters without emitting pointShown. Other events are
    // handled meanwhile, and a request started by one of them is waited for within the same
    // deadline.
    while (m_shown != m_started && !deadline.hasExpired()) {
        QEventLoop loop;
        connect(this, &StabilityRegionPane::pointShown, &loop, &QEventLoop::quit);
        QTimer::singleShot(std::min<qint64>(deadline.remainingTime(), 50), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    return m_shown == m_started && m_pointOk;
}

} // namespace lab
