/*
 * Checks the numbers behind the diagram: the step from coefficients to A and B, the powers, the
 * discriminant curve, the mapping to pixels and the pass that draws them all. The pass runs
 * against RecordingSink, which stands where a canvas would and keeps lines and dots in order.
 * Floating point faults arrive as exceptions, and faultOf turns them into texts to compare. The
 * mapping reads shared geometry variables, so tests that change them use GeometryTest, which
 * restores the start values.
 */
#include "vish/core/diagrampass.h"
#include "vish/core/vishmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using platform::Number;
using namespace vish;

namespace {

constexpr const char *kInvalid = "Invalid floating point operation";
constexpr const char *kDivByZero = "Floating point division by zero";
constexpr const char *kOverflow = "Floating point overflow";

// Gives the text of the FloatError that f throws, or "no fault" when f returns. An exception of
// another type passes through and fails the test.
template <class F> std::string faultOf(F f) {
    try {
        f();
    } catch (const platform::FloatError &e) {
        return e.what();
    }
    return "no fault";
}

// Restores the start geometry after a test that changes it.
class GeometryTest : public ::testing::Test {
protected:
    void TearDown() override {
        X0 = 20;
        Y0 = 20;
        X1 = 480;
        Y1 = 480;
        NX = 7;
        NY = 7;
    }
};

struct Line {
    std::uint16_t xa, ya, xb, yb;
    bool operator==(const Line &) const = default;
};

struct Dot {
    std::uint8_t r;
    double a, b;
};

// Records the pass and places every dot as the canvases do, so a mapping fault stops it there.
struct RecordingSink {
    std::vector<Line> lines;
    std::vector<Dot> dots;
    std::vector<DotBox> boxes;

    void line(std::uint16_t xa, std::uint16_t ya, std::uint16_t xb, std::uint16_t yb) {
        lines.push_back({xa, ya, xb, yb});
    }
    void dot(std::uint8_t r, double a, double b) {
        // Stored before dotBox runs, so after a mapping fault dots holds one entry more than
        // boxes.
        dots.push_back({r, a, b});
        boxes.push_back(dotBox(r, a, b));
    }
};

} // namespace

