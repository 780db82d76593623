/*
 * Counts and isolates real roots of integer polynomials exactly, by Sturm chains. The constructor
 * builds the chain once; each count is then a difference of its sign variations at two points.
 * isolateRoots splits an interval by such counts until each piece kept holds one root, and
 * refineRoot narrows a piece by the sign of the polynomial alone. cauchyIndex applies the same
 * difference to a chain started from a denominator and a numerator, and the root bounds come from
 * coefficient sizes.
 */
#include "stability/zpoly.h"

#include <algorithm>
#include <optional>

namespace stability::exact {

// Only signs are read from the chain, so positive factors may be dropped. For x^2 - 2 it is x^2 -
// 2, x and a positive constant: two variations at -inf, none at +inf, hence two real roots.
Sturm::Sturm(const ZPoly &p) {
    m_chain.push_back(primitive(p));
    ZPoly d = primitive(derivative(m_chain.front()));
    while (!d.empty()) {
        m_chain.push_back(d);
        const std::size_t k = m_chain.size();
        d = positiveRemainder(m_chain[k - 2], m_chain[k - 1]);
        for (mpz_class &c : d)
            c = -c;
    }
}

int signVariations(const std::vector<int> &signs) {
    int count = 0, last = 0;
    for (int s : signs) {
        // A zero is passed over and `last` keeps the sign before it: +, 0, - is one variation.
        if (s == 0)
            continue;
        if (last != 0 && s != last)
            ++count;
        last = s;
    }
    return count;
}

int Sturm::variationsAt(const mpq_class &x) const {
    std::vector<int> signs;
    signs.reserve(m_chain.size());
    for (const ZPoly &q : m_chain)
        signs.push_back(signAt(q, x));
    return signVariations(signs);
}

int Sturm::variationsAtInfinity(bool positive) const {
    std::vector<int> signs;
    for (const ZPoly &q : m_chain)
        signs.push_back(signAtInfinity(q, positive));
    return signVariations(signs);
}

// For a square-free p these are the roots in (a, b]: one at b counts, one at a does not.
int Sturm::countIn(const mpq_class &a, const mpq_class &b) const {
    return variationsAt(a) - variationsAt(b);
}

int Sturm::countReal() const {
    return variationsAtInfinity(false) - variationsAtInfinity(true);
}

int Sturm::countNegative() const {
    return variationsAtInfinity(false) - variationsAt(0);
}

// The jumps of num/den from -inf to +inf less those from +inf to -inf. For 1/x the chain x, 1 has
// one variation at -inf and none at +inf, which gives 1.
int cauchyIndex(const ZPoly &num, const ZPoly &den) {
    if (num.empty())
        return 0;
    std::vector<ZPoly> chain{primitive(den), primitive(num)};
    while (true) {
        ZPoly r = positiveRemainder(chain[chain.size() - 2], chain.back());
        if (r.empty())
            break;
        for (mpz_class &c : r)
            c = -c;
        chain.push_back(std::move(r));
    }
    auto variations = [&](bool positive) {
        std::vector<int> signs;
        for (const ZPoly &q : chain)
            signs.push_back(signAtInfinity(q, positive));
        return signVariations(signs);
    };
    return variations(false) - variations(true);
}

namespace {

// A point inside (lo, hi) where p does not vanish: the midpoint, or a nearby fraction when the
// midpoint happens to be a root.
mpq_class splitPoint(const ZPoly &p, const mpq_class &lo, const mpq_class &hi) {
    for (unsigned long k = 2;; ++k) {
        // Tries 1/3, 2/5, 3/7, ... of the way, tending to 1/2. The points are distinct and a
        // nonzero p has finitely many roots, so the loop ends.
        mpq_class m = lo + (hi - lo) * mpq_class(k - 1, 2 * k - 1);
        m.canonicalize();
        if (signAt(p, m) != 0)
            return m;
    }
}

// The result L satisfies 2^(L-1) < q < 2^(L+1), so it can be one above the true floor: 1/3 gives
// -1.
long floorLog2(const mpq_class &q) {
    return static_cast<long>(mpz_sizeinbase(q.get_num_mpz_t(), 2)) -
           static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 2));
}

