#pragma once

// The stability margins of a unity-feedback loop with the open loop W(p) (optionally delayed):
// - every phase crossing (Im W = 0, Re W < 0) with |W| and the gain margin 1/|W| there, upper
//   where raising the gain K from 1 reaches it (K = 1/|W| > 1), lower where lowering it does;
// - the gain margins as the ends of the stable range of K·W around K = 1: the closed loop
//   D + K·N is linear in K, its roots reach the imaginary axis exactly at the K = 1/|W| of the
//   phase crossings (a pair ±jω), at ω = 0 (the free term) and at ω = ∞ (the leading
//   coefficient, deg N = deg D), and the counts between those values come from exactCounts at a
//   rational K;
// - every gain crossing (|W| = 1) with the signed phase margin 180° + arg W in (-180°, 180°];
//   the phase margin is the one of smallest absolute value;
// - the delay margin: the smallest extra delay that puts a root on the imaginary axis,
//   min ((φ mod 360°)/ω) over the gain crossings.
// Without a delay the frequencies are exact algebraic numbers; with one they are proven
// enclosures (delay.h).

#include "stability/transfer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stability {

struct PhaseCrossing {
    AlgebraicReal omega;
    bool omegaInfinite = false;              // ω -> ∞ (deg N = deg D, W(∞) < 0)
    std::optional<Enclosure> omegaEnclosure; // with a delay
    Enclosure magnitude;                     // |W(jω)|
    Enclosure gainMargin;                    // 1/|W(jω)|, the K that puts -1 on the curve
    double gainMarginDb = 0;                 // 20 lg (1/|W|)
    bool upper = true;                       // gainMargin >= 1
    // The crossing's transition of the Nyquist count for the gains K that put -1/K left of it.
    int direction = 0; // +1 upper -> lower, -1 lower -> upper, 0 a touch
    bool half = false;
};

struct GainCrossing {
    AlgebraicReal omega;
    std::optional<Enclosure> omegaEnclosure; // with a delay
    double phaseDegrees = 0;                 // arg W(jω)·e^(-jωτ) in (-180°, 180°]
    double phaseMarginDeg = 0;               // 180° + phase, in (-180°, 180°]
};

// An open interval of gains K > 0 for which the closed loop is stable; an end left out is
// 0 (low) or infinite (high).
struct StableGainInterval {
    std::optional<Enclosure> low, high;
};

struct MarginsResult {
    std::vector<PhaseCrossing> phaseCrossings; // ascending ω
    std::vector<GainCrossing> gainCrossings;   // ascending ω
    std::vector<StableGainInterval> stableGains;
    bool closedLoopStable = false;
    // The gain factors to the ends of the stable range around K = 1 (null: none, the range
    // reaches 0 or infinity). For an unstable loop: the factor up to the nearest stable range
    // above 1 (upper) and down to the nearest below (lower).
    std::optional<Enclosure> gainMarginUpper, gainMarginLower;
    std::optional<double> phaseMarginDeg;
    // Seconds; null when unstable, and for a stable loop with no gain crossing (no delay
    // destabilises it: delayUnbounded).
    std::optional<double> delayMargin;
    bool delayUnbounded = false;
    // Degenerate curves: W real for every ω, or |W| = 1 for every ω.
    bool realAxis = false, unitMagnitude = false;
    // The roots of the common factor of N and D stay in D + N for every K.
    bool hiddenUnstable = false;
};

MarginsResult margins(const TransferFunction &w);

// A gain where a root of D + K·N reaches the imaginary axis, with its exact comparison with 1.
struct GainBoundary {
    Enclosure gain;
    int versusOne = 0;
};
// Fills stableGains, gainMarginUpper and gainMarginLower from the boundaries (any order; two
// whose enclosures overlap are taken as one) and a test of the stability at one rational gain
// strictly between them.
void setGainMargins(MarginsResult &m, std::vector<GainBoundary> boundaries,
                    const std::function<bool(const mpq_class &)> &stableAt);

} // namespace stability
