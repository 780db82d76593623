#pragma once

// The analysis of a sampled system's D(z) as the Russian report and the JSON object that
// `zelmar-cli discrete` prints; Qt-free, like the stability report.

#include "stability/discrete.h"

#include <string>

namespace report {

// `closedLoopNote`: the sentence on the closed loop of an open-loop formula, printed after the
// polynomial; empty for coefficients.
std::string DiscreteReport(const stability::Polynomial &p, const stability::DiscreteAnalysis &a,
                           const std::string &closedLoopNote = "");

// {"degree", "coefficients", "negated", "inside", "on_circle", "outside", "at_one",
// "at_minus_one", "stable", "verdict", "reason", "w_polynomial" (exact texts, highest power first),
// "w_hurwitz_minors", "w_routh", "jury" (rows of exact texts), "jury_conditions" ([{"text",
// "holds"}]), "jury_all_hold", "jury_singular_row" (row index or null), "hodograph_quadrants",
// "hodograph_quarter_turns", "hodograph_expected_quarter_turns", "roots" ([re, im, multiplicity,
// bound], null for a value out of the double range), "spectral_radius",
// "spectral_radius_bound"}.
std::string DiscreteJson(const stability::Polynomial &p, const stability::DiscreteAnalysis &a);

} // namespace report
