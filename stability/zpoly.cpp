#include "stability/zpoly.h"

#include "platform/core/softassert.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace stability::exact {

int degree(const ZPoly &p) {
    return static_cast<int>(p.size()) - 1;
}

void trim(ZPoly &p) {
    while (!p.empty() && p.back() == 0)
        p.pop_back();
}

int sign(const mpz_class &z) {
    return sgn(z);
}

ZPoly fromRational(const QPoly &p) {
    mpz_class common = 1;
    for (const mpq_class &c : p)
        mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), c.get_den_mpz_t());
    ZPoly out;
    out.reserve(p.size());
    for (const mpq_class &c : p)
        out.push_back(c.get_num() * (common / c.get_den()));
    trim(out);
    return primitive(std::move(out));
}

ZPoly primitive(ZPoly p) {
    trim(p);
    mpz_class g = 0;
    for (const mpz_class &c : p) {
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
        if (g == 1)
            return p;
    }
    if (g > 1)
        for (mpz_class &c : p)
            mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
    return p;
}

ZPoly derivative(const ZPoly &p) {
    ZPoly d;
    for (std::size_t k = 1; k < p.size(); ++k)
        d.push_back(p[k] * static_cast<unsigned long>(k));
    trim(d);
    return d;
}

ZPoly multiply(const ZPoly &a, const ZPoly &b) {
    if (a.empty() || b.empty())
        return {};
    ZPoly r(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0)
            continue;
        for (std::size_t j = 0; j < b.size(); ++j)
            mpz_addmul(r[i + j].get_mpz_t(), a[i].get_mpz_t(), b[j].get_mpz_t());
    }
    trim(r);
    return r;
}

namespace {

// |lc(b)|^(deg a - deg b + 1) * a = q * b + r, all integer; returns q and r (r not made primitive).
void pseudoDivide(const ZPoly &a, const ZPoly &b, ZPoly *quotient, ZPoly *remainder) {
    ZELMAR_ASSERT(!b.empty(), *remainder = a; return );
    const int da = degree(a), db = degree(b);
    if (da < db) {
        if (quotient)
            quotient->clear();
        *remainder = a;
        return;
    }
    mpz_class scale;
    const mpz_class lead = abs(b.back());
    mpz_pow_ui(scale.get_mpz_t(), lead.get_mpz_t(), static_cast<unsigned long>(da - db + 1));
    ZPoly r = a;
    for (mpz_class &c : r)
        c *= scale;
    ZPoly q(da - db + 1, 0);
    mpz_class t;
    for (int k = da; k >= db; --k) {
        if (r[k] == 0)
            continue;
        mpz_divexact(t.get_mpz_t(), r[k].get_mpz_t(), b.back().get_mpz_t());
        q[k - db] = t;
        for (int j = 0; j <= db; ++j)
            mpz_submul(r[k - db + j].get_mpz_t(), t.get_mpz_t(), b[j].get_mpz_t());
    }
    r.resize(db);
    trim(r);
    if (quotient)
        *quotient = std::move(q);
    *remainder = std::move(r);
}

} // namespace

ZPoly positiveRemainder(const ZPoly &a, const ZPoly &b) {
    ZPoly r;
    pseudoDivide(a, b, nullptr, &r);
    return primitive(std::move(r));
}

// Trial division over Z: a primitive divisor of p leaves integer quotients at every step
// (Gauss's lemma), so the first step that does not divide exactly ends it.
bool divides(const ZPoly &divisor, const ZPoly &p, ZPoly *quotient) {
    const int dd = degree(divisor);
    ZPoly r = p, q(std::max(0, degree(p) - dd + 1), 0);
    mpz_class t;
    for (int k = degree(r); k >= dd; --k) {
        if (r[k] == 0)
            continue;
        if (!mpz_divisible_p(r[k].get_mpz_t(), divisor.back().get_mpz_t()))
            return false;
        mpz_divexact(t.get_mpz_t(), r[k].get_mpz_t(), divisor.back().get_mpz_t());
        for (int j = 0; j <= dd; ++j)
            mpz_submul(r[k - dd + j].get_mpz_t(), t.get_mpz_t(), divisor[j].get_mpz_t());
        q[k - dd] = t;
    }
    for (int k = 0; k < dd && k < static_cast<int>(r.size()); ++k)
        if (r[k] != 0)
            return false;
    if (quotient) {
        trim(q);
        *quotient = std::move(q);
    }
    return true;
}

