// The star outline: the point lists of the sizes a user checks by eye, the menu star it must
// reproduce, and that double precision gives the points that wider arithmetic gives.

#include "starcalc/core/starpoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using starcalc::ComputeStarPoints;
using starcalc::StarPoint;
using starcalc::StarPointTable;

namespace {

struct SizeCase {
    const char *name;
    std::uint16_t size;
    StarPointTable points;
};

// Point 10 closes the outline on point 0.
const SizeCase kSizes[] = {
    {"size_50",
     50,
     {{{50, 30},
       {62, 64},
       {98, 65},
       {69, 86},
       {79, 120},
       {50, 100},
       {21, 120},
       {31, 86},
       {2, 65},
       {38, 64},
       {50, 30}}}},
    // Points 2 and 8 lie at y 168, below the inner corners at 165: the formula's star, not the
    // levelled arms of the size-200 menu layout.
    {"size_200",
     200,
     {{{200, 30},
       {247, 165},
       {390, 168},
       {276, 255},
       {318, 392},
       {200, 310},
       {82, 392},
       {124, 255},
       {10, 168},
       {153, 165},
       {200, 30}}}},
    // The star points of the size-500 menu layout, table order.
    {"size_500",
     500,
     {{{500, 30},
       {618, 368},
       {976, 375},
       {690, 592},
       {794, 935},
       {500, 730},
       {206, 935},
       {310, 592},
       {24, 375},
       {382, 368},
       {500, 30}}}},
};

class StarSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(StarSizes, gives_the_eleven_points_of_the_table) {
    const SizeCase &c = GetParam();
    const StarPointTable points = ComputeStarPoints(c.size, 30);
    for (int i = 0; i < starcalc::kStarPointCount; ++i) {
        EXPECT_EQ(points[i].x, c.points[i].x) << "point " << i;
        EXPECT_EQ(points[i].y, c.points[i].y) << "point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StarSizes, ::testing::ValuesIn(kSizes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StarPoints, the_top_offset_moves_every_point_down_and_no_point_sideways) {
    const StarPointTable at30 = ComputeStarPoints(120, 30);
    const StarPointTable at0 = ComputeStarPoints(120, 0);
    for (int i = 0; i < starcalc::kStarPointCount; ++i) {
        EXPECT_EQ(at30[i].x, at0[i].x) << "point " << i;
        EXPECT_EQ(at30[i].y, at0[i].y + 30) << "point " << i;
    }
    EXPECT_EQ(at0[0], (StarPoint{120, 0}));
}

// Every size the spin field allows: the closing point, the span of the outline, and the same
// points as from extended-precision arithmetic (no coordinate falls so near a half that the
// precision could decide its rounding).
TEST(StarPoints, every_allowed_size_closes_spans_its_bounds_and_agrees_with_extended_precision) {
    const long double pi5 = std::numbers::pi_v<long double> / 5;
    for (int s = 50; s <= 500; ++s) {
        const StarPointTable points = ComputeStarPoints(static_cast<std::uint16_t>(s), 30);
        ASSERT_EQ(points[10], points[0]) << "size " << s;
        int minX = 65535, maxX = 0, minY = 65535, maxY = 0;
        for (int i = 0; i < starcalc::kStarPointCount; ++i) {
            const long double r = i % 2 == 0 ? 1.0L : 0.4L;
            const long double x = std::nearbyint((std::sin(i * pi5) * r + 1) * s);
            const long double y = std::nearbyint((1 - std::cos(i * pi5) * r) * s) + 30;
            ASSERT_EQ(points[i].x, static_cast<int>(x)) << "size " << s << " point " << i;
            ASSERT_EQ(points[i].y, static_cast<int>(y)) << "size " << s << " point " << i;
            minX = std::min<int>(minX, points[i].x);
            maxX = std::max<int>(maxX, points[i].x);
            minY = std::min<int>(minY, points[i].y);
            maxY = std::max<int>(maxY, points[i].y);
        }
        const double sin72 = std::sin(2 * std::numbers::pi / 5);
        const double cos36 = std::cos(std::numbers::pi / 5);
        EXPECT_EQ(minX, std::lround(s * (1 - sin72))) << "size " << s;
        EXPECT_EQ(maxX, std::lround(s * (1 + sin72))) << "size " << s;
        EXPECT_EQ(minY, 30) << "size " << s;
        EXPECT_EQ(maxY, std::lround(s * (1 + cos36)) + 30) << "size " << s;
    }
}

TEST(StarPointLine, is_the_point_in_brackets_followed_by_a_comma) {
    EXPECT_EQ(starcalc::StarPointLine({50, 30}), "(50,30),");
    EXPECT_EQ(starcalc::StarPointLine({976, 375}), "(976,375),");
    EXPECT_EQ(starcalc::StarPointLine({2, 65}), "(2,65),");
    EXPECT_EQ(starcalc::StarPointLine({65535, 0}), "(65535,0),");
}

} // namespace
