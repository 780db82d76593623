/*
 * Exact arithmetic on integer polynomials stored as coefficient vectors. The functions share no
 * state, only a convention: the last coefficient is nonzero, because degree is read from the
 * vector's length and the leading term from its back. Sums, products and divisions trim their
 * results to keep it. Division scales by positive constants to stay within integers, and primitive
 * then strips the common content, so signs survive but constant factors do not.
 */
#include "stability/zpoly.h"

#include "platform/core/softassert.h"

#include <algorithm>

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

// The least common multiple of the denominators makes each product an integer: 1/3 + x/2 has
// multiple 6 and becomes 2 + 3x.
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

ZPoly normalized(ZPoly p) {
    p = primitive(std::move(p));
    if (!p.empty() && p.back() < 0)
        for (mpz_class &c : p)
            c = -c;
    return p;
}

ZPoly primitive(ZPoly p) {
    trim(p);
    mpz_class g = 0;
    // The gcd starts at 0, which leaves the first coefficient's absolute value; once it reaches 1
    // nothing can be divided out, so the scan stops early.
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
    // Each of the at most da - db + 1 steps uses up one factor of the lead, so this power keeps
    // them all exact. For x^2 by -2x + 1 the scale is 4, the quotient -2x - 1 and the remainder 1.
    // Taking the absolute value keeps the remainder's sign that of the true one, 1/4.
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
    // The divisor must be nonzero. A zero p is divisible with an empty quotient; a nonzero p of
    // lower degree skips the division loop and fails the leftover check. On failure the quotient
    // is left untouched.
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

ZPoly divideExact(const ZPoly &a, const ZPoly &b) {
    ZPoly q, r;
    pseudoDivide(a, b, &q, &r);
    ZELMAR_ASSERT(r.empty(), );
    trim(q);
    // Removes the scale from pseudoDivide together with the quotient's own content, so 4x^2 - 4
    // over x - 1 gives x + 1, not 4x + 4. Unsuitable where the constant factor matters.
    return primitive(std::move(q));
}

ZPoly add(const ZPoly &a, const ZPoly &b) {
    ZPoly r(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        r[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i)
        r[i] += b[i];
    // Equal-degree inputs can cancel at the top, even down to the empty zero polynomial.
    trim(r);
    return r;
}

ZPoly subtract(const ZPoly &a, const ZPoly &b) {
    ZPoly r(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        r[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i)
        r[i] -= b[i];
    trim(r);
    return r;
}

ZPoly reflect(ZPoly p) {
    for (std::size_t k = 1; k < p.size(); k += 2)
        p[k] = -p[k];
    return p;
}

int lowestIndex(const ZPoly &p) {
    int k = 0;
    // Has no bounds check: the zero polynomial would run past the end.
    while (p[k] == 0)
        ++k;
    return k;
}

// Drops the k lowest coefficients unchecked, so it equals division by x^k only when they are zero;
// k must not exceed the size.
ZPoly shiftDown(const ZPoly &p, int k) {
    return ZPoly(p.begin() + k, p.end());
}

long bitCount(const ZPoly &p) {
    long bits = 0;
    // A zero coefficient counts as one digit, and signs are not counted.
    for (const mpz_class &c : p)
        bits += static_cast<long>(mpz_sizeinbase(c.get_mpz_t(), 2));
    return bits;
}

ZPoly evenPart(const ZPoly &p) {
    ZPoly r;
    // Signs alternate because (jω)^(2k) = (-1)^k ω^(2k). For 1 + 2p + 3p^2 + 4p^3 this gives 1 -
    // 3x, and oddPart gives 2 - 4x.
    for (std::size_t k = 0; 2 * k < p.size(); ++k)
        r.push_back(k % 2 == 0 ? p[2 * k] : mpz_class(-p[2 * k]));
    trim(r);
    return r;
}

ZPoly oddPart(const ZPoly &p) {
    ZPoly r;
    for (std::size_t k = 0; 2 * k + 1 < p.size(); ++k)
        r.push_back(k % 2 == 0 ? p[2 * k + 1] : mpz_class(-p[2 * k + 1]));
    trim(r);
    return r;
}

int signAt(const ZPoly &p, const mpq_class &x) {
    if (p.empty())
        return 0;
    // Homogenised Horner: sum c_k n^k d^(deg-k) has the sign of p(n/d) since d > 0.
    const mpz_class &n = x.get_num(), &d = x.get_den();
    // Works in integers alone, without reducing fractions. For x^2 - 2 at 3/2, acc goes 1, 3, then
    // 9 - 2·4 = 1, which is 4 times the true value 1/4 and so has its sign.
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
    // The leading term decides; at minus infinity an odd power turns its sign over.
    return (positive || degree(p) % 2 == 0) ? s : -s;
}

mpq_class valueAt(const ZPoly &p, const mpq_class &x) {
    mpq_class acc = 0;
    for (int k = degree(p); k >= 0; --k)
        acc = acc * x + p[k];
    return acc;
}

} // namespace stability::exact
