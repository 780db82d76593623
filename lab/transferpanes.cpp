/*
 * Shows the results of an open-loop analysis on two panes. BodePane keeps a shared result and
 * switches between its two ready figures when the box is toggled, so a toggle computes nothing.
 * MarginsPane keeps no result: show() turns it at once into a verdict line, table rows and report
 * text, and new data needs another show().
 */
#include "lab/transferpanes.h"

#include "lab/cappedlabelarea.h"
#include "lab/panes.h"
#include "lab/resultlabel.h"
#include "lab/resulttable.h"

#include "report/locusreport.h"
#include "report/transferreport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace lab {
namespace {

const char kBodeTitle[] = "ЛАЧХ и ЛФЧХ";
const QColor kUnstable(176, 0, 0);

QString num(double value, int digits = 6) {
    // This also turns -0 into 0, so no minus sign stands before a zero. The digits are significant
    // ones: 0.123456789 gives 0.123457.
    if (std::fabs(value) < 1e-300)
        value = 0;
    return QString::number(value, 'g', digits);
}

// The order of the tests matters: infinity wins over both values, and an enclosure, shown to 10
// digits as approximate, wins over the algebraic number. Only without either is the text of omega
// itself used.
QString omegaText(const stability::AlgebraicReal &omega,
                  const std::optional<stability::Enclosure> &enclosure, bool infinite) {
    if (infinite)
        return QStringLiteral("∞");
    if (enclosure)
        return QStringLiteral("≈ ") + num(enclosure->value, 10);
    return qs(report::numberText(omega));
}

QString closed(bool stable) {
    return stable ? QStringLiteral("устойчива") : QStringLiteral("неустойчива");
}

} // namespace

BodePane::BodePane(QWidget *parent)
    : FigurePane(QStringLiteral("ЛАЧХ и ЛФЧХ"), QStringLiteral("lachh.svg"), parent) {
    m_asymptotes = new QCheckBox(QStringLiteral("Асимптотическая ЛАЧХ"));
    m_asymptotes->setAccessibleName(QStringLiteral("Асимптотическая ЛАЧХ"));
    m_asymptotes->setChecked(true);
    m_asymptotes->setToolTip(
        QStringLiteral("Ломаная из асимптот: наклон меняется на ±20 дБ/дек в каждой сопрягающей "
                       "частоте"));
    // Connected after setChecked(true), so building the pane triggers no refresh.
    connect(m_asymptotes, &QCheckBox::toggled, this, [this] { refresh(); });
    addControl(m_asymptotes);
}

void BodePane::show(std::shared_ptr<const TransferResult> r) {
    m_result = std::move(r);
    refresh();
}

void BodePane::clear() {
    // With the result dropped, a later toggle cannot bring the old figure back. The base's clear
    // with a title has to be called by its qualified name, as this class's clear() hides it.
    m_result.reset();
    FigurePane::clear(kBodeTitle);
}

void BodePane::refresh() {
    if (m_result)
        setFigure(m_asymptotes->isChecked() ? m_result->asymptoticFigure : m_result->bodeFigure);
}

MarginsPane::MarginsPane(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    m_verdicts = new ResultLabel(QStringLiteral("Вывод по критерию Найквиста и по корням"));
    QFont bold = m_verdicts->font();
    bold.setBold(true);
    m_verdicts->setFont(bold);
    layout->addWidget(new CappedLabelArea(m_verdicts, 3));
    // The table above, the reports below it at the pane's whole width.
    auto *split = m_split = new QSplitter(Qt::Vertical);
    m_table = new ResultTable(QStringLiteral("Пересечения и запасы устойчивости"));
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Что"), QStringLiteral("ω"), QStringLiteral("Значение")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_reports = new ResultLabel(QStringLiteral("Отчёт: критерий Найквиста и запасы"));
    m_reports->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_reports);
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(QStringLiteral("Отчёт"));
    split->addWidget(m_table);
    split->addWidget(scroll);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);
}

