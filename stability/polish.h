#pragma once

// Polynomials evaluated exactly at double points, and the Newton steps built on that.

#include "stability/zpoly.h"

namespace stability::exact {

inline constexpr mp_bitcnt_t kPrecision = 256;

struct ExactValue {
    mpf_class re{0, kPrecision}, im{0, kPrecision};
};

// p(x + iy) computed exactly (x, y are dyadic), then rounded to kPrecision bits.
ExactValue evaluate(const ZPoly &p, double x, double y);
// z / 2^shift
long double toLongDouble(const mpz_class &z, long shift);

enum class Axis { None, Real, Imaginary };

// Newton with exact evaluation; roots known to lie on an axis are kept on it.
void polish(const ZPoly &p, const ZPoly &dp, double &x, double &y, Axis axis);

} // namespace stability::exact
