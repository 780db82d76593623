#pragma once

// The Nyquist (amplitude-phase) criterion as the course states it: the closed loop is stable
// iff the positive minus the negative transitions of W(jω), ω from 0 to ∞, across the real axis
// left of -1 equal P/2, P the open loop's poles on the right. A transition from the upper to the
// lower half-plane as ω grows is positive; one that starts or ends on the axis counts one half.
// Poles on the imaginary axis are passed on the right, so the curve is closed by arcs of
// infinite radius: ν·90° clockwise at ω = 0 (ν the astatism) and m·180° at a pole ±jω0 of
// multiplicity m; their passes through the negative real axis are transitions too.
//
// Without a delay every frequency is an exact algebraic number (a root of V = Im N(jω)D(-jω)),
// Re W < -1 is decided exactly, and the verdict is checked against the exact root counts of
// D + N. With a delay the crossings come from delay.h, proven by interval arithmetic, and the
// Nyquist count is the verdict itself.

#include "stability/transfer.h"

#include <optional>
#include <string>
#include <vector>

namespace stability {

struct NyquistCrossing {
    AlgebraicReal omega;        // exact (without delay)
    bool omegaInfinite = false; // the end of the curve, ω -> ∞ (omega unused)
    // Proven enclosure of ω with a delay (omega then holds its rational midpoint only).
    std::optional<Enclosure> omegaEnclosure;
    double re = 0; // Re W(jω) < -1; -infinity on an arc of infinite radius
    bool atInfinity = false;
    int direction = 1; // +1 upper -> lower as ω grows, -1 the reverse
    bool half = false; // starts or ends on the axis: counts one half
};

struct NyquistResult {
    Counts openLoop;  // of D as typed: right, imaginary, zero (= astatism of D)
    int astatism = 0; // poles at zero of W in lowest terms
    // The imaginary-axis poles of W in lowest terms, ω > 0, with multiplicity.
    std::vector<std::pair<AlgebraicReal, int>> axisPoles;
    std::vector<NyquistCrossing> crossings; // in the order of the curve
    // Positive minus negative transitions, twice (so an integer): 2·(n+ - n-).
    int transitionsTwice = 0;
    // False where the count is undefined: the curve passes through -1 (the closed loop has a
    // root on the imaginary axis), lies on the real axis, or ends in -1 (D + N loses its degree).
    bool determined = true;
    std::string undeterminedReason;
    // The closed loop's right roots by the criterion, P - 2·(n+ - n-), where determined.
    int nyquistRight = 0;
    bool nyquistStable = false;
    // Without a delay: the exact counts of D + N and whether they agree with the criterion.
    bool exactAvailable = false;
    Counts closedLoop;
    int closedLoopDegree = 0;
    bool agrees = true;
    bool closedLoopStable = false; // the verdict: exact counts without delay, Nyquist with
};

NyquistResult nyquist(const TransferFunction &w);

} // namespace stability
