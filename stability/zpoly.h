#pragma once

// Exact univariate polynomials for the analysis: integer coefficients, lowest power first, no
// trailing zeros (the zero polynomial is empty). Scaling by a positive constant never changes a
// sign or a root, so remainders are kept primitive to stop coefficient growth.

#include <gmpxx.h>

#include <vector>

namespace stability::exact {

using ZPoly = std::vector<mpz_class>;
using QPoly = std::vector<mpq_class>;

int degree(const ZPoly &p); // -1 for the zero polynomial
void trim(ZPoly &p);
int sign(const mpz_class &z);

// Clears denominators with a positive factor.
ZPoly fromRational(const QPoly &p);
// Divides by the positive content; sign kept.
ZPoly primitive(ZPoly p);
// Primitive with a positive leading coefficient: one polynomial for all its nonzero multiples.
ZPoly normalized(ZPoly p);
ZPoly derivative(const ZPoly &p);
ZPoly multiply(const ZPoly &a, const ZPoly &b);
ZPoly add(const ZPoly &a, const ZPoly &b);
ZPoly subtract(const ZPoly &a, const ZPoly &b);
// The remainder of a by b times a positive constant, made primitive.
ZPoly positiveRemainder(const ZPoly &a, const ZPoly &b);
// Primitive gcd with a positive leading coefficient (1 when coprime).
ZPoly gcd(ZPoly a, ZPoly b);
// True when a and b are proven coprime by their gcd modulo a prime (false may also mean an
// unlucky prime).
bool coprimeModular(const ZPoly &a, const ZPoly &b);
// Whether divisor (primitive) divides p over Z; the quotient when it does.
bool divides(const ZPoly &divisor, const ZPoly &p, ZPoly *quotient);
// The same for primitive a, b of positive degree, with a / gcd and b / gcd (integer quotients).
ZPoly gcdWithCofactors(const ZPoly &a, const ZPoly &b, ZPoly &qa, ZPoly &qb);
// a / b where b divides a exactly; result primitive times the sign of the true quotient's lead.
ZPoly divideExact(const ZPoly &a, const ZPoly &b);
// p(-x)
ZPoly reflect(ZPoly p);
// Index of the lowest nonzero coefficient (p != 0), and p divided by x^k.
int lowestIndex(const ZPoly &p);
ZPoly shiftDown(const ZPoly &p, int k);
// Binary digits of all coefficients together.
long bitCount(const ZPoly &p);
// The parts of p(jω) = E(ω²) + jω·O(ω²), as polynomials in x = ω².
ZPoly evenPart(const ZPoly &p);
ZPoly oddPart(const ZPoly &p);

// Sign of p at x, and at +-infinity.
int signAt(const ZPoly &p, const mpq_class &x);
int signAtInfinity(const ZPoly &p, bool positive);
mpq_class valueAt(const ZPoly &p, const mpq_class &x);

// Yun's square-free decomposition: factors[i] is the product of the roots of multiplicity i+1
// (1 where there are none); the product of factors[i]^(i+1) is p up to a constant.
std::vector<ZPoly> squareFreeFactors(const ZPoly &p);
ZPoly squareFreePart(const ZPoly &p);

// Sign changes along the sequence, zeros left out: of a Sturm chain at a point, of coefficients
// for Descartes' rule.
int signVariations(const std::vector<int> &signs);

// Sturm sequence of a square-free polynomial.
class Sturm {
public:
    explicit Sturm(const ZPoly &p);
    int variationsAt(const mpq_class &x) const;
    int variationsAtInfinity(bool positive) const;
    // Distinct roots in (a, b], a < b.
    int countIn(const mpq_class &a, const mpq_class &b) const;
    int countReal() const;
    int countNegative() const; // in (-inf, 0)
    const ZPoly &poly() const { return m_chain.front(); }

private:
    std::vector<ZPoly> m_chain;
};

// Index from -inf to +inf of num/den by the generalized Sturm chain (den, num, -rem, ...).
int cauchyIndex(const ZPoly &num, const ZPoly &den);

// Open intervals (lo, hi) with rational ends that are not roots, each holding exactly one root of
// the square-free p, in ascending order, covering every root in (lower, upper) (lower, upper not
// roots).
struct Interval {
    mpq_class lo, hi;
};
std::vector<Interval> isolateRoots(const Sturm &sturm, const mpq_class &lower,
                                   const mpq_class &upper);
// The root of the square-free p inside the isolating interval, to `bits` binary digits relative
// (absolute where the root is below 1): the midpoint of the interval narrowed by bisection.
mpq_class refineRoot(const ZPoly &p, Interval interval, long bits);
// The positive roots of the square-free p (p(0) != 0), ascending, isolated by Descartes' rule of
// signs on halved intervals (Vincent-Collins-Akritas): each interval holds one root inside, its
// ends not roots, or is a rational root exactly (lo == hi).
std::vector<Interval> positiveRoots(const ZPoly &p);
// A double within one unit in the last place of the root of the square-free p in the interval
// (as positiveRoots or isolateRoots give it).
double rootNear(const ZPoly &p, const Interval &interval);
// Bounds: every root r of p (p(0) != 0) has lower < |r| < upper; both powers of two.
mpq_class rootUpperBound(const ZPoly &p);
mpq_class rootLowerBound(const ZPoly &p);

} // namespace stability::exact
