#pragma once

// All roots of the characteristic polynomial with their exact multiplicities: the zero roots as
// split off exactly, the others as proven balls (stability/arbroots.h) shown as doubles.

#include "stability/analysis.h"
#include "stability/zpoly.h"

#include <vector>

namespace stability::exact {

// d ascending, d != 0, with zeroRoots = its lowest nonzero power. Ordered as Analysis::roots.
std::vector<Root> allRoots(const ZPoly &d, int zeroRoots);

} // namespace stability::exact
