#include "stability/zpoly.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace stability::exact {

namespace {

// p(x + 1) in place: Horner's scheme of the shift, additions only.
void shiftByOne(ZPoly &p) {
    const int n = degree(p);
    for (int i = 0; i < n; ++i)
        for (int j = n - 1; j >= i; --j)
            p[j] += p[j + 1];
}

// Descartes' bound for the roots of q in (0, 1): the sign variations of (x + 1)^n q(1 / (x + 1)).
// It is exact when 0 or 1, which is all the bisection needs.
int rootsInUnitInterval(const ZPoly &q) {
    std::vector<int> signs;
    signs.reserve(q.size());
    for (const mpz_class &c : q)
        signs.push_back(sgn(c));
    if (signVariations(signs) == 0)
        return 0; // no positive root at all
    ZPoly t(q.rbegin(), q.rend());
    shiftByOne(t);
    signs.clear();
    for (const mpz_class &c : t)
        signs.push_back(sgn(c));
    return signVariations(signs);
}

// The common power of two of the coefficients, which grows with each halving.
void removeTwos(ZPoly &q) {
    mp_bitcnt_t twos = ~mp_bitcnt_t(0);
    for (const mpz_class &c : q)
        if (c != 0)
            twos = std::min(twos, mpz_scan1(c.get_mpz_t(), 0));
    if (twos != 0 && twos != ~mp_bitcnt_t(0))
        for (mpz_class &c : q)
            mpz_tdiv_q_2exp(c.get_mpz_t(), c.get_mpz_t(), twos);
}

mpq_class dyadic(const mpz_class &numerator, long exponent) {
    mpq_class r(numerator);
    if (exponent >= 0)
        mpq_mul_2exp(r.get_mpq_t(), r.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
    else
        mpq_div_2exp(r.get_mpq_t(), r.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
    return r;
}

// Sign of p just right of x (p square-free): at x, or where x is a root, that of p'(x).
int signRightOf(const ZPoly &p, const mpq_class &x) {
    const int s = signAt(p, x);
    return s != 0 ? s : signAt(derivative(p), x);
}

// Moves an end of an isolating interval that is itself a root (a rational one found at a split)
// inside, so that both ends are not roots.
void clearEnds(const ZPoly &p, Interval &i) {
    if (signAt(p, i.lo) != 0 && signAt(p, i.hi) != 0)
        return;
    const int left = signRightOf(p, i.lo);
    while (signAt(p, i.lo) == 0 || signAt(p, i.hi) == 0) {
        mpq_class m = (i.lo + i.hi) / 2;
        const int s = signAt(p, m);
        if (s == 0) {
            i.lo = i.hi = m;
            return;
        }
        (s == left ? i.lo : i.hi) = std::move(m);
    }
}

long double toLongDouble(const mpz_class &z) {
    long exponent = 0;
    const double mantissa = mpz_get_d_2exp(&exponent, z.get_mpz_t());
    return std::ldexp(static_cast<long double>(mantissa), static_cast<int>(exponent));
}

// An e with every positive root of p below 2^e, from the coefficients of sign opposite to the
// leading one (Kioustelidis: 2 max |c_k / c_n|^(1 / (n - k))); none when there is no positive
// root. Far tighter than Cauchy's bound where one huge coefficient has the leading one's sign.
std::optional<long> positiveRootExponent(const ZPoly &p) {
    const int n = degree(p);
    const int lead = sgn(p.back());
    const long leadBits = static_cast<long>(mpz_sizeinbase(p.back().get_mpz_t(), 2));
    std::optional<long> e;
    for (int k = 0; k < n; ++k) {
        if (sgn(p[k]) != -lead)
            continue;
        // |c_k / c_n| < 2^(bits(c_k) - bits(c_n) + 1)
        const long ratio = static_cast<long>(mpz_sizeinbase(p[k].get_mpz_t(), 2)) - leadBits + 1;
        const long root = ratio >= 0 ? (ratio + (n - k) - 1) / (n - k) : -((-ratio) / (n - k));
        e = std::max(e.value_or(root + 1), root + 1);
    }
    return e;
}

} // namespace

std::vector<Interval> positiveRoots(const ZPoly &input) {
    const ZPoly p = primitive(input);
    std::vector<Interval> out;
    if (degree(p) <= 0)
        return out;
    const int n = degree(p);
    // The positive roots lie in (2^low, 2^e): q(x) = p(2^e x) has them in (0, 1), and no
    // interval below 2^low needs a look.
    const std::optional<long> upper = positiveRootExponent(p);
    const std::optional<long> lower = positiveRootExponent(ZPoly(p.rbegin(), p.rend()));
    if (!upper || !lower)
        return out;
    const long e = *upper, low = -*lower;
    ZPoly q = p;
    for (int k = 0; k <= n; ++k) {
        // Where e < 0 the scaling by 2^(ek) is done as 2^(-e(n - k)), a positive multiple.
        const long shift = e >= 0 ? e * k : -e * (n - k);
        mpz_mul_2exp(q[k].get_mpz_t(), q[k].get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    }
    removeTwos(q);
    // q stands for p on (a 2^(e - level), (a + 1) 2^(e - level)); left halves first.
    struct Node {
        ZPoly q;
        mpz_class a;
        long level;
    };
    std::vector<Node> stack;
    stack.push_back({std::move(q), 0, 0});
    while (!stack.empty()) {
        Node node = std::move(stack.back());
        stack.pop_back();
        const long exponent = e - node.level;
        // The node's upper end (a + 1) 2^exponent at most 2^low: nothing there.
        if (exponent + static_cast<long>(mpz_sizeinbase(mpz_class(node.a + 1).get_mpz_t(), 2)) <=
            low)
            continue;
        const int count = rootsInUnitInterval(node.q);
        if (count == 0)
            continue;
        if (count == 1) {
            out.push_back({dyadic(node.a, exponent), dyadic(node.a + 1, exponent)});
            continue;
        }
        // 2^n q(x / 2) on the left half, shifted by one for the right half.
        ZPoly left = std::move(node.q);
        for (int k = 0; k < n; ++k)
            mpz_mul_2exp(left[k].get_mpz_t(), left[k].get_mpz_t(), static_cast<mp_bitcnt_t>(n - k));
        ZPoly right = left;
        shiftByOne(right);
        const mpz_class a2 = 2 * node.a;
        if (right[0] == 0) // the midpoint is a root
            out.push_back({dyadic(a2 + 1, exponent - 1), dyadic(a2 + 1, exponent - 1)});
        removeTwos(left);
        removeTwos(right);
        stack.push_back({std::move(right), a2 + 1, node.level + 1});
        stack.push_back({std::move(left), a2, node.level + 1});
    }
    // The midpoint roots came before their left neighbours; the intervals are otherwise disjoint.
    std::sort(out.begin(), out.end(), [](const Interval &x, const Interval &y) {
        return x.lo < y.lo || (x.lo == y.lo && x.hi < y.hi);
    });
    for (Interval &i : out)
        if (i.lo != i.hi)
            clearEnds(p, i);
    return out;
}

double rootNear(const ZPoly &p, const Interval &interval) {
    if (interval.lo == interval.hi)
        return interval.lo.get_d();
    Interval i = interval;
    const int low = signAt(p, i.lo);
    std::vector<long double> c;
    for (const mpz_class &z : p)
        c.push_back(toLongDouble(z));
    auto middle = [&] { return mpq_class((i.lo + i.hi) / 2).get_d(); };
    // Newton in long double, each iterate narrowing the bracket by its exact sign; a bisection
    // where a step leaves the bracket, stalls, or every fourth time, so that it always ends.
    double x = middle();
    // A root beyond the double range is that infinity; no mpq holds it.
    if (!std::isfinite(x))
        return x;
    for (int iteration = 0; iteration < 400; ++iteration) {
        const mpq_class xq(x);
        if (!(xq > i.lo && xq < i.hi))
            break; // the bracket is within a unit in the last place
        const int s = signAt(p, xq);
        if (s == 0)
            return x;
        (s == low ? i.lo : i.hi) = xq;
        long double f = 0, df = 0;
        for (std::size_t k = c.size(); k-- > 0;) {
            df = df * x + f;
            f = f * x + c[k];
        }
        double next = static_cast<double>(x - f / df);
        if (next == x) {
            // Converged: the neighbours' exact signs prove the root within one unit.
            const double below = std::nextafter(x, -HUGE_VAL), above = std::nextafter(x, HUGE_VAL);
            const int sb = signAt(p, mpq_class(below)), sa = signAt(p, mpq_class(above));
            if (sb == 0)
                return below;
            if (sa == 0)
                return above;
            if (sb != sa)
                return x;
        }
        const mpq_class nq = std::isfinite(next) ? mpq_class(next) : mpq_class(i.lo);
        if (next == x || !(nq > i.lo && nq < i.hi) || iteration % 4 == 3)
            next = middle();
        x = next;
    }
    return middle();
}

} // namespace stability::exact
