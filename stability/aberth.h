#pragma once

// Aberth-Ehrlich iteration: the first approach to every root, which the multiprecision refinement
// (stability/arbroots.cpp) then proves and sharpens.

#include <complex>
#include <limits>
#include <vector>

namespace stability::exact {

using LComplex = std::complex<long double>;

// All roots of the polynomial a (lowest power first, a[0] and a.back() nonzero), approximately,
// from the approximations in start (one per root) or, without them, from circles of its own.
// Real is double or long double.
template <typename Real>
std::vector<std::complex<Real>> aberth(const std::vector<Real> &a,
                                       std::vector<std::complex<Real>> start = {});

// One Newton step in long double from each approximation in z; one that would move by more than
// a small correction stays where it is.
std::vector<LComplex> newtonStep(const std::vector<long double> &a, std::vector<LComplex> z);

// Where long double is emulated in software (113 digits: WebAssembly, AArch64), Aberth's
// iteration runs in double and one Newton step in long double gives the last digits: many times
// faster there, and the same approximations to double precision as x87's 64 digits give, where
// long double alone runs.
inline constexpr bool kSoftLongDouble = std::numeric_limits<long double>::digits > 64;

} // namespace stability::exact
