#pragma once

// Exact root counts without special cases, and all roots with their multiplicities.

#include "stability/analysis.h"
#include "stability/zpoly.h"

namespace stability::exact {

// A pair of roots ±jω (ω > 0) of multiplicity two or more.
struct MultipleAxisRoot {
    double omega = 0;
    int multiplicity = 2;
    bool exactInteger = false; // ω is an integer, proven by the exact value of D there
};

struct Counts {
    int right = 0, imaginary = 0, zero = 0;
    std::vector<MultipleAxisRoot> multipleImaginary; // ascending ω; zero roots not among them
};

// d ascending, d != 0.
Counts exactCounts(const ZPoly &d);
std::vector<Root> allRoots(const ZPoly &d, int zeroRoots);

} // namespace stability::exact
