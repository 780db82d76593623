#include "vish/core/vishmath.h"

#include <cmath>

namespace vish {

constinit std::uint16_t X0 = 20;
constinit std::uint16_t Y0 = 20;
constinit std::uint16_t X1 = 480;
constinit std::uint16_t Y1 = 480;
constinit std::uint16_t NX = 7;
constinit std::uint16_t NY = 7;

namespace {

namespace fp = platform::fp;

using fp::add;
using fp::div;
using fp::mul;
using fp::sub;
using fp::toDouble;

inline double signedPower(double x, double y) {
    const double m = std::fabs(x);
    Number r;
    if (y == 2 || y == 3) {
        // The diagram's only exponents: plain products agree with e^(y ln m) to the last bits.
        // m = 0 stays the logarithm's division by zero; NaN and infinity fail in the product as
        // they would in the logarithm.
        if (m == 0) [[unlikely]]
            platform::raiseDivByZero();
        r = mul(m, m);
        if (y == 3)
            r = mul(r, m);
    } else {
        r = fp::exp(fp::mul(y, fp::log(m)));
    }
    const double d = toDouble(r);
    return x < 0 ? -d : d;
}

inline double curveB(double A, std::int32_t *evaluations) {
    if (evaluations)
        *evaluations = 0;
    // An ordered comparison with NaN is an invalid operation on the FPU.
    if (std::isnan(A)) [[unlikely]]
        platform::raiseInvalidOp();
    if (!(A > 3))
        return 100;

    // Both depend on A only; the iteration's first step would fault on A^3 the same way (B = A).
    const Number a3 = signedPower(A, 3);
    const Number denominator = mul(18, A);
    constexpr int kLimit = 250;
    double B = A;
    for (int k = 1; k <= kLimit; ++k) {
        const double ab = toDouble(mul(A, B));
        const Number numerator =
            add(sub(mul(4, add(signedPower(B, 3), a3)), signedPower(ab, 2)), 27);
        const double N = toDouble(div(numerator, denominator));
        if (std::fabs(Number(N) - B) <= 1e-9L) {
            if (evaluations)
                *evaluations = k;
            return B;
        }
        B = toDouble(div(add(B, N), 2));
    }
    if (evaluations)
        *evaluations = kLimit;
    return B;
}

inline std::uint16_t mapValue(std::uint16_t low, std::uint16_t high, std::uint16_t divisions,
                              double v) {
    const std::int32_t span = std::int32_t(high) - std::int32_t(low);
    const Number position = add(div(mul(span, v), divisions), low);
    // Conversion to the 16-bit type keeps the value modulo 65536.
    return static_cast<std::uint16_t>(fp::roundToInt64(position));
}

} // namespace

Number PositivePower(Number x, Number y) {
    if (std::isnan(x)) [[unlikely]]
        platform::raiseInvalidOp();
    if (x > 0)
        return fp::exp(fp::mul(y, fp::log(x)));
    return 0;
}

void ComputeAB(Number a0, Number a1, Number a2, Number a3, Number &A, Number &B) {
    constexpr Number kMinusThird = -1.0L / 3.0L;
    const Number a = fp::mul(a2, PositivePower(fp::mul(fp::mul(a0, a3), a3), kMinusThird));
    const Number b = fp::mul(a1, PositivePower(fp::mul(fp::mul(a0, a0), a3), kMinusThird));
    A = a;
    B = b;
}

double SignedPower(double x, double y) {
    return signedPower(x, y);
}

double DiscriminantCurveB(double A) {
    return curveB(A, nullptr);
}

double countedDiscriminantCurveB(double A, std::int32_t &evaluations) {
    return curveB(A, &evaluations);
}

std::uint16_t MapX(double v) {
    return mapValue(X0, X1, NX, v);
}

std::uint16_t MapY(double v) {
    return mapValue(Y0, Y1, NY, v);
}

} // namespace vish
