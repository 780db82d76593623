#pragma once

// The D-partition: the plane of one complex parameter K (D = D0 + K·D1) or of two real
// parameters (A, B) cut by the curves on which a root lies on the imaginary axis, each region
// with its number of right roots.
//
// One parameter: the curve K(jω) = −D0(jω)/D1(jω), ω from −∞ to +∞. A root jω0 at K(ω0) moves,
// when K moves by δ, by δp = jδ/K′(ω0) (differentiate D0(jω) + K(ω)D1(jω) = 0 along the curve and
// across it), so it goes into the left half-plane (Re δp < 0) exactly when δ points to the left
// of the curve's direction of travel: the curve is hatched on its left as ω increases. The
// counts are exact on the real axis (exactCounts at a rational K inside each segment between
// the curve's real crossings); regions off the real axis are not labelled, since a complex K
// gives no real polynomial.
//
// Two parameters, D affine in A and B: D(jω) = 0 for ω > 0 is two real linear equations, solved
// by Cramer's rule into A(ω), B(ω) as rational functions of ω²; where their determinant vanishes
// at some ω > 0 the equations (if consistent) give a singular line. The free term (ω = 0) and
// the leading coefficient (ω = ∞) add their curves. The regions are the connected parts of the
// shown box without the boundaries: a grid cell is inside one when no boundary meets its closed
// edges (found exactly: the real roots of the curve's equation along each grid line) and no end
// of a curve lies in it; neighbouring such cells join, and so do two parts with the same counts
// that a boundary-free segment links across a cell the boundaries cross. Each region is labelled
// once, with the exact counts at a rational point of its most inward cell.
//
// Two parameters, D not affine (AB, A^2): the ω > 0 boundary is the part of Δ(n-1)(A, B) = 0 (the
// Hurwitz minor, found exactly by interpolation) where the pair of roots summing to zero is ±jω,
// not ±σ: ω² = an·Δ(n-3)/Δ(n-2) from the Routh row p² is positive there. The curves an = 0 and
// a0 = 0 join it; each grid line meets a curve at the real roots of the curve's restriction, a
// univariate polynomial, and the figure joins those meetings cell by cell.
//
// A sampled system, D(z) in the parameters: the same partition of W(w) = (1 − w)^n D((1 + w)/(1 −
// w)) (discrete.h), coefficient by coefficient, its counts read on the unit circle: right is
// outside, imaginary on, left inside; z = 1 is W's free term, z = −1 the drop of W's degree, and
// a pair e^(±jθ) is W's ±jω with ω = tg(θ/2). A point where D's own degree drops (a root at
// infinity, outside both before and after) is never taken as a sample.

#include "stability/algebraic.h"
#include "stability/locus.h"
#include "stability/parametric.h"

#include <complex>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stability {

struct PartitionCounts {
    int right = 0, imaginary = 0, left = 0;
    bool operator==(const PartitionCounts &) const = default;
};

// An open segment of the real K axis; an end left out is infinite.
struct RealSegment {
    std::optional<AlgebraicReal> low, high;
    PartitionCounts counts; // at every K inside
};

struct OneParameterPartition {
    LinearFamily family;
    // The real K where the curve meets the real axis (a root jω, ω ≥ 0) or where the degree
    // drops (roots through infinity), ascending, each once.
    std::vector<AlgebraicReal> cuts;
    std::vector<AxisCrossing> crossings; // as axisCrossings
    std::vector<RealSegment> segments;   // the whole real line split at the cuts
    // Discrete: family is W's, zFamily D(z) = D0 + K·D1 as given, the counts on the circle.
    bool discrete = false;
    LinearFamily zFamily;
};

OneParameterPartition oneParameterPartition(const LinearFamily &family);
// D(z) linear in its parameter; ParseError as linearFamily, or when every root is z = -1.
OneParameterPartition discreteOneParameterPartition(const ParametricPolynomial &d);

