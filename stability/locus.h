#pragma once

// The root locus of D(p) + K·N(p): where the roots go as the gain K runs from 0 to +∞ (or from
// -∞ to 0). The points that a teacher asks for are exact algebraic numbers: the centre of the
// asymptotes, the breakaway and break-in points (real roots of N′D − ND′ where K = −D/N lies in
// the range) with their K, and the crossings of the imaginary axis with their K and ω, which are
// the points where the counts of `stableRange` change. The branches themselves are sampled in
// doubles for the figure.

#include "stability/algebraic.h"
#include "stability/parametric.h"
#include "stability/results.h"
#include "stability/zpoly.h"

#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace stability {

// D + K·N with integer coefficients (one positive factor clears the denominators of both, so K
// keeps its value), ascending powers of p.
struct LinearFamily {
    std::string parameter;
    exact::ZPoly d, n;
};

// The characteristic polynomial split by the power of its parameter. ParseError when it is not
// linear in the parameter («Характеристический полином не линеен по параметру K: …»), when the
// parameter does not occur, or when D vanishes (every root would stay where it is).
LinearFamily linearFamily(const ParametricPolynomial &characteristic);

// The D + K·N of a text: an open loop "K/(p(p+2)(p+4))" or a characteristic "p^3 + 6p^2 + 8p +
// K"; `parameter` empty for the formula's only one.
LinearFamily linearFamily(const std::string &formula, const std::string &parameter = "");

struct GainPoint {
    AlgebraicReal point; // on the real axis
    AlgebraicReal gain;  // K there
};

// A root jω (ω ≥ 0) of D + K·N at a real K.
struct AxisCrossing {
    AlgebraicReal gain;
    AlgebraicReal omega;
};

struct BranchAngle {
    double re = 0, im = 0; // the complex pole or zero
    double degrees = 0;    // in (-180, 180]
};

struct Asymptotes {
    AlgebraicReal centre;        // (Σ poles − Σ zeros) / (n − m), rational
    std::vector<double> degrees; // ascending in [0, 360)
};

struct LocusResult {
    LinearFamily family;
    bool negative = false; // K from -∞ to 0
    // Open-loop poles (roots of D) and zeros (roots of N) with their multiplicities.
    std::vector<Root> poles, zeros;
    std::optional<Asymptotes> asymptotes; // when deg D > deg N
    std::vector<GainPoint> breakaway;     // ascending by the point
    std::vector<AxisCrossing> crossings;  // ascending by K, then ω
    // At every complex pole (zero) the directions in which its branches leave (arrive), one per
    // unit of multiplicity.
    std::vector<BranchAngle> departure, arrival;
};

// K strictly positive (or strictly negative with `negative`).
LocusResult rootLocus(const LinearFamily &family, bool negative = false);

// Every real K (of either sign, 0 included) at which D + K·N has a root jω with ω ≥ 0, with that
// ω; ascending by K, then ω. The common factor of D and N, a root for every K, is left out.
std::vector<AxisCrossing> axisCrossings(const LinearFamily &family);

// -D(x)/N(x) at an algebraic x where N(x) != 0, exactly.
AlgebraicReal ratioAt(const AlgebraicReal &x, const exact::ZPoly &d, const exact::ZPoly &n);

// One branch of the locus: the root as a function of K in samples, K increasing in |K|.
struct LocusBranch {
    std::vector<std::complex<double>> points;
    std::vector<double> gains;
};

// The branches sampled so that no root moves more than `step` (a length in the plane, a small
// part of the view) between samples, up to a K where every root that runs to infinity is well
// beyond `radius` from `centre` (the view). At most about kMaxLocusSamples samples.
inline constexpr int kMaxLocusSamples = 6000;
std::vector<LocusBranch> locusBranches(const LocusResult &locus, std::complex<double> centre,
                                       double radius, double step);

} // namespace stability
