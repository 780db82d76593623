#pragma once

// The analysis of one polynomial as the Russian report and the JSON object that zelmar-cli
// prints; Qt-free, so every front end prints the same texts.

#include "stability/analysis.h"

#include <string>

namespace report {

std::string StabilityReport(const stability::Polynomial &p, const stability::Analysis &a);
std::string StabilityJson(const stability::Polynomial &p, const stability::Analysis &a);

} // namespace report
