#pragma once

// The discrete hodograph of a sampled system: D(e^jθ) for θ from 0 to π, with the quadrants
// numbered and the axis crossings marked.

#include "figures/core/figure.h"
#include "stability/discrete.h"

namespace figures {

// Titled "Дискретный годограф D(e^jθ) для D(z) = …" with the polynomial as the report writes it.
Figure DiscreteHodographFigure(const stability::Polynomial &p,
                               const stability::DiscreteAnalysis &analysis);

} // namespace figures
