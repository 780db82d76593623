/*
 * Builds the D-partition figures in the complex plane of one parameter and in the real plane of
 * two. Curves are sampled, cut at gaps and jumps, and hatched relative to the order of their
 * points: 1 means the left side, -1 the right, 0 none. Reversing a curve's points therefore means
 * reversing its hatch. The view is settled before the drawing, since steps, offsets and label
 * places are fractions of its size. In the second figure the hatched side is found by Newton's
 * method, by root counts beside the boundary or from coefficient signs.
 */
#include "figures/core/dpartitionfigures.h"

#include "figures/core/stabilityfigures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>

namespace figures {
namespace {

// A polynomial in A and B (exponents of A and B as keys) at the point p = (A, B).
double valueAt(const std::map<std::pair<int, int>, mpq_class> &poly, Point p) {
    // With the terms 2·A and -1·B the value at (3, 4) is 6 - 4 = 2. std::pow(x, 0) is 1 even at x
    // = 0, so a constant term is kept on the axes.
    double v = 0;
    for (const auto &[powers, c] : poly)
        v += c.get_d() * std::pow(p.x, powers.first) * std::pow(p.y, powers.second);
    return v;
}

std::string regionLabel(const stability::PartitionCounts &c) {
    // Two right roots give "D(2)". The word for stable is added only when there are no imaginary
    // roots either, so a region with right = 0 and imaginary = 1 is plain "D(0)".
    std::string s = "D(" + std::to_string(c.right) + ")";
    if (c.right == 0 && c.imaginary == 0)
        s += " устойчива";
    return s;
}

// Splits a sampled curve at non-finite points and at jumps longer than `jump`.
std::vector<std::vector<Point>> pieces(const std::vector<Point> &points, double jump) {
    // Starts with one empty piece so that out.back() is valid throughout the loop. With jump 1 and
    // points on the axis at 0, 0.5, NaN, NaN, 3, 5 the result is {0, 0.5}, {3}, {5}: a piece may
    // be a single point.
    std::vector<std::vector<Point>> out(1);
    for (const Point &p : points) {
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y);
        if (!finite) {
            // A new piece is opened only after a non-empty one, so a run of non-finite points
            // makes one gap and no empty pieces.
            if (!out.back().empty())
                out.emplace_back();
            continue;
        }
        // The distance is taken from the last point kept. Joining across a long jump would draw a
        // straight line where the curve really runs off and comes back elsewhere.
        if (!out.back().empty() &&
            std::hypot(p.x - out.back().back().x, p.y - out.back().back().y) > jump)
            out.emplace_back();
        out.back().push_back(p);
    }
    // Only the last piece can be empty: after trailing non-finite points, or when there was no
    // finite point at all.
    if (out.back().empty())
        out.pop_back();
    return out;
}

} // namespace

