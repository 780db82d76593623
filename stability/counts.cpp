/*
 * Counts the roots of an integer polynomial on the imaginary axis and to its right without
 * computing them numerically. Zero roots are stripped first, and the rest is split into a factor
 * symmetric about the origin and a remainder. A Cauchy index counts the remainder's right roots,
 * and Sturm sequences in x = p² handle the symmetric factor.
 */
#include "stability/counts.h"

#include <algorithm>
#include <cmath>

namespace stability::exact {

Counts exactCounts(const ZPoly &d) {
    Counts c;
    // Relies on d being nonzero: otherwise nothing would stop this loop.
    while (d[c.zero] == 0)
        ++c.zero;
    const ZPoly d1(d.begin() + c.zero, d.end());
    // The roots symmetric about the origin, the imaginary ones among them, form an even factor.
    const ZPoly e = gcd(d1, reflect(d1));
    const ZPoly r = divideExact(d1, e);
    const int m = degree(r);
    if (m > 0) {
        // Ind (b0 w^(m-1) - b1 w^(m-3) + ...) / (a0 w^m - a1 w^(m-2) + ...) = m - 2 * right.
        ZPoly den(m + 1, 0), num(m, 0);
        for (int i = 0; i <= m; ++i) {
            const mpz_class &coef = r[m - i];
            const int t = i / 2;
            const mpz_class signedCoef = (t % 2 == 0) ? coef : mpz_class(-coef);
            if (i % 2 == 0)
                den[m - i] = signedCoef;
            else
                num[m - i] = signedCoef;
        }
        trim(num);
        trim(den);
        c.right += (m - cauchyIndex(num, den)) / 2;
    }
    // e is even, so e(p) = f(p²) with half the degree.
    ZPoly f;
    for (std::size_t k = 0; k < e.size(); k += 2)
        f.push_back(e[k]);
    trim(f);
    int negative = 0;
    const std::vector<ZPoly> factors = squareFreeFactors(f);
    for (std::size_t i = 0; i < factors.size(); ++i) {
        const Sturm sturm(factors[i]);
        const int count = sturm.countNegative();
        negative += static_cast<int>(i + 1) * count;
        // Simple axis roots are only counted; the list is for repeated ones.
        if (i == 0 || count == 0)
            continue;
        // Roots x = -ω² of f, so ±jω of D, each of multiplicity i + 1.
        const ZPoly &q = factors[i];
        for (const Interval &x : isolateRoots(sturm, -rootUpperBound(q), -rootLowerBound(q))) {
            const double omega = std::sqrt(-refineRoot(q, x, 60).get_d());
            const mpz_class w(static_cast<long>(std::lround(omega)));
            const bool exact = w > 0 && signAt(q, mpq_class(-w * w)) == 0;
            c.multipleImaginary.push_back(
                {exact ? w.get_d() : omega, static_cast<int>(i + 1), exact});
        }
    }
    std::sort(
        c.multipleImaginary.begin(), c.multipleImaginary.end(),
        [](const MultipleAxisRoot &a, const MultipleAxisRoot &b) { return a.omega < b.omega; });
    // A negative root of f is a pair ±jω; any other gives one root on the right. For p^4 - 1, f =
    // x² - 1: two imaginary, one right.
    c.imaginary = c.zero + 2 * negative;
    c.right += degree(f) - negative;
    return c;
}

} // namespace stability::exact
