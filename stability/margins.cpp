/*
 * Works out the gain, phase and delay margins of a loop from its frequency response W = (U +
 * jV)/|D|². Crossings of the negative real axis become gain boundaries K = -1/W, and
 * setGainMargins tests one rational K in each interval between them to learn which intervals are
 * stable. Points where |W| = 1 then give the phase margins, and from these comes the delay margin.
 * Exact signs at algebraic frequencies decide on which side of -1 or of the real axis a point
 * lies. A loop with a delay goes to delayedMargins instead.
 */
#include "stability/margins.h"

#include "stability/counts.h"
#include "stability/delay.h"
#include "stability/frequencysigns.h"
#include "stability/roundedmath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stability {

using namespace exact;

namespace {

// Gain values are found to this many relative bits; two closer than that are taken as one
// boundary (a root pair at two frequencies for the same K), with no interval between them.
constexpr long kGainBits = 200;

// The double bounds step outwards only on the side where rounding missed q, so lo <= q <= hi; a q
// that a double holds exactly, such as 1/4, gets lo = hi. Both rational bounds equal q, which lets
// addRational compare with 1 exactly.
Enclosure exactEnclosure(const mpq_class &q) {
    Enclosure e;
    e.value = nearest(q);
    e.lo = mpq_class(e.value) > q ? std::nextafter(e.value, -INFINITY) : e.value;
    e.hi = mpq_class(e.value) < q ? std::nextafter(e.value, INFINITY) : e.value;
    e.lower = e.upper = q;
    return e;
}

double decibels(double factor) {
    return roundedDecibels(factor);
}

ZPoly negated(ZPoly p) {
    for (mpz_class &c : p)
        c = -c;
    return p;
}

// Folds into (-180, 180]. fmod keeps the sign of its argument, so both ends need a correction: 330
// becomes -30 and -180 becomes 180.
double wrapDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    if (degrees > 180.0)
        degrees -= 360.0;
    if (degrees <= -180.0)
        degrees += 360.0;
    return degrees;
}

} // namespace

// `all` may come in any order but must hold every K > 0 at which a closed-loop root reaches the
// imaginary axis or infinity, because a single test stands for a whole interval.
void setGainMargins(MarginsResult &m, std::vector<GainBoundary> all,
                    const std::function<bool(const mpq_class &)> &stableAt) {
    std::sort(all.begin(), all.end(), [](const GainBoundary &a, const GainBoundary &b) {
        return a.gain.lower + a.gain.upper < b.gain.lower + b.gain.upper;
    });
    // Of enclosures that overlap or touch only the first is kept; otherwise the interval between
    // them would have no width to take a test point from.
    std::vector<GainBoundary> boundaries;
    for (const GainBoundary &b : all)
        if (boundaries.empty() || boundaries.back().gain.upper < b.gain.lower)
            boundaries.push_back(b);
    std::vector<Enclosure> gains;
    for (const GainBoundary &b : boundaries)
        gains.push_back(b.gain);
    // intervals[j] is stable: (b[j-1], b[j]) with b[-1] = 0 and b[m] = ∞.
    std::vector<bool> stable(gains.size() + 1, false);
    // Boundaries 2 and 8 give the test points 1, 5 and 17. Using the outer rational bounds keeps
    // each point strictly inside its interval.
    for (std::size_t i = 0; i <= gains.size(); ++i) {
        mpq_class q;
        if (gains.empty())
            q = 1;
        else if (i == 0)
            q = gains.front().lower / 2;
        else if (i == gains.size())
            q = gains.back().upper * 2 + 1;
        else
            q = (gains[i - 1].upper + gains[i].lower) / 2;
        stable[i] = stableAt(q);
    }
    for (std::size_t i = 0; i < stable.size(); ++i) {
        if (!stable[i])
            continue;
        StableGainInterval interval;
        if (i > 0)
            interval.low = gains[i - 1];
        if (i < gains.size())
            interval.high = gains[i];
        m.stableGains.push_back(interval);
    }
    // The number of boundaries below 1 is also the index of the interval: with 0.5 and 4 it is 1,
    // the interval (0.5, 4).
    const std::size_t below = static_cast<std::size_t>(
        std::count_if(boundaries.begin(), boundaries.end(),
                      [](const GainBoundary &b) { return b.versusOne < 0; }));
    const bool onBoundary = std::any_of(boundaries.begin(), boundaries.end(),
                                        [](const GainBoundary &b) { return b.versusOne == 0; });
    const std::size_t here = below; // the interval holding K = 1, or just below it
    // A side without a boundary leaves its margin unset: the gain can then fall to 0 or grow
    // without limit and the loop stays stable.
    if (!onBoundary && stable[here]) {
        if (here < gains.size())
            m.gainMarginUpper = gains[here];
        if (here > 0)
            m.gainMarginLower = gains[here - 1];
        return;
    }
    // K = 1 is not inside a stable interval, so the margins name the nearest gains where stability
    // begins. Boundaries 2 and 8 with only the middle stable give an upper margin of 2 and no
    // lower one.
    for (std::size_t j = here + 1; j < stable.size(); ++j)
        if (stable[j]) {
            m.gainMarginUpper = gains[j - 1];
            break;
        }
    // With a boundary at 1 the interval `here` ends at 1 and belongs to the search; otherwise it
    // is already known to be unstable.
    const std::size_t lastBelow = onBoundary ? here + 1 : here;
    for (std::size_t j = lastBelow; j-- > 0;)
        if (stable[j]) {
            if (j < gains.size())
                m.gainMarginLower = gains[j];
            break;
        }
}

