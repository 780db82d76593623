#pragma once

// The Mikhailov hodograph of d (ascending): its quadrants, turn and axis crossings; and the walk
// over the quadrants behind it, which the discrete hodograph takes too.

#include "stability/results.h"
#include "stability/zpoly.h"

namespace stability::exact {

MikhailovResult mikhailov(const ZPoly &d);

// Where a crossing is shown: from the root of `part` in the isolating interval of x = w².
using CrossingPlace = double (*)(const ZPoly &part, const Interval &x);

// The curve U(w) + jV(w), U(w) = u(w²), V(w) = w·v(w²) (u, v the evenPart and oddPart of a
// polynomial), for w from 0 to infinity, neither u nor v zero: the quadrants in order, the quarter
// turns of the curve divided by the common factor of U and V (the passages through the origin left
// out), and the crossings in ascending order, each at place(...).
MikhailovResult quadrantWalk(const ZPoly &u, const ZPoly &v, CrossingPlace place);

} // namespace stability::exact