namespace {

mpz_class maxNorm(const ZPoly &p) {
    mpz_class m = 0;
    for (const mpz_class &c : p)
        if (abs(c) > m)
            m = abs(c);
    return m;
}

// Heuristic gcd (Char, Geddes, Gonnet): the gcd of the values at a large integer, read back in
// base xi, is the gcd whenever its primitive part divides both; far cheaper than a remainder
// sequence on large coefficients. Empty when it does not succeed.
ZPoly heuristicGcd(const ZPoly &a, const ZPoly &b, ZPoly *qa, ZPoly *qb) {
    mpz_class xi = 2 * std::min(maxNorm(a), maxNorm(b)) + 29;
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto value = [&](const ZPoly &p) {
            mpz_class v = 0;
            for (int k = degree(p); k >= 0; --k)
                v = v * xi + p[k];
            return v;
        };
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), value(a).get_mpz_t(), value(b).get_mpz_t());
        ZPoly h;
        const mpz_class half = xi / 2;
        while (g != 0) {
            mpz_class digit;
            mpz_mod(digit.get_mpz_t(), g.get_mpz_t(), xi.get_mpz_t());
            if (digit > half)
                digit -= xi;
            h.push_back(digit);
            g -= digit;
            mpz_divexact(g.get_mpz_t(), g.get_mpz_t(), xi.get_mpz_t());
        }
        h = primitive(std::move(h));
        if (!h.empty()) {
            if (h.back() < 0)
                for (mpz_class &c : h)
                    c = -c;
            if (degree(h) == 0) {
                if (qa)
                    *qa = a;
                if (qb)
                    *qb = b;
                return {1};
            }
            if (divides(h, a, qa) && divides(h, b, qb))
                return h;
        }
        xi = xi * 73794 / 27011; // the published growth factor, avoiding unlucky values
    }
    return {};
}

} // namespace

ZPoly gcd(ZPoly a, ZPoly b) {
    a = primitive(std::move(a));
    b = primitive(std::move(b));
    if (degree(a) < degree(b))
        std::swap(a, b);
    if (b.empty()) {
        if (!a.empty() && a.back() < 0)
            for (mpz_class &c : a)
                c = -c;
        return a;
    }
    if (degree(b) == 0)
        return {1};
    if (ZPoly h = heuristicGcd(a, b, nullptr, nullptr); !h.empty())
        return h;
    while (!b.empty()) {
        if (degree(b) == 0)
            return {1};
        ZPoly r = positiveRemainder(a, b);
        a = std::move(b);
        b = std::move(r);
    }
    if (a.back() < 0)
        for (mpz_class &c : a)
            c = -c;
    return a;
}

bool coprimeModular(const ZPoly &a, const ZPoly &b) {
    constexpr std::uint64_t prime = 2147483647; // 2^31 - 1: products stay within 64 bits
    auto reduce = [&](const ZPoly &p) {
        std::vector<std::uint64_t> r;
        for (const mpz_class &c : p)
            r.push_back(mpz_fdiv_ui(c.get_mpz_t(), prime));
        return r;
    };
    auto inverse = [&](std::uint64_t x) {
        std::uint64_t result = 1, e = prime - 2;
        while (e) {
            if (e & 1)
                result = result * x % prime;
            x = x * x % prime;
            e >>= 1;
        }
        return result;
    };
    auto strip = [](std::vector<std::uint64_t> &p) {
        while (!p.empty() && p.back() == 0)
            p.pop_back();
    };
    std::vector<std::uint64_t> x = reduce(a), y = reduce(b);
    strip(x);
    strip(y);
    // A prime dividing a leading coefficient could hide a common factor.
    if (static_cast<int>(x.size()) - 1 != degree(a) || static_cast<int>(y.size()) - 1 != degree(b))
        return false;
    while (!y.empty()) {
        const std::uint64_t inv = inverse(y.back());
        while (x.size() >= y.size()) {
            const std::uint64_t f = x.back() * inv % prime;
            const std::size_t shift = x.size() - y.size();
            for (std::size_t j = 0; j < y.size(); ++j)
                x[shift + j] = (x[shift + j] + prime - f * y[j] % prime) % prime;
            strip(x);
            if (x.empty())
                break;
        }
        std::swap(x, y);
    }
    return x.size() == 1;
}

ZPoly gcdWithCofactors(const ZPoly &a, const ZPoly &b, ZPoly &qa, ZPoly &qb) {
    // a and b primitive, both of positive degree: the heuristic hands back the quotients too.
    if (ZPoly h = heuristicGcd(a, b, &qa, &qb); !h.empty())
        return h;
    ZPoly g = gcd(a, b);
    divides(g, a, &qa);
    divides(g, b, &qb);
    return g;
}

ZPoly divideExact(const ZPoly &a, const ZPoly &b) {
    ZPoly q, r;
    pseudoDivide(a, b, &q, &r);
    ZELMAR_ASSERT(r.empty(), );
    trim(q);
    return primitive(std::move(q));
}

ZPoly reflect(ZPoly p) {
    for (std::size_t k = 1; k < p.size(); k += 2)
        p[k] = -p[k];
    return p;
}