MarginsResult margins(const TransferFunction &w) {
    if (w.hasDelay())
        return delayedMargins(w);
    MarginsResult m;
    const FrequencyParts f = frequencyParts(w);
    const ZPoly &nr = w.reducedNumerator, &dr = w.reducedDenominator;
    if (degree(w.common) >= 1) {
        const Counts hidden = exactCounts(w.common);
        // Roots of the cancelled factor stay in the closed loop at every K, so one on the
        // imaginary axis is enough to rule out stability.
        m.hiddenUnstable = hidden.right + hidden.imaginary > 0;
    }
    if (degree(w.characteristic) >= 1) {
        const Counts closed = exactCounts(w.characteristic);
        m.closedLoopStable = closed.right == 0 && closed.imaginary == 0;
    }
    const int astatism = lowestIndex(dr);
    const ZPoly reMinusOne = add(f.u, f.d2); // U + |D|²: the sign of Re W + 1

    std::vector<GainBoundary> boundaries;
    // Takes a negative real end value of the curve, at ω = 0 or infinity. W = -4 gives the gain
    // margin 1/4, below 1.
    auto addRational = [&](const mpq_class &wValue, bool atInfinity, int direction) {
        PhaseCrossing c;
        c.omega = algebraicFromRational(0);
        c.omegaInfinite = atInfinity;
        c.magnitude = exactEnclosure(-wValue);
        c.gainMargin = exactEnclosure(-1 / wValue);
        c.gainMarginDb = decibels(c.gainMargin.value);
        c.upper = c.gainMargin.lower >= 1;
        c.direction = direction;
        c.half = true;
        m.phaseCrossings.push_back(c);
        boundaries.push_back({c.gainMargin, cmp(c.gainMargin.lower, 1) < 0
                                                ? -1
                                                : (c.gainMargin.lower == 1 ? 0 : 1)});
    };
    if (f.v.empty()) {
        m.realAxis = true;
    } else {
        const LocalSigns start = localSigns(f.u, f.v, algebraicFromRational(0));
        // With a pole at the origin dr.front() is zero and W(0) is not finite.
        if (astatism == 0) {
            const mpq_class w0 = fraction(nr.front(), dr.front());
            if (w0 < 0)
                addRational(w0, false, start.vRight < 0 ? 1 : -1);
        }
        for (AlgebraicReal &omega : positiveRealRoots(f.v)) {
            // Poles on the axis and crossings of the positive real axis give no K > 0.
            if (signAt(f.d2, omega) == 0 || signAt(f.u, omega) >= 0)
                continue;
            PhaseCrossing c;
            c.omega = omega; // kept as isolated; the values narrow a copy
            AlgebraicReal narrow = omega;
            c.gainMargin = ratioAt(f.d2, negated(f.u), narrow, kGainBits);
            c.magnitude = ratioAt(negated(f.u), f.d2, narrow);
            c.gainMarginDb = decibels(c.gainMargin.value);
            // The sign of Re W + 1 places K against 1 without rounding: W = -0.5 gives +1, and K =
            // 2.
            const int versusOne = signAt(reMinusOne, c.omega);
            c.upper = versusOne >= 0;
            const LocalSigns s = localSigns(f.u, f.v, c.omega);
            // 1 means V goes from positive to negative, -1 the reverse, and 0 that the curve only
            // touches the axis.
            c.direction = s.vLeft == s.vRight ? 0 : (s.vLeft > 0 ? 1 : -1);
            m.phaseCrossings.push_back(c);
            boundaries.push_back({c.gainMargin, versusOne});
        }
        // With equal degrees W ends at a finite value; at K = -1/wEnd the leading coefficient of D
        // + K·N vanishes and a root passes through infinity.
        if (degree(nr) == degree(dr)) {
            const mpq_class wEnd = fraction(nr.back(), dr.back());
            if (wEnd < 0)
                addRational(wEnd, true, signAtInfinity(f.v, true) > 0 ? 1 : -1);
        }
    }

    auto stableAt = [&](const mpq_class &k) {
        if (m.hiddenUnstable)
            return false;
        // Builds D + K·N scaled by the positive denominator of K, which keeps the roots: K = 3/2,
        // D = p - 1, N = 1 give 2p + 1, stable.
        ZPoly c = dr;
        for (mpz_class &x : c)
            x *= k.get_den();
        c.resize(std::max(c.size(), nr.size()), 0);
        for (std::size_t i = 0; i < nr.size(); ++i)
            c[i] += k.get_num() * nr[i];
        // Leading terms may cancel, and the degree must be the true one; a nonzero constant has no
        // roots and counts as stable.
        trim(c);
        if (degree(c) < 1)
            return !c.empty();
        const Counts counts = exactCounts(c);
        return counts.right == 0 && counts.imaginary == 0;
    };
    if (!m.realAxis)
        setGainMargins(m, boundaries, stableAt);

    // Gain crossings, |N(jω)|² = |D(jω)|².
    ZPoly unit = subtract(f.n2, f.d2);
    if (unit.empty()) {
        m.unitMagnitude = true;
    } else {
        for (AlgebraicReal &omega : positiveRealRoots(unit)) {
            GainCrossing g;
            g.omega = omega;
            const int sv = signAt(f.v, g.omega);
            double phase;
            // On the real axis the exact sign of U settles the phase, so no rounded angle is
            // needed.
            if (sv == 0)
                phase = signAt(f.u, g.omega) > 0 ? 0.0 : 180.0;
            else {
                AlgebraicReal narrow = g.omega;
                phase = argumentDegrees(f.u, f.v, narrow);
                // Keep the exact side of the real axis where rounding would cross it.
                if (sv > 0 && phase <= 0)
                    phase = std::nextafter(0.0, 1.0);
                if (sv < 0 && phase >= 0)
                    phase = -std::nextafter(0.0, 1.0);
                if (sv > 0 && phase >= 180)
                    phase = std::nextafter(180.0, 0.0);
                if (sv < 0 && phase <= -180)
                    phase = -std::nextafter(180.0, 0.0);
            }
            g.phaseDegrees = phase;
            // A phase of -135 gives a margin of 45, and 150 gives -30.
            g.phaseMarginDeg = wrapDegrees(180.0 + phase);
            m.gainCrossings.push_back(g);
        }
    }
    // The margin nearest to zero wins whatever its sign, so -30 is chosen over 45.
    for (const GainCrossing &g : m.gainCrossings)
        if (!m.phaseMarginDeg || std::fabs(g.phaseMarginDeg) < std::fabs(*m.phaseMarginDeg))
            m.phaseMarginDeg = g.phaseMarginDeg;
    if (m.closedLoopStable) {
        for (GainCrossing &g : m.gainCrossings) {
            // A delay only turns the phase backwards, so a margin of -30 means 330 degrees to go.
            // At ω = 2 a margin of 90 degrees allows about 0.785 s.
            double margin = std::fmod(g.phaseMarginDeg + 360.0, 360.0);
            const double seconds = margin * std::numbers::pi / 180.0 / nearestDouble(g.omega);
            if (!m.delayMargin || seconds < *m.delayMargin)
                m.delayMargin = seconds;
        }
        // |W| < 1 at every frequency: no delay turns the curve round -1.
        if (m.gainCrossings.empty() && !m.unitMagnitude &&
            (degree(nr) < degree(dr) || abs(fraction(nr.back(), dr.back())) < 1))
            m.delayUnbounded = true;
    }
    return m;
}

} // namespace stability