TEST(ComputeAB, coefficient_sets_give_their_parameters) {
    struct Row {
        const char *name;
        Number a0, a1, a2, a3;
        Number A, B;
        Number tolerance;
    };
    // A is a2 / cbrt(a0 * a3^2) and B is a1 / cbrt(a0^2 * a3), each zero when its base is not
    // positive. For 1, 2, 4, 8 the bases are 64 and 8, so A = 4 / 4 and B = 2 / 2. A negative a0
    // spoils A's base alone, a negative a3 B's alone.
    const Row rows[] = {
        {"cusp is exact", 1, 3, 3, 1, 3, 3, 0},
        {"cube roots of 64 and 8", 1, 2, 4, 8, 1, 1, 4e-19L},
        {"a0 zero", 0, 1, 1, 1, 0, 0, 0},
        {"a0 negative", -1, 1, 1, 1, 0, 1, 0},
        {"a3 negative", 1, 1, 1, -1, 1, 0, 0},
        {"a3 zero", 1, 1, 1, 0, 0, 0, 0},
        {"bases underflow silently", 1e-3000L, 1, 1, 1e-3000L, 0, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Number A = -7, B = -7;
        ComputeAB(row.a0, row.a1, row.a2, row.a3, A, B);
        EXPECT_LE(std::fabs(A - row.A), row.tolerance) << double(A);
        EXPECT_LE(std::fabs(B - row.B), row.tolerance) << double(B);
    }
}

TEST(ComputeAB, product_of_parameters_is_the_stability_ratio) {
    // A*B = a1*a2 / (a0*a3): the condition a1*a2 > a0*a3 becomes A*B > 1.
    Number A, B;
    // The bases are 2 * 49 = 98 and 4 * 7 = 28; their product is 14^3, so A * B = 15 / 14.
    ComputeAB(2, 3, 5, 7, A, B);
    EXPECT_NEAR(double(A), 5 / std::cbrt(98.0), 1e-15);
    EXPECT_NEAR(double(B), 3 / std::cbrt(28.0), 1e-15);
    EXPECT_LE(std::fabs(A * B - 15.0L / 14), 1e-18L);
}

TEST(ComputeAB, extreme_coefficients_overflow_and_deliver_nothing) {
    struct Row {
        const char *name;
        Number a0, a1, a2, a3;
    };
    // 1e4000 squared passes the extended limit of about 1.2e4932. In the other rows the cube root
    // makes a factor of about 1e1333 out of 1e-4000, and times 1e4000 that is 1e5333.
    const Row rows[] = {
        {"product a0*a3", 1e4000L, 1, 1, 1e4000L},
        {"a2 times a huge power", 1e-4000L, 1, 1e4000L, 1},
        {"a1 times a huge power", 1e-2000L, 1e4000L, 1, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Number A = 42, B = 42;
        EXPECT_EQ(faultOf([&] { ComputeAB(row.a0, row.a1, row.a2, row.a3, A, B); }), kOverflow);
        // Neither output may be written before both are computed: in the last row A is finite and
        // just B overflows.
        EXPECT_EQ(A, 42);
        EXPECT_EQ(B, 42);
    }
}

TEST(PositivePower, bases_that_are_not_positive_give_zero) {
    EXPECT_EQ(PositivePower(-8, -1.0L / 3), 0);
    EXPECT_EQ(PositivePower(0, -1.0L / 3), 0);
    EXPECT_LE(std::fabs(PositivePower(8, -1.0L / 3) - 0.5L), 2e-19L);
}

TEST(SignedPower, magnitude_is_raised_and_sign_of_base_kept) {
    struct Row {
        double x, y, expected;
    };
    const Row rows[] = {
        {2, 3, 8}, {-2, 3, -8}, {3, 2, 9}, {-3, 2, -9}, {0.5, 2, 0.25}, {-8, 1.0 / 3, -2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << " ^ " << row.y);
        EXPECT_DOUBLE_EQ(SignedPower(row.x, row.y), row.expected);
    }
}

TEST(SignedPower, integer_exponents_agree_with_exp_of_log) {
    // The products stand in for e^(y ln m); both round to the same double but for a rare last bit.
    int differing = 0;
    for (int i = 1; i <= 7000; ++i) {
        const double t = double(Number(i) / 1000);
        for (double y : {2.0, 3.0}) {
            const double reference = double(std::exp(y * std::log(Number(t))));
            const double value = SignedPower(t, y);
            const double ulp = std::nextafter(reference, 1e300) - reference;
            EXPECT_LE(std::fabs(value - reference), ulp) << t << " ^ " << y;
            differing += value != reference;
        }
    }
    // Out of 14000 comparisons, so fewer than one in a thousand may differ at all.
    EXPECT_LT(differing, 14);
}

TEST(SignedPower, faults_raise_errors) {
    // A zero base faults even with exponent 3, where a plain product would give 0, because ln 0 is
    // a pole.
    EXPECT_EQ(faultOf([] { SignedPower(0, 3); }), kDivByZero);
    EXPECT_EQ(faultOf([] { SignedPower(0, 0.5); }), kDivByZero);
    EXPECT_EQ(faultOf([] { SignedPower(-1e200, 2); }), kOverflow);
    EXPECT_EQ(faultOf([] { SignedPower(1e200, 2.5); }), kOverflow);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(faultOf([&] { SignedPower(nan, 3); }), kInvalid);
}

TEST(DiscriminantCurveB, reference_values_and_evaluation_counts) {
    struct Row {
        double A;
        double B;
        double tolerance;
        std::int32_t evaluations; // -1: not pinned
    };
    // At A = 3 and below, the result is a flat 100 found without evaluations. At 3.001 a single
    // evaluation ends the search with B = A. At A = 5 the root is exactly 4.25: 451.5625 - 500 -
    // 307.0625 + 382.5 - 27 = 0.
    const Row rows[] = {
        {0.5, 100, 0, 0},      {3, 100, 0, 0},      {3.001, 3.001, 0, 1},  {3.1, 3.0927, 5e-5, 250},
        {4, 3.7066, 5e-5, -1}, {5, 4.25, 5e-9, 34}, {6, 4.7191, 5e-5, -1}, {7, 5.1400, 5e-5, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "A = " << row.A);
        std::int32_t evaluations = -2;
        const double B = countedDiscriminantCurveB(row.A, evaluations);
        EXPECT_LE(std::fabs(B - row.B), row.tolerance) << B;
        EXPECT_EQ(DiscriminantCurveB(row.A), B);
        if (row.evaluations >= 0) {
            EXPECT_EQ(evaluations, row.evaluations);
        }
        if (row.A >= 4) {
            // On the curve: the discriminant of z^3 + A z^2 + B z + 1 vanishes.
            const double A = row.A;
            EXPECT_NEAR(A * A * B * B - 4 * A * A * A - 4 * B * B * B + 18 * A * B - 27, 0, 1e-6);
            // The equation has other roots: at A = 5 also about 6.66, on the mirrored branch. This
            // pins the lower one.
            EXPECT_LT(B, A);
        }
    }
}

TEST(DiscriminantCurveB, faults_raise_errors) {
    // A^3 beyond the double range.
    EXPECT_EQ(faultOf([] { DiscriminantCurveB(1e103); }), kOverflow);
    EXPECT_EQ(faultOf([] { DiscriminantCurveB(std::numeric_limits<double>::quiet_NaN()); }),
              kInvalid);
}

TEST_F(GeometryTest, whole_values_map_to_the_grid) {
    EXPECT_EQ(X0, 20);
    EXPECT_EQ(Y0, 20);
    EXPECT_EQ(X1, 480);
    EXPECT_EQ(Y1, 480);
    EXPECT_EQ(NX, 7);
    EXPECT_EQ(NY, 7);
    // A position is X0 + v * (X1 - X0) / NX, rounded: v = 1 gives 20 + 460 / 7 = 85.71, so 86.
    // FlipY subtracts from Y0 + Y1 = 500, which puts B = 1 on row 414.
    const int columns[] = {20, 86, 151, 217, 283, 349, 414, 480};
    const int rows[] = {480, 414, 349, 283, 217, 151, 86, 20};
    for (int v = 0; v <= 7; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(MapX(v), columns[v]);
        EXPECT_EQ(FlipY(MapY(v)), rows[v]);
    }
}

TEST_F(GeometryTest, positions_wrap_modulo_65536) {
    struct Row {
        double v;
        int mapped;
    };
    const Row rows[] = {
        {1000, 198},    // 65 734
        {-0.3, 0},      // just left of the frame
        {-0.32, 65535}, // below -0.31 the position is negative
        {-1, 65490},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.v);
        EXPECT_EQ(MapX(row.v), row.mapped);
        EXPECT_EQ(MapY(row.v), row.mapped);
    }
    EXPECT_EQ(FlipY(MapY(1000)), 302);
    EXPECT_EQ(FlipY(MapY(-0.3)), 500);
    // 20 + 460 * 100 / 7 rounds to 6591, which needs no wrapping; the flip to 500 - 6591 is signed
    // and stays negative.
    EXPECT_EQ(FlipY(MapY(100)), -6091);
}

TEST_F(GeometryTest, position_beyond_64_bits_is_an_invalid_operation) {
    // Wrapping works on the rounded integer, and 1e30 * 65.7 fits no signed 64-bit one (limit
    // about 9.2e18).
    EXPECT_EQ(faultOf([] { MapX(1e30); }), kInvalid);
    EXPECT_EQ(faultOf([] { MapY(-1e30); }), kInvalid);
}

TEST_F(GeometryTest, rounding_is_to_nearest_even_with_a_signed_span) {
    // These values make the mapping the identity, so the argument meets the rounding unchanged:
    // 1.5 and 2.5 both go to 2, and -1.5 goes to -2, stored as 65534.
    X0 = 0;
    X1 = 1;
    NX = 1;
    EXPECT_EQ(MapX(0.5), 0);
    EXPECT_EQ(MapX(1.5), 2);
    EXPECT_EQ(MapX(2.5), 2);
    EXPECT_EQ(MapX(-1.5), 65534);

    // A right edge left of the left one: the span is -460, not 65 076.
    X0 = 480;
    X1 = 20;
    NX = 7;
    // 480 - 460 / 7 = 414.29; an unsigned 16-bit span would give 9777.
    EXPECT_EQ(MapX(1), 414);
    EXPECT_EQ(MapX(7), 20);
}

TEST_F(GeometryTest, dot_box_is_centred_on_the_flipped_position) {
    const DotBox cusp = dotBox(5, 3, 3);
    EXPECT_EQ(cusp.x, 217);
    EXPECT_EQ(cusp.y, 283);
    EXPECT_EQ(cusp.x1, 212);
    EXPECT_EQ(cusp.y1, 288);
    EXPECT_EQ(cusp.x2, 222);
    EXPECT_EQ(cusp.y2, 278);

    const DotBox unit = dotBox(1, 1, 1);
    EXPECT_EQ(unit.x, 86);
    EXPECT_EQ(unit.y, 414);
    EXPECT_EQ(unit.x1, 85);
    EXPECT_EQ(unit.y1, 415);
}

TEST_F(GeometryTest, pass_draws_frame_grid_curves_and_points_in_order) {
    const DiagramPoint points[] = {{3, 3}, {1, 1}};
    RecordingSink sink;
    DiagramPass(sink, points, 2);

    std::vector<Line> expectedLines = {
        {20, 20, 20, 480}, {20, 20, 480, 20}, {20, 480, 480, 480}, {480, 20, 480, 480}};
    // The grid's last line, 480, repeats a frame edge and is drawn all the same, which makes 4 + 7
    // + 7 = 18 lines.
    const std::uint16_t grid[] = {86, 151, 217, 283, 349, 414, 480};
    for (std::uint16_t x : grid)
        expectedLines.push_back({x, 20, x, 480});
    for (std::uint16_t y : grid)
        expectedLines.push_back({20, y, 480, y});
    EXPECT_EQ(sink.lines, expectedLines);

    // 14000 hyperbola dots, 2999 of the auxiliary curve (t below 3) and 14000 of the discriminant
    // curve, then the two points.
    ASSERT_EQ(sink.dots.size(), 30999u + 2);

    // Walk the samples: hyperbola twice, the auxiliary curve below 3, both discriminant branches.
    std::size_t k = 0;
    int discriminantDots = 0;
    for (int i = 1; i <= 7000; ++i) {
        // The dots are compared exactly, so the roundings must fall in the same places as in the
        // pass: t is rounded to double first, and its inverse is taken from the rounded value.
        const double t = double(Number(i) / 1000);
        const double inverse = double(1 / Number(t));
        auto expectDot = [&](double a, double b) {
            ASSERT_LT(k, sink.dots.size());
            EXPECT_EQ(sink.dots[k].r, 1);
            EXPECT_EQ(sink.dots[k].a, a) << "sample " << i << ", dot " << k;
            EXPECT_EQ(sink.dots[k].b, b) << "sample " << i << ", dot " << k;
            ++k;
        };
        expectDot(t, inverse);
        expectDot(inverse, t);
        if (t < 3)
            expectDot(t, double((2 * Number(SignedPower(t, 3)) + 27) / (9 * Number(t))));
        // Up to t = 3 this is the constant 100, which lies outside the frame; the two dots are
        // sent even so.
        const double B = DiscriminantCurveB(t);
        expectDot(t, B);
        expectDot(B, t);
        discriminantDots += 2;
        // A failed ASSERT inside the lambda leaves just the lambda, so the loop has to be ended
        // here.
        if (HasFailure())
            return;
    }
    EXPECT_EQ(discriminantDots, 14000);

    const Dot &last = sink.dots.back();
    const Dot &beforeLast = sink.dots[sink.dots.size() - 2];
    EXPECT_EQ(beforeLast.r, 5);
    EXPECT_EQ(beforeLast.a, 3);
    EXPECT_EQ(last.r, 5);
    EXPECT_EQ(last.b, 1);

    // First sample: 1/t = 1000 wraps onto the frame's edges.
    EXPECT_EQ(sink.boxes[0].x, 20);
    EXPECT_EQ(sink.boxes[0].y, 302);
    EXPECT_EQ(sink.boxes[1].x, 198);
    EXPECT_EQ(sink.boxes[1].y, 480);
    // The auxiliary dot of t = 0.003 (the third of that sample's five) lands there too.
    EXPECT_EQ(sink.dots[12].a, 0.003);
    EXPECT_EQ(sink.boxes[12].x, 20);
    EXPECT_EQ(sink.boxes[12].y, 302);
}

TEST_F(GeometryTest, pass_without_points_draws_only_curve_dots) {
    RecordingSink sink;
    DiagramPass(sink, nullptr, 0);
    EXPECT_EQ(sink.lines.size(), 18u);
    EXPECT_EQ(sink.dots.size(), 30999u);
    EXPECT_EQ(sink.dots.back().r, 1);
}

TEST_F(GeometryTest, sample_count_is_a_16_bit_product) {
    NX = 66; // 66 000 wraps to 464
    RecordingSink sink;
    DiagramPass(sink, nullptr, 0);
    EXPECT_EQ(sink.lines.size(), 4u + 66 + 7);
    // All 464 samples lie below t = 3, hence five dots apiece. The last is the mirrored dot (B,
    // t), so its b is 464 / 1000.
    EXPECT_EQ(sink.dots.size(), 464u * 5);
    EXPECT_EQ(sink.dots.back().b, 0.464);
}

TEST_F(GeometryTest, pass_stops_at_a_point_that_cannot_be_placed) {
    const DiagramPoint points[] = {{1, 1}, {1e30, 1}, {2, 2}};
    RecordingSink sink;
    EXPECT_EQ(faultOf([&] { DiagramPass(sink, points, 3); }), kInvalid);
    ASSERT_EQ(sink.boxes.size(), 30999u + 1);
    EXPECT_EQ(sink.boxes.back().x, 86);
}
