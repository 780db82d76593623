#include "stability/roots.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numeric>

namespace stability::exact {

namespace {

using LComplex = std::complex<long double>;
constexpr mp_bitcnt_t kPrecision = 256;

// A double written as M * 2^E exactly.
void splitDouble(double x, mpz_class &m, long &e) {
    if (x == 0) {
        m = 0;
        e = 0;
        return;
    }
    int ex = 0;
    const double frac = std::frexp(x, &ex);
    m = mpz_class(std::ldexp(frac, 53));
    e = ex - 53;
}

struct ExactValue {
    mpf_class re{0, kPrecision}, im{0, kPrecision};
};

// p(x + iy) computed exactly (x, y are dyadic), then rounded to kPrecision bits.
ExactValue evaluate(const ZPoly &p, double x, double y) {
    mpz_class mx, my;
    long ex = 0, ey = 0;
    splitDouble(x, mx, ex);
    splitDouble(y, my, ey);
    long e = std::min(mx == 0 ? ey : ex, my == 0 ? ex : ey);
    if (mx != 0)
        mx <<= static_cast<mp_bitcnt_t>(ex - e);
    if (my != 0)
        my <<= static_cast<mp_bitcnt_t>(ey - e);
    unsigned long t = 0; // z = (mx + i my) / 2^t
    if (e >= 0) {
        mx <<= static_cast<mp_bitcnt_t>(e);
        my <<= static_cast<mp_bitcnt_t>(e);
    } else {
        t = static_cast<unsigned long>(-e);
    }
    const int d = degree(p);
    mpz_class ar = p.back(), ai = 0, tr, ti;
    for (int k = d - 1; k >= 0; --k) {
        tr = ar * mx - ai * my;
        ti = ar * my + ai * mx;
        ar = std::move(tr);
        ai = std::move(ti);
        if (p[k] != 0) {
            mpz_class c = p[k];
            c <<= static_cast<mp_bitcnt_t>(t * static_cast<unsigned long>(d - k));
            ar += c;
        }
    }
    ExactValue v;
    v.re = mpf_class(ar, kPrecision);
    v.im = mpf_class(ai, kPrecision);
    const mp_bitcnt_t shift = t * static_cast<unsigned long>(d);
    mpf_div_2exp(v.re.get_mpf_t(), v.re.get_mpf_t(), shift);
    mpf_div_2exp(v.im.get_mpf_t(), v.im.get_mpf_t(), shift);
    return v;
}

long double toLongDouble(const mpz_class &z, long shift) {
    long e = 0;
    const double m = mpz_get_d_2exp(&e, z.get_mpz_t());
    return std::ldexp(static_cast<long double>(m), static_cast<int>(e - shift));
}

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

enum class Axis { None, Real, Imaginary };

// Newton with exact evaluation; roots known to lie on an axis are kept on it.
void polish(const ZPoly &p, const ZPoly &dp, double &x, double &y, Axis axis) {
    const bool real = axis == Axis::Real;
    for (int iteration = 0; iteration < 12; ++iteration) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return; // a root beyond the double range keeps an infinite bound
        const ExactValue f = evaluate(p, x, real ? 0.0 : y);
        if (f.re == 0 && f.im == 0)
            return;
        const ExactValue g = evaluate(dp, x, real ? 0.0 : y);
        const mpf_class den = g.re * g.re + g.im * g.im;
        if (den == 0)
            return;
        const mpf_class nx = mpf_class(x, kPrecision) - (f.re * g.re + f.im * g.im) / den;
        const mpf_class ny = mpf_class(y, kPrecision) - (f.im * g.re - f.re * g.im) / den;
        const double newX = axis == Axis::Imaginary ? 0.0 : nx.get_d();
        const double newY = real ? 0.0 : ny.get_d();
        if (!std::isfinite(newX) || !std::isfinite(newY))
            return;
        if (newX == x && newY == y)
            return;
        x = newX;
        y = newY;
    }
}

// A cheap first approach in long double (safeguarded Newton inside the interval); the exact steps
// that follow only have to confirm the last digits.
double roughRoot(const ZPoly &p, const Interval &interval, double guess) {
    long top = 0;
    for (const mpz_class &c : p)
        top = std::max(top, static_cast<long>(mpz_sizeinbase(c.get_mpz_t(), 2)));
    std::vector<long double> a;
    for (const mpz_class &c : p)
        a.push_back(c == 0 ? 0.0L : toLongDouble(c, top));
    long double lo = interval.lo.get_d(), hi = interval.hi.get_d();
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return guess;
    auto value = [&](long double x, long double *slope) {
        long double f = a.back(), df = 0;
        for (int k = static_cast<int>(a.size()) - 2; k >= 0; --k) {
            df = df * x + f;
            f = f * x + a[k];
        }
        *slope = df;
        return f;
    };
    long double slope = 0;
    const long double fLo = value(lo, &slope);
    long double x = (guess > lo && guess < hi) ? guess : (lo + hi) / 2;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const long double f = value(x, &slope);
        if (f == 0 || !std::isfinite(f))
            break;
        ((f < 0) == (fLo < 0) ? lo : hi) = x;
        long double next = slope != 0 ? x - f / slope : (lo + hi) / 2;
        if (!(next > lo && next < hi))
            next = (lo + hi) / 2;
        if (std::abs(next - x) <= 1e-18L * std::abs(x) || next == x)
            break;
        x = next;
    }
    return static_cast<double>(x);
}

} // namespace