Figure OnePartitionFigure(const stability::OneParameterPartition &d, const std::string &formula) {
    const std::string &k = d.family.parameter;
    Figure f;
    f.title = "D-разбиение по параметру " + k + ": " + formula;
    f.xAxisName = "Re " + k;
    f.yAxisName = "Im " + k;
    f.equalScale = true;
    Box box;
    // The origin and all cuts of the real axis set the view, so every change of the root counts
    // along that axis is visible.
    box.include({0, 0});
    for (const stability::AlgebraicReal &c : d.cuts)
        box.include({stability::nearestDouble(c), 0});
    f.view = box.padded(0.35, 4);
    const std::complex<double> centre((f.view.left + f.view.right) / 2, 0);
    // Half the longer side of the view. For a view of 8 by 4 the radius is 4, the last argument
    // below is 0.02 and the jump limit for pieces is 200.
    const double radius = std::max(f.view.width(), f.view.height()) / 2;
    const stability::PartitionCurve curve =
        stability::partitionCurve(d.family, centre, radius, radius / 200);
    std::vector<Point> points;
    for (const std::complex<double> &z : curve.points)
        points.push_back({z.real(), z.imag()});
    // The limit of 50 radii lies far outside the view, so a cut is made only where the curve
    // leaves for remote parts of the plane, and ordinary steps stay joined.
    for (std::vector<Point> &piece : pieces(points, 50 * radius)) {
        Curve c;
        c.points = std::move(piece);
        c.hatch = 1; // left as ω increases: derived in stability/dpartition.h
        f.curves.push_back(std::move(c));
    }
    // The gains are real, so the marks sit on the horizontal axis. In the discrete case ω stands
    // for tg(θ/2), and ω = 1 is shown as θ = 2·atan(1) ≈ 1.57.
    for (const stability::AxisCrossing &c : d.crossings) {
        const double omega = stability::nearestDouble(c.omega);
        f.curvePoints.push_back({{stability::nearestDouble(c.gain), 0},
                                 k + " = " + shortNumber(stability::nearestDouble(c.gain)) +
                                     (d.discrete ? ", θ = " + shortNumber(2 * std::atan(omega))
                                                 : ", ω = " + shortNumber(omega))});
    }
    for (const stability::RealSegment &s : d.segments) {
        // A missing bound means an unbounded segment, which is taken to the edge of the view for
        // placing the label.
        double lo = s.low ? stability::nearestDouble(*s.low) : f.view.left;
        double hi = s.high ? stability::nearestDouble(*s.high) : f.view.right;
        // Clipping keeps the label in the visible part: a segment from -∞ to 2 in a view starting
        // at -4 is labelled at -1. A segment wholly outside ends with lo >= hi and gets none.
        lo = std::max(lo, f.view.left);
        hi = std::min(hi, f.view.right);
        if (lo < hi)
            f.texts.push_back({{(lo + hi) / 2, -0.06 * f.view.height()},
                               regionLabel(s.counts),
                               s.counts.right == 0 && s.counts.imaginary == 0});
    }
    f.caption = d.discrete ? "Кривая " + k +
                                 "(e^(jθ)), θ от −π до π, заштрихована слева по ходу роста θ; "
                                 "D(k) — k корней вне единичной окружности на отрезке "
                                 "вещественной оси."
                           : "Кривая " + k +
                                 "(jω), ω от −∞ до +∞, заштрихована слева по ходу роста ω; D(k) — "
                                 "k корней справа на отрезке вещественной оси.";
    f.description = "D-разбиение плоскости комплексного параметра " + k + ".";
    return f;
}

