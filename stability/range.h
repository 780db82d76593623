#pragma once

// The exact set of values of one parameter for which every root of the characteristic polynomial
// lies in the open left half-plane. The counts of roots can change only where a root reaches the
// imaginary axis or infinity: where the free term an(K) vanishes (a root at 0), where the Hurwitz
// minor Δ(n-1)(K) vanishes (two roots summing to zero, among them a pair ±jω) or where a0(K)
// vanishes (the degree drops). Those values are found exactly as algebraic numbers, and each is
// kept as a boundary only where the exact counts there or on either side differ; the counts
// between boundaries come from a rational point inside, those at an irrational boundary from
// arithmetic in Q(α).

#include "stability/algebraic.h"
#include "stability/analysis.h"
#include "stability/parametric.h"

#include <optional>
#include <string>
#include <vector>

namespace stability {

// The degree of the characteristic polynomial in the parameter, and the bound (n - 1) times that
// on the degree of Δ(n-1) in it, whose real roots and the arithmetic at them grow fastest.
inline constexpr int kMaxRangeParameterDegree = 20;
inline constexpr int kMaxRangeMinorDegree = 24;
// Binary digits of all coefficients (integers in p and the parameter, denominators cleared):
// within these bounds the costliest inputs measured take about a second in Release.
inline constexpr long kMaxRangeBits = 1800;

struct RangeCounts {
    int right = 0, imaginary = 0, left = 0;
    bool operator==(const RangeCounts &) const = default;
};

enum class BoundaryKind {
    Aperiodic,   // a root at 0: an(K) = 0
    Oscillatory, // a pair ±jω, ω > 0
    Degree,      // a0(K) = 0: the degree drops, the value itself is excluded
};

// An open interval of the parameter; an end left out is infinite.
struct ParameterInterval {
    std::optional<AlgebraicReal> low, high;
};

struct RangeInterval {
    ParameterInterval interval;
    RangeCounts counts; // at every point inside
};

struct RangeBoundary {
    AlgebraicReal value;
    std::vector<BoundaryKind> kinds; // in the order of the enum
    // The frequencies of the pairs ±jω there, ascending; omega is the first.
    std::optional<AlgebraicReal> omega;
    std::vector<AlgebraicReal> omegas;
    int degree = 0;     // of the polynomial at this value (below n where a0 vanishes)
    RangeCounts counts; // at this value
};

struct RangeResult {
    std::string parameter;
    ParametricPolynomial characteristic;
    std::vector<ParameterInterval> stable; // empty when never stable
    std::vector<RangeInterval> intervals;  // the whole line, in order, split at the boundaries
    std::vector<RangeBoundary> boundaries; // ascending; boundaries[i] ends intervals[i]
};

// How the candidates are found. Automatic: for D + K·N linear in the parameter (D and N coprime),
// from the axis crossings, the positive roots of one integer polynomial in ω² whose K are
// rational functions of ω², nothing over Q(α) unless two pairs meet at one K or a crossing is
// tangent; otherwise, and always with General, from the roots of a0, an and the Hurwitz minor
// Δ(n-1) in the parameter. Both give the same result.
enum class RangeMethod { Automatic, General };

// Errors: ParseError «Характеристический полином не содержит параметра» (no parameter occurs),
// «Характеристический полином не зависит от p» (degree 0 in p), the degree errors of Polynomial;
// TooLargeError beyond the bounds above.
RangeResult stableRange(const ParametricPolynomial &characteristic,
                        RangeMethod method = RangeMethod::Automatic);

// A sampled system: every root of D(z) inside the unit circle. The w-transform
// W(w) = (1 - w)^n D((1 + w)/(1 - w)), n the degree of D, is taken coefficient-wise, so W's family
// is again polynomial in the parameter and stableRange of it gives the boundaries: w = 0 is z = 1,
// a pair ±jω is z = e^(±jθ) with tan(θ/2) = ω, and a drop of W's degree is a root at z = -1 (a
// boundary like the others). Where D's own degree drops, a root of D passes through infinity and
// W's through w = 1, off the axis: such a value is added as a boundary of kind Degree and, as in
// the continuous case, excluded.
struct DiscreteCounts {
    int inside = 0, onCircle = 0, outside = 0;
    bool operator==(const DiscreteCounts &) const = default;
};

enum class DiscreteBoundaryKind {
    AtOne,       // a root z = 1: D(1) = 0
    AtMinusOne,  // a root z = -1: D(-1) = 0
    Oscillatory, // a pair e^(±jθ), 0 < θ < π
    Degree,      // a0 = 0: the degree of D drops, the value itself is excluded
};

struct DiscreteRangeInterval {
    ParameterInterval interval;
    DiscreteCounts counts;
};

struct DiscreteRangeBoundary {
    AlgebraicReal value;
    std::vector<DiscreteBoundaryKind> kinds; // in the order of the enum
    // tan(θ/2) of each pair e^(±jθ), ascending (exact), and θ itself in radians (transcendental
    // in general: the nearest double of 2·atan).
    std::vector<AlgebraicReal> tanHalfThetas;
    std::vector<double> thetas;
    int degree = 0; // of D at this value
    DiscreteCounts counts;
};

struct DiscreteRangeResult {
    std::string parameter;
    ParametricPolynomial characteristic; // D(z)
    ParametricPolynomial w;              // W(w), its formal degree that of D
    std::vector<ParameterInterval> stable;
    std::vector<DiscreteRangeInterval> intervals;
    std::vector<DiscreteRangeBoundary> boundaries;
};

// W(w) = (1 - w)^n D((1 + w)/(1 - w)) with n = D's degree, coefficient by coefficient.
ParametricPolynomial wTransform(const ParametricPolynomial &d);

// Errors as for stableRange, and ParseError «Все корни D(z) при любом значении параметра равны
// -1» where W does not depend on w.
DiscreteRangeResult discreteStableRange(const ParametricPolynomial &characteristic);

} // namespace stability
