#pragma once

// The D-partition figures: the curve K(jω) in the plane of a complex K with its real segments
// labelled D(k) (k roots on the right), and the plane of two parameters with its boundaries,
// hatched towards the side where the root on the axis moves left, ω marks and every region's
// count.

#include "figures/core/figure.h"
#include "stability/dpartition.h"

#include <string>

namespace figures {

// Titled "D-разбиение по параметру K: p^3 + 6p^2 + 8p + K".
Figure OnePartitionFigure(const stability::OneParameterPartition &d, const std::string &formula);
// Titled "D-разбиение по параметрам A и B: p^3 + Ap^2 + Bp + 1".
Figure TwoPartitionFigure(const stability::TwoParameterPartition &d, const std::string &formula);

} // namespace figures
