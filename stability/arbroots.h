#pragma once

// All roots of an integer polynomial as balls proven by Arb, then shown as doubles. Only
// arbroots.cpp names FLINT or Arb, so that the rest of the analysis does not depend on them.

#include "stability/analysis.h"
#include "stability/zpoly.h"

#include <vector>

namespace stability::exact {

struct IsolatedRoot {
    Root root;
    // The components for ordering: the shown double where there is one, else the exact value
    // rounded to long double, whose range holds every root of an accepted input.
    long double reKey = 0, imKey = 0;
};

// p of positive degree with p(0) != 0; each distinct root once, with its exact multiplicity, in
// no particular order. A component is exactly 0 only when the root lies on that axis, so the
// entries right of, on and left of the imaginary axis, and the real ones, are the exact counts.
// Each root is within errorBound of its entry and errorBound <= 1e-12 |root|; a component that no
// double shows to that accuracy is NaN, and errorBound then infinite.
std::vector<IsolatedRoot> nonzeroRoots(const ZPoly &p);

} // namespace stability::exact
