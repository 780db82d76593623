#pragma once

// The double nearest a real root inside its isolating interval, by Newton steps with the
// polynomial evaluated exactly at the double point (so the accuracy is not limited by cancellation
// in the evaluation).

#include "stability/zpoly.h"

namespace stability::exact {

// The double nearest the one root of p (dp its derivative) inside the isolating interval:
// Newton with exact evaluation, bisecting whenever a step would leave the interval.
double solveInside(const ZPoly &p, const ZPoly &dp, const Interval &interval, double guess);

} // namespace stability::exact
