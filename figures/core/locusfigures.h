#pragma once

// The root locus in the complex plane: the branches as K grows, the asymptotes dashed, the
// open-loop poles as crosses, the zeros, breakaway points and axis crossings as dots.

#include "figures/core/figure.h"
#include "stability/locus.h"

#include <string>

namespace figures {

// Titled "Корневой годограф: K/(p(p+2)(p+4)), K от 0 до +∞".
Figure LocusFigure(const stability::LocusResult &locus, const std::string &formula);

// The box that holds every pole, zero, breakaway point, crossing and the asymptotes' centre.
Box LocusView(const stability::LocusResult &locus);

} // namespace figures
