/*
 * Plane geometry and axis arithmetic that work on plain boxes, points and numbers and draw
 * nothing. A box starts empty, grows one point at a time and then gets margins; zooming, moving
 * and cutting a quadrant out of it return new boxes. Segments are trimmed to a box in place. Tick
 * positions and their text share one step, which sets what counts as zero.
 */
#include "figures/core/figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace figures {

// The first point sets all four sides, because taking the minimum and maximum against the initial
// 1 and -1 would pull those numbers into the box. Non-finite points are dropped, so one overflowed
// sample cannot stretch the view to infinity.
void Box::include(Point p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    if (empty()) {
        left = right = p.x;
        bottom = top = p.y;
        return;
    }
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
}

Box Box::padded(double fraction, double minimum) const {
    if (empty())
        return {-minimum, minimum, -minimum, minimum};
    const double padX = width() > 0 ? width() * fraction : minimum;
    const double padY = height() > 0 ? height() * fraction : minimum;
    return {left - padX, right + padX, bottom - padY, top + padY};
}

Box Box::zoomed(double factor, Point centre) const {
    return {centre.x + (left - centre.x) / factor, centre.x + (right - centre.x) / factor,
            centre.y + (bottom - centre.y) / factor, centre.y + (top - centre.y) / factor};
}

Box Box::moved(double dx, double dy) const {
    return {left + dx, right + dx, bottom + dy, top + dy};
}

bool clipSegment(const Box &box, Point &a, Point &b) {
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The point a + t(b - a) is inside side i while p[i] * t <= q[i]. For x from -5 to 15 in a box
    // from 0 to 10, the left side gives t = 0.25 and the right 0.75.
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - box.left, box.right - a.x, a.y - box.bottom, box.top - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the segment is either wholly beyond it or not limited by it, and
        // dividing by p would fail.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are measured from the old a, so it is kept before a is overwritten.
    const Point start = a;
    a = {start.x + t0 * dx, start.y + t0 * dy};
    b = {start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

Box shownView(const Figure &figure, const Box &view, double plotWidth, double plotHeight) {
    if (!figure.equalScale || view.empty() || !(plotWidth > 0) || !(plotHeight > 0))
        return view;
    // The larger ratio wins, so neither side is cut: a 4 by 2 view on 200 by 200 pixels takes 0.02
    // per pixel and becomes 4 by 4.
    const double perPixel = std::max(view.width() / plotWidth, view.height() / plotHeight);
    const double cx = (view.left + view.right) / 2;
    const double cy = (view.bottom + view.top) / 2;
    const double halfW = perPixel * plotWidth / 2;
    const double halfH = perPixel * plotHeight / 2;
    return {cx - halfW, cx + halfW, cy - halfH, cy + halfH};
}

Box quadrantPart(const Box &view, int quadrant) {
    Box b = view;
    const bool right = quadrant == 1 || quadrant == 4;
    const bool upper = quadrant == 1 || quadrant == 2;
    if (right)
        b.left = std::max(b.left, 0.0);
    else
        b.right = std::min(b.right, 0.0);
    if (upper)
        b.bottom = std::max(b.bottom, 0.0);
    else
        b.top = std::min(b.top, 0.0);
    return b;
}

std::vector<double> ticks(double lo, double hi, int count) {
    std::vector<double> result;
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || count < 1)
        return result;
    const double rough = (hi - lo) / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    // From 0 to 10 with count 4, rough is 2.5 and power 1, so the step is 5.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= rough) {
            step = m * power;
            break;
        }
    if (!(step > 0) || !std::isfinite(step))
        return result;
    // The slack keeps an end that is a multiple of the step, such as 3 * 0.1 against 0.3.
    const double slack = step * 1e-9;
    for (double k = std::ceil((lo - slack) / step); k * step <= hi + slack && result.size() < 1000;
         k += 1)
        result.push_back(k * step);
    return result;
}

std::string tickText(double value, double step) {
    if (std::fabs(value) < std::fabs(step) * 1e-9)
        value = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

} // namespace figures
