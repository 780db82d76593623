// The page's shortest text of a double must be the native one, or its JSON would differ from
// zelmar-cli's.

#include <charconv>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::string standard(double v) {
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return {buffer, r.ptr};
}

std::string page(double v) {
    char buffer[400];
    const auto r = zelmar_compat::shortestToChars(buffer, buffer + sizeof buffer, v);
    EXPECT_EQ(r.ec, std::errc());
    return {buffer, r.ptr};
}

TEST(ShortestText, EdgesOfTheFormats) {
    const double cases[] = {
        0.0,
        -0.0,
        0.1,
        0.5,
        1.0,
        -2.5,
        1e21,
        1e22,
        123456789012345680.0, // an integer fixed form writes exactly
        969728693705784320.0,
        1e-7,
        1.0 / 3,
        5e-324,
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(),
        std::ldexp(1.0, -1017), // a power of two whose shortest digits are rounded up
        std::ldexp(1.0, 1020),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()};
    for (const double v : cases)
        EXPECT_EQ(page(v), standard(v)) << v;
}

// Below and above each power of two the neighbours lie at different distances, where finding
// the fewest digits by bisection would go wrong.
TEST(ShortestText, EveryPowerOfTwoAndItsNeighbours) {
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        for (const double v : {p, -p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)})
            ASSERT_EQ(page(v), standard(v)) << std::hexfloat << v;
    }
}

TEST(ShortestText, SeededDoubles) {
    std::mt19937_64 rng(2027);
    std::uniform_real_distribution<double> moderate(-1000, 1000);
    for (int i = 0; i < 200000; ++i) {
        const double bits = std::bit_cast<double>(rng());
        if (std::isfinite(bits)) {
            ASSERT_EQ(page(bits), standard(bits)) << std::hexfloat << bits;
        }
        const double v = moderate(rng), rounded = std::round(v * 1000) / 1000;
        ASSERT_EQ(page(v), standard(v)) << std::hexfloat << v;
        ASSERT_EQ(page(rounded), standard(rounded)) << rounded;
    }
}

} // namespace
