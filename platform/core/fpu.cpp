#include "platform/core/fpu.h"

#include <cmath>
#include <limits>

namespace platform {

void raiseInvalidOp() {
    throw FloatError(kInvalidOpMessage);
}
void raiseDivByZero() {
    throw FloatError(kDivByZeroMessage);
}
void raiseOverflow() {
    throw FloatError(kOverflowMessage);
}

namespace fp {

Number checked(Number result) {
    if (std::isnan(result))
        raiseInvalidOp();
    if (std::isinf(result))
        raiseOverflow();
    return result;
}

namespace detail {

void divideByZero(Number dividend) {
    if (dividend == 0 || std::isnan(dividend))
        raiseInvalidOp();
    raiseDivByZero();
}

double toDoubleBeyondRange(Number x) {
    checked(x);
    // Values just above the largest double still round down to it.
    const double d = static_cast<double>(x);
    if (std::isinf(d))
        raiseOverflow();
    return d;
}

} // namespace detail

Number sqrt(Number x) {
    if (x < 0)
        raiseInvalidOp();
    return checked(std::sqrt(x));
}

Number exp(Number x) {
    return checked(std::exp(x));
}

Number log(Number x) {
    if (x == 0)
        raiseDivByZero();
    if (x < 0)
        raiseInvalidOp();
    return checked(std::log(x));
}

std::int64_t roundToInt64(Number x) {
    checked(x);
    // rint rounds in the current mode (nearest, ties to even) without nearbyint's save and
    // restore of the FPU environment, which costs more than the drawing it serves.
    const Number r = std::rint(x);
    // 2^63 is exact in extended precision; the range of int64 is [-2^63, 2^63).
    constexpr Number limit = 9223372036854775808.0L;
    if (!(r >= -limit && r < limit))
        raiseInvalidOp();
    return static_cast<std::int64_t>(r);
}

} // namespace fp
} // namespace platform
