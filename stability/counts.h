#pragma once

// Exact root counts without special cases, and all roots with their multiplicities.

#include "stability/results.h"
#include "stability/zpoly.h"

namespace stability::exact {

// d ascending, d != 0.
Counts exactCounts(const ZPoly &d);
std::vector<Root> allRoots(const ZPoly &d, int zeroRoots);

} // namespace stability::exact
