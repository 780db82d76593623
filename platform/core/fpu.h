#pragma once

// The program's floating-point environment: arithmetic in 80-bit extended precision, rounding to
// nearest with ties to even, and the three faults (invalid operation, division by zero, overflow)
// raised as errors at the operation that produces them instead of turning into NaN or infinity.
// Underflow and inexact results pass silently. The checks are explicit so that they do not depend
// on the compiler keeping floating-point status flags in order.

#include "platform/core/error.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace platform {

using Number = long double;

class FloatError : public Error {
public:
    using Error::Error;
};

inline constexpr const char *kInvalidOpMessage = "Invalid floating point operation";
inline constexpr const char *kDivByZeroMessage = "Floating point division by zero";
inline constexpr const char *kOverflowMessage = "Floating point overflow";

[[noreturn]] void raiseInvalidOp();
[[noreturn]] void raiseDivByZero();
[[noreturn]] void raiseOverflow();

namespace fp {

// For results of library functions: raises the fault a NaN or infinite result stands for, given
// operands that were finite.
Number checked(Number result);

namespace detail {
[[noreturn]] void divideByZero(Number dividend);
double toDoubleBeyondRange(Number x);
} // namespace detail

// The basic operations are inline, since the diagram's curve iteration runs some 590,000 of them
// a pass: a finite result costs one test, anything else goes to checked().
inline Number finite(Number result) {
    if (!std::isfinite(result)) [[unlikely]]
        checked(result);
    return result;
}

inline Number add(Number a, Number b) {
    return finite(a + b);
}
inline Number sub(Number a, Number b) {
    return finite(a - b);
}
inline Number mul(Number a, Number b) {
    return finite(a * b);
}
// 0/0 (and NaN/0) is an invalid operation, any other x/0 a division by zero.
inline Number div(Number a, Number b) {
    if (b == 0) [[unlikely]]
        detail::divideByZero(a);
    return finite(a / b);
}

Number sqrt(Number x);
// e^x and ln x; ln 0 is a division by zero, ln of a negative number an invalid operation.
Number exp(Number x);
Number log(Number x);

// Stores an extended value as a double: overflow when it is beyond the double range.
inline double toDouble(Number x) {
    // Also false for NaN; beyond the largest double, the slow path decides between rounding down
    // and overflow.
    if (std::fabs(x) <= DBL_MAX) [[likely]]
        return static_cast<double>(x);
    return detail::toDoubleBeyondRange(x);
}

// Conversion to an integer, rounding to nearest with ties to even. A value whose rounded form does
// not fit the 64-bit integer is an invalid operation (as the FPU's integer store is).
std::int64_t roundToInt64(Number x);

} // namespace fp
} // namespace platform
