/*
 * Builds the Nyquist and Bode figures of an open loop from results computed elsewhere. The Nyquist
 * curve is evaluated here, from the reduced polynomials and the delay: frequencyRange picks the
 * span of ω, valueAt gives the points, and the list is refined, trimmed at a large radius,
 * mirrored and closed by an arc. The Bode curves come from the stability module's sampling and are
 * put on a lg ω axis. Both functions fill the view before padding it and the caption before the
 * description, which repeats it.
 */
#include "figures/core/transferfigures.h"

#include "figures/core/stabilityfigures.h"
#include "platform/core/plural.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace figures {
namespace {

using Complex = std::complex<long double>;

// The first pass is spread evenly in lg ω; the second number bounds the refinement that follows.
constexpr int kFirstSamples = 400;
constexpr int kMaxSamples = 20000;

// Horner's scheme from the last coefficient down, so coefficients are stored with the constant
// term first. For {1, 2} at ω = 3 it gives 2 and then 2 * 3j + 1 = 1 + 6j. An empty polynomial
// gives 0.
Complex onAxis(const stability::exact::ZPoly &p, long double omega) {
    Complex r = 0;
    const Complex x(0, omega);
    for (auto it = p.rbegin(); it != p.rend(); ++it)
        r = r * x + static_cast<long double>(it->get_d());
    return r;
}

// The delay factor has modulus 1, so it only turns the point, by -ωτ radians. A zero of the
// denominator on the axis gives a value that is not finite, which callers have to filter.
Point valueAt(const stability::TransferFunction &w, double omega) {
    Complex v = onAxis(w.reducedNumerator, omega) / onAxis(w.reducedDenominator, omega);
    if (w.hasDelay())
        v *= std::polar<long double>(1, -omega * w.delay.get_d());
    return {static_cast<double>(v.real()), static_cast<double>(v.imag())};
}

// The frequencies where anything happens: the moduli of the roots of N and D.
void frequencyRange(const stability::TransferFunction &w, double &low, double &high) {
    // Both bounds stay 1 when neither polynomial has a root apart from zero.
    low = 1;
    high = 1;
    bool any = false;
    for (const stability::exact::ZPoly *p : {&w.reducedNumerator, &w.reducedDenominator}) {
        // Roots at zero are divided out first: their modulus of 0 has no place on a logarithmic
        // scale.
        const int k = stability::exact::lowestIndex(*p);
        const stability::exact::ZPoly q = stability::exact::shiftDown(*p, k);
        if (stability::exact::degree(q) < 1)
            continue;
        // Cauchy's bounds from the coefficients: every root modulus lies between them.
        const double upper = stability::exact::rootUpperBound(q).get_d();
        const double lower = stability::exact::rootLowerBound(q).get_d();
        low = any ? std::min(low, lower) : lower;
        high = any ? std::max(high, upper) : upper;
        any = true;
    }
    // Reaches at least ωτ = 20, a little over three full turns of the delay factor; a delay of 0.5
    // raises the upper end to 40.
    if (w.hasDelay())
        high = std::max(high, 20 / w.delay.get_d());
    // Keeps the lower end positive for the geometric spacing and the square roots used later.
    low = std::max(low, 1e-12);
}

// Transitions are counted in halves to stay in integers: 4 gives "2", 3 gives "3/2" and -1 gives
// "-1/2".
std::string halves(int twice) {
    return twice % 2 == 0 ? std::to_string(twice / 2) : std::to_string(twice) + "/2";
}

} // namespace

