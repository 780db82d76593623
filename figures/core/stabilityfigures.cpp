/*
 * Builds the figure of characteristic roots and the Mikhailov hodograph from a finished stability
 * analysis, along with the short texts they show. The hodograph first fixes the end of its
 * frequency range, then samples the curve up to there with the exact crossings merged in, and
 * sizes the view from the part that matters. The curve and its dots go through the same mapping,
 * so they agree in the compressed scale too.
 */
#include "figures/core/stabilityfigures.h"

#include "platform/core/plural.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace figures {
namespace {

// Samples of w; enough for a smooth curve at a pane's size, exact crossings added.
constexpr int kSamples = 2400;

// Replaces the modulus r by its degree-th root and keeps the direction, so quadrants and axis
// crossings stay as they were: with degree 3, (0, 8) becomes (0, 2). The origin is returned as it
// is, because the scale divides by r.
Point compress(Point p, int degree) {
    const double r = std::hypot(p.x, p.y);
    if (!(r > 0) || !std::isfinite(r) || degree <= 1)
        return p;
    const double scale = std::pow(r, 1.0 / degree) / r;
    return {p.x * scale, p.y * scale};
}

} // namespace

std::string shortNumber(double value) {
    // Rounding noise, and a negative zero with it, prints as a plain "0".
    if (std::fabs(value) < 1e-12)
        value = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

std::string QuadrantSequence(const std::vector<int> &quadrants) {
    std::string s;
    for (size_t i = 0; i < quadrants.size(); ++i) {
        if (i)
            s += " → ";
        s += std::to_string(quadrants[i]);
    }
    return s;
}

Figure RootsFigure(const stability::Polynomial &p, const stability::Analysis &a) {
    Figure f = RootsFigure(a);
    f.title += " " + stability::PolynomialText(p) + " = 0";
    return f;
}

Figure RootsFigure(const stability::Analysis &a) {
    Figure f;
    f.title = "Корни характеристического уравнения";
    f.xAxisName = "Re";
    f.yAxisName = "Im";
    f.highlightImaginaryAxis = true;
    f.equalScale = true;
    Box box;
    // Starting from the origin keeps the imaginary axis in view and gives a box even when no root
    // can be plotted.
    box.include({0, 0});
    int total = 0;
    for (const stability::Root &r : a.roots) {
        // Counted before the finiteness test, so a root that cannot be drawn still counts in the
        // description.
        total += r.multiplicity;
        if (!std::isfinite(r.re) || !std::isfinite(r.im))
            continue;
        Marker m;
        m.at = {r.re, r.im};
        if (r.multiplicity > 1)
            m.label = "×" + std::to_string(r.multiplicity);
        f.markers.push_back(m);
        box.include(m.at);
    }
    f.view = box.padded(0.15, 1.0);
    f.caption = "Справа от мнимой оси: " + std::to_string(a.right) +
                ", на мнимой оси: " + std::to_string(a.imaginary) +
                ", слева: " + std::to_string(a.left);
    f.description =
        "Корни на комплексной плоскости: " + platform::Counted(total, "корень", "корня", "корней") +
        ", различных " + std::to_string(a.roots.size()) + "; мнимая ось выделена. " + f.caption +
        ".";
    return f;
}

double MikhailovOmegaEnd(const stability::Analysis &a) {
    double last = 0;
    for (const stability::MikhailovCrossing &c : a.mikhailovCrossings)
        last = std::max(last, c.omega);
    // A crossing at w = 0 alone leaves last at 0 and falls through to the roots. Otherwise the
    // range runs 30% past the last crossing: 2 gives 2.6.
    if (last > 0)
        return last * 1.3;
    // No crossing beyond w = 0: show about as far as the roots reach.
    double reach = 0;
    for (const stability::Root &r : a.roots) {
        // A root beyond the double range has no place on a drawing.
        const double modulus = std::hypot(r.re, r.im);
        if (std::isfinite(modulus))
            reach = std::max(reach, modulus);
    }
    const double end = reach * 1.5;
    // At least 1, so roots that all lie at the origin still leave a range to sample; the product
    // may overflow even when reach is finite.
    return std::isfinite(end) ? std::max(1.0, end) : 1.0;
}

Figure MikhailovFigure(const stability::Polynomial &p, const stability::Analysis &a,
                       bool compressed) {
    Figure f;
    f.title =
        std::string(compressed ? "Годограф Михайлова (сжатый масштаб)" : "Годограф Михайлова") +
        " для D(p) = " + stability::PolynomialText(p);
    f.xAxisName = "U(ω)";
    f.yAxisName = "jV(ω)";
    f.numberQuadrants = true;
    const int n = p.degree();
    auto at = [&](double omega) {
        const std::complex<double> d = stability::MikhailovPoint(p, omega);
        const Point point{d.real(), d.imag()};
        return compressed ? compress(point, n) : point;
    };

    const double end = MikhailovOmegaEnd(a);
    double lastCrossing = 0;
    std::vector<double> omegas;
    omegas.reserve(kSamples + a.mikhailovCrossings.size() + 1);
    // Both ends are included, which makes kSamples + 1 evenly spaced frequencies.
    for (int i = 0; i <= kSamples; ++i)
        omegas.push_back(end * i / kSamples);
    for (const stability::MikhailovCrossing &c : a.mikhailovCrossings) {
        // An even grid would nearly always step over a crossing, so its own frequency is added and
        // the curve passes through the dot drawn there.
        omegas.push_back(c.omega);
        lastCrossing = std::max(lastCrossing, c.omega);
    }
    // Points are joined in order, so without sorting the appended crossings would draw lines back
    // across the figure.
    std::sort(omegas.begin(), omegas.end());

    Curve curve;
    Box box;
    box.include({0, 0});
    for (double w : omegas) {
        const Point point = at(w);
        curve.points.push_back(point);
        // The view holds the curve up to its last crossing; beyond it the curve only runs off.
        if (w <= std::max(lastCrossing, end / 1.3))
            box.include(point);
    }
    f.curves.push_back(std::move(curve));

    f.curvePoints.push_back({at(0), "ω=0"});
    for (const stability::MikhailovCrossing &c : a.mikhailovCrossings)
        f.curvePoints.push_back({at(c.omega), "ω=" + shortNumber(c.omega)});
    f.view = box.padded(0.12, 1.0);

    if (a.mikhailovQuadrants.empty())
        f.caption = "Кривая не проходит ни одного квадранта; степень " + std::to_string(n);
    else
        f.caption = "Квадранты: " + QuadrantSequence(a.mikhailovQuadrants) + "; поворот " +
                    std::to_string(a.mikhailovQuarterTurns) + "·π/2; степень " + std::to_string(n);
    // The point count is read from the stored curve, as the local one has been moved from. It
    // includes the crossings: three of them make 2404 points.
    f.description = "Годограф Михайлова D(jω) для ω от 0 до " + shortNumber(end) + ", " +
                    hodographCounts(f.curves[0].points.size(), a.mikhailovCrossings.size()) + ". " +
                    f.caption + ".";
    return f;
}

std::string hodographCounts(std::size_t points, std::size_t crossings) {
    const long long marked = static_cast<long long>(crossings);
    // Russian nouns and the participle change with the number, so each count is passed with its
    // forms for one, few and many; the participle agrees with the number of crossings, not of
    // points.
    return platform::Counted(static_cast<long long>(points), "точка", "точки", "точек") + ", " +
           platform::Counted(marked, "пересечение", "пересечения", "пересечений") + " осей " +
           platform::PluralForm(marked, "отмечено", "отмечены", "отмечено");
}

} // namespace figures
