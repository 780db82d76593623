#pragma once

// Small exact tools for eliminating a parameter: determinants of integer matrices, polynomials
// recovered from their values at integer points, and the product of a polynomial over the roots of
// another (a resultant without the leading-coefficient factor).

#include "stability/zpoly.h"

#include <functional>
#include <vector>

namespace stability::exact {

QPoly toRational(const ZPoly &p);

// Fraction-free Gaussian elimination with row exchanges.
mpz_class determinant(std::vector<std::vector<mpz_class>> m);
// Gaussian elimination over Q with row exchanges.
mpq_class determinant(std::vector<std::vector<mpq_class>> m);

// The determinant of a matrix of polynomials (FLINT's, by evaluation and interpolation).
ZPoly determinant(const std::vector<std::vector<ZPoly>> &m);

// The polynomial of degree at most `degree` whose value at t is value(t), from the points
// 0, 1, -1, 2, -2, ...
QPoly interpolate(int degree, const std::function<mpq_class(long)> &value);

// The product of b(r) over the roots r of a (a != 0, with multiplicity); 1 for a constant a.
mpq_class productOverRoots(const QPoly &a, QPoly b);

// Res(a, b) of integer polynomials (FLINT's multimodular resultant).
mpz_class resultant(const ZPoly &a, const ZPoly &b);

// The norm of sum_j c_j(α) x^j over Q(α), α a root of the integer polynomial `modulus`: the
// product over all roots r of the modulus of sum_j c_j(r) x^j.
QPoly normOver(const ZPoly &modulus, const std::vector<QPoly> &coefficients);

// The polynomial through the points (distinct) with the values.
QPoly interpolate(const std::vector<long> &points, const std::vector<mpq_class> &values);

// a mod b over Q (b != 0).
QPoly rationalRemainder(QPoly a, const QPoly &b);

} // namespace stability::exact
