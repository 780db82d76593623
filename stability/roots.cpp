#include "stability/roots.h"

#include "stability/aberth.h"
#include "stability/inclusion.h"
#include "stability/polish.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stability::exact {

namespace {

double nearestRealGuess(const std::vector<LComplex> &z, const Interval &i) {
    const double lo = i.lo.get_d(), hi = i.hi.get_d();
    double best = 0.5 * (lo + hi), distance = std::numeric_limits<double>::infinity();
    for (const LComplex &c : z) {
        const double re = static_cast<double>(c.real());
        if (re > lo && re < hi && std::abs(static_cast<double>(c.imag())) < distance) {
            best = re;
            distance = std::abs(static_cast<double>(c.imag()));
        }
    }
    return best;
}
// Aberth steps with the Newton quotient taken exactly, for the pairs from `first` on (upper
// members at even offsets): slower, but not misled by rounding in ill-conditioned polynomials.
void refinePairs(const ZPoly &p, const ZPoly &dp, std::vector<NumericRoot> &roots,
                 std::size_t first) {
    for (int iteration = 0; iteration < 200; ++iteration) {
        bool moved = false;
        for (std::size_t i = first; i < roots.size(); i += 2) {
            if (!std::isfinite(roots[i].re) || !std::isfinite(roots[i].im))
                continue;
            const ExactValue f = evaluate(p, roots[i].re, roots[i].im);
            const ExactValue g = evaluate(dp, roots[i].re, roots[i].im);
            const mpf_class den = g.re * g.re + g.im * g.im;
            if (den == 0 || (f.re == 0 && f.im == 0))
                continue;
            const LComplex w(mpf_class((f.re * g.re + f.im * g.im) / den).get_d(),
                             mpf_class((f.im * g.re - f.re * g.im) / den).get_d());
            const LComplex zi(roots[i].re, roots[i].im);
            LComplex s = 0;
            for (std::size_t j = 0; j < roots.size(); ++j)
                if (j != i)
                    s += quotient(1.0L, zi - LComplex(roots[j].re, roots[j].im));
            const LComplex step = quotient(w, 1.0L - w * s);
            if (!std::isfinite(step.real()) || !std::isfinite(step.imag()))
                continue;
            const LComplex next = zi - step;
            const double x = static_cast<double>(next.real());
            const double y = std::abs(static_cast<double>(next.imag()));
            if (x != roots[i].re || y != roots[i].im)
                moved = true;
            roots[i] = {x, y, 0};
            roots[i + 1] = {x, -y, 0};
        }
        if (!moved)
            break;
    }
    for (std::size_t i = first; i < roots.size(); i += 2) {
        double x = roots[i].re, y = roots[i].im;
        polish(p, dp, x, y, Axis::None);
        roots[i] = {x, std::abs(y), 0};
        roots[i + 1] = {x, -std::abs(y), 0};
    }
    computeBounds(p, roots);
}

} // namespace

std::vector<NumericRoot> squareFreeRoots(const ZPoly &p) {
    const int d = degree(p);
    std::vector<NumericRoot> roots;
    if (d <= 0)
        return roots;
    if (d == 1) {
        mpq_class r(-p[0], p[1]);
        r.canonicalize();
        const double x = r.get_d();
        if (!std::isfinite(x)) {
            roots.push_back({x, 0, std::numeric_limits<double>::infinity()});
            return roots;
        }
        mpq_class error = abs(r - mpq_class(x));
        roots.push_back({x, 0, error == 0 ? 0.0 : std::nextafter(error.get_d(), 1.0)});
        return roots;
    }

    // Aberth runs on p(2^s w), s putting the roots' geometric mean near 1, so that coefficients
    // far apart in size do not leave the long double range.
    auto bits = [](const mpz_class &c) {
        return static_cast<long>(mpz_sizeinbase(c.get_mpz_t(), 2));
    };
    const long s = (bits(p[0]) - bits(p.back())) / d;
    long maxShift = std::numeric_limits<long>::min();
    for (int k = 0; k <= d; ++k)
        if (p[k] != 0)
            maxShift = std::max(maxShift, bits(p[k]) + s * k);
    std::vector<long double> a;
    a.reserve(p.size());
    for (int k = 0; k <= d; ++k)
        a.push_back(p[k] == 0 ? 0.0L : toLongDouble(p[k], maxShift - s * k));
    std::vector<LComplex> z = aberth(a);
    for (LComplex &w : z)
        w = {std::ldexp(w.real(), static_cast<int>(s)), std::ldexp(w.imag(), static_cast<int>(s))};
    const ZPoly dp = derivative(p);

    // Real roots: exact Sturm intervals, then Newton kept inside each.
    auto takeNearest = [&z](const LComplex &target) {
        if (z.empty())
            return;
        auto best = std::min_element(z.begin(), z.end(), [&](const LComplex &u, const LComplex &v) {
            return std::abs(u - target) < std::abs(v - target);
        });
        z.erase(best);
    };
    // p(0) != 0: each sign apart, so that the search may step by binary orders.
    const mpq_class bound = rootUpperBound(p), small = rootLowerBound(p);
    const Sturm sturm(p);
    std::vector<Interval> realRoots = isolateRoots(sturm, -bound, -small);
    for (Interval &i : isolateRoots(sturm, small, bound))
        realRoots.push_back(std::move(i));
    for (const Interval &i : realRoots) {
        const double x = solveInside(p, dp, i, nearestRealGuess(z, i));
        roots.push_back({x, 0, 0});
        takeNearest(LComplex(x, 0));
    }

    // Pairs on the imaginary axis: gcd(p(z), p(-z)) = F(z^2), and y^2 = t for each root t > 0 of
    // G(t) = F(-t).
    if (const ZPoly e = gcd(p, reflect(p)); degree(e) > 0) {
        ZPoly g;
        for (std::size_t k = 0; k < e.size(); k += 2)
            g.push_back((k / 2) % 2 == 0 ? e[k] : mpz_class(-e[k]));
        trim(g);
        const ZPoly dg = derivative(g);
        for (const Interval &i : isolateRoots(Sturm(g), rootLowerBound(g), rootUpperBound(g))) {
            const double t = solveInside(g, dg, i, mpq_class((i.lo + i.hi) / 2).get_d());
            double x = 0, y = std::sqrt(t);
            polish(p, dp, x, y, Axis::Imaginary);
            roots.push_back({0, y, 0});
            roots.push_back({0, -y, 0});
            takeNearest(LComplex(0, y));
            takeNearest(LComplex(0, -y));
        }
    }

    // The other pairs from the upper half of what is left.
    const std::size_t firstPair = roots.size();
    std::sort(z.begin(), z.end(),
              [](const LComplex &u, const LComplex &v) { return u.imag() > v.imag(); });
    const std::size_t pairs = (static_cast<std::size_t>(d) - roots.size()) / 2;
    for (std::size_t k = 0; k < pairs && k < z.size(); ++k) {
        double x = static_cast<double>(z[k].real());
        double y = std::abs(static_cast<double>(z[k].imag()));
        if (y == 0)
            y = std::numeric_limits<double>::min();
        polish(p, dp, x, y, Axis::None);
        y = std::abs(y);
        roots.push_back({x, y, 0});
        roots.push_back({x, -y, 0});
    }
    if (!inclusionHolds(p, roots))
        refinePairs(p, dp, roots, firstPair);
    widenClusters(roots);
    return roots;
}

} // namespace stability::exact
