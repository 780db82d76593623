#pragma once

// "zelmar-cli discrete a0 … an | ФОРМУЛА": a sampled system's D(z) (coefficients, or a formula in
// z whose open loop N/D closes to D + N) as a Russian report or one JSON object, and optionally
// its discrete hodograph D(e^jθ) written to a file.

#include "cli/plotoutput.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

struct DiscreteRequest {
    std::vector<std::string> words; // the coefficients a0 first, or the words of one formula
    bool json = false;
    std::string plotPath; // empty: no plot
    PlotSize plotSize;
};

// Throws UsageError for a plot file name without .svg, .png or .pdf.
int runDiscrete(const DiscreteRequest &request, std::ostream &out, std::ostream &err);

} // namespace cli