// The curve K(jω) for ω from −∞ to +∞, sampled so that no step is longer than `step` while the
// curve is within `radius` of `centre`; NaN points where it runs to infinity (D1(jω) = 0).
struct PartitionCurve {
    std::vector<std::complex<double>> points;
    std::vector<double> omegas;
};
PartitionCurve partitionCurve(const LinearFamily &family, std::complex<double> centre,
                              double radius, double step);

// Two parameters.
struct AffineParts {
    exact::ZPoly p0, pa, pb; // D = p0 + A·pa + B·pb, ascending in p, one common denominator
};

struct PartitionBoundary {
    enum class Kind {
        Oscillatory, // ω > 0: (A(ω), B(ω))
        Singular,    // a line at an ω > 0 where Cramer's determinant vanishes
        FreeTerm,    // ω = 0: an(A, B) = 0
        Leading,     // ω = ∞: a0(A, B) = 0
    };
    Kind kind = Kind::Oscillatory;
    // Oscillatory: A(ω) = aNumerator/denominator, B(ω) = bNumerator/denominator in x = ω²
    // (ascending). Lines (the other kinds, when affine): c0 + ca·A + cb·B = 0.
    exact::ZPoly aNumerator, bNumerator, denominator;
    double c0 = 0, ca = 0, cb = 0;
    std::string text;         // "A(ω) = 1/ω^2, B(ω) = ω^2", "A + 2B - 3 = 0"
    std::string aText, bText; // Oscillatory: "1/ω^2", "ω^2"
    // D not affine: the curve equation(A, B) = 0 instead (exponents of A and B as keys), for the
    // Oscillatory kind kept only where omegaNumerator/omegaDenominator (ω²) is positive; the
    // pieces drawn, joined through the grid cells.
    std::map<std::pair<int, int>, mpq_class> equation, omegaNumerator, omegaDenominator;
    std::vector<std::vector<std::pair<double, double>>> pieces;
};

struct PartitionRegion {
    mpq_class a, b; // the sample point
    PartitionCounts counts;
};

struct TwoParameterPartition {
    TwoParameterPolynomial polynomial; // whose boundaries these are: W(w) when discrete
    // Discrete: D(z) as given, of degree `degree`; right, imaginary and left count the roots
    // outside, on and inside the unit circle.
    bool discrete = false;
    TwoParameterPolynomial zPolynomial;
    int degree = 0;
    AffineParts parts; // empty when D is not affine
    // Texts "A > 0", "AB - 1 > 0": a0 > 0 (or the sign it keeps), Δ1 ... Δ(n-1) > 0, an > 0.
    std::vector<std::string> conditions;
    std::vector<PartitionBoundary> boundaries;
    // The shown box: the stability region whole where it is bounded.
    double left = -1, right = 1, bottom = -1, top = 1;
    std::vector<PartitionRegion> regions; // one per region, the sample well inside it
    // Grid cells of the box (columns × rows, row 0 at the bottom) with the index of their region,
    // -1 where a boundary meets the cell.
    int columns = 0, rows = 0;
    std::vector<int> cells;
};

TwoParameterPartition twoParameterPartition(const TwoParameterPolynomial &polynomial);
// D(z) in its two parameters; errors as twoParameterPartition, or when every root is -1.
TwoParameterPartition discreteTwoParameterPartition(const TwoParameterPolynomial &d);

// The counts of the polynomial at (a, b), exactly; degree 0 or the zero polynomial: ParseError.
PartitionCounts countsAt(const TwoParameterPolynomial &polynomial, const mpq_class &a,
                         const mpq_class &b);
// The roots of D(z) at (a, b) outside (right), on (imaginary) and inside (left) the unit circle,
// exactly, through W; ParseError as countsAt.
PartitionCounts discreteCountsAt(const TwoParameterPolynomial &d, const mpq_class &a,
                                 const mpq_class &b);

// (A(ω), B(ω)) for the Oscillatory boundary at ω (NaN where the determinant vanishes).
std::pair<double, double> boundaryPoint(const PartitionBoundary &b, double omega);

} // namespace stability
