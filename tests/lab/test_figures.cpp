// The figures' contents, before any drawing: the boxes shown, the ticks, and what the roots and
// hodograph figures hold for known polynomials.

#include "figures/core/dpartitionfigures.h"
#include "figures/core/figure.h"
#include "figures/core/stabilityfigures.h"
#include "report/jsonparts.h"
#include "report/texts.h"
#include "stability/dpartition.h"
#include "stability/formula.h"
#include "stability/parametric.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using figures::Box;

// Coefficients go from the highest power down: 1, 2, 5, 8, 4 is p^4 + 2p^3 + 5p^2 + 8p + 4. They
// stay texts so that a value such as 1e-400 reaches the parser without first becoming a zero
// double.
stability::Polynomial polynomial(std::vector<std::string> texts) {
    return stability::ParsePolynomial(texts);
}

// Points on the border count as inside, and a NaN coordinate fails the comparisons.
bool inside(const Box &b, figures::Point p) {
    return p.x >= b.left && p.x <= b.right && p.y >= b.bottom && p.y <= b.top;
}

TEST(Figures, ticks_are_round_steps_within_the_range) {
    // The count is a wish and not a limit: 0 to 10 with 5 asked gives six ticks, since the step is
    // rounded to 2. A range of no width, or one turned round, gives none.
    const struct {
        double lo, hi;
        int count;
        std::vector<double> expected;
    } rows[] = {
        {0, 10, 5, {0, 2, 4, 6, 8, 10}},
        {-3.3, 1.4, 5, {-3, -2, -1, 0, 1}},
        {0.05, 0.3, 3, {0.1, 0.2, 0.3}},
        {-1e6, 1e6, 4, {-1e6, -5e5, 0, 5e5, 1e6}},
        {1, 1, 5, {}},
        {2, 1, 5, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.lo) + " .. " + std::to_string(row.hi));
        const auto got = figures::ticks(row.lo, row.hi, row.count);
        ASSERT_EQ(got.size(), row.expected.size());
        // The tolerance grows with the tick, about 1e-3 at 1e6, and stays near 1e-9 around zero.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], row.expected[i], 1e-9 * (1 + std::fabs(row.expected[i])));
    }
    // A tick that should be zero can come out of the arithmetic as 5.55e-17. Beside a step of 0.1
    // it must be written as plain 0.
    EXPECT_EQ(figures::tickText(5.551115123125783e-17, 0.1), "0");
    EXPECT_EQ(figures::tickText(-2.5, 0.5), "-2.5");
}

TEST(Figures, quadrant_parts_and_the_equal_scale_box) {
    // The order is left, right, bottom, top, so this box is 4 by 4 with its centre at (1, 0).
    const Box view{-1, 3, -2, 2};
    const Box q1 = figures::quadrantPart(view, 1);
    EXPECT_EQ(q1.left, 0);
    EXPECT_EQ(q1.right, 3);
    EXPECT_EQ(q1.bottom, 0);
    EXPECT_EQ(q1.top, 2);
    const Box q3 = figures::quadrantPart(view, 3);
    EXPECT_EQ(q3.left, -1);
    EXPECT_EQ(q3.top, 0);
    // A box lying wholly in the first quadrant shares nothing with the second.
    EXPECT_TRUE(figures::quadrantPart(Box{1, 3, 1, 2}, 2).empty());

    figures::Figure f;
    // Without equalScale the view comes back as given, whatever the shape of the window.
    EXPECT_EQ(figures::shownView(f, view, 800, 200).left, view.left);
    f.equalScale = true;
    // 4 x 4 units in 800 x 200 pixels: the width grows to 16 units about the centre.
    const Box shown = figures::shownView(f, view, 800, 200);
    // Both directions must take the same units per pixel: 16/800 = 4/200 = 0.02.
    EXPECT_DOUBLE_EQ(shown.width() / 800, shown.height() / 200);
    EXPECT_DOUBLE_EQ(shown.height(), 4);
    EXPECT_DOUBLE_EQ((shown.left + shown.right) / 2, 1);

    // Zooming by 2 about (3, 2) halves the box and keeps that point in place. It lies on the right
    // edge, so the edge stays at 3.
    const Box zoomed = view.zoomed(2, {3, 2});
    EXPECT_DOUBLE_EQ(zoomed.right, 3);
    EXPECT_DOUBLE_EQ(zoomed.width(), 2);
}