// Samples ω > 0 only; the other half is its mirror. Requires `n` to belong to the same `w`,
// because the astatism is used as an index into its denominator.
Figure NyquistFigure(const stability::TransferFunction &w, const stability::NyquistResult &n) {
    Figure f;
    f.title = "АФХ " + stability::transferText(w);
    f.xAxisName = "Re W";
    f.yAxisName = "Im W";
    f.equalScale = true;

    // The part of the curve that the view holds: up to a few times the farthest crossing of the
    // real axis, so the arcs towards infinity leave it.
    double reach = 2;
    // A crossing at -4 gives a reach of 6. Infinite crossings are left out, as they would make the
    // reach infinite.
    for (const stability::NyquistCrossing &c : n.crossings)
        if (std::isfinite(c.re))
            reach = std::max(reach, 1.5 * std::fabs(c.re));
    double low, high;
    frequencyRange(w, low, high);
    // Three decades are added on each side so that the curve's approach to both limits is drawn.
    const double from = low * 1e-3, to = high * 1e3;
    std::vector<double> omegas;
    for (int i = 0; i < kFirstSamples; ++i)
        omegas.push_back(from * std::pow(to / from, double(i) / (kFirstSamples - 1)));
    std::vector<Point> points;
    for (double x : omegas)
        points.push_back(valueAt(w, x));
    Box box;
    // With -1 and 0 included the box is at least 1 wide, so the refinement step below cannot be
    // zero.
    box.include({-1, 0});
    box.include({0, 0});
    for (Point p : points)
        if (finitePoint(p) && std::hypot(p.x, p.y) <= reach)
            box.include(p);
    // Halve every segment longer than 1/200 of the view, or turning by more than a small angle.
    const double step = std::max(box.width(), box.height()) / 200;
    // Each pass rebuilds both lists in step, so omegas[i] always belongs to points[i]. It ends
    // when a pass splits nothing or the sample limit is reached, which also stops it at a jump
    // that no halving can shorten.
    for (bool refined = true; refined && points.size() < kMaxSamples;) {
        refined = false;
        std::vector<double> nextOmegas{omegas.front()};
        std::vector<Point> nextPoints{points.front()};
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Point a = points[i - 1], b = points[i];
            // Segments with both ends far outside the reach are left coarse, since samples there
            // would be spent on parts beyond the view.
            const bool seen =
                finitePoint(a) && finitePoint(b) &&
                (std::hypot(a.x, a.y) <= 4 * reach || std::hypot(b.x, b.y) <= 4 * reach);
            // Adding points.size() leaves room for the old points that are still to be copied in
            // this pass.
            if (seen && std::hypot(b.x - a.x, b.y - a.y) > step &&
                points.size() + nextPoints.size() < kMaxSamples) {
                // The geometric mean is the middle in lg ω: between 1 and 100 it is 10.
                const double middle = std::sqrt(omegas[i - 1] * omegas[i]);
                nextOmegas.push_back(middle);
                nextPoints.push_back(valueAt(w, middle));
                refined = true;
            }
            nextOmegas.push_back(omegas[i]);
            nextPoints.push_back(b);
        }
        omegas.swap(nextOmegas);
        points.swap(nextPoints);
    }
    // The arcs of infinite radius that close the curve of an astatic loop, drawn dashed at a
    // radius R past every crossing and the point −1: the curve runs in from |W| = R, and its part
    // beyond R (ω near 0) gives way to the arc, so that the figure shows the closed contour.
    const double radius = reach;
    double arcStart = 0, arcEnd = 0; // degrees: on the real axis, and at the curve's start
    if (n.astatism > 0) {
        const stability::exact::ZPoly &nr = w.reducedNumerator, &dr = w.reducedDenominator;
        // Near ω = 0 the curve behaves as (n0/dv)/(jω)^v, v being the astatism, so the sign of
        // this ratio decides on which half of the real axis the arc begins.
        const bool negative = (nr.front() < 0) != (dr[n.astatism] < 0);
        arcStart = negative ? 180 : 0;
        // Each integrator turns the curve by -90°: with a positive ratio, one ends at -90° and two
        // at -180°.
        arcEnd = arcStart - 90.0 * n.astatism;
        // Points that are not finite count as outside, so samples at a pole are trimmed as well.
        auto outside = [&](Point p) { return !finitePoint(p) || std::hypot(p.x, p.y) > radius; };
        std::size_t first = 0;
        while (first < points.size() && outside(points[first]))
            ++first;
        // At first = 0 the curve already starts inside the circle, and at first = size it never
        // enters; neither case has a crossing to look for.
        if (first > 0 && first < points.size()) {
            // |W| falls through R between these two samples: the point by bisection in lg ω.
            double lo = omegas[first - 1], hi = omegas[first];
            // `lo` stays outside and `hi` inside throughout, so the point taken at `hi` is finite
            // and on or just within the circle.
            for (int i = 0; i < 60; ++i) {
                const double middle = std::sqrt(lo * hi);
                (outside(valueAt(w, middle)) ? lo : hi) = middle;
            }
            const Point at = valueAt(w, hi);
            // The curve now begins on the circle. From here `points` no longer matches `omegas`,
            // which is not used again.
            points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(first));
            points.insert(points.begin(), at);
            // Its angle within the half turn around the one the integrators give.
            const double target = arcEnd;
            // atan2 loses whole turns, and the loops restore them. With three integrators the
            // target is -270°, so a measured 95° becomes -265°; left at 95° the arc would sweep
            // the wrong way.
            arcEnd = std::atan2(at.y, at.x) * 180 / std::numbers::pi;
            while (arcEnd > target + 180)
                arcEnd -= 360;
            while (arcEnd <= target - 180)
                arcEnd += 360;
        }
    }
    Curve positive, mirror;
    for (Point p : points) {
        positive.points.push_back(p);
        // The coefficients are real, so W(-jω) is the conjugate of W(jω).
        mirror.points.push_back({p.x, -p.y});
    }
    // Reversed so that it runs with ω growing from -∞ to 0 and ends where the arc starts.
    std::reverse(mirror.points.begin(), mirror.points.end());
    f.curves.push_back(std::move(positive));
    f.curves.push_back(std::move(mirror));
    if (n.astatism > 0) {
        // From the mirror's end (ω = 0−) through the real axis to the curve's start (ω = 0+).
        Curve arc;
        arc.dashed = true;
        // Reflects the end angle about arcStart. From 0° to -90° this gives a start at 90° and a
        // sweep of -180°, passing through 0° halfway.
        const double from = 2 * arcStart - arcEnd, sweep = 2 * (arcEnd - arcStart);
        // Steps of about 2°, so a half turn takes 90.
        const int steps = std::max(16, static_cast<int>(std::fabs(sweep) / 2));
        for (int i = 0; i <= steps; ++i) {
            const double a = (from + sweep * i / steps) * std::numbers::pi / 180;
            const Point q{radius * std::cos(a), radius * std::sin(a)};
            arc.points.push_back(q);
            // The arc widens the view, so the whole closed contour is visible.
            box.include(q);
        }
        f.curves.push_back(std::move(arc));
        // The label inside the arc, a little off the real axis.
        const double a = (arcStart + (arcEnd - arcStart) / 4) * std::numbers::pi / 180;
        // A quarter of the way along the half arc, for example at -22.5°, and at 0.85 of the
        // radius.
        f.texts.push_back({{0.85 * radius * std::cos(a), 0.85 * radius * std::sin(a)}, "R → ∞"});
    }

    f.markers.push_back({{-1, 0}, "(−1, j0)"});
    for (const stability::NyquistCrossing &c : n.crossings) {
        const std::string label = std::string(c.direction > 0 ? "+" : "−") + (c.half ? "½" : "1");
        // A crossing at infinity is marked on the negative real axis at the arc's radius.
        const Point at = std::isfinite(c.re) ? Point{c.re, 0} : Point{-radius, 0};
        f.curvePoints.push_back({at, label});
    }
    f.view = box.padded(0.12, 1.0);
    f.caption = "Переходы левее −1: " + halves(n.transitionsTwice) +
                "; P = " + std::to_string(n.openLoop.right) + "; замкнутая система " +
                (n.closedLoopStable ? "устойчива" : "неустойчива");
    // The count covers the half for ω > 0 after trimming, without the mirror or the arc.
    f.description =
        "Амплитудно-фазовая характеристика: " +
        platform::Counted(static_cast<long long>(points.size()), "точка", "точки", "точек") +
        " при ω > 0 и их зеркало" +
        (n.astatism > 0 ? ", замкнутые при ω = 0 пунктирной дугой бесконечного радиуса. " : ". ") +
        f.caption + ".";
    return f;
}

