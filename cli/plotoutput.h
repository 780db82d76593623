#pragma once

// The plot file that every command may write: its name checked before any work, its size read
// from --size, and the figure saved with the fonts of an offscreen QGuiApplication.

#include "figures/core/figure.h"

#include <string>

namespace cli {

// The largest side of a plot given with --size; an image beyond it would take gigabytes.
inline constexpr int kMaxPlotSide = 10000;

struct PlotSize {
    int width = 900; // pixels for PNG; for SVG and PDF the same numbers give the page's aspect
    int height = 700;
};

// Throws UsageError for a name without .svg, .png or .pdf.
void checkPlotName(const std::string &path);

// "800x600" (an "х" or "X" also serves): both sides whole numbers from 1 to kMaxPlotSide.
// Throws UsageError.
PlotSize parseSize(const std::string &word);

// Creates an offscreen QGuiApplication for the fonts when none exists. Throws platform::Error
// when the file cannot be written; the file that was there stays.
void writeFigure(const figures::Figure &figure, const std::string &path,
                 PlotSize size = PlotSize());

} // namespace cli