int lowestIndex(const ZPoly &p) {
    int k = 0;
    while (p[k] == 0)
        ++k;
    return k;
}

ZPoly shiftDown(const ZPoly &p, int k) {
    return ZPoly(p.begin() + k, p.end());
}

long bitCount(const ZPoly &p) {
    long bits = 0;
    for (const mpz_class &c : p)
        bits += static_cast<long>(mpz_sizeinbase(c.get_mpz_t(), 2));
    return bits;
}

int signAt(const ZPoly &p, const mpq_class &x) {
    if (p.empty())
        return 0;
    // Homogenised Horner: sum c_k n^k d^(deg-k) has the sign of p(n/d) since d > 0.
    const mpz_class &n = x.get_num(), &d = x.get_den();
    mpz_class acc = p.back(), dp = 1;
    for (int k = degree(p) - 1; k >= 0; --k) {
        acc *= n;
        dp *= d;
        mpz_addmul(acc.get_mpz_t(), p[k].get_mpz_t(), dp.get_mpz_t());
    }
    return sgn(acc);
}

int signAtInfinity(const ZPoly &p, bool positive) {
    if (p.empty())
        return 0;
    const int s = sgn(p.back());
    return (positive || degree(p) % 2 == 0) ? s : -s;
}

mpq_class valueAt(const ZPoly &p, const mpq_class &x) {
    mpq_class acc = 0;
    for (int k = degree(p); k >= 0; --k)
        acc = acc * x + p[k];
    return acc;
}

std::vector<ZPoly> squareFreeFactors(const ZPoly &p) {
    std::vector<ZPoly> factors;
    if (degree(p) <= 0)
        return factors;
    ZPoly c = gcd(p, derivative(p));
    ZPoly w = divideExact(p, c);
    while (degree(w) > 0) {
        ZPoly y = gcd(w, c);
        factors.push_back(divideExact(w, y));
        c = divideExact(c, y);
        w = std::move(y);
    }
    return factors;
}

ZPoly squareFreePart(const ZPoly &p) {
    if (degree(p) <= 0)
        return p;
    return divideExact(p, gcd(p, derivative(p)));
}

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

int Sturm::variations(const std::vector<int> &signs) const {
    int count = 0, last = 0;
    for (int s : signs) {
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
    return variations(signs);
}

int Sturm::variationsAtInfinity(bool positive) const {
    std::vector<int> signs;
    for (const ZPoly &q : m_chain)
        signs.push_back(signAtInfinity(q, positive));
    return variations(signs);
}

int Sturm::countIn(const mpq_class &a, const mpq_class &b) const {
    return variationsAt(a) - variationsAt(b);
}

int Sturm::countReal() const {
    return variationsAtInfinity(false) - variationsAtInfinity(true);
}

int Sturm::countNegative() const {
    return variationsAtInfinity(false) - variationsAt(0);
}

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
        int count = 0, last = 0;
        for (const ZPoly &q : chain) {
            const int s = signAtInfinity(q, positive);
            if (s == 0)
                continue;
            if (last != 0 && s != last)
                ++count;
            last = s;
        }
        return count;
    };
    return variations(false) - variations(true);
}

namespace {

// A point inside (lo, hi) where p does not vanish: the midpoint, or a nearby fraction when the
// midpoint happens to be a root.
mpq_class splitPoint(const ZPoly &p, const mpq_class &lo, const mpq_class &hi) {
    for (unsigned long k = 2;; ++k) {
        mpq_class m = lo + (hi - lo) * mpq_class(k - 1, 2 * k - 1);
        m.canonicalize();
        if (signAt(p, m) != 0)
            return m;
    }
}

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
    const long ea = floorLog2(a) + 1, eb = floorLog2(b) - 1;
    if (eb - ea < 4)
        return std::nullopt;
    const mpq_class m = s * powerOfTwo(ea + (eb - ea) / 2);
    if (!(m > lo && m < hi) || signAt(p, m) == 0)
        return std::nullopt;
    return m;
}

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

mpq_class rootUpperBound(const ZPoly &p) {
    // Cauchy: |r| < 1 + max |c_k / c_n| <= 2^(e + 1).
    const int leadBits = bitLength(p.back());
    int e = 0;
    for (int k = 0; k < degree(p); ++k)
        if (p[k] != 0)
            e = std::max(e, bitLength(p[k]) - leadBits + 1);
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 2, static_cast<unsigned long>(e + 1));
    return mpq_class(r);
}

mpq_class rootLowerBound(const ZPoly &p) {
    ZPoly reversed(p.rbegin(), p.rend());
    trim(reversed);
    mpq_class b = 1 / rootUpperBound(reversed);
    b.canonicalize();
    return b;
}

} // namespace stability::exact
