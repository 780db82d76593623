#pragma once

// One drawing pass of the diagram, the same for the window and the printer: the sink receives the
// frame and grid lines in pixels and the dots as value pairs, in drawing order.
//   sink.line(std::uint16_t xa, std::uint16_t ya, std::uint16_t xb, std::uint16_t yb)
//   sink.dot(std::uint8_t r, double a, double b)     (place it with vish::dotBox)
// Every pass computes the curves afresh; a fault stops it where it occurs.

#include "vish/core/vishmath.h"

#include <cstdint>

namespace vish {

template <class Sink>
void DiagramPass(Sink &sink, const DiagramPoint *points, std::int32_t pointCount) {
    namespace fp = platform::fp;

    sink.line(X0, Y0, X0, Y1);
    sink.line(X0, Y0, X1, Y0);
    sink.line(X0, Y1, X1, Y1);
    sink.line(X1, Y0, X1, Y1);

    for (std::int32_t i = 1; i <= NX; ++i) {
        const std::uint16_t x = MapX(i);
        sink.line(x, Y0, x, Y1);
    }
    // Rows as mapped, not flipped: the lines come out from B = NY - 1 down to B = 0.
    for (std::int32_t j = 1; j <= NY; ++j) {
        const std::uint16_t y = MapY(j);
        sink.line(X0, y, X1, y);
    }

    const std::uint16_t samples = static_cast<std::uint16_t>(NX * 1000);
    for (std::int32_t i = 1; i <= samples; ++i) {
        const double t = fp::toDouble(Number(i) / 1000);
        const double inverse = fp::toDouble(fp::div(1, t));
        sink.dot(1, t, inverse);
        sink.dot(1, inverse, t);
        if (t < 3) {
            const Number aux = fp::div(fp::add(fp::mul(2, SignedPower(t, 3)), 27), fp::mul(9, t));
            sink.dot(1, t, fp::toDouble(aux));
        }
        sink.dot(1, t, DiscriminantCurveB(t));
        sink.dot(1, DiscriminantCurveB(t), t);
    }

    for (std::int32_t k = 0; k < pointCount; ++k)
        sink.dot(5, points[k].A, points[k].B);
}

} // namespace vish
