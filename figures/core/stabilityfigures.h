#pragma once

// The two figures of a stability analysis: the roots in the complex plane and the Mikhailov
// hodograph D(jw), with the quadrants numbered and the axis crossings marked.

#include "figures/core/figure.h"
#include "stability/analysis.h"

namespace figures {

// The title names the equation, "Корни характеристического уравнения p^3 + 3p^2 + 3p + 1 = 0", so
// a printed figure can be matched to its task.
Figure RootsFigure(const stability::Polynomial &p, const stability::Analysis &analysis);
// The same without the equation in the title, for a caller that no longer holds the polynomial.
Figure RootsFigure(const stability::Analysis &analysis);

// Titled "Годограф Михайлова для D(p) = …" with the polynomial as the report writes it.
// `compressed` draws every point of D(jw) at its own angle but at the n-th root of its distance
// from the origin (n the degree), so the early turns stay visible beside the later, far larger
// ones; the quadrants passed are the same.
Figure MikhailovFigure(const stability::Polynomial &p, const stability::Analysis &analysis,
                       bool compressed = false);

// The w up to which the hodograph is drawn: past the last axis crossing, so every quadrant the
// curve passes is on the figure.
double MikhailovOmegaEnd(const stability::Analysis &analysis);

// "1 → 2 → 3" for the quadrants passed.
std::string QuadrantSequence(const std::vector<int> &quadrants);

// "201 точка, 3 пересечения осей отмечены": a hodograph's points and its marked axis crossings,
// for the figure's description.
std::string hodographCounts(std::size_t points, std::size_t crossings);

// A double as a short text for labels: "0.577", "-1.5", "1e+06".
std::string shortNumber(double value);

} // namespace figures
