#pragma once

// Integer polynomials in two variables, x and a parameter K: ascending in x, each coefficient an
// integer polynomial in K. Enough for the parameter ranges' one hard case, the families in which
// two roots sum to zero for every K (the Hurwitz minor Δ(n-1) vanishes identically).

#include "stability/zpoly.h"

#include <vector>

namespace stability::exact {

using BPoly = std::vector<ZPoly>;

// The content (the gcd of the coefficients, a primitive polynomial in K) divided out.
BPoly primitivePart(BPoly p);
// gcd over Q(K)[x] as a primitive polynomial of Z[K][x], by the primitive remainder sequence.
BPoly gcd(BPoly a, BPoly b);
// a / b where b divides a over Q(K) and b is primitive: the quotient lies in Z[K][x].
BPoly divideExact(const BPoly &a, const BPoly &b);
BPoly derivative(const BPoly &p);
// Res_x(a, b) with the formal degrees, a polynomial in K.
ZPoly resultant(const BPoly &a, const BPoly &b);

} // namespace stability::exact
