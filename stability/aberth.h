#pragma once

// Aberth-Ehrlich iteration on long double coefficients: the first approach to every root, which
// the multiprecision refinement (stability/arbroots.cpp) then proves and sharpens.

#include <complex>
#include <vector>

namespace stability::exact {

using LComplex = std::complex<long double>;

// All roots of the polynomial a (lowest power first, a[0] and a.back() nonzero), approximately.
std::vector<LComplex> aberth(const std::vector<long double> &a);

} // namespace stability::exact