TEST(Figures, roots_figure_marks_each_distinct_root_with_its_multiplicity) {
    // (p + 1)^2 (p^2 + 4)
    const auto p = polynomial({"1", "2", "5", "8", "4"});
    const figures::Figure f = figures::RootsFigure(stability::Analyze(p));
    // Three markers stand for four roots: the double root −1, which comes first and is labelled
    // ×2, and the simple pair ±2j.
    ASSERT_EQ(f.markers.size(), 3u);
    EXPECT_EQ(f.markers[0].label, "×2");
    EXPECT_EQ(f.markers[1].label, "");
    EXPECT_TRUE(f.highlightImaginaryAxis);
    EXPECT_TRUE(f.equalScale);
    for (const auto &m : f.markers)
        EXPECT_TRUE(inside(f.view, m.at));
    EXPECT_TRUE(inside(f.view, {0, 0}));
    EXPECT_NE(f.description.find("4 корня, различных 3"), std::string::npos) << f.description;
}

TEST(Figures, a_root_beyond_the_double_range_is_counted_but_not_drawn) {
    // The polynomial is 1e-400·p + 1, with its root at −1e400.
    const figures::Figure f = figures::RootsFigure(stability::Analyze(polynomial({"1e-400", "1"})));
    EXPECT_TRUE(f.markers.empty());
    // The axes still need a box to be drawn in, even with no marker to fit it to.
    EXPECT_FALSE(f.view.empty());
    EXPECT_NE(f.description.find("1 корень"), std::string::npos) << f.description;
}

TEST(Figures, the_hodograph_shows_every_axis_crossing_in_its_box) {
    const std::vector<std::vector<std::string>> rows = {
        {"1", "3", "7", "9", "8", "4", "1"},
        {"1", "2", "8", "12", "20", "16", "16"},
        {"1", "2", "3", "4", "5", "6", "7"},
        {"3", "1"},
        // The root, -1e400, is beyond the double range.
        {"1e-400", "1"},
    };
    for (const auto &texts : rows) {
        const auto p = polynomial(texts);
        const stability::Analysis a = stability::Analyze(p);
        SCOPED_TRACE(stability::PolynomialText(p));
        // The compressed figure must keep the same crossings and the same finite box as the plain
        // one.
        for (bool compressed : {false, true}) {
            const figures::Figure f = figures::MikhailovFigure(p, a, compressed);
            EXPECT_TRUE(f.numberQuadrants);
            // There is one marked point for each crossing and one more for the start of the curve,
            // which comes first.
            ASSERT_EQ(f.curvePoints.size(), a.mikhailovCrossings.size() + 1);
            EXPECT_EQ(f.curvePoints[0].label, "ω=0");
            for (const auto &c : f.curvePoints)
                EXPECT_TRUE(inside(f.view, c.at)) << c.label;
            // The curve starts at D(0) = an on the real axis.
            const double an = mpq_class(p.coefficients.back()).get_d();
            const figures::Point start = f.curves[0].points.front();
            // Compression replaces a distance from the origin by its root of the polynomial's
            // degree: for the row ending in 16, of degree 6, the start moves from 16 to about
            // 1.587. The last coefficients here are all positive, which the power needs.
            EXPECT_NEAR(start.x, compressed ? std::pow(an, 1.0 / p.degree()) : an, 1e-12);
            EXPECT_EQ(start.y, 0);
            // An infinite or NaN point could not be drawn, so even the row with a root beyond the
            // doubles must give finite ones.
            for (const auto &point : f.curves[0].points)
                ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
            EXPECT_TRUE(std::isfinite(f.view.width()) && f.view.width() > 0);
        }
    }
}