mpq_class powerOfTwo(long e) {
    mpq_class r = 1;
    if (e >= 0)
        mpq_mul_2exp(r.get_mpq_t(), r.get_mpq_t(), static_cast<mp_bitcnt_t>(e));
    else
        mpq_div_2exp(r.get_mpq_t(), r.get_mpq_t(), static_cast<mp_bitcnt_t>(-e));
    return r;
}

// Roots of huge-coefficient polynomials spread over thousands of binary orders, where halving the
// interval would take thousands of steps per root: an interval of one sign spanning many orders is
// split at the power of two halfway in the exponent instead, which is also cheap to evaluate at.
std::optional<mpq_class> geometricSplit(const ZPoly &p, const mpq_class &lo, const mpq_class &hi) {
    const int s = sgn(lo);
    if (s == 0 || s != sgn(hi))
        return std::nullopt;
    const mpq_class a = s > 0 ? lo : mpq_class(-hi), b = s > 0 ? hi : mpq_class(-lo);
    // The shifts by one absorb the error of floorLog2, so a < 2^ea and 2^eb < b. For (1, 1024)
    // they are 1 and 9, and the split is at 2^5 = 32.
    const long ea = floorLog2(a) + 1, eb = floorLog2(b) - 1;
    if (eb - ea < 4)
        return std::nullopt;
    const mpq_class m = s * powerOfTwo(ea + (eb - ea) / 2);
    if (!(m > lo && m < hi) || signAt(p, m) == 0)
        return std::nullopt;
    return m;
}

// vlo and vhi are the variations at the ends, handed down so that the chain is evaluated once per
// split point. The left half goes first, which leaves `out` ascending.
void isolate(const Sturm &sturm, const mpq_class &lo, const mpq_class &hi, int vlo, int vhi,
             std::vector<Interval> &out) {
    const int count = vlo - vhi;
    if (count == 0)
        return;
    if (count == 1) {
        out.push_back({lo, hi});
        return;
    }
    const std::optional<mpq_class> g = geometricSplit(sturm.poly(), lo, hi);
    const mpq_class m = g ? *g : splitPoint(sturm.poly(), lo, hi);
    const int vm = sturm.variationsAt(m);
    isolate(sturm, lo, m, vlo, vm, out);
    isolate(sturm, m, hi, vm, vhi, out);
}

int bitLength(const mpz_class &z) {
    return static_cast<int>(mpz_sizeinbase(z.get_mpz_t(), 2));
}

} // namespace

std::vector<Interval> isolateRoots(const Sturm &sturm, const mpq_class &lower,
                                   const mpq_class &upper) {
    std::vector<Interval> out;
    isolate(sturm, lower, upper, sturm.variationsAt(lower), sturm.variationsAt(upper), out);
    return out;
}

mpq_class refineRoot(const ZPoly &p, Interval i, long bits) {
    const int low = signAt(p, i.lo);
    while (true) {
        mpq_class m = (i.lo + i.hi) / 2;
        const mpq_class size = std::max(mpq_class(1), mpq_class(abs(m)));
        // The tolerance is absolute up to |m| = 1 and relative beyond; the root is within half the
        // final width of m.
        if (i.hi - i.lo <= size * powerOfTwo(-bits))
            return m;
        const int s = signAt(p, m);
        if (s == 0)
            return m;
        (s == low ? i.lo : i.hi) = std::move(m);
    }
}

mpq_class rootUpperBound(const ZPoly &p) {
    // Cauchy: |r| < 1 + max |c_k / c_n| <= 2^(e + 1).
    const int leadBits = bitLength(p.back());
    int e = 0;
    // |c_k| < 2^bits and |c_n| >= 2^(leadBits-1) bound each ratio by 2^e. For x^2 - 2, e = 2 and
    // the bound is 8.
    for (int k = 0; k < degree(p); ++k)
        if (p[k] != 0)
            e = std::max(e, bitLength(p[k]) - leadBits + 1);
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 2, static_cast<unsigned long>(e + 1));
    return mpq_class(r);
}

// The reversed polynomial has the reciprocal roots, so its upper bound inverts to a lower bound on
// the nonzero |r|; trim drops the zero roots. For x^2 - 2 this gives 1/2.
mpq_class rootLowerBound(const ZPoly &p) {
    ZPoly reversed(p.rbegin(), p.rend());
    trim(reversed);
    mpq_class b = 1 / rootUpperBound(reversed);
    b.canonicalize();
    return b;
}

} // namespace stability::exact
