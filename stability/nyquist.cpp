/*
 * Counts how the frequency curve crosses the real axis left of -1 and compares the resulting
 * number of right-hand roots with the exact counts. A loop with a delay goes to delayedNyquist at
 * once. Otherwise nyquist follows the curve as ω grows: its start, the positive roots of V, with
 * axis poles closed by arcs, then its end. Each stage appends to the crossings of one
 * NyquistResult or marks it undetermined, and the sum over them comes last.
 */
#include "stability/nyquist.h"

#include "stability/counts.h"
#include "stability/delay.h"
#include "stability/frequencysigns.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace stability {

using namespace exact;

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// Crossings of the negative real axis by a clockwise arc of infinite radius from the direction
// class `start` down to `end` (lifted, end < start): every class 4 + 8i strictly between.
int negativeAxisPasses(int start, int end) {
    // Eight classes make a full turn and 4 is the negative real axis. From 0 down to -5 the class
    // -4 lies between, so there is one pass; from 0 down to -3 there is none. A start on the axis
    // itself is excluded, so the caller adds it as a half crossing.
    int passes = 0;
    for (int t = end + 1; t < start; ++t)
        if (((t % 8) + 8) % 8 == 4)
            ++passes;
    return passes;
}

void addArcPasses(NyquistResult &r, const AlgebraicReal &omega, int start, int end) {
    for (int i = 0; i < negativeAxisPasses(start, end); ++i) {
        NyquistCrossing c;
        c.omega = omega;
        c.re = kMinusInfinity;
        c.atInfinity = true;
        // Moving clockwise, the arc meets the negative real axis from below, so it goes from lower
        // to upper.
        c.direction = -1;
        r.crossings.push_back(c);
    }
}

// Keeps the first reason; later calls change nothing.
void undetermined(NyquistResult &r, const std::string &reason) {
    if (!r.determined)
        return;
    r.determined = false;
    r.undeterminedReason = reason;
}

} // namespace

