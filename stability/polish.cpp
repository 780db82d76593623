#include "stability/polish.h"
#include "stability/roots.h"

#include <algorithm>
#include <cmath>

namespace stability::exact {

namespace {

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

} // namespace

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

namespace {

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

} // namespace stability::exact