// Newton with exact evaluation inside an isolating interval of a real root, bisecting whenever
// a step would leave it.
double solveInside(const ZPoly &p, const ZPoly &dp, const Interval &interval, double guess) {
    mpq_class lo = interval.lo, hi = interval.hi;
    const int signLo = signAt(p, lo);
    double x = roughRoot(p, interval, guess);
    if (!std::isfinite(x) || !(mpq_class(x) > lo && mpq_class(x) < hi))
        x = mpq_class((lo + hi) / 2).get_d();
    if (!std::isfinite(x))
        return x;
    for (int iteration = 0; iteration < 400; ++iteration) {
        const ExactValue f = evaluate(p, x, 0);
        const int s = sgn(f.re);
        if (s == 0)
            return x;
        (s == signLo ? lo : hi) = mpq_class(x);
        const ExactValue g = evaluate(dp, x, 0);
        double next = g.re == 0 ? x : mpf_class(mpf_class(x, kPrecision) - f.re / g.re).get_d();
        if (!std::isfinite(next) || !(mpq_class(next) > lo && mpq_class(next) < hi)) {
            next = mpq_class((lo + hi) / 2).get_d();
            if (!std::isfinite(next) || !(mpq_class(next) > lo && mpq_class(next) < hi))
                return x; // the interval holds no other double
        }
        if (next == x)
            return x;
        x = next;
    }
    return x;
}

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

// Inclusion: the discs |z - z_i| <= d |W_i|, W_i = p(z_i) / (lc prod (z_i - z_j)), hold all
// roots, one in each disc that meets no other.
void computeBounds(const ZPoly &p, std::vector<NumericRoot> &roots) {
    const int d = degree(p);
    // The inclusion needs every approximation; one beyond the double range voids them all.
    for (const NumericRoot &r : roots) {
        if (!std::isfinite(r.re) || !std::isfinite(r.im)) {
            for (NumericRoot &q : roots)
                q.bound = std::numeric_limits<double>::infinity();
            return;
        }
    }
    const mpf_class lead(p.back(), kPrecision);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const ExactValue f = evaluate(p, roots[i].re, roots[i].im);
        mpf_class pr(lead, kPrecision), pi(0, kPrecision);
        for (std::size_t j = 0; j < roots.size(); ++j) {
            if (j == i)
                continue;
            const mpf_class dr = mpf_class(roots[i].re, kPrecision) - roots[j].re;
            const mpf_class di = mpf_class(roots[i].im, kPrecision) - roots[j].im;
            const mpf_class nr = pr * dr - pi * di;
            pi = pr * di + pi * dr;
            pr = nr;
        }
        const mpf_class num = f.re * f.re + f.im * f.im;
        const mpf_class den = pr * pr + pi * pi;
        if (den == 0) {
            roots[i].bound = std::numeric_limits<double>::infinity();
            continue;
        }
        const mpf_class w = sqrt(num / den) * d;
        roots[i].bound = std::nextafter(w.get_d() * (1 + 1e-12), 1e308);
        if (num == 0)
            roots[i].bound = 0;
        else if (roots[i].bound == 0)
            roots[i].bound = std::numeric_limits<double>::denorm_min();
    }
}

bool discsMeet(const NumericRoot &a, const NumericRoot &b) {
    return std::hypot(a.re - b.re, a.im - b.im) <= a.bound + b.bound;
}

// A disc that meets others only says that their union holds as many roots as discs; each root
// of such a cluster then gets a disc around it that covers the whole cluster.
void widenClusters(std::vector<NumericRoot> &roots) {
    const std::size_t n = roots.size();
    std::vector<std::size_t> component(n);
    std::iota(component.begin(), component.end(), 0);
    auto find = [&](std::size_t i) {
        while (component[i] != i)
            i = component[i] = component[component[i]];
        return i;
    };
    bool any = false;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (discsMeet(roots[i], roots[j])) {
                component[find(i)] = find(j);
                any = true;
            }
    if (!any)
        return;
    std::vector<double> widened(n);
    for (std::size_t i = 0; i < n; ++i) {
        widened[i] = roots[i].bound;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i && find(i) == find(j))
                widened[i] = std::max(
                    widened[i], std::hypot(roots[i].re - roots[j].re, roots[i].im - roots[j].im) +
                                    roots[j].bound);
    }
    for (std::size_t i = 0; i < n; ++i)
        roots[i].bound = std::nextafter(widened[i], std::numeric_limits<double>::infinity());
}

bool inclusionHolds(const ZPoly &p, std::vector<NumericRoot> &roots) {
    computeBounds(p, roots);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (!std::isfinite(roots[i].bound))
            return false;
        for (std::size_t j = i + 1; j < roots.size(); ++j)
            if (discsMeet(roots[i], roots[j]))
                return false;
    }
    return true;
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
