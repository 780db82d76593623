#pragma once

// A Figure as an SVG document, without Qt: the same layout as figures/render.cpp draws with
// QPainter (the title above, the grid with its tick texts, the axes, the quadrant numbers, the
// curves with their hatching, the marks and their labels, the caption below), so a page or a
// program without Qt shows the figure a saved file of the lab shows. Text widths are estimated
// from the character count, since no font is at hand; the browser draws the texts themselves.

#include "figures/core/figure.h"

#include <string>

namespace figures {

// The figure drawn in a `width` x `height` pixel area showing the part `view` of the plane (made
// equal-scale by shownView when the figure asks for it). The document carries the figure's title
// and description for screen readers and for a search in the saved file.
std::string figureSvg(const Figure &figure, const Box &view, int width = 900, int height = 700);

// The plot rectangle inside a `width` x `height` area, as plotArea of figures/render.h:
// x, y of its top-left corner and its size.
struct PlotRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
PlotRect svgPlotRect(int width, int height);

} // namespace figures