NyquistResult nyquist(const TransferFunction &w) {
    if (w.hasDelay())
        return delayedNyquist(w);
    NyquistResult r;
    r.openLoop = openLoopCounts(w);
    const FrequencyParts f = frequencyParts(w);
    const ZPoly &nr = w.reducedNumerator, &dr = w.reducedDenominator;
    r.astatism = lowestIndex(dr);
    r.exactAvailable = true;
    r.closedLoopDegree = degree(w.characteristic);
    r.closedLoop = r.closedLoopDegree >= 1 ? exactCounts(w.characteristic) : Counts{};
    const bool exactStable = r.closedLoop.right == 0 && r.closedLoop.imaginary == 0;
    r.closedLoopStable = exactStable;

    for (AlgebraicReal &pole : positiveRealRoots(f.d2.size() > 1 ? f.d2 : ZPoly{1})) {
        // |D|² holds each axis root twice as often as D does, hence the halving.
        const int m = rootMultiplicity(f.d2, pole) / 2;
        r.axisPoles.emplace_back(pole, m);
    }

    if (f.v.empty()) {
        undetermined(r, "АФХ лежит на вещественной оси, переходы не определены");
    } else {
        // The start, ω -> +0.
        const LocalSigns start = localSigns(f.u, f.v, algebraicFromRational(0));
        if (r.astatism > 0) {
            const int k = exact::sign(nr.front()) * exact::sign(dr[r.astatism]);
            const int s = k > 0 ? 0 : 4;
            if (s == 4) {
                NyquistCrossing c;
                c.omega = algebraicFromRational(0);
                c.re = kMinusInfinity;
                c.atInfinity = true;
                c.direction = -1;
                c.half = true;
                r.crossings.push_back(c);
            }
            // The arc should end 2·astatism classes below s; the curve's actual direction just
            // after 0 is lifted to a class near that. The side matters: for s = 0 and astatism 2
            // the target is -4, and ending at -5 instead of -3 adds a pass.
            const int e =
                liftDirection(directionClass(start.uRight, start.vRight), s - 2 * r.astatism, 1);
            addArcPasses(r, algebraicFromRational(0), s, e);
        } else {
            const mpq_class w0 = fraction(nr.front(), dr.front());
            if (w0 == -1)
                undetermined(r,
                             "АФХ начинается в точке −1: замкнутая система имеет нулевой корень");
            else if (w0 < -1) {
                NyquistCrossing c;
                c.omega = algebraicFromRational(0);
                c.re = nearest(w0);
                // The curve leaves the axis downwards if V < 0 just after 0, which is half of an
                // upper to lower transition.
                c.direction = start.vRight < 0 ? 1 : -1;
                c.half = true;
                r.crossings.push_back(c);
            }
        }
        // ω from 0 to ∞: the roots of V, the poles on the axis among them.
        ZPoly reMinusOne = f.u; // U + |D|²: negative exactly where Re W < -1
        reMinusOne.resize(std::max(f.u.size(), f.d2.size()), 0);
        for (std::size_t k = 0; k < f.d2.size(); ++k)
            reMinusOne[k] += f.d2[k];
        trim(reMinusOne);
        std::size_t poleIndex = 0;
        for (AlgebraicReal &omega : positiveRealRoots(f.v)) {
            // Both lists ascend, so one index finds every pole. Poles must be taken before the
            // test against -1: U and |D|² both vanish there, and the sum 0 would be reported as a
            // passage through -1.
            if (poleIndex < r.axisPoles.size() &&
                compare(r.axisPoles[poleIndex].first, omega) == 0) {
                const int m = r.axisPoles[poleIndex++].second;
                const LocalSigns s = localSigns(f.u, f.v, omega);
                const int before = directionClass(s.uLeft, s.vLeft);
                const int after =
                    liftDirection(directionClass(s.uRight, s.vRight), before - 4 * m, 2);
                addArcPasses(r, omega, before, after);
                continue;
            }
            // V = 0 here, so the sign of U + |D|² places the real point W against -1; points to
            // the right of it do not count.
            const int side = signAt(reMinusOne, omega);
            if (side == 0) {
                undetermined(r, "АФХ проходит через точку −1 при ω = " + algebraicText(omega) +
                                    ": замкнутая система имеет корни на мнимой оси");
                continue;
            }
            if (side > 0)
                continue;
            const LocalSigns s = localSigns(f.u, f.v, omega);
            if (s.vLeft == s.vRight)
                continue; // touches the axis without crossing it
            NyquistCrossing c;
            c.omega = omega;
            AlgebraicReal narrow = omega;
            c.re = ratioAt(f.u, f.d2, narrow).value;
            c.direction = s.vLeft > 0 ? 1 : -1;
            r.crossings.push_back(c);
        }
        // The end, ω -> ∞.
        if (degree(nr) == degree(dr)) {
            const mpq_class wEnd = fraction(nr.back(), dr.back());
            if (wEnd == -1)
                undetermined(r, "АФХ оканчивается в точке −1: степень D + N меньше степени D");
            else if (wEnd < -1) {
                NyquistCrossing c;
                c.omegaInfinite = true;
                c.re = nearest(wEnd);
                // Close to infinity V > 0 means that the curve comes down onto the axis, half of
                // an upper to lower transition.
                c.direction = signAtInfinity(f.v, true) > 0 ? 1 : -1;
                c.half = true;
                r.crossings.push_back(c);
            }
        }
    }
    for (const NyquistCrossing &c : r.crossings)
        r.transitionsTwice += (c.half ? 1 : 2) * c.direction;
    // When undetermined, nyquistRight, nyquistStable and agrees keep their defaults, so read
    // determined first; closedLoopStable rests on the exact counts alone.
    if (r.determined) {
        r.nyquistRight = r.openLoop.right - r.transitionsTwice;
        // The curve is that of the reduced fraction, so imaginary roots of the cancelled factor
        // leave no trace in it and are tested separately.
        const Counts hidden = degree(w.common) >= 1 ? exactCounts(w.common) : Counts{};
        r.nyquistStable = r.nyquistRight == 0 && hidden.imaginary == 0;
        r.agrees = r.nyquistRight == r.closedLoop.right && r.nyquistStable == exactStable;
    }
    return r;
}

} // namespace stability
