/*
 * Does exact linear algebra and polynomial arithmetic on GMP numbers, and calls FLINT for
 * polynomial determinants and integer resultants. Polynomials are stored with the constant term
 * first, and once trimmed the empty vector stands for zero. normOver joins the parts: it clears
 * denominators, then lets interpolate call back at integer points, where a resultant gives one
 * value. productOverRoots works over Q instead, with a Euclidean loop on rationalRemainder.
 */
#include "stability/elimination.h"

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_mat.h>

#include <algorithm>

namespace stability::exact {

namespace {

void trimRational(QPoly &p) {
    while (!p.empty() && p.back() == 0)
        p.pop_back();
}

// The true degree only when p is trimmed. Zero gives -1, which keeps it below a nonzero constant
// at 0.
int rationalDegree(const QPoly &p) {
    return static_cast<int>(p.size()) - 1;
}

// Square and multiply over the bits of the exponent, which must not be negative because of the
// cast to unsigned. For 5, binary 101, r picks up b and b^4.
mpq_class power(const mpq_class &base, int exponent) {
    mpq_class r = 1, b = base;
    for (unsigned e = static_cast<unsigned>(exponent); e != 0; e >>= 1) {
        if (e & 1U)
            r *= b;
        if (e > 1)
            b *= b;
    }
    return r;
}

} // namespace

QPoly toRational(const ZPoly &p) {
    return QPoly(p.begin(), p.end());
}

// After step k the remaining entries are minors of the input, so the division by the previous
// pivot leaves no remainder and entries stay integers.
mpz_class determinant(std::vector<std::vector<mpz_class>> m) {
    const int n = static_cast<int>(m.size());
    mpz_class prev = 1;
    int sign = 1;
    for (int k = 0; k < n; ++k) {
        if (m[k][k] == 0) {
            int r = k + 1;
            while (r < n && m[r][k] == 0)
                ++r;
            if (r == n)
                return 0;
            std::swap(m[k], m[r]);
            sign = -sign;
        }
        for (int i = k + 1; i < n; ++i) {
            for (int j = k + 1; j < n; ++j) {
                m[i][j] = m[i][j] * m[k][k] - m[i][k] * m[k][j];
                mpz_divexact(m[i][j].get_mpz_t(), m[i][j].get_mpz_t(), prev.get_mpz_t());
            }
        }
        prev = m[k][k];
    }
    // The last pivot is the determinant up to the sign of the row exchanges. For {{2, 1}, {4, 5}}
    // it is 5*2 - 4*1 = 6.
    return n == 0 ? mpz_class(1) : sign * prev;
}

mpq_class determinant(std::vector<std::vector<mpq_class>> a) {
    const std::size_t k = a.size();
    mpq_class det = 1;
    for (std::size_t c = 0; c < k; ++c) {
        std::size_t pivot = c;
        while (pivot < k && a[pivot][c] == 0)
            ++pivot;
        if (pivot == k)
            return 0;
        if (pivot != c) {
            std::swap(a[pivot], a[c]);
            det = -det;
        }
        det *= a[c][c];
        for (std::size_t r = c + 1; r < k; ++r) {
            if (a[r][c] == 0)
                continue;
            // A copy, because the loop below starts at j = c and overwrites a[r][c] with zero.
            const mpq_class f = a[r][c] / a[c][c];
            for (std::size_t j = c; j < k; ++j)
                a[r][j] -= f * a[c][j];
        }
    }
    return det;
}

QPoly interpolate(int degree, const std::function<mpq_class(long)> &value) {
    std::vector<long> points;
    for (long k = 0; static_cast<int>(points.size()) <= degree; ++k) {
        points.push_back(k);
        // Zero has no mirror point, and the size test stops at degree + 1 points: degree 3 gives
        // 0, 1, -1, 2.
        if (k != 0 && static_cast<int>(points.size()) <= degree)
            points.push_back(-k);
    }
    std::vector<mpq_class> values;
    for (long t : points)
        values.push_back(value(t));
    return interpolate(points, values);
}

QPoly interpolate(const std::vector<long> &points, const std::vector<mpq_class> &values) {
    // Newton's divided differences, then the Newton form expanded.
    const std::size_t n = points.size();
    std::vector<mpq_class> c = values;
    // i runs downwards so that c[i - 1] still holds the previous level. Points 0, 1, -1 with
    // values 1, 2, 2 leave c = 1, 1, 1, that is 1 + x + x(x - 1) = x^2 + 1.
    for (std::size_t level = 1; level < n; ++level)
        for (std::size_t i = n - 1; i >= level; --i)
            c[i] = (c[i] - c[i - 1]) / (points[i] - points[i - level]);
    QPoly result{c[n - 1]};
    for (std::size_t i = n - 1; i-- > 0;) {
        // result = result * (x - points[i]) + c[i]
        result.push_back(0);
        // From the top down, since result[k] needs the old result[k - 1].
        for (std::size_t k = result.size() - 1; k > 0; --k)
            result[k] = result[k - 1] - result[k] * points[i];
        result[0] = c[i] - result[0] * points[i];
    }
    trimRational(result);
    return result;
}

QPoly rationalRemainder(QPoly a, const QPoly &b) {
    trimRational(a);
    const int db = rationalDegree(b);
    // b must be trimmed and not empty, as its last entry is used as the divisor.
    const mpq_class lead = b.back();
    while (rationalDegree(a) >= db) {
        const int shift = rationalDegree(a) - db;
        const mpq_class c = a.back() / lead;
        for (int j = 0; j < db; ++j)
            a[shift + j] -= c * b[j];
        // The top term cancels exactly by the choice of c, so it is dropped without computing it.
        // Lower terms may have cancelled too, hence the trim.
        a.pop_back();
        trimRational(a);
    }
    return a;
}

mpq_class productOverRoots(const QPoly &a, QPoly b) {
    // prod_{a(r)=0} b(r) depends on b mod a alone; swapping the roles uses
    // Res(a, b) = lc(a)^deg b prod b(r) = (-1)^(deg a deg b) lc(b)^deg a prod_{b(s)=0} a(s).
    QPoly x = a;
    trimRational(x);
    mpq_class factor = 1;
    while (true) {
        const int dx = rationalDegree(x);
        if (dx <= 0)
            return factor;
        b = rationalRemainder(std::move(b), x);
        const int db = rationalDegree(b);
        // A zero remainder means x divides b, so b vanishes at the roots of x.
        if (db < 0)
            return 0;
        if (db == 0)
            return factor * power(b[0], dx);
        if ((dx * db) % 2 != 0)
            factor = -factor;
        // Moves the product from the roots of x to those of b, which has the smaller degree, so
        // the loop ends. For x^2 - 2 and x + 1 the factor stays 1, the next remainder is -1, and
        // the result is -1 = (1 + √2)(1 - √2).
        factor *= power(b.back(), dx) / power(x.back(), db);
        std::swap(x, b);
    }
}

namespace {

void toFlint(fmpz_poly_t out, const ZPoly &p) {
    fmpz_poly_zero(out);
    fmpz_t c;
    fmpz_init(c);
    for (std::size_t i = 0; i < p.size(); ++i) {
        fmpz_set_mpz(c, p[i].get_mpz_t());
        fmpz_poly_set_coeff_fmpz(out, static_cast<slong>(i), c);
    }
    fmpz_clear(c);
}

ZPoly fromFlint(const fmpz_poly_t p) {
    ZPoly out(static_cast<std::size_t>(fmpz_poly_length(p)));
    for (slong i = 0; i < fmpz_poly_length(p); ++i)
        fmpz_get_mpz(out[static_cast<std::size_t>(i)].get_mpz_t(), fmpz_poly_get_coeff_ptr(p, i));
    trim(out);
    return out;
}

} // namespace

ZPoly determinant(const std::vector<std::vector<ZPoly>> &m) {
    const slong n = static_cast<slong>(m.size());
    if (n == 0)
        return {1};
    fmpz_poly_mat_t a;
    fmpz_poly_mat_init(a, n, n);
    for (slong i = 0; i < n; ++i)
        for (slong j = 0; j < n; ++j)
            toFlint(fmpz_poly_mat_entry(a, i, j),
                    m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    fmpz_poly_t d;
    fmpz_poly_init(d);
    fmpz_poly_mat_det(d, a);
    ZPoly result = fromFlint(d);
    fmpz_poly_clear(d);
    fmpz_poly_mat_clear(a);
    return result;
}

mpz_class resultant(const ZPoly &a, const ZPoly &b) {
    fmpz_poly_t fa, fb;
    fmpz_poly_init(fa);
    fmpz_poly_init(fb);
    toFlint(fa, a);
    toFlint(fb, b);
    fmpz_t r;
    fmpz_init(r);
    fmpz_poly_resultant(r, fa, fb);
    mpz_class result;
    fmpz_get_mpz(result.get_mpz_t(), r);
    fmpz_clear(r);
    fmpz_poly_clear(fa);
    fmpz_poly_clear(fb);
    return result;
}

QPoly normOver(const ZPoly &modulus, const std::vector<QPoly> &coefficients) {
    // One common denominator for all, so the values below come from one polynomial.
    mpz_class common = 1;
    for (const QPoly &c : coefficients)
        for (const mpq_class &x : c)
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), x.get_den_mpz_t());
    std::vector<ZPoly> integral;
    for (const QPoly &c : coefficients) {
        ZPoly z;
        for (const mpq_class &x : c) {
            const mpq_class s = x * common;
            z.push_back(s.get_num());
        }
        integral.push_back(std::move(z));
    }
    const int dm = degree(modulus);
    const int dx = static_cast<int>(coefficients.size()) - 1;
    // Each of the dm roots contributes a factor of degree at most dx in x, so dm * dx + 1 values
    // fix the polynomial: 7 points for dm = 2, dx = 3.
    return interpolate(dm * dx, [&](long t) {
        ZPoly b;
        mpz_class power = 1;
        for (const ZPoly &c : integral) {
            if (b.size() < c.size())
                b.resize(c.size(), 0);
            for (std::size_t i = 0; i < c.size(); ++i)
                b[i] += c[i] * power;
            power *= t;
        }
        trim(b);
        if (b.empty())
            return mpq_class(0);
        // Res(m, b) = lc(m)^deg b prod b(r): the product alone does not depend on deg b.
        mpz_class lead;
        // The top coefficient of b can vanish at some t, so its degree and this power are taken
        // anew at each point.
        mpz_pow_ui(lead.get_mpz_t(), modulus.back().get_mpz_t(),
                   static_cast<unsigned long>(degree(b)));
        mpq_class value(resultant(modulus, b), lead);
        // The two-argument constructor does not reduce the fraction, and GMP arithmetic expects it
        // reduced.
        value.canonicalize();
        return value;
    });
}

} // namespace stability::exact
