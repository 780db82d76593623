#include "stability/stabilitydegree.h"

#include "stability/algebraic.h"
#include "stability/arbroots.h"
#include "stability/elimination.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stability::exact {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

ZPoly squareFree(const ZPoly &p) {
    // The usual case, no repeated root, is proven at the cost of one modular gcd.
    return normalized(coprimeModular(p, derivative(p)) ? p : squareFreePart(p));
}

// The factors of positive degree over Z, normalized; D and the half-sum polynomials stay within
// the sizes at which integerFactors factors.
std::vector<ZPoly> irreducibleFactors(const ZPoly &squareFree) {
    std::vector<ZPoly> out;
    for (ZPoly &g : integerFactors(squareFree))
        if (degree(g) >= 1)
            out.push_back(std::move(g));
    return out;
}

AlgebraicReal negated(const AlgebraicReal &a) {
    if (a.isRational())
        return algebraicFromRational(-a.lo);
    return AlgebraicReal{normalized(reflect(a.poly)), -a.hi, -a.lo};
}

mpq_class scaled(const mpz_class &numerator, long exponent) {
    mpq_class r(numerator);
    mpq_div_2exp(r.get_mpq_t(), r.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
    return r;
}

// The window (A / 2^e, (A + W) / 2^e] that holds max Re, its ends of few digits so that the
// substituted polynomials stay small.
struct Window {
    mpz_class a, w;
    long e = 0;
    mpq_class low() const { return scaled(a, e); }
    mpq_class high() const { return scaled(a + w, e); }
};

Window windowAround(const mpq_class &lower, const mpq_class &upper) {
    mpq_class unit = upper - lower;
    const mpq_class size = std::max(abs(lower), abs(upper));
    mpq_class relative = size;
    mpq_div_2exp(relative.get_mpq_t(), relative.get_mpq_t(), 60);
    unit = std::max(unit, relative);
    const long log2 = static_cast<long>(mpz_sizeinbase(unit.get_num_mpz_t(), 2)) -
                      static_cast<long>(mpz_sizeinbase(unit.get_den_mpz_t(), 2));
    Window win;
    win.e = std::max(0L, 2 - log2);
    mpq_class l = lower, u = upper;
    mpq_mul_2exp(l.get_mpq_t(), l.get_mpq_t(), static_cast<mp_bitcnt_t>(win.e));
    mpq_mul_2exp(u.get_mpq_t(), u.get_mpq_t(), static_cast<mp_bitcnt_t>(win.e));
    mpz_fdiv_q(win.a.get_mpz_t(), l.get_num_mpz_t(), l.get_den_mpz_t());
    win.a -= 1; // strictly below the lower bound
    mpz_class b;
    mpz_cdiv_q(b.get_mpz_t(), u.get_num_mpz_t(), u.get_den_mpz_t());
    win.w = b - win.a;
    return win;
}

// 2^(e n) p((A + W y) / 2^e) by Horner's scheme on integers.
ZPoly substituted(const ZPoly &p, const Window &win) {
    const int n = degree(p);
    ZPoly r;
    for (int k = n; k >= 0; --k) {
        ZPoly next(r.size() + 1, 0);
        for (std::size_t i = 0; i < r.size(); ++i) {
            next[i] += r[i] * win.a;
            next[i + 1] += r[i] * win.w;
        }
        mpz_class c = p[static_cast<std::size_t>(k)];
        mpz_mul_2exp(c.get_mpz_t(), c.get_mpz_t(), static_cast<mp_bitcnt_t>(win.e * (n - k)));
        next[0] += c;
        trim(next);
        r = std::move(next);
    }
    return r;
}

// The largest root of the square-free p in the window.
std::optional<AlgebraicReal> largestRootIn(const ZPoly &p, const Window &win) {
    if (degree(p) == 1) {
        const mpq_class r(-p[0], p[1]);
        return r > win.low() ? std::optional(algebraicFromRational(r)) : std::nullopt;
    }
    const mpq_class high = win.high();
    if (signAt(p, high) == 0)
        return algebraicFromRational(high);
    // The window is (0, 1] for q and, through z = 1 / (1 + y), (0, inf) for t: the other roots,
    // far out in units of the window, go near y = -1, so Descartes' rule isolates at once.
    const ZPoly q = substituted(p, win);
    ZPoly t(q.rbegin(), q.rend());
    const int n = degree(t);
    for (int i = 0; i < n; ++i)
        for (int j = n - 1; j >= i; --j)
            t[j] += t[j + 1];
    trim(t);
    const std::vector<Interval> roots = positiveRoots(shiftDown(t, lowestIndex(t)));
    if (roots.empty())
        return std::nullopt;
    const Interval &top = roots.front(); // the smallest y is the largest z
    const mpq_class low = win.low(), step = scaled(win.w, win.e);
    const mpq_class lo = low + step / (1 + top.hi), hi = low + step / (1 + top.lo);
    if (lo == hi)
        return algebraicFromRational(lo);
    return AlgebraicReal{normalized(p), lo, hi};
}

bool finite(const Root &r) {
    return std::isfinite(r.re) && std::isfinite(r.im) && std::isfinite(r.errorBound);
}

} // namespace

