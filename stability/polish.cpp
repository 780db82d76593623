/*
 * Computes a real root of an integer polynomial as a double, given an interval that isolates it. A
 * long double Newton iteration supplies a starting point, then solveInside repeats Newton steps
 * with values computed exactly before rounding, and keeps rational bounds around the root. A step
 * that leaves the bounds is replaced by bisection, so a poor guess costs time but does not lead to
 * another root.
 */
#include "stability/polish.h"

#include <algorithm>
#include <cmath>

namespace stability::exact {

namespace {

// Far more than the 53 bits of a double, so the Newton quotient loses little to rounding.
constexpr mp_bitcnt_t kPrecision = 256;

// p(x) computed exactly (x is dyadic), then rounded to kPrecision bits.
mpf_class evaluate(const ZPoly &p, double x) {
    mpf_class v(0, kPrecision);
    if (x == 0) {
        v = p.front();
        return v;
    }
    int ex = 0;
    const double fraction = std::frexp(x, &ex);
    // A double has 53 significant bits, so this scaling yields an integer without loss.
    mpz_class mx(std::ldexp(fraction, 53));
    long e = ex - 53;
    unsigned long t = 0; // x = mx / 2^t
    if (e >= 0)
        mx <<= static_cast<mp_bitcnt_t>(e);
    else
        t = static_cast<unsigned long>(-e);
    const int d = degree(p);
    mpz_class a = p.back();
    // Horner in integers: a ends as p(x)·2^(t·d), each coefficient shifted to the common scale.
    // For x² - 2 with mx = 3, t = 1: a = 1, 3, 9, then 9 - 8 = 1, and 1 / 2^2 = 0.25.
    for (int k = d - 1; k >= 0; --k) {
        a *= mx;
        if (p[k] != 0) {
            mpz_class c = p[k];
            c <<= static_cast<mp_bitcnt_t>(t * static_cast<unsigned long>(d - k));
            a += c;
        }
    }
    // Rounding happens only here and keeps the sign, so solveInside can trust sgn and an exact
    // zero.
    v = a;
    mpf_div_2exp(v.get_mpf_t(), v.get_mpf_t(), t * static_cast<unsigned long>(d));
    return v;
}

// z / 2^shift
long double toLongDouble(const mpz_class &z, long shift) {
    long e = 0;
    // Mantissa and exponent come separately, so a coefficient beyond the range of double does not
    // overflow.
    const double m = mpz_get_d_2exp(&e, z.get_mpz_t());
    return std::ldexp(static_cast<long double>(m), static_cast<int>(e - shift));
}

// A cheap first approach in long double (safeguarded Newton inside the interval); the exact steps
// that follow only have to confirm the last digits.
double roughRoot(const ZPoly &p, const Interval &interval, double guess) {
    // Dividing all coefficients by 2^top brings them below 1 in size and leaves the roots where
    // they are.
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
            // The slope needs the previous f, so it is updated first.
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
        // Written as a negation so that a NaN step also falls back to the midpoint.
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
    // Stays valid throughout, since lo only moves to points of the same sign; p must change sign
    // across the interval.
    const int signLo = signAt(p, lo);
    double x = roughRoot(p, interval, guess);
    if (!std::isfinite(x) || !(mpq_class(x) > lo && mpq_class(x) < hi))
        x = mpq_class((lo + hi) / 2).get_d();
    if (!std::isfinite(x))
        return x;
    for (int iteration = 0; iteration < 400; ++iteration) {
        const mpf_class f = evaluate(p, x);
        const int s = sgn(f);
        if (s == 0)
            return x;
        (s == signLo ? lo : hi) = mpq_class(x);
        const mpf_class g = evaluate(dp, x);
        // A zero derivative gives x itself, which has just become a bound, so the strict test
        // below turns to bisection.
        double next = g == 0 ? x : mpf_class(mpf_class(x, kPrecision) - f / g).get_d();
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