// Russian nouns change with the number, so the rows cover the forms: 1 корень, 2 and 3 корня, 6
// корней. The curve has 2401 points without crossings and one more for each crossing in the next
// rows, which gives точка for 2401 and точки for 2402 and 2403.
TEST(Figures, titles_name_the_polynomial_and_counts_agree_with_their_words) {
    const struct {
        std::vector<std::string> coefficients;
        const char *roots;     // in the roots figure's description
        const char *hodograph; // in the hodograph's
    } rows[] = {
        // No crossing: w = 0 only starts the curve.
        {{"1", "1"}, "1 корень,", "2401 точка, 0 пересечений осей отмечено."},
        {{"1", "3", "3", "1"}, "3 корня,", "2403 точки, 2 пересечения осей отмечены."},
        {{"1", "0", "1"}, "2 корня,", "2402 точки, 1 пересечение осей отмечено."},
        {{"1", "6", "15", "20", "15", "6", "1"},
         "6 корней,",
         "точек, 5 пересечений осей отмечено."},
    };
    for (const auto &row : rows) {
        const auto p = polynomial(row.coefficients);
        const stability::Analysis a = stability::Analyze(p);
        const std::string text = stability::PolynomialText(p);
        SCOPED_TRACE(text);
        // This overload also takes the polynomial, which the title needs.
        const figures::Figure roots = figures::RootsFigure(p, a);
        EXPECT_EQ(roots.title, "Корни характеристического уравнения " + text + " = 0");
        EXPECT_NE(roots.description.find(row.roots), std::string::npos) << roots.description;
        EXPECT_EQ(figures::MikhailovFigure(p, a).title, "Годограф Михайлова для D(p) = " + text);
        const figures::Figure compressed = figures::MikhailovFigure(p, a, true);
        EXPECT_EQ(compressed.title, "Годограф Михайлова (сжатый масштаб) для D(p) = " + text);
        EXPECT_NE(compressed.description.find(row.hodograph), std::string::npos)
            << compressed.description;
    }
}

TEST(Figures, texts_shared_by_the_report_and_the_window) {
    EXPECT_EQ(report::minorLine(3, mpq_class(-22)), "Δ3 = -22 < 0");
    EXPECT_EQ(report::minorLine(2, mpq_class(7, 3)), "Δ2 = 7/3 > 0");
    EXPECT_EQ(report::minorLine(1, mpq_class(0)), "Δ1 = 0");
    EXPECT_EQ(figures::QuadrantSequence({1, 2, 3}), "1 → 2 → 3");
    EXPECT_EQ(figures::QuadrantSequence({}), "");
    // The second argument is the scale: −2.5e-33 beside a root of size 1.7 is rounding noise and
    // reads 0. A third argument bounds the error, and 1e-150 with a bound of 6.3e-168 is certainly
    // not zero, so it is kept.
    EXPECT_EQ(report::rootNumber(-2.5e-33, 1.7), "0");
    EXPECT_EQ(report::rootNumber(-2.5e-33, 1.7, 1e-16), "0");
    EXPECT_EQ(report::rootNumber(1e-150, 1, 6.3e-168), "1e-150"); // proven off the axis
    EXPECT_EQ(report::rootNumber(-0.5, 0.5), "-0.5");
    EXPECT_EQ(report::rootNumber(-HUGE_VAL, HUGE_VAL), "-∞");
    // Ordinary values are cut to 12 significant digits.
    EXPECT_EQ(report::rootNumber(1.4142135623730951, 1.4142135623730951), "1.41421356237");
    EXPECT_EQ(report::rootNumber(NAN, NAN), "вне диапазона");
    // Columns are aligned on the right by characters and not by bytes: ε takes two bytes in UTF-8
    // but one place here.
    EXPECT_EQ(report::alignedRows({{"1", "ε"}, {"-22", "7/3"}}), "    1    ε\n  -22  7/3\n");
}

// The text must never promise more accuracy than was computed, so the bound is rounded up to two
// significant digits: 2.22e-16 becomes 2.3e-16, and 9.96 becomes 10. A bound that already has two
// digits stays, and NaN, which bounds nothing, reads as ∞.
TEST(Figures, error_bounds_are_written_rounded_up) {
    const struct {
        double bound;
        const char *text;
    } rows[] = {
        {0, "0"},
        {2.220446049250313e-16, "≤ 2.3e-16"},
        {2.2e-16, "≤ 2.2e-16"},
        {2.5074334358125516e-16, "≤ 2.6e-16"},
        {1e-12, "≤ 1e-12"},
        {0.099999, "≤ 0.1"},
        {9.96, "≤ 10"},
        {0.5, "≤ 0.5"},
        {1.2345e5, "≤ 1.3e+05"},
        {HUGE_VAL, "∞"},
        {NAN, "∞"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.bound);
        EXPECT_EQ(report::boundText(row.bound), row.text);
    }
}

