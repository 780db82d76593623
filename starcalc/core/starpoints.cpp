#include "starcalc/core/starpoints.h"

#include <cmath>
#include <numbers>

namespace starcalc {

namespace {
constexpr double kPiOver5 = std::numbers::pi / 5;
constexpr double kInnerRadiusFactor = 0.4;

// Rounds in the default mode, to nearest with ties to even; the low 16 bits are kept as the
// point tables keep them.
std::uint16_t roundToPixel(double value) {
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(std::nearbyint(value)));
}
} // namespace

double RadiusFactor(int i) {
    return i % 2 == 0 ? 1.0 : kInnerRadiusFactor;
}

StarPointTable ComputeStarPoints(std::uint16_t size, std::uint16_t topOffset) {
    const double s = size;
    StarPointTable points;
    for (int i = 0; i < kStarPointCount; ++i) {
        const double r = RadiusFactor(i);
        const double a = i * kPiOver5;
        const auto y =
            static_cast<std::uint16_t>(roundToPixel((1 - std::cos(a) * r) * s) + topOffset);
        const std::uint16_t x = roundToPixel((std::sin(a) * r + 1) * s);
        points[static_cast<std::size_t>(i)] = StarPoint{x, y};
    }
    return points;
}

std::string StarPointLine(const StarPoint &point) {
    // Appended, not operator+ on temporaries, on which GCC 12 warns falsely (-Wrestrict).
    std::string line(1, '(');
    line.append(std::to_string(point.x)).append(1, ',').append(std::to_string(point.y));
    return line.append("),");
}

} // namespace starcalc
