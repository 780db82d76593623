#include "stability/aberth.h"

#include <cmath>

namespace stability::exact {

namespace {

LComplex quotient(const LComplex &a, const LComplex &b) {
    // Plain formula: the operands stay far from the overflow range, and the careful library
    // division dominated the running time.
    const long double n = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / n,
            (a.imag() * b.real() - a.real() * b.imag()) / n};
}

// Starting points on circles whose radii come from the upper convex hull of (k, log|a_k|): one
// circle per edge, with as many points as the edge is long. Roots of very different sizes start
// near their own size instead of crawling there from one circle.
std::vector<LComplex> startingPoints(const std::vector<long double> &a) {
    const int d = static_cast<int>(a.size()) - 1;
    std::vector<int> hull;
    auto height = [&](int k) { return std::log2(std::abs(a[k])); };
    for (int k = 0; k <= d; ++k) {
        if (a[k] == 0)
            continue;
        while (hull.size() >= 2) {
            const int i = hull[hull.size() - 2], j = hull.back();
            // j lies on or below the chord from i to k
            if ((height(j) - height(i)) * (k - i) <= (height(k) - height(i)) * (j - i))
                hull.pop_back();
            else
                break;
        }
        hull.push_back(k);
    }
    const long double pi = 3.141592653589793238462643383279502884L;
    std::vector<LComplex> z;
    z.reserve(d);
    for (std::size_t e = 1; e < hull.size(); ++e) {
        const int i = hull[e - 1], j = hull[e], n = j - i;
        const long double radius = std::exp2((height(i) - height(j)) / n);
        for (int t = 0; t < n; ++t)
            z.push_back(std::polar(radius, 2 * pi * t / n + 0.7L + static_cast<long double>(e)));
    }
    return z;
}

// p(z) / p'(z), for |z| > 1 through the reversed polynomial q(w) = w^d p(1/w), which stays in
// range where z^d would not: p / p' = z q / (d q - w q').
LComplex newtonQuotient(const std::vector<long double> &a, const LComplex &z) {
    const int d = static_cast<int>(a.size()) - 1;
    LComplex f = 0, df = 0;
    if (std::abs(z) <= 1) {
        for (int k = d; k >= 0; --k) {
            df = df * z + f;
            f = f * z + a[k];
        }
        return quotient(f, df);
    }
    const LComplex w = quotient(1.0L, z);
    for (int k = 0; k <= d; ++k) {
        df = df * w + f;
        f = f * w + a[k];
    }
    return quotient(z * f, static_cast<long double>(d) * f - w * df);
}

} // namespace

// Aberth-Ehrlich on long double coefficients (lowest power first). It only has to come close:
// Durand-Kerner in Arb afterwards gives the last digits and the proof.
std::vector<LComplex> aberth(const std::vector<long double> &a) {
    const int d = static_cast<int>(a.size()) - 1;
    std::vector<LComplex> z = startingPoints(a);
    std::vector<bool> done(d, false);
    constexpr long double tolerance = 1e-15L;
    for (int iteration = 0; iteration < 500; ++iteration) {
        bool all = true;
        for (int i = 0; i < d; ++i) {
            if (done[i])
                continue;
            const LComplex w = newtonQuotient(a, z[i]);
            if (w == LComplex(0)) {
                done[i] = true;
                continue;
            }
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
