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

// Errors: ParseError «Характеристический полином не содержит параметра» (no parameter occurs),
// «Характеристический полином не зависит от p» (degree 0 in p), the degree errors of Polynomial;
// TooLargeError beyond the bounds above.
RangeResult stableRange(const ParametricPolynomial &characteristic);

} // namespace stability