// A boundary of a partition that is not affine in its parameters is traced through a grid; its
// hatching still has to point where the root crosses to the left, here into the stable region
// 0 < A < 1, B > 0 of A p^3 + p^2 + B p + AB from each of its three sides.
TEST(Figures, a_curved_partition_is_hatched_towards_the_stable_region) {
    // The Hurwitz condition B > A·AB, with A and B positive, reduces to A < 1, which gives the
    // region's three sides.
    const stability::TwoParameterPartition d = stability::twoParameterPartition(
        stability::toTwoParameter(stability::ParseFormula("A p^3 + p^2 + B p + A B"), "A", "B"));
    const figures::Figure f = figures::TwoPartitionFigure(d, "A p^3 + p^2 + B p + A B");
    // A side is recognised by a test on one point of a curve. The limits of 0.2 and 0.8 keep that
    // point away from the corners, where two sides meet.
    struct Side {
        const char *name;
        bool (*on)(figures::Point);
        double nx, ny; // towards the stable region
    };
    const Side sides[] = {
        {"A = 0", [](figures::Point p) { return std::abs(p.x) < 1e-3 && p.y > 0.2; }, 1, 0},
        {"B = 0", [](figures::Point p) { return std::abs(p.y) < 1e-3 && p.x > 0.2 && p.x < 0.8; },
         0, 1},
        {"A = 1", [](figures::Point p) { return std::abs(p.x - 1) < 1e-3 && p.y > 0.2; }, -1, 0},
    };
    for (const Side &side : sides) {
        int hatched = 0;
        for (const figures::Curve &c : f.curves) {
            // Curves without hatching or with too few points have no direction to check. The
            // middle point decides which side a curve belongs to.
            if (c.hatch == 0 || c.points.size() < 3 || !side.on(c.points[c.points.size() / 2]))
                continue;
            // The hatch's side: the left of the direction of travel for +1.
            const double tx = c.points.back().x - c.points.front().x,
                         ty = c.points.back().y - c.points.front().y;
            // The left of the direction (tx, ty) is (−ty, tx), and its product with the side's
            // normal, times the hatch sign, must be positive. Going up along A = 0, the left is
            // (−1, 0) while the region lies at (1, 0), so the hatch must be negative.
            EXPECT_GT(c.hatch * (-ty * side.nx + tx * side.ny), 0) << side.name;
            ++hatched;
        }
        // Without this count a side that no curve matched would pass unchecked.
        EXPECT_GT(hatched, 0) << side.name;
    }
    // ω on the curve A = 1, B > 0 of the pair ±jω: ω² = AB there.
    bool labelled = false;
    // On A = 1 the frequency is √B, and B is the marker's height. Each matching marker overwrites
    // the flag, so the last one decides, and with none it stays false.
    for (const figures::Marker &m : f.curvePoints)
        if (std::abs(m.at.x - 1) < 1e-3 && m.at.y > 0)
            labelled = m.label == "ω = " + figures::shortNumber(std::sqrt(m.at.y));
    EXPECT_TRUE(labelled);
}

// The JSON strings of every report: plain runs copied whole, quotes, backslashes and control
// characters escaped wherever they stand, Cyrillic and ε kept as UTF-8.
TEST(Figures, json_strings_escape_what_json_forbids) {
    const struct {
        std::string in, out;
    } rows[] = {
        {"", "\"\""},
        {"устойчива", "\"устойчива\""},
        {"a\"b", "\"a\\\"b\""},
        {"\\", "\"\\\\\""},
        {"line\nnext", "\"line\\nnext\""},
        {std::string("\x01x\x1f", 3), "\"\\u0001x\\u001f\""},
        {"\"", "\"\\\"\""},
        {"(ε + 1)/ε\t", "\"(ε + 1)/ε\\u0009\""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(report::json::string(row.in), row.out) << row.in;
}

} // namespace