void MarginsPane::show(const TransferResult &r) {
    const stability::NyquistResult &n = r.nyquist;
    const stability::MarginsResult &m = r.margins;
    // halvesText() is given counts of halves: transitionsTwice of 1 stands for 1/2. The open
    // loop's right-hand count P, passed as it is, therefore reads as P/2, with no division that
    // would lose the half of an odd P.
    QString nyq =
        n.determined ? QStringLiteral("По критерию Найквиста: %1 (переходов %2, P/2 = %3)")
                           .arg(closed(n.nyquistStable), qs(report::halvesText(n.transitionsTwice)),
                                qs(report::halvesText(n.openLoop.right)))
                     : QStringLiteral("По критерию Найквиста: ") + qs(n.undeterminedReason);
    // The mismatch mark needs a determined Nyquist verdict, as otherwise there is nothing to
    // compare. Without exact roots the line refers back to the criterion.
    QString exact =
        n.exactAvailable
            ? QStringLiteral("по корням D + N: %1 (справа %2, на мнимой оси %3)%4")
                  .arg(closed(n.closedLoopStable))
                  .arg(n.closedLoop.right)
                  .arg(n.closedLoop.imaginary)
                  .arg(n.determined && !n.agrees ? QStringLiteral(" — РАСХОЖДЕНИЕ") : QString())
            : QStringLiteral("с запаздыванием вывод — по критерию Найквиста");
    m_verdicts->setResult(nyq + QStringLiteral("; ") + exact + QLatin1Char('.'));

    // Rows are gathered first because their number depends on the crossings found, and the table
    // is sized from it. bad marks a phase margin of zero or less and colours the value cell.
    struct Row {
        QString what, omega, value;
        bool bad = false;
    };
    std::vector<Row> rows;
    // A crossing at Re W = -2 in the positive direction that counts as half reads "Re W = -2,
    // +1/2"; one at infinity names the arc in place of a real part.
    for (const stability::NyquistCrossing &c : n.crossings)
        rows.push_back(
            {QStringLiteral("Переход левее −1"),
             omegaText(c.omega, c.omegaEnclosure, c.omegaInfinite),
             (c.atInfinity ? QStringLiteral("на дуге ∞") : QStringLiteral("Re W = ") + num(c.re)) +
                 (c.direction > 0 ? QStringLiteral(", +") : QStringLiteral(", −")) +
                 (c.half ? QStringLiteral("1/2") : QStringLiteral("1"))});
    for (const stability::PhaseCrossing &c : m.phaseCrossings)
        rows.push_back(
            {QStringLiteral("Фаза −180°"), omegaText(c.omega, c.omegaEnclosure, c.omegaInfinite),
             QStringLiteral("|W| = %1, запас %2 (%3 дБ), %4")
                 .arg(num(c.magnitude.value), num(c.gainMargin.value), num(c.gainMarginDb, 4),
                      c.upper ? QStringLiteral("при увеличении усиления")
                              : QStringLiteral("при уменьшении усиления"))});
    for (const stability::GainCrossing &c : m.gainCrossings)
        rows.push_back({QStringLiteral("Частота среза"),
                        omegaText(c.omega, c.omegaEnclosure, false),
                        QStringLiteral("φ = %1°, запас по фазе %2°")
                            .arg(num(c.phaseDegrees), num(c.phaseMarginDeg)),
                        c.phaseMarginDeg <= 0});
    // Writes a ratio with its decibels, 20 times the decimal logarithm: 2 gives 6.021 dB and 0.5
    // gives -6.021 dB. An empty optional reads as unlimited.
    auto gain = [](const std::optional<stability::Enclosure> &e) {
        return e ? QStringLiteral("%1 (%2 дБ)")
                       .arg(num(e->value), num(20 * std::log10(e->value), 4))
                 : QStringLiteral("не ограничен");
    };
    rows.push_back(
        {QStringLiteral("Запас по амплитуде вверх"), QString(), gain(m.gainMarginUpper)});
    rows.push_back({QStringLiteral("Запас по амплитуде вниз"), QString(), gain(m.gainMarginLower)});
    // An absent phase margin is worded as having no gain crossover and is not coloured, while a
    // margin of exactly 0 is.
    rows.push_back({QStringLiteral("Запас по фазе"), QString(),
                    m.phaseMarginDeg ? num(*m.phaseMarginDeg) + QStringLiteral("°")
                                     : QStringLiteral("нет частоты среза"),
                    m.phaseMarginDeg && *m.phaseMarginDeg <= 0});
    // The number wins if there is one; when it is absent, delayUnbounded tells an unlimited margin
    // from an unstable system.
    rows.push_back({QStringLiteral("Запас по запаздыванию"), QString(),
                    m.delayMargin      ? num(*m.delayMargin) + QStringLiteral(" с")
                    : m.delayUnbounded ? QStringLiteral("не ограничен")
                                       : QStringLiteral("— (система неустойчива)")});
    QStringList stable;
    // An empty low end reads as 0 and an empty high end as infinity, so a low end of 0.5 alone
    // gives 0.5 < K < ∞.
    for (const stability::StableGainInterval &i : m.stableGains)
        stable << (i.low ? num(i.low->value) : QStringLiteral("0")) + QStringLiteral(" < K < ") +
                      (i.high ? num(i.high->value) : QStringLiteral("∞"));
    rows.push_back({QStringLiteral("Устойчивые K при K·W"), QString(),
                    stable.isEmpty() ? QStringLiteral("нет") : stable.join(QStringLiteral("; "))});

    m_table->setRowCount(int(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        m_table->setValue(int(i), 0, rows[i].what);
        m_table->setValue(int(i), 1, rows[i].omega);
        QTableWidgetItem *v = m_table->setValue(int(i), 2, rows[i].value);
        if (rows[i].bad)
            v->setForeground(kUnstable);
    }
    m_table->resizeColumnsToContents();
    // The table as high as its rows, the reports in the rest.
    const int rowsHeight = m_table->horizontalHeader()->height() +
                           m_table->verticalHeader()->length() + 2 * m_table->frameWidth() + 4;
    // The table gets the height of its rows but at most half of the splitter: of 600 pixels, rows
    // of 150 give 150 and 450, rows of 420 give 300 and 300. At a height of zero there is nothing
    // to divide, so two equal sizes are set as proportions. The rows must be filled before this,
    // since their height is measured.
    const int total = m_split->height();
    if (total > 0)
        m_split->setSizes(
            {std::min(rowsHeight, total / 2), total - std::min(rowsHeight, total / 2)});
    else
        m_split->setSizes({rowsHeight, rowsHeight});
    m_reports->setResult(qs(report::NyquistReport(r.w, n)) + QLatin1Char('\n') +
                         qs(report::MarginsReport(r.w, m)));
}

void MarginsPane::clear() {
    // Only the rows go; the columns and headers set in the constructor stay for the next show().
    m_table->setRowCount(0);
    m_verdicts->clearResult();
    m_reports->clearResult();
}

} // namespace lab
