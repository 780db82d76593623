#pragma once

// Proven discs around approximate roots of a square-free polynomial.

#include "stability/roots.h"

namespace stability::exact {

// Inclusion: the discs |z - z_i| <= d |W_i|, W_i = p(z_i) / (lc prod (z_i - z_j)), hold all
// roots, one in each disc that meets no other.
void computeBounds(const ZPoly &p, std::vector<NumericRoot> &roots);
// A disc that meets others only says that their union holds as many roots as discs; each root
// of such a cluster then gets a disc around it that covers the whole cluster.
void widenClusters(std::vector<NumericRoot> &roots);
// Computes the bounds; true when every disc is finite and meets no other.
bool inclusionHolds(const ZPoly &p, std::vector<NumericRoot> &roots);

} // namespace stability::exact
