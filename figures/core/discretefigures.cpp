/*
 * Draws the curve D(e^jθ) of a sampled system for θ from 0 to π. The angles are an even grid
 * joined with the exact axis crossings from the analysis; each is evaluated into a curve point,
 * and the finite points also size the view. Labels, caption and description are then built from
 * the same analysis, so p and a must belong to the same polynomial.
 */
#include "figures/core/discretefigures.h"

#include "figures/core/stabilityfigures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace figures {
namespace {

// Samples of θ; enough for a smooth curve at a pane's size, exact crossings added.
constexpr int kSamples = 2400;

} // namespace

Figure DiscreteHodographFigure(const stability::Polynomial &p,
                               const stability::DiscreteAnalysis &a) {
    Figure f;
    f.title = "Дискретный годограф D(e^jθ), θ от 0 до π, для D(z) = " +
              stability::PolynomialTextIn(p, 'z');
    f.xAxisName = "Re D(e^jθ)";
    f.yAxisName = "Im D(e^jθ)";
    f.numberQuadrants = true;
    auto at = [&](double theta) {
        const std::complex<double> d = stability::DiscreteHodographPoint(p, theta);
        return Point{d.real(), d.imag()};
    };

    std::vector<double> thetas;
    thetas.reserve(kSamples + a.hodograph.crossings.size() + 1);
    // The bound is inclusive, so both ends, 0 and π, are on the grid: kSamples + 1 angles in all.
    for (int i = 0; i <= kSamples; ++i)
        thetas.push_back(std::numbers::pi * i / kSamples);
    for (const stability::DiscreteCrossing &c : a.hodograph.crossings)
        thetas.push_back(c.theta);
    // The curve joins its points in the order given, so the appended crossings have to be sorted
    // into place; otherwise the line would jump back from π to each of them.
    std::sort(thetas.begin(), thetas.end());

    Curve curve;
    Box box;
    // The origin is always in view, because the turning of the curve is counted around it.
    box.include({0, 0});
    for (double theta : thetas) {
        const Point point = at(theta);
        curve.points.push_back(point);
        // A non-finite point stays in the curve but must not stretch the view.
        if (std::isfinite(point.x) && std::isfinite(point.y))
            box.include(point);
    }
    f.curves.push_back(std::move(curve));

    f.curvePoints.push_back({at(0), "θ=0"});
    // The angle was also a sample, so the mark lies exactly on a vertex of the drawn curve.
    for (const stability::DiscreteCrossing &c : a.hodograph.crossings)
        f.curvePoints.push_back({at(c.theta), "θ=" + shortNumber(c.theta)});
    f.curvePoints.push_back({at(std::numbers::pi), "θ=π"});
    f.view = box.padded(0.12, 1.0);

    const stability::DiscreteHodograph &h = a.hodograph;
    // With all n roots inside the unit circle the argument grows by nπ, that is 2n quarter turns:
    // 6·π/2 for degree 3.
    f.caption = (h.quadrants.empty() ? std::string("Кривая не проходит ни одного квадранта")
                                     : "Квадранты: " + QuadrantSequence(h.quadrants)) +
                "; поворот " + std::to_string(h.quarterTurns) + "·π/2, у устойчивой — " +
                std::to_string(h.expectedQuarterTurns) + "·π/2";
    // Counted from f.curves[0], since the local curve has been moved from. With 3 crossings it
    // holds 2401 + 3 = 2404 points.
    f.description = "Дискретный годограф D(e^jθ) для θ от 0 до π, " +
                    hodographCounts(f.curves[0].points.size(), h.crossings.size()) + ". " +
                    f.caption + ".";
    return f;
}

} // namespace figures