// Each boundary is drawn in one of three ways. One with an equation is redrawn from its ready
// pieces, an oscillatory one without it is sampled over ω, and the rest are straight lines. Every
// way finds its own hatch; the region labels come last.
Figure TwoPartitionFigure(const stability::TwoParameterPartition &d, const std::string &formula) {
    const std::string &an = d.polynomial.first, &bn = d.polynomial.second;
    Figure f;
    f.title = "D-разбиение по параметрам " + an + " и " + bn + ": " + formula;
    f.xAxisName = an;
    f.yAxisName = bn;
    f.view = {d.left, d.right, d.bottom, d.top};
    // The diagonal of the view is the unit of length below: a view of 3 by 4 gives 5, so a step of
    // 1/100 is 0.05.
    const double size = std::hypot(f.view.width(), f.view.height());
    // The root near jω after a small step to the left of the curve: Newton on D at that point.
    auto rootGoesLeft = [&](double a, double b, double omega) {
        const std::vector<mpq_class> c = d.polynomial.at(mpq_class(a), mpq_class(b));
        std::complex<double> p(0, omega);
        // Starts on the imaginary axis at jω, close to the root wanted when (a, b) is close to the
        // curve; from a distant point the iteration could settle on another root.
        for (int i = 0; i < 60; ++i) {
            std::complex<double> v = 0, dv = 0;
            for (const mpq_class &x : c) {
                // Horner's scheme for value and derivative together; dv must be updated first, as
                // it needs the old v. For coefficients 1, 3, 5 at p = 1 the pairs (dv, v) run (0,
                // 1), (1, 4), (5, 9), so D = 9 and D' = 5.
                dv = dv * p + v;
                v = v * p + x.get_d();
            }
            // A zero derivative would make the step a division by zero; the sign of the last p is
            // then used.
            if (std::abs(dv) == 0)
                break;
            p -= v / dv;
        }
        return p.real() < 0;
    };
    std::vector<Point> hatchedMiddles; // of the stretches of non-affine boundaries
    for (const stability::PartitionBoundary &b : d.boundaries) {
        if (!b.equation.empty()) {
            // D not affine: the curve as joined through the grid. The hatch from the exact counts
            // at two points across the middle of each stretch (the side with more roots on the
            // left): along one curve it may change sides where other boundaries meet it.
            auto hatchOf = [&](const Curve &c) {
                // Needs at least three points, which the caller checks: with three, m is 1 and its
                // neighbours are 0 and 2. The neighbours give a central tangent at the middle.
                const std::size_t m = c.points.size() / 2;
                const Point p = c.points[m], q = c.points[m + 1], o = c.points[m - 1];
                const double tx = q.x - o.x, ty = q.y - o.y, t = std::hypot(tx, ty);
                // The nearest offset is tried first, as it is least likely to cross another
                // boundary. The joined curve only approximates the true one, so both points may
                // still fall on the same side of it; equal counts then lead to a wider offset.
                for (const double step : {0.003, 0.01, 0.03}) {
                    // Coinciding neighbours, or NaN among them, give no direction; the stretch
                    // stays without a hatch.
                    if (!(t > 0))
                        break;
                    // The tangent turned by 90° to the left and scaled to e: a tangent (1, 0)
                    // gives (0, e), so p + n is on the left and p - n on the right.
                    const double e = step * size, nx = -ty / t * e, ny = tx / t * e;
                    try {
                        const stability::PartitionCounts leftSide = stability::countsAt(
                            d.polynomial, mpq_class(p.x + nx), mpq_class(p.y + ny));
                        const stability::PartitionCounts rightSide = stability::countsAt(
                            d.polynomial, mpq_class(p.x - nx), mpq_class(p.y - ny));
                        if (leftSide.left != rightSide.left)
                            return leftSide.left > rightSide.left ? 1 : -1;
                    } catch (const std::exception &) {
                        break;
                    }
                }
                // No offset told the sides apart, or the counting failed: the stretch is drawn
                // without a hatch.
                return 0;
            };
            // The list is shared by all boundaries and pieces, so a stretch lying on an earlier
            // boundary is recognised too.
            std::vector<Point> &hatched = hatchedMiddles;
            for (const auto &piece : b.pieces) {
                // No step longer than 1/100 of the view (the grid joins long straight runs in one
                // step), then stretches of about 1/12 of it, each sharing its end with the next.
                std::vector<Point> points;
                for (const auto &[x, y] : piece) {
                    if (!points.empty()) {
                        const Point a = points.back();
                        // A gap of 0.05 of the diagonal makes 5 parts, so 4 points are put in
                        // between. The cap of 1000 bounds the number of points for a very long
                        // gap, and a repeated point gives 0 parts and adds nothing.
                        const int parts = static_cast<int>(std::min(
                            1000.0, std::ceil(std::hypot(x - a.x, y - a.y) / (size / 100))));
                        for (int i = 1; i < parts; ++i)
                            points.push_back(
                                {a.x + (x - a.x) * i / parts, a.y + (y - a.y) * i / parts});
                    }
                    points.push_back({x, y});
                }
                Curve c;
                double length = 0;
                // Length is summed along the curve, not end to end, so a winding piece is still
                // cut into short stretches, each of which can have its own hatch.
                for (std::size_t i = 0; i < points.size(); ++i) {
                    if (i > 0)
                        length += std::hypot(points[i].x - points[i - 1].x,
                                             points[i].y - points[i - 1].y);
                    c.points.push_back(points[i]);
                    // The second condition closes the remainder at the end of a piece, however
                    // short it is.
                    if (length >= size / 12 || i + 1 == points.size()) {
                        // A stretch the grid traced twice (both sides of a thin zero set, or
                        // two boundaries on one line) is hatched once.
                        const Point middle = c.points[c.points.size() / 2];
                        // The radius size/24 is half the usual stretch length, so a middle that
                        // close belongs to nearly the same place.
                        const bool traced =
                            std::any_of(hatched.begin(), hatched.end(), [&](const Point &q) {
                                return std::hypot(q.x - middle.x, q.y - middle.y) < size / 24;
                            });
                        // A two-point stretch has no interior point for the tangent and stays
                        // without a hatch.
                        if (c.points.size() >= 3 && !traced)
                            c.hatch = hatchOf(c);
                        // Only a hatched stretch is remembered, so one whose side could not be
                        // found does not keep a later tracing from being hatched.
                        if (c.hatch != 0)
                            hatched.push_back(middle);
                        f.curves.push_back(std::move(c));
                        // After the move c needs a fresh Curve; it begins with the shared point,
                        // so no gap appears between neighbouring stretches.
                        c = Curve{};
                        c.points.push_back(points[i]);
                        length = 0;
                    }
                }
                // ω where ω² = omegaNumerator/omegaDenominator is positive, in the middle.
                if (b.kind != stability::PartitionBoundary::Kind::Oscillatory || points.empty())
                    continue;
                const Point p = points[points.size() / 2];
                const double den = valueAt(b.omegaDenominator, p);
                // A zero denominator gives NAN, which fails w2 > 0 and leaves no mark. A numerator
                // of 8 over 2 gives ω = 2, shown for a discrete system as θ = 2·atan(2) ≈ 2.21.
                const double w2 = den != 0 ? valueAt(b.omegaNumerator, p) / den : NAN;
                if (f.view.contains(p) && w2 > 0 && std::isfinite(w2))
                    f.curvePoints.push_back(
                        {p, d.discrete ? "θ = " + shortNumber(2 * std::atan(std::sqrt(w2)))
                                       : "ω = " + shortNumber(std::sqrt(w2))});
            }
            continue;
        }
        if (b.kind == stability::PartitionBoundary::Kind::Oscillatory) {
            std::vector<Point> points;
            std::vector<double> omegas;
            const int samples = 3000;
            for (int i = 1; i < samples; ++i) {
                // The angle runs evenly over the open interval from 0 to π/2, so ω covers the
                // positive axis with finite samples: i = 1500 gives tg(π/4) = 1. Both ends are
                // left out, since tg would reach 0 and infinity there.
                const double w = std::tan(i * std::atan(1.0) * 2 / samples);
                const auto [x, y] = stability::boundaryPoint(b, w);
                const bool shown = std::abs(x) < 1e3 * size && std::abs(y) < 1e3 * size;
                // A far or non-finite point becomes a NAN marker for pieces() to cut at. It is
                // stored, not skipped, so that points and omegas keep the same indices.
                points.push_back(shown ? Point{x, y} : Point{NAN, NAN});
                omegas.push_back(w);
            }
            for (std::vector<Point> &piece : pieces(points, 0.5 * size)) {
                Curve c;
                // The side, tested once in the middle of the piece.
                const std::size_t m = piece.size() / 2;
                if (piece.size() >= 3) {
                    const Point p = piece[m], q = piece[m + 1], o = piece[m - 1];
                    const double tx = q.x - o.x, ty = q.y - o.y, t = std::hypot(tx, ty);
                    double omega = 0;
                    // pieces() drops the indices but copies coordinates unchanged, so exact
                    // comparison finds the sample again, and with it the ω that Newton's method
                    // starts from.
                    for (std::size_t i = 0; i < points.size(); ++i)
                        if (points[i].x == p.x && points[i].y == p.y)
                            omega = omegas[i];
                    if (t > 0 && omega > 0) {
                        // The offset is tiny so that the root has moved only a little from jω and
                        // Newton's method is likely to find that very root. The test point is on
                        // the left of the curve: a root going left there means hatch 1.
                        const double e = 1e-5 * size;
                        c.hatch = rootGoesLeft(p.x - e * ty / t, p.y + e * tx / t, omega) ? 1 : -1;
                    }
                }
                c.points = std::move(piece);
                f.curves.push_back(std::move(c));
            }
            // Discrete: θ at sixths and quarters of π, ω = tg(θ/2).
            const std::vector<std::pair<double, std::string>> marks =
                d.discrete ? std::vector<std::pair<double, std::string>>{{1.0 / 6, "π/6"},
                                                                         {1.0 / 4, "π/4"},
                                                                         {1.0 / 3, "π/3"},
                                                                         {1.0 / 2, "π/2"},
                                                                         {2.0 / 3, "2π/3"},
                                                                         {3.0 / 4, "3π/4"},
                                                                         {5.0 / 6, "5π/6"}}
                           : std::vector<std::pair<double, std::string>>{
                                 {0.1, "0.1"}, {0.2, "0.2"}, {0.5, "0.5"}, {1.0, "1"},  {2.0, "2"},
                                 {5.0, "5"},   {10.0, "10"}, {20.0, "20"}, {50.0, "50"}};
            for (const auto &[value, text] : marks) {
                // Value is a share of π, and ω = tg(value·π/2): the mark "π/2" has value 1/2 and
                // falls at ω = 1.
                const double w = d.discrete ? std::tan(value * std::acos(-1.0) / 2) : value;
                const auto [x, y] = stability::boundaryPoint(b, w);
                // Strict comparisons also drop marks whose point is NaN or infinite.
                if (x > f.view.left && x < f.view.right && y > f.view.bottom && y < f.view.top)
                    f.curvePoints.push_back({{x, y}, (d.discrete ? "θ = " : "ω = ") + text});
            }
            continue;
        }
        // A line c0 + ca·A + cb·B = 0 across the box, running along (-cb, ca).
        Curve c;
        // With ca = cb = 0 the equation has no direction and is not a line; dividing by norm would
        // fail as well.
        const double norm = b.ca * b.ca + b.cb * b.cb;
        if (!(norm > 0))
            continue;
        // The point of the line nearest the origin: for 3A + 4B - 25 = 0 norm is 25 and the foot
        // is (3, 4).
        const Point foot{-b.c0 * b.ca / norm, -b.c0 * b.cb / norm};
        // The foot may be far outside the view, so its distance from the origin is added to the
        // reach to carry the line through the view.
        const double reach = 10 * (size + std::hypot(foot.x, foot.y));
        const double dx = -b.cb / std::sqrt(norm), dy = b.ca / std::sqrt(norm);
        c.points = {{foot.x - reach * dx, foot.y - reach * dy},
                    {foot.x + reach * dx, foot.y + reach * dy}};
        // A singular line is dashed and matches neither branch below, so it gets no hatch here.
        c.dashed = b.kind == stability::PartitionBoundary::Kind::Singular;
        if (b.kind == stability::PartitionBoundary::Kind::FreeTerm) {
            // The side where the free term has the lead's sign: a real root crosses 0 there
            // into the left half-plane. The left of (-cb, ca) is where c0 + ca·A + cb·B falls.
            const std::vector<mpq_class> lead =
                d.polynomial.at(mpq_class((f.view.left + f.view.right) / 2),
                                mpq_class((f.view.bottom + f.view.top) / 2));
            // The lead is the first coefficient, read at the centre of the view. For the line A =
            // 0 with ca = 1 and cb = 0 the direction is (0, 1), upwards; a positive lead wants the
            // side A > 0, which is on the right, hence -1.
            c.hatch = !lead.empty() && lead.front() > 0 ? -1 : 1;
        } else if (d.discrete && b.kind == stability::PartitionBoundary::Kind::Leading) {
            // z = -1: W's root through infinity comes back inside on one side, found by the
            // counts at two points across the line near the middle of the view.
            const Point mid{(f.view.left + f.view.right) / 2, (f.view.bottom + f.view.top) / 2};
            const double value = b.c0 + b.ca * mid.x + b.cb * mid.y;
            // The centre of the view projected onto the line: for A - 2 = 0 and the centre (5, 1)
            // the value is 3 and the point is (2, 1).
            const Point on{mid.x - value * b.ca / norm, mid.y - value * b.cb / norm};
            // Divided by the length of (ca, cb), so that the offset e·(ca, cb) is 1e-4 of the
            // diagonal however the equation is scaled.
            const double e = 1e-4 * size / std::sqrt(norm);
            // A failed count costs only the hatch: the handler is empty and the line is still
            // added below.
            try {
                const stability::PartitionCounts low = stability::countsAt(
                    d.polynomial, mpq_class(on.x - e * b.ca), mpq_class(on.y - e * b.cb));
                const stability::PartitionCounts high = stability::countsAt(
                    d.polynomial, mpq_class(on.x + e * b.ca), mpq_class(on.y + e * b.cb));
                // The left of (-cb, ca) is where c0 + ca·A + cb·B falls.
                if (low.left != high.left)
                    c.hatch = low.left > high.left ? 1 : -1;
            } catch (const std::exception &) {
            }
        }
        f.curves.push_back(std::move(c));
    }
    // The labels stand at the sample point that the partition gives for each region, next to the
    // counts that belong to it.
    for (const stability::PartitionRegion &r : d.regions) {
        const Point at{r.a.get_d(), r.b.get_d()};
        f.texts.push_back(
            {at, regionLabel(r.counts), r.counts.right == 0 && r.counts.imaginary == 0});
    }
    f.caption = d.discrete ? "Границы заштрихованы в сторону, куда корень с единичной окружности "
                             "уходит внутрь; D(k) — область с k корнями вне окружности; точки — "
                             "значения θ на кривой."
                           : "Границы заштрихованы в сторону, куда корень с мнимой оси уходит "
                             "влево; D(k) — область с k корнями справа; точки — значения ω на "
                             "кривой.";
    f.description = "D-разбиение плоскости параметров " + an + " и " + bn +
                    (d.discrete ? " для дискретной системы." : ".");
    return f;
}

} // namespace figures