ZPoly halfSums(const ZPoly &f) {
    const int k = degree(f);
    // f(s + y) = sum c_i(s) y^i, c_i = f^(i)(s) / i!; its roots y = r_j - s come in pairs ±y
    // exactly where s is a half-sum, where the even part E(y^2) and the odd part O(y^2) meet.
    std::vector<ZPoly> even, odd;
    for (int i = 0; i <= k; ++i) {
        ZPoly c(static_cast<std::size_t>(k - i + 1));
        for (int j = i; j <= k; ++j) {
            mpz_class binomial;
            mpz_bin_uiui(binomial.get_mpz_t(), static_cast<unsigned long>(j),
                         static_cast<unsigned long>(i));
            c[static_cast<std::size_t>(j - i)] = f[static_cast<std::size_t>(j)] * binomial;
        }
        trim(c);
        (i % 2 == 0 ? even : odd).push_back(std::move(c));
    }
    // Res_t(E, O) by its Sylvester matrix: E and O have constant leading coefficients, so the
    // resultant has the full degree k(k-1)/2 and no other factor.
    const int m = static_cast<int>(even.size()) - 1, n = static_cast<int>(odd.size()) - 1;
    if (m + n == 0)
        return {1};
    std::vector<std::vector<ZPoly>> sylvester(m + n, std::vector<ZPoly>(m + n));
    for (int r = 0; r < n; ++r)
        for (int j = 0; j <= m; ++j)
            sylvester[r][r + j] = even[m - j];
    for (int r = 0; r < m; ++r)
        for (int j = 0; j <= n; ++j)
            sylvester[n + r][r + j] = odd[n - j];
    return determinant(sylvester);
}

StabilityDegree stabilityDegree(const ZPoly &d, int zeroRoots, const Counts &c,
                                const std::vector<Root> &roots) {
    StabilityDegree result;
    auto exactly = [&result](AlgebraicReal eta) {
        result.lo = eta.lo;
        result.hi = eta.hi;
        result.exact = std::move(eta);
        return result;
    };
    // A root on the axis and none to the right: max Re is 0.
    if (c.right == 0 && c.imaginary > 0)
        return exactly(algebraicFromRational(0));
    const std::vector<ZPoly> factors = irreducibleFactors(squareFree(shiftDown(d, zeroRoots)));
    const bool linearOnly =
        std::all_of(factors.begin(), factors.end(), [](const ZPoly &f) { return degree(f) == 1; });
    if (linearOnly) {
        mpq_class top;
        for (std::size_t i = 0; i < factors.size(); ++i) {
            const mpq_class r(-factors[i][0], factors[i][1]);
            if (i == 0 || r > top)
                top = r;
        }
        return exactly(algebraicFromRational(-top));
    }
    if (!std::all_of(roots.begin(), roots.end(), finite))
        return result; // a root beyond the double range: nothing proven here
    // Every root lies within its bound of the shown one, so max Re is in [lower, upper].
    mpq_class lower, upper;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const mpq_class re(roots[i].re), bound(roots[i].errorBound);
        if (i == 0 || re - bound > lower)
            lower = re - bound;
        if (i == 0 || re + bound > upper)
            upper = re + bound;
    }
    const Window win = windowAround(lower, upper);
    std::vector<AlgebraicReal> candidates;
    bool complete = true;
    for (const ZPoly &f : factors) {
        const int k = degree(f);
        if (auto r = largestRootIn(f, win))
            candidates.push_back(std::move(*r));
        if (k == 1)
            continue;
        if (k * (k - 1) / 2 <= kMaxPairSumDegree && bitCount(f) <= kMaxPairSumBits) {
            for (const ZPoly &g : irreducibleFactors(squareFree(halfSums(f))))
                if (auto r = largestRootIn(g, win))
                    candidates.push_back(std::move(*r));
            continue;
        }
        // Too large for the half-sums: exact only where no complex root of f reaches the window.
        // Mostly none of D does; else the roots of f alone tell, unless f is all of D.
        auto reaches = [&win](const Root &r) {
            return r.im != 0 &&
                   (!finite(r) || mpq_class(r.re) + mpq_class(r.errorBound) > win.low());
        };
        if (std::none_of(roots.begin(), roots.end(), reaches))
            continue;
        if (factors.size() == 1) {
            complete = false;
            continue;
        }
        for (const IsolatedRoot &r : nonzeroRoots(f))
            if (reaches(r.root))
                complete = false;
    }
    if (complete && !candidates.empty()) {
        // Never a candidate against itself: equal polynomials cost a Sturm chain in compare.
        const AlgebraicReal *top = &candidates.front();
        for (auto r = candidates.begin() + 1; r != candidates.end(); ++r)
            if (compare(*r, *top) > 0)
                top = &*r;
        return exactly(negated(*top));
    }
    result.lo = -upper;
    result.hi = -lower;
    return result;
}

OscillationIndex oscillationIndex(const Counts &c, const std::vector<Root> &roots) {
    OscillationIndex o;
    if (c.right > 0 || !std::all_of(roots.begin(), roots.end(),
                                    [](const Root &r) { return std::isfinite(r.im); })) {
        o.kind = OscillationIndex::Kind::Undefined;
        return o;
    }
    // Each ratio within its disc, with a few units of rounding on either side.
    constexpr double slack = 4 * std::numeric_limits<double>::epsilon();
    double low = 0, high = 0;
    for (const Root &r : roots) {
        // A real part beyond the double range makes the ratio below 10^-300.
        if (r.im == 0 || !std::isfinite(r.re))
            continue;
        if (r.re == 0) {
            o.kind = OscillationIndex::Kind::Infinite;
            return o;
        }
        const double re = std::abs(r.re), im = std::abs(r.im), e = r.errorBound;
        o.value = std::max(o.value, im / re);
        low = std::max(low, std::max(0.0, im - e) / (re + e) * (1 - slack));
        high = std::max(high, e < re ? (im + e) / (re - e) * (1 + slack) : kInfinity);
    }
    o.errorBound = std::max(high - o.value, o.value - low);
    return o;
}

} // namespace stability::exact
