#pragma once

// Exact root counts without special cases.

#include "stability/results.h"
#include "stability/zpoly.h"

namespace stability::exact {

// d ascending, d != 0.
Counts exactCounts(const ZPoly &d);

} // namespace stability::exact
