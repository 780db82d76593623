#pragma once

// The root estimates of quality: the degree of stability η = −max Re p over the roots and the
// oscillation index μ = max |Im p / Re p|.
//
// η is exact: max Re is the largest real root of D itself or, where a complex pair holds it, the
// largest real root of the polynomial whose roots are the half-sums (r_i + r_j) / 2 of the roots of
// an irreducible factor (Orlando: the Hurwitz minor Δ(k-1) of f(p + s) in s, here the resultant of
// the even and odd parts of f(s + y) in y^2). No half-sum exceeds max Re, and only a conjugate
// pair's reaches it, so the largest one in the window that the proven root discs give for max Re
// is the value. The half-sum polynomial has degree k(k-1)/2, so a factor beyond kMaxPairSumDegree
// whose complex roots may hold the maximum leaves η as the proven enclosure from the discs.
// μ comes from the roots as shown, with a bound from their discs.

#include "stability/results.h"
#include "stability/zpoly.h"

#include <vector>

namespace stability {

// The factors whose half-sum polynomial is built: its degree k(k-1)/2 at most this (k <= 12), the
// factor's coefficients of at most kMaxPairSumBits binary digits in all. Within them the costliest
// input measured takes tens of milliseconds in Release.
inline constexpr int kMaxPairSumDegree = 66;
inline constexpr long kMaxPairSumBits = 1600;

namespace exact {

// d ascending with zeroRoots its lowest nonzero power, c its exact counts and roots as
// Analysis::roots.
StabilityDegree stabilityDegree(const ZPoly &d, int zeroRoots, const Counts &c,
                                const std::vector<Root> &roots);
OscillationIndex oscillationIndex(const Counts &c, const std::vector<Root> &roots);

// The polynomial in s whose roots are (r_i + r_j) / 2, i < j, over the roots r of f (degree >= 2),
// with multiplicity; of degree k(k-1)/2.
ZPoly halfSums(const ZPoly &f);

} // namespace exact

} // namespace stability
