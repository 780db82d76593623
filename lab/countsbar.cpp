/*
 * Draws a parameter's axis as coloured segments of equal width, with boundary values above and the
 * infinities below. setRange turns the analysis into label strings and stability flags, and
 * paintEvent works from these copies, so the range need not outlive the call. Segments and flags
 * share an index, and cut i marks the joint after segment i.
 */
#include "lab/countsbar.h"

#include "lab/panes.h"

#include "figures/core/stabilityfigures.h"
#include "platform/core/plural.h"
#include "report/rangereport.h"

#include <QPainter>

namespace lab {
namespace {

const QColor kStable(200, 232, 196);
const QColor kUnstable(246, 206, 200);

} // namespace

CountsBar::CountsBar(QWidget *parent)
    : QWidget(parent) {
    setAccessibleName(QStringLiteral("Число корней справа вдоль вещественной оси параметра"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CountsBar::sizeHint() const {
    // Three text lines, for the cuts' values, the segments and the infinity signs, plus the gaps.
    return {600, 3 * fontMetrics().height() + 16};
}

QSize CountsBar::minimumSizeHint() const {
    return {200, sizeHint().height()};
}

void CountsBar::setRange(const stability::RangeResult &r) {
    m_parameter = qs(r.parameter);
    m_segments.clear();
    m_stable.clear();
    m_cuts.clear();
    QStringList said;
    for (std::size_t i = 0; i < r.intervals.size(); ++i) {
        const stability::RangeCounts &c = r.intervals[i].counts;
        // Roots on the imaginary axis rule out stability too: right = 0 with imaginary = 2 is
        // coloured unstable and labelled "справа 0".
        const bool ok = c.right == 0 && c.imaginary == 0;
        m_stable.push_back(ok);
        m_segments.push_back(ok ? QStringLiteral("устойчива")
                                : QStringLiteral("справа %1").arg(c.right));
        said << qs(report::parameterIntervalText(r.intervals[i].interval, r.parameter)) +
                    QStringLiteral(": ") +
                    (ok ? QStringLiteral("устойчива")
                        : qs(platform::Counted(c.right, "корень", "корня", "корней")) +
                              QStringLiteral(" справа"));
    }
    // The labels hold a short form of the nearest double, so they are for reading and not for
    // further calculation.
    for (const stability::RangeBoundary &b : r.boundaries)
        m_cuts.push_back(qs(figures::shortNumber(stability::nearestDouble(b.value))));
    setAccessibleDescription(said.join(QStringLiteral("; ")));
    update();
}

void CountsBar::clear() {
    // m_parameter may keep its old value, since it is drawn together with a cut and no cuts
    // remain.
    m_segments.clear();
    m_stable.clear();
    m_cuts.clear();
    setAccessibleDescription(QString());
    update();
}

void CountsBar::paintEvent(QPaintEvent *) {
    // True before the first setRange and after clear; the segment width below would otherwise be
    // divided by zero.
    if (m_segments.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int line = fontMetrics().height();
    // With a line height of 16 and a widget 616 wide, the bar starts at (8, 22) and measures 600
    // by 24, so three segments get 200 each.
    const QRectF bar(8, line + 6, width() - 16, line + 8);
    const double w = bar.width() / double(m_segments.size());
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const QRectF seg(bar.left() + i * w, bar.top(), w, bar.height());
        p.fillRect(seg, m_stable[i] ? kStable : kUnstable);
        p.setPen(palette().text().color());
        p.drawText(seg, Qt::AlignCenter,
                   fontMetrics().elidedText(m_segments[i], Qt::ElideRight, int(w) - 4));
    }
    p.setPen(QPen(palette().text().color(), 1));
    p.drawRect(bar);
    for (std::size_t i = 0; i < m_cuts.size(); ++i) {
        // The right edge of segment i: in a 600-wide bar of three segments, cut 0 stands at 8 +
        // 200 = 208.
        const double x = bar.left() + (i + 1) * w;
        p.setPen(QPen(palette().text().color(), 2));
        p.drawLine(QPointF(x, bar.top() - 3), QPointF(x, bar.bottom() + 3));
        const QString label = m_parameter + QStringLiteral(" = ") + m_cuts[i];
        const double half = fontMetrics().horizontalAdvance(label) / 2.0;
        // Centred over the cut but pushed inwards at the widget's edges: a label 60 wide over x =
        // 20 would start at -10 and starts at 0 instead.
        p.drawText(QPointF(std::clamp(x - half, 0.0, width() - 2 * half), line), label);
    }
    p.setPen(palette().placeholderText().color());
    p.drawText(QRectF(bar.left(), bar.bottom() + 2, bar.width(), line + 4),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("−∞"));
    p.drawText(QRectF(bar.left(), bar.bottom() + 2, bar.width(), line + 4),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("+∞"));
}

} // namespace lab
