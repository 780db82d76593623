#pragma once

// "zelmar-cli stability a0 a1 … an": the exact analysis as a Russian report or one JSON object,
// and optionally the Mikhailov hodograph written to a file.

#include "cli/plotoutput.h"
#include "stability/analysis.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

struct StabilityRequest {
    std::vector<std::string> coefficients; // a0 (highest power) first
    bool json = false;
    std::string plotPath;    // empty: no plot
    bool compressed = false; // the hodograph in the compressed scale, as the lab's checkbox
    PlotSize plotSize;
};

// Throws UsageError for a plot file name without .svg, .png or .pdf.
int runStability(const StabilityRequest &request, std::ostream &out, std::ostream &err);

// Writes the hodograph; creates an offscreen QGuiApplication for the fonts when none exists.
// Throws platform::Error when the file cannot be written; the file that was there stays.
void WriteMikhailovPlot(const stability::Polynomial &p, const stability::Analysis &a,
                        const std::string &path, bool compressed = false,
                        PlotSize size = PlotSize());

} // namespace cli