// Decibels and degrees share one vertical axis, so all curves and marks lie in the same box.
Figure BodeFigure(const stability::TransferFunction &w, const stability::BodeResult &b,
                  const stability::MarginsResult &m, bool asymptotic) {
    Figure f;
    f.title = "ЛАЧХ и ЛФЧХ " + stability::transferText(w);
    f.xAxisName = "lg ω";
    f.yAxisName = "L, дБ;  φ, °";
    std::vector<double> extra;
    // Corner frequencies are passed as extra samples for the exact curves.
    for (const stability::BodeCorner &c : b.corners)
        extra.push_back(c.omegaEnclosure.value);
    const std::vector<stability::BodePoint> samples = stability::bodeSamples(w, b, 1200, extra);
    Curve magnitude, phase;
    Box box;
    // The curves keep their raw values and only the box is clamped, so a deep notch or a peak at a
    // pole cannot flatten the rest of the figure.
    for (const stability::BodePoint &p : samples) {
        const double x = std::log10(p.omega);
        magnitude.points.push_back({x, p.magnitudeDb});
        phase.points.push_back({x, p.phaseDeg});
        if (std::isfinite(p.magnitudeDb))
            box.include({x, std::clamp(p.magnitudeDb, -200.0, 200.0)});
        if (std::isfinite(p.phaseDeg))
            box.include({x, std::clamp(p.phaseDeg, -720.0, 360.0)});
    }
    f.curves.push_back(std::move(magnitude));
    f.curves.push_back(std::move(phase));
    // The asymptote is straight in lg ω between corners, so its values at the corners and at both
    // ends are enough. The corners have to come in ascending ω, or the line would double back.
    if (asymptotic) {
        Curve a;
        std::vector<double> xs{b.omegaLow};
        for (const stability::BodeCorner &c : b.corners)
            xs.push_back(c.omegaEnclosure.value);
        xs.push_back(b.omegaHigh);
        for (double x : xs)
            a.points.push_back({std::log10(x), stability::asymptoticDb(b, x)});
        f.curves.push_back(std::move(a));
        for (const stability::BodeCorner &c : b.corners)
            f.curvePoints.push_back({{std::log10(c.omegaEnclosure.value),
                                      stability::asymptoticDb(b, c.omegaEnclosure.value)},
                                     "ω=" + shortNumber(c.omegaEnclosure.value)});
    }
    // Gain crossings sit on the 0 dB line by definition. The enclosure's value is preferred, with
    // the exact ω rounded when there is none.
    for (const stability::GainCrossing &g : m.gainCrossings) {
        const double omega =
            g.omegaEnclosure ? g.omegaEnclosure->value : stability::nearestDouble(g.omega);
        f.markers.push_back({{std::log10(omega), 0}, "ωср=" + shortNumber(omega)});
    }
    for (const stability::PhaseCrossing &c : m.phaseCrossings) {
        if (c.omegaInfinite)
            continue;
        const double omega =
            c.omegaEnclosure ? c.omegaEnclosure->value : stability::nearestDouble(c.omega);
        // A crossing at ω = 0 has no logarithm and no place on this axis.
        if (omega <= 0)
            continue;
        // The mark takes the phase at that frequency rather than a fixed -180, so it stays on the
        // curve when the phase has wound further.
        const stability::BodePoint p = stability::bodeAt(w, b, omega);
        f.markers.push_back({{std::log10(omega), p.phaseDeg}, "ωπ=" + shortNumber(omega)});
    }
    // Brings the 0 dB and -180° levels into the view, along with the full range of ω.
    box.include({std::log10(b.omegaLow), 0});
    box.include({std::log10(b.omegaHigh), -180});
    f.view = box.padded(0.05, 10.0);
    // The gain margin is a ratio turned into decibels: 2 gives about 6.02. Without an upper margin
    // the text says it is unlimited.
    f.caption = "Запас по амплитуде: " +
                (m.gainMarginUpper ? shortNumber(20 * std::log10(m.gainMarginUpper->value)) + " дБ"
                                   : std::string("не ограничен")) +
                "; запас по фазе: " +
                (m.phaseMarginDeg ? shortNumber(*m.phaseMarginDeg) + "°" : std::string("нет"));
    f.description = "Логарифмические частотные характеристики от ω = " + shortNumber(b.omegaLow) +
                    " до " + shortNumber(b.omegaHigh) +
                    (asymptotic ? " с асимптотической ЛАЧХ" : "") + ". " + f.caption + ".";
    return f;
}

} // namespace figures
