#pragma once

// Numerical roots of one square-free integer polynomial: Aberth-Ehrlich iteration in long double,
// then Newton steps with the polynomial evaluated exactly at the double point (so the accuracy is
// not limited by cancellation in the evaluation), then a Gershgorin-type inclusion disc per root.

#include "stability/zpoly.h"

#include <vector>

namespace stability::exact {

struct NumericRoot {
    double re = 0, im = 0;
    double bound = 0; // radius of a disc around (re, im) holding a root
};

// p square-free with p(0) != 0. Real roots (their number from a Sturm count) have im == 0 exactly;
// complex ones come in exact conjugate pairs.
std::vector<NumericRoot> squareFreeRoots(const ZPoly &p);

// The double nearest the one root of p (dp its derivative) inside the isolating interval:
// Newton with exact evaluation, bisecting whenever a step would leave the interval.
double solveInside(const ZPoly &p, const ZPoly &dp, const Interval &interval, double guess);

} // namespace stability::exact
