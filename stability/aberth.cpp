#include "stability/aberth.h"

#include <cmath>
#include <limits>

namespace stability::exact {

LComplex quotient(const LComplex &a, const LComplex &b) {
    // Plain formula: the operands stay far from the overflow range, and the careful library
    // division dominated the running time.
    const long double n = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / n,
            (a.imag() * b.real() - a.real() * b.imag()) / n};
}

// Aberth-Ehrlich on long double coefficients (lowest power first). It only has to come close:
// the exact Newton steps afterwards give the last digits.
std::vector<LComplex> aberth(const std::vector<long double> &a) {
    const int d = static_cast<int>(a.size()) - 1;
    const long double radius = std::pow(std::abs(a[0] / a[d]), 1.0L / d);
    std::vector<LComplex> z(d);
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int k = 0; k < d; ++k)
        z[k] = std::polar(radius, 2 * pi * k / d + 0.7L);
    std::vector<bool> done(d, false);
    constexpr long double tolerance = 1e-15L;
    for (int iteration = 0; iteration < 500; ++iteration) {
        bool all = true;
        for (int i = 0; i < d; ++i) {
            if (done[i])
                continue;
            LComplex pz = a[d], dz = 0;
            for (int k = d - 1; k >= 0; --k) {
                dz = dz * z[i] + pz;
                pz = pz * z[i] + a[k];
            }
            if (pz == LComplex(0)) {
                done[i] = true;
                continue;
            }
            if (dz == LComplex(0))
                dz = LComplex(std::numeric_limits<long double>::epsilon(), 0);
            const LComplex w = quotient(pz, dz);
            LComplex s = 0;
            for (int j = 0; j < d; ++j)
                if (j != i && z[i] != z[j])
                    s += quotient(1.0L, z[i] - z[j]);
            const LComplex step = quotient(w, 1.0L - w * s);
            if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) {
                z[i] *= LComplex(1.0L, 1e-3L);
                all = false;
                continue;
            }
            z[i] -= step;
            const long double size = std::max(std::abs(z[i].real()), std::abs(z[i].imag()));
            if (std::max(std::abs(step.real()), std::abs(step.imag())) <= tolerance * size)
                done[i] = true;
            else
                all = false;
        }
        if (all)
            break;
    }
    return z;
}

} // namespace stability::exact
