#pragma once

// The Vyshnegradsky diagram's numbers, free of any window. The calculator turns the coefficients
// of a3*p^3 + a2*p^2 + a1*p + a0 into (A, B) with ComputeAB; the diagram window and the printer
// share the drawing sequence of vish/diagrampass.h, which samples the curves through SignedPower
// and DiscriminantCurveB and places values with MapX/MapY over the plot geometry held here.
// Arithmetic is extended inside and rounded to double only where a value is stored or passed as
// a double; floating-point faults are raised as platform::FloatError, never left as inf or NaN.

#include "platform/core/fpu.h"

#include <cstdint>

namespace vish {

using platform::Number;

// Plot geometry: frame edges in pixels and grid divisions, shared by every diagram canvas.
// Constant-initialised, so the values hold before any window exists.
extern std::uint16_t X0;
extern std::uint16_t Y0;
extern std::uint16_t X1;
extern std::uint16_t Y1;
extern std::uint16_t NX;
extern std::uint16_t NY;

struct DiagramPoint {
    double A;
    double B;
};
static_assert(sizeof(DiagramPoint) == 16);

// x^y for x > 0; 0 for any other base, without an error.
Number PositivePower(Number x, Number y);

// A = a2 / cbrt(a0*a3^2), B = a1 / cbrt(a0^2*a3). On a fault neither output is written.
void ComputeAB(Number a0, Number a1, Number a2, Number a3, Number &A, Number &B);

// |x|^y with the sign of x; x = 0 is a division by zero (the logarithm of 0).
double SignedPower(double x, double y);

// B on the lower branch of the discriminant curve, or 100 when A is not above 3.
double DiscriminantCurveB(double A);
// The same, also telling how many evaluations of the iteration ran (0 when A <= 3).
double countedDiscriminantCurveB(double A, std::int32_t &evaluations);

// Pixel column / row (before the vertical flip) of a value, modulo 65536. A value whose position
// does not fit a 64-bit integer is an invalid operation.
std::uint16_t MapX(double v);
std::uint16_t MapY(double v);

// The row a mapped B is drawn at: B = 0 at Y1, B = NY at Y0; may be negative.
inline std::int32_t FlipY(std::uint16_t mapped) {
    return std::int32_t(Y0) + std::int32_t(Y1) - std::int32_t(mapped);
}

// Where a dot of radius r for the value pair (a, b) goes: its centre and the two corners handed
// to the canvas's ellipse, (x - r, y + r) and (x + r, y - r).
struct DotBox {
    std::int32_t x;
    std::int32_t y;
    std::int32_t x1;
    std::int32_t y1;
    std::int32_t x2;
    std::int32_t y2;
};

inline DotBox dotBox(std::uint8_t r, double a, double b) {
    const std::int32_t x = MapX(a);
    const std::int32_t y = FlipY(MapY(b));
    return {x, y, x - r, y + r, x + r, y - r};
}

} // namespace vish
