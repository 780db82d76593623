#include "stability/aberth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stability::exact {

namespace {

template <typename Real>
std::complex<Real> quotient(const std::complex<Real> &a, const std::complex<Real> &b) {
    // Plain formula: the operands stay far from the overflow range, and the careful library
    // division dominated the running time.
    const Real n = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / n,
            (a.imag() * b.real() - a.real() * b.imag()) / n};
}

// Starting points on circles whose radii come from the upper convex hull of (k, log|a_k|): one
// circle per edge, with as many points as the edge is long. Roots of very different sizes start
// near their own size instead of crawling there from one circle.
template <typename Real>
std::vector<std::complex<Real>> startingPoints(const std::vector<Real> &a) {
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
    const Real pi = 3.141592653589793238462643383279502884L;
    std::vector<std::complex<Real>> z;
    z.reserve(d);
    for (std::size_t e = 1; e < hull.size(); ++e) {
        const int i = hull[e - 1], j = hull[e], n = j - i;
        const Real radius = std::exp2((height(i) - height(j)) / n);
        for (int t = 0; t < n; ++t)
            z.push_back(std::polar(radius, 2 * pi * t / n + Real(0.7) + static_cast<Real>(e)));
    }
    return z;
}

// p(z) / p'(z), for |z| > 1 through the reversed polynomial q(w) = w^d p(1/w), which stays in
// range where z^d would not: p / p' = z q / (d q - w q').
template <typename Real>
std::complex<Real> newtonQuotient(const std::vector<Real> &a, const std::complex<Real> &z) {
    using Complex = std::complex<Real>;
    const int d = static_cast<int>(a.size()) - 1;
    Complex f = 0, df = 0;
    if (std::abs(z) <= 1) {
        for (int k = d; k >= 0; --k) {
            df = df * z + f;
            f = f * z + a[k];
        }
        return quotient(f, df);
    }
    const Complex w = quotient(Complex(1), z);
    for (int k = 0; k <= d; ++k) {
        df = df * w + f;
        f = f * w + a[k];
    }
    return quotient(z * f, static_cast<Real>(d) * f - w * df);
}

} // namespace

// It only has to come close: Durand-Kerner in Arb afterwards gives the last digits and the proof.
template <typename Real>
std::vector<std::complex<Real>> aberth(const std::vector<Real> &a,
                                       std::vector<std::complex<Real>> z) {
    using Complex = std::complex<Real>;
    const int d = static_cast<int>(a.size()) - 1;
    if (z.size() != static_cast<std::size_t>(d))
        z = startingPoints(a);
    std::vector<bool> done(d, false);
    // A few units of double's last place at least, which double too reaches.
    const Real tolerance = std::max(Real(1e-15L), 16 * std::numeric_limits<Real>::epsilon());
    for (int iteration = 0; iteration < 500; ++iteration) {
        bool all = true;
        for (int i = 0; i < d; ++i) {
            if (done[i])
                continue;
            const Complex w = newtonQuotient(a, z[i]);
            if (w == Complex(0)) {
                done[i] = true;
                continue;
            }
            Complex s = 0;
            for (int j = 0; j < d; ++j)
                if (j != i && z[i] != z[j])
                    s += quotient(Complex(1), z[i] - z[j]);
            const Complex step = quotient(w, Complex(1) - w * s);
            if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) {
                z[i] *= Complex(1, Real(1e-3));
                all = false;
                continue;
            }
            z[i] -= step;
            const Real size = std::max(std::abs(z[i].real()), std::abs(z[i].imag()));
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

std::vector<LComplex> newtonStep(const std::vector<long double> &a, std::vector<LComplex> z) {
    for (LComplex &x : z) {
        const LComplex w = newtonQuotient(a, x);
        const long double size = std::max(std::abs(x.real()), std::abs(x.imag()));
        if (std::isfinite(w.real()) && std::isfinite(w.imag()) &&
            std::max(std::abs(w.real()), std::abs(w.imag())) <= 1e-12L * size)
            x -= w;
    }
    return z;
}

template std::vector<std::complex<double>> aberth(const std::vector<double> &,
                                                  std::vector<std::complex<double>>);
template std::vector<std::complex<long double>> aberth(const std::vector<long double> &,
                                                       std::vector<std::complex<long double>>);

} // namespace stability::exact
