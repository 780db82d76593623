#pragma once

// What a figure shows, free of any drawing surface: curves and marked points in plane
// coordinates, the quadrant numbers, and the box shown at first. The lab's panes and the command
// line's --plot draw the same Figure through figures/render.h, so the file a user saves looks like
// the pane on the screen.

#include <cmath>
#include <string>
#include <vector>

namespace figures {

struct Point {
    double x = 0;
    double y = 0;
};

// An axis-parallel box of the plane; empty while left > right.
struct Box {
    double left = 1;
    double right = -1;
    double bottom = 1;
    double top = -1;

    bool empty() const { return left > right || bottom > top; }
    double width() const { return right - left; }
    double height() const { return top - bottom; }
    void include(Point p);
    // Grown by `fraction` of its size on every side; a degenerate side gets `minimum` instead.
    Box padded(double fraction, double minimum) const;
    // Zoomed by `factor` (> 1 shows less) about `centre`.
    Box zoomed(double factor, Point centre) const;
    Box moved(double dx, double dy) const;
    bool contains(Point p) const {
        return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
    }
};

inline bool finitePoint(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The part of segment a-b inside `box`, if any (Liang-Barsky). Plane coordinates can be far
// beyond what a drawing takes, so segments are cut before they are mapped.
bool clipSegment(const Box &box, Point &a, Point &b);

struct Curve {
    std::vector<Point> points; // joined in order
    bool dashed = false;       // a guide line, such as an asymptote
    // Short strokes along one side of the curve, as a boundary is hatched towards the side it
    // keeps: +1 on the left of the direction of travel, -1 on the right, 0 none.
    int hatch = 0;
};

struct Marker {
    Point at;
    std::string label;   // beside the mark, e.g. the multiplicity "×2"; may be empty
    bool strong = false; // texts: in bold, e.g. the stable region's label
};

struct Figure {
    std::string title;     // above the plot, wrapped and shrunk to fit; names the polynomial
    std::string xAxisName; // "Re"
    std::string yAxisName; // "Im"
    Box view;              // the box shown at first and after a reset
    std::vector<Curve> curves;
    std::vector<Marker> markers;     // crosses, e.g. the roots
    std::vector<Marker> curvePoints; // dots on the curve, e.g. where it crosses an axis
    std::vector<Marker> texts;       // labels alone, centred on the point, e.g. a region's count
    bool numberQuadrants = false;    // 1 to 4 in the visible part of each quadrant
    bool highlightImaginaryAxis = false;
    bool equalScale = false; // one unit as long on both axes, as the complex plane wants
    std::string caption;     // a line under the plot
    std::string description; // what the figure shows, for screen readers
};

// The box actually drawn for `view` in a plot of `plotWidth` x `plotHeight` pixels: `view` itself,
// or for an equal-scale figure `view` widened about its centre along one axis.
Box shownView(const Figure &figure, const Box &view, double plotWidth, double plotHeight);

// The visible part of quadrant q (1: x > 0, y > 0; then counter-clockwise) within `view`.
Box quadrantPart(const Box &view, int quadrant);

// Tick positions for an axis from lo to hi: round steps of 1, 2 or 5 times a power of ten, about
// `count` of them.
std::vector<double> ticks(double lo, double hi, int count);

// A tick value as text: "0", "2.5", "-1e+06"; blanks of rounding noise near zero become "0".
std::string tickText(double value, double step);

} // namespace figures
