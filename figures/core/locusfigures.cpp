/*
 * Builds the root locus figure from a computed locus result. The view is settled first, from the
 * finite special points, because its centre and half diagonal then decide how far the branches are
 * traced and how long the asymptotes are drawn. Poles become crosses; zeros, breakaway points and
 * axis crossings become labelled dots.
 */
#include "figures/core/locusfigures.h"

#include "figures/core/stabilityfigures.h"

#include <cmath>
#include <numbers>

namespace figures {

Box LocusView(const stability::LocusResult &r) {
    Box box;
    auto add = [&](double x, double y) {
        if (std::isfinite(x) && std::isfinite(y))
            box.include({x, y});
    };
    for (const auto *roots : {&r.poles, &r.zeros})
        for (const stability::Root &p : *roots)
            add(p.re, p.im);
    for (const stability::GainPoint &b : r.breakaway)
        add(stability::nearestDouble(b.point), 0);
    // The locus is symmetric about the real axis, so each crossing is taken at both w and -w.
    for (const stability::AxisCrossing &c : r.crossings) {
        const double w = stability::nearestDouble(c.omega);
        add(0, w);
        add(0, -w);
    }
    if (r.asymptotes)
        add(stability::nearestDouble(r.asymptotes->centre), 0);
    // The origin is always added, which keeps the imaginary axis in view and the box from being
    // empty.
    add(0, 0);
    // The size is taken before padding and asks for a half height of at least 0.3 of it. Points
    // from -4 to 0 on the real axis give size 4 and a padded height of 2, so 1.2 - 1 = 0.2 is
    // added above and below.
    const double size = std::max(box.width(), box.height());
    Box shown = box.padded(0.25, 1);
    // Room for the branches that leave the poles sideways.
    const double grow = std::max(0.0, 0.3 * size - shown.height() / 2);
    shown.bottom -= grow;
    shown.top += grow;
    return shown;
}

Figure LocusFigure(const stability::LocusResult &r, const std::string &formula) {
    const std::string &k = r.family.parameter;
    Figure f;
    f.title =
        "Корневой годограф: " + formula + ", " + k + (r.negative ? " от −∞ до 0" : " от 0 до +∞");
    f.xAxisName = "Re";
    f.yAxisName = "Im";
    f.highlightImaginaryAxis = true;
    f.equalScale = true;
    f.view = LocusView(r);
    const std::complex<double> centre((f.view.left + f.view.right) / 2,
                                      (f.view.bottom + f.view.top) / 2);
    // Half the diagonal: a circle of this radius about the centre passes through the corners of
    // the view.
    const double radius = std::hypot(f.view.width(), f.view.height()) / 2;
    for (const stability::LocusBranch &b :
         stability::locusBranches(r, centre, radius, radius / 150)) {
        Curve c;
        for (const std::complex<double> &z : b.points)
            c.points.push_back({z.real(), z.imag()});
        f.curves.push_back(std::move(c));
    }
    if (r.asymptotes) {
        const double c = stability::nearestDouble(r.asymptotes->centre);
        for (double a : r.asymptotes->degrees) {
            const double t = a * std::numbers::pi / 180;
            Curve line;
            line.dashed = true;
            // The ray runs a thousand radii out, so its far end stays outside the picture even
            // after much zooming out.
            line.points = {{c, 0}, {c + 1e3 * radius * std::cos(t), 1e3 * radius * std::sin(t)}};
            f.curves.push_back(std::move(line));
        }
    }
    for (const stability::Root &p : r.poles)
        f.markers.push_back(
            {{p.re, p.im}, p.multiplicity > 1 ? "×" + std::to_string(p.multiplicity) : ""});
    for (const stability::Root &z : r.zeros)
        f.curvePoints.push_back(
            {{z.re, z.im},
             "нуль" + (z.multiplicity > 1 ? " ×" + std::to_string(z.multiplicity) : "")});
    for (const stability::GainPoint &b : r.breakaway)
        f.curvePoints.push_back({{stability::nearestDouble(b.point), 0},
                                 k + " = " + shortNumber(stability::nearestDouble(b.gain))});
    for (const stability::AxisCrossing &c : r.crossings) {
        const double w = stability::nearestDouble(c.omega);
        const std::string label = k + " = " + shortNumber(stability::nearestDouble(c.gain));
        f.curvePoints.push_back({{0, w}, label});
        // Only the upper point carries the gain, since its mirror has the same one. At w = 0 the
        // two coincide and one dot is enough.
        if (w > 0)
            f.curvePoints.push_back({{0, -w}, ""});
    }
    f.caption = "× — полюсы разомкнутой системы; точки — нули, точки отрыва и входа, "
                "пересечения мнимой оси (с их " +
                k + "); штрихи — асимптоты.";
    f.description = "Корневой годограф: ветви корней при изменении " + k + ".";
    return f;
}

} // namespace figures
