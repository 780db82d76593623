#pragma once

// Exact root counts without special cases, and all roots with their multiplicities.

#include "stability/analysis.h"
#include "stability/zpoly.h"

namespace stability::exact {

struct Counts {
    int right = 0, imaginary = 0, zero = 0;
};

// d ascending, d != 0.
Counts exactCounts(const ZPoly &d);
std::vector<Root> allRoots(const ZPoly &d, int zeroRoots);

} // namespace stability::exact
