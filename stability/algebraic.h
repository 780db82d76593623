#pragma once

// Exact real algebraic numbers: the boundary values and frequencies of the parameter analyses are
// roots of integer polynomials, held as the polynomial and an interval that isolates the root, so
// comparisons and signs stay exact and digits come correctly rounded on demand.

#include "stability/zpoly.h"

#include <string>
#include <vector>

namespace stability {

struct AlgebraicReal {
    // Square-free, primitive, positive leading coefficient, ascending powers; degree 1 for a
    // rational.
    exact::ZPoly poly;
    // The one root of poly in the open interval (lo, hi); lo == hi == the value for a rational.
    mpq_class lo, hi;

    bool isRational() const { return lo == hi; }
};

AlgebraicReal algebraicFromRational(const mpq_class &value);
// The distinct real roots of p (p != 0), ascending. Each poly is the square-free part of the
// factor of p that holds the root (irreducible where the factoring is cheap, so rationals and
// square roots are recognised).
std::vector<AlgebraicReal> realRoots(const exact::ZPoly &p);

// The irreducible factors over Z of a square-free p, each primitive with a positive leading
// coefficient; p itself where it is beyond the sizes at which factoring is cheap.
std::vector<exact::ZPoly> integerFactors(const exact::ZPoly &squareFree);

// -1, 0 or 1, exactly.
int compare(const AlgebraicReal &a, const AlgebraicReal &b);
int compare(const AlgebraicReal &a, const mpq_class &b);
int sign(const AlgebraicReal &a);

// Narrows the interval until hi - lo <= 2^-bits * max(1, |value|).
void refine(AlgebraicReal &a, long bits);
// A rational strictly between a and b (a < b).
mpq_class rationalBetween(const AlgebraicReal &a, const AlgebraicReal &b);

// The nearest double (ties to even, infinite beyond the range). The `significant` digits
// correctly rounded (an exact tie away from zero), trailing zeros dropped, in plain notation for
// decimal exponents -4 .. significant-1 ("20", "3.31662479035539984911493273667", "0.0003") and
// otherwise as "1.23456789e+48", "7.07106781186547524400844362105e-16". The rounding is proven:
// the interval is bisected until at most one rounding boundary lies inside, and the side of that
// boundary is decided by an exact comparison.
double nearestDouble(const AlgebraicReal &a);
std::string digits(const AlgebraicReal &a, int significant = 30);

// Rationals exactly: "20", "3/7", "-6". Square roots of rationals (a root of a*x^2 + c) with the
// denominator rationalised and the radicand a square-free integer, ±(u/v)√f:
// "√11", "2√2", "√6/2", "-√6/3" (not "-√(2/3)"), "3√2/4". Otherwise 11 significant digits and the
// polynomial with Unicode minus: "≈1.2345678901 (корень x^3 − 40x^2 − 198x + 216)"; also for a
// radicand beyond 18 digits.
std::string algebraicText(const AlgebraicReal &a);
// The polynomial in x as the report writes it: "x^3 - 40x^2 - 198x + 216".
std::string polynomialInX(const exact::ZPoly &p);

} // namespace stability
