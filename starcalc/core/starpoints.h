#pragma once

// The star outline of starcalc: for a size S (the outer radius in pixels) the eleven corner points
// of a five-pointed star whose top tip lies at (S, topOffset), clockwise on the screen, outer tips
// at even indexes and inner corners at odd ones, point 10 closing the outline on point 0. The menu
// outlines of zelmar are tables of this kind. Plain C++, no toolkit.

#include <array>
#include <cstdint>
#include <string>

namespace starcalc {

// Two unsigned 16-bit numbers, x then y: the element layout of the outline point tables.
struct StarPoint {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    friend bool operator==(const StarPoint &, const StarPoint &) = default;
};

inline constexpr int kStarPointCount = 11;
using StarPointTable = std::array<StarPoint, kStarPointCount>;

// 1 at the outer tips (even i), 0.4 at the inner corners (odd i).
double RadiusFactor(int i);

// Point i at x = round((sin(i·π/5)·r + 1)·S), y = round((1 − cos(i·π/5)·r)·S) + topOffset, rounded
// to nearest with ties to even and kept to their low 16 bits.
StarPointTable ComputeStarPoints(std::uint16_t size, std::uint16_t topOffset);

// The memo line of a point: "(x,y),".
std::string StarPointLine(const StarPoint &point);

} // namespace starcalc
