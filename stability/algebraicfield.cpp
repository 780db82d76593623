/*
 * Computes exactly in Q(α): a number is a rational polynomial in α, lowest power first, reduced by
 * a square-free modulus that has α as a root and need not be irreducible. When a zero test meets a
 * common factor, the modulus is replaced by the divisor that still holds α, so even questions such
 * as sign and gcd can change the field object, while elements made earlier stay valid. Polynomials
 * over the field build on that with division, gcd and Sturm chains. These in turn count the roots
 * of a polynomial in the right half-plane and on the imaginary axis, and find the axis
 * frequencies.
 */
#include "stability/algebraicfield.h"

#include "stability/elimination.h"

#include "platform/core/softassert.h"

#include <algorithm>
#include <map>
#include <utility>

namespace stability::exact {

namespace {

// Zero is the empty vector, and a nonzero polynomial ends in a nonzero coefficient. The code reads
// degrees from size() and divides by back(), so each operation that can cancel top terms has to
// end with this.
void trimRational(QPoly &p) {
    while (!p.empty() && p.back() == 0)
        p.pop_back();
}

ZPoly linearFor(const mpq_class &value) {
    return {mpz_class(-value.get_num()), value.get_den()};
}

mpq_class absolute(const mpq_class &q) {
    return q < 0 ? mpq_class(-q) : q;
}

} // namespace

// A rational α, or one with a linear polynomial, gets the modulus den * x - num and a point
// interval, which makes each element a plain rational. Otherwise the interval is narrowed until
// neither end is a root of the modulus; later bisections and splits keep that true.
AlgebraicField::AlgebraicField(const AlgebraicReal &alpha)
    : m_alpha(alpha) {
    if (alpha.isRational() || degree(alpha.poly) == 1) {
        mpq_class value = alpha.lo;
        if (!alpha.isRational()) {
            value = mpq_class(-alpha.poly[0], alpha.poly[1]);
            value.canonicalize();
        }
        setModulus(linearFor(value));
        return;
    }
    setModulus(primitive(alpha.poly));
    // The ends must not be roots: the sign tests below compare the signs there.
    if (exact::signAt(m_alpha.poly, m_alpha.lo) == 0 ||
        exact::signAt(m_alpha.poly, m_alpha.hi) == 0) {
        // The chain is built once and stays usable: the modulus changes in this loop only when the
        // midpoint is α itself, and the linear modulus then ends the loop.
        const Sturm sturm(m_alpha.poly);
        while (degree(m_alpha.poly) > 1 && (exact::signAt(m_alpha.poly, m_alpha.lo) == 0 ||
                                            exact::signAt(m_alpha.poly, m_alpha.hi) == 0)) {
            const mpq_class mid = (m_alpha.lo + m_alpha.hi) / 2;
            if (exact::signAt(m_alpha.poly, mid) == 0)
                setModulus(linearFor(mid));
            else if (sturm.countIn(m_alpha.lo, mid) > 0)
                m_alpha.hi = mid;
            else
                m_alpha.lo = mid;
        }
    }
}

// Keeps three things in step: the integer modulus with a positive leading coefficient, the
// interval, and the monic copy that reduce uses. A linear modulus fixes α, so the interval
// collapses: 2x - 3 gives lo = hi = 3/2 and the monic copy {-3/2, 1}. The argument must be
// nonempty and, once elements exist, must divide the old modulus and keep α as a root, or those
// elements would change value.
void AlgebraicField::setModulus(ZPoly modulus) {
    if (modulus.back() < 0)
        for (mpz_class &c : modulus)
            c = -c;
    m_alpha.poly = std::move(modulus);
    if (degree(m_alpha.poly) == 1) {
        mpq_class value(-m_alpha.poly[0], m_alpha.poly[1]);
        value.canonicalize();
        m_alpha.lo = m_alpha.hi = value;
    }
    m_monic.assign(m_alpha.poly.begin(), m_alpha.poly.end());
    const mpq_class lead = m_monic.back();
    for (mpq_class &c : m_monic)
        c /= lead;
}

// refine works on m_alpha alone and swaps in a linear polynomial when a midpoint hits α. The drop
// in degree reveals this, and setModulus then rebuilds the monic copy, which would otherwise
// belong to the old modulus.
void AlgebraicField::refineAlpha(long bits) {
    const int before = degree(m_alpha.poly);
    refine(m_alpha, bits);
    if (degree(m_alpha.poly) != before)
        setModulus(m_alpha.poly);
}

void AlgebraicField::bisect() {
    if (degree(m_alpha.poly) == 1)
        return;
    const mpq_class mid = (m_alpha.lo + m_alpha.hi) / 2;
    const int s = exact::signAt(m_alpha.poly, mid);
    if (s == 0)
        setModulus(linearFor(mid));
    else if (s == exact::signAt(m_alpha.poly, m_alpha.lo))
        m_alpha.lo = mid;
    else
        m_alpha.hi = mid;
}

// Cancels the top term by subtracting c * x^shift times the monic modulus; the top coefficient is
// popped, not computed. With x^2 - 2, the element x^3 + 1 = {1, 0, 0, 1} has shift 1 and c = 1, so
// a[1] becomes 2 and the result is {1, 2}, that is 1 + 2α.
AlgebraicField::Element AlgebraicField::reduce(Element a) const {
    trimRational(a);
    const int d = degree(m_alpha.poly);
    while (static_cast<int>(a.size()) > d) {
        const int shift = static_cast<int>(a.size()) - 1 - d;
        const mpq_class c = a.back();
        for (int j = 0; j < d; ++j)
            a[shift + j] -= c * m_monic[j];
        a.pop_back();
        trimRational(a);
    }
    return a;
}

AlgebraicField::Element AlgebraicField::at(const QPoly &p) const {
    return reduce(p);
}

// The degree cannot grow, so no reduction by the modulus is needed, only a trim where top terms
// cancel. inverse relies on this to subtract ordinary polynomials over Q.
AlgebraicField::Element AlgebraicField::add(const Element &a, const Element &b) const {
    Element r = a.size() >= b.size() ? a : b;
    const Element &s = a.size() >= b.size() ? b : a;
    for (std::size_t i = 0; i < s.size(); ++i)
        r[i] += s[i];
    trimRational(r);
    return r;
}

AlgebraicField::Element AlgebraicField::negate(Element a) const {
    for (mpq_class &c : a)
        c = -c;
    return a;
}

AlgebraicField::Element AlgebraicField::subtract(const Element &a, const Element &b) const {
    return add(a, negate(b));
}

AlgebraicField::Element AlgebraicField::multiply(const Element &a, const Element &b) const {
    // Two empty operands would otherwise make the unsigned size below wrap around.
    if (a.empty() || b.empty())
        return {};
    Element r(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0)
            continue;
        for (std::size_t j = 0; j < b.size(); ++j)
            r[i + j] += a[i] * b[j];
    }
    return reduce(std::move(r));
}

// A nonempty reduced element can still vanish at α, because the modulus may be reducible. Take
// (x^2 - 2)(x^2 - 3) with α = √2 in (1.4, 1.5): for x^2 - 2 the gcd changes sign across the
// interval, so the answer is true and the modulus becomes x^2 - 2. For x^2 - 3 the signs agree, so
// the gcd is divided out, leaving x^2 - 2 again, and the answer is false.
bool AlgebraicField::isZero(const Element &element) {
    const Element a = reduce(element);
    if (a.empty())
        return true;
    if (a.size() == 1 || degree(m_alpha.poly) == 1)
        return false;
    const ZPoly z = fromRational(a);
    if (coprimeModular(z, m_alpha.poly))
        return false;
    const ZPoly g = exact::gcd(z, m_alpha.poly);
    if (degree(g) <= 0)
        return false;
    // g divides the modulus, so it has at most α among the modulus's roots in the interval, and
    // the ends are not its roots.
    const bool holdsAlpha = exact::signAt(g, m_alpha.lo) != exact::signAt(g, m_alpha.hi);
    // Either way the modulus loses degree and keeps α. After a false answer it has no factor in
    // common with the element, since it is square-free.
    setModulus(holdsAlpha ? g : divideExact(m_alpha.poly, g));
    return holdsAlpha;
}

// Evaluates the element at a binary fraction near α and accepts the sign once the value exceeds
// the possible error. Ruling out zero first is what makes the loop end: the error shrinks with the
// interval while the value at α stays away from 0.
int AlgebraicField::sign(const Element &element) {
    if (isZero(element))
        return 0;
    for (long bits = 32;; bits *= 2) {
        // Reduced anew in each round, because refineAlpha may have found α to be rational; the
        // element is then a constant and returns here, before a zero width could be used.
        const Element a = reduce(element);
        if (a.size() == 1)
            return sgn(a[0]);
        // With c = M / 2^k at most 2^-k below the interval of width under 2^-k, |a(x) - a(c)|
        // <= 2^(1-k) L for x in it, L bounding |a'| there; all in integers scaled by 2^(k d).
        const ZPoly z = fromRational(a); // a positive multiple of a
        const int d = degree(z);
        const mpq_class width = m_alpha.hi - m_alpha.lo;
        // Bit lengths give a k with width < 2^-k: a width of 3/16 has lengths 5 and 2, so k = 2
        // and 3/16 < 1/4. A negative k would make the scale below a fraction, so the interval is
        // narrowed first.
        long k = static_cast<long>(mpz_sizeinbase(width.get_den_mpz_t(), 2)) -
                 static_cast<long>(mpz_sizeinbase(width.get_num_mpz_t(), 2)) - 1;
        if (k < 0) {
            refineAlpha(bits);
            continue;
        }
        mpz_class scale, m;
        mpz_ui_pow_ui(scale.get_mpz_t(), 2, static_cast<unsigned long>(k));
        m = m_alpha.lo.get_num() * scale;
        mpz_fdiv_q(m.get_mpz_t(), m.get_mpz_t(), m_alpha.lo.get_den_mpz_t());
        // Horner's rule without fractions, giving 2^(k d) z(m / 2^k). For z = x^2 - 2, k = 2 and m
        // = 5 the value goes 1, 5, 25 - 32 = -7, which is 16 * (25/16 - 2).
        mpz_class value = z[d], power = 1;
        for (int i = d - 1; i >= 0; --i) {
            power *= scale;
            value = value * m + z[i] * power;
        }
        // L <= sum i |z_i| R^(i-1) with R = 2^r >= max(|lo|, |hi|) + 1.
        const mpq_class reach = std::max(absolute(m_alpha.lo), absolute(m_alpha.hi)) + 1;
        // The extra 1 in reach covers c, which may lie below lo by up to 2^-k <= 1; the bit
        // lengths then give reach < 2^r.
        const long r = static_cast<long>(mpz_sizeinbase(reach.get_num_mpz_t(), 2)) -
                       static_cast<long>(mpz_sizeinbase(reach.get_den_mpz_t(), 2)) + 1;
        mpz_class lipschitz = 0;
        for (int i = d; i >= 1; --i) {
            mpz_class term = abs(z[i]) * i;
            mpz_mul_2exp(term.get_mpz_t(), term.get_mpz_t(),
                         static_cast<mp_bitcnt_t>(std::max(r, 0L) * (i - 1)));
            lipschitz += term;
        }
        // |value| > 2^(k d) 2^(1-k) L
        mpz_class threshold = lipschitz;
        mpz_mul_2exp(threshold.get_mpz_t(), threshold.get_mpz_t(),
                     static_cast<mp_bitcnt_t>(k * d + 1));
        // Both sides of the inequality are multiplied by 2^k, which keeps the factor 2^(1-k) out
        // of the integers.
        mpz_class lhs = abs(value);
        mpz_mul_2exp(lhs.get_mpz_t(), lhs.get_mpz_t(), static_cast<mp_bitcnt_t>(k));
        if (lhs > threshold)
            return sgn(value);
        refineAlpha(bits);
    }
}

// The element must be nonzero. With modulus x^2 - 2 and element x, the first division gives q = x
// and remainder -2, so s1 = -x, and dividing by -2 leaves x/2, which is √2/2.
AlgebraicField::Element AlgebraicField::inverse(const Element &element) {
    // isZero leaves a modulus coprime to a nonzero element.
    const bool zero = isZero(element);
    ZELMAR_ASSERT(!zero, return {});
    // Reduction and the copy of m_monic have to follow isZero, which may just have replaced the
    // modulus. Coprimality then guarantees that the remainders reach a nonzero constant rather
    // than skipping to zero.
    Element a = reduce(element);
    // Extended Euclid over Q: s * a = r (mod the modulus) down to a constant r.
    QPoly r0 = m_monic, r1 = a;
    QPoly s0, s1{1};
    while (r1.size() > 1) {
        QPoly q(r0.size() - r1.size() + 1);
        QPoly rem = r0;
        const mpq_class lead = r1.back();
        while (rem.size() >= r1.size()) {
            const std::size_t shift = rem.size() - r1.size();
            const mpq_class c = rem.back() / lead;
            q[shift] = c;
            for (std::size_t j = 0; j + 1 < r1.size(); ++j)
                rem[shift + j] -= c * r1[j];
            rem.pop_back();
            trimRational(rem);
        }
        // s2 = s0 - q s1
        QPoly qs(q.size() + s1.size() - 1);
        for (std::size_t i = 0; i < q.size(); ++i)
            for (std::size_t j = 0; j < s1.size(); ++j)
                qs[i + j] += q[i] * s1[j];
        QPoly s2 = subtract(s0, qs);
        r0 = std::move(r1);
        r1 = std::move(rem);
        s0 = std::move(s1);
        s1 = std::move(s2);
    }
    ZELMAR_ASSERT(r1.size() == 1, return {});
    for (mpq_class &c : s1)
        c /= r1[0];
    return reduce(std::move(s1));
}

// Coefficients are tested at α, not just for emptiness, so the last one left is invertible.
// Division needs that of its divisor, and the test may shrink the modulus.
void AlgebraicField::trim(Poly &p) {
    while (!p.empty() && isZero(p.back()))
        p.pop_back();
}

// b must be trimmed and nonempty. The inverse is computed once and holds even if trim shrinks the
// modulus on the way, since the new modulus divides the old one.
AlgebraicField::Poly AlgebraicField::remainder(Poly a, const Poly &b) {
    trim(a);
    const Element inv = inverse(b.back());
    while (a.size() >= b.size()) {
        const std::size_t shift = a.size() - b.size();
        const Element c = multiply(a.back(), inv);
        for (std::size_t j = 0; j + 1 < b.size(); ++j)
            a[shift + j] = subtract(a[shift + j], multiply(c, b[j]));
        a.pop_back();
        trim(a);
    }
    return a;
}

// For exact division only, as by a gcd; b must be trimmed and nonempty. Powers that are skipped
// keep their empty, hence zero, coefficient in q.
AlgebraicField::Poly AlgebraicField::quotient(Poly a, const Poly &b) {
    trim(a);
    if (a.size() < b.size())
        return {};
    const Element inv = inverse(b.back());
    Poly q(a.size() - b.size() + 1);
    while (a.size() >= b.size()) {
        const std::size_t shift = a.size() - b.size();
        const Element c = multiply(a.back(), inv);
        q[shift] = c;
        for (std::size_t j = 0; j + 1 < b.size(); ++j)
            a[shift + j] = subtract(a[shift + j], multiply(c, b[j]));
        a.pop_back();
        // The remainder is zero: no need to test the lower coefficients for exact zeros here.
        while (!a.empty() && a.size() >= b.size() && isZero(a.back()))
            a.pop_back();
    }
    return q;
}

// Euclid's algorithm, with the result made monic; it is empty only when both arguments are zero.
// Remainders come back trimmed, so each can serve as the next divisor.
AlgebraicField::Poly AlgebraicField::gcd(Poly a, Poly b) {
    trim(a);
    trim(b);
    if (a.size() < b.size())
        std::swap(a, b);
    while (!b.empty()) {
        Poly r = remainder(std::move(a), b);
        a = std::move(b);
        b = std::move(r);
    }
    if (a.empty())
        return a;
    const Element inv = inverse(a.back());
    for (Element &c : a)
        c = multiply(c, inv);
    return a;
}

AlgebraicField::Poly AlgebraicField::derivative(const Poly &p) const {
    Poly d;
    for (std::size_t k = 1; k < p.size(); ++k) {
        Element c = p[k];
        for (mpq_class &x : c)
            x *= static_cast<long>(k);
        d.push_back(std::move(c));
    }
    return d;
}

// Horner's rule in a rational x scales the coefficients of v directly, so no field multiplication
// or reduction is needed until the final sign.
int AlgebraicField::signAt(const Poly &p, const mpq_class &x) {
    Element v;
    for (std::size_t k = p.size(); k-- > 0;) {
        for (mpq_class &c : v)
            c *= x;
        v = add(v, p[k]);
    }
    return sign(v);
}

// p must be trimmed, as the leading coefficient decides. An even size means an odd degree, where
// the sign at minus infinity is the opposite one.
int AlgebraicField::signAtInfinity(const Poly &p, bool positive) {
    if (p.empty())
        return 0;
    const int s = sign(p.back());
    return (!positive && p.size() % 2 == 0) ? -s : s;
}

namespace {

using Poly = AlgebraicField::Poly;

Poly reflectField(AlgebraicField &field, Poly p) {
    for (std::size_t k = 1; k < p.size(); k += 2)
        p[k] = field.negate(p[k]);
    return p;
}

// Sturm's chain: each new member is the negated remainder of the two before it, and the last is
// their gcd up to a factor. second must be trimmed and nonzero, because it is divided by at once.
std::vector<Poly> chain(AlgebraicField &field, Poly first, Poly second) {
    std::vector<Poly> c{std::move(first), std::move(second)};
    while (true) {
        Poly r = field.remainder(c[c.size() - 2], c.back());
        if (r.empty())
            break;
        for (AlgebraicField::Element &e : r)
            e = field.negate(std::move(e));
        c.push_back(std::move(r));
    }
    return c;
}

int variationsAtInfinity(AlgebraicField &field, const std::vector<Poly> &c, bool positive) {
    std::vector<int> signs;
    for (const Poly &q : c)
        signs.push_back(field.signAtInfinity(q, positive));
    return signVariations(signs);
}

int variationsAt(AlgebraicField &field, const std::vector<Poly> &c, const mpq_class &x) {
    std::vector<int> signs;
    for (const Poly &q : c)
        signs.push_back(field.signAt(q, x));
    return signVariations(signs);
}

// The imaginary-axis part of d (ascending, d(0) != 0) as a polynomial in x = p^2, made
// square-free; empty when there is none.
Poly evenFactor(AlgebraicField &field, const Poly &d1) {
    // The gcd of d1(p) and d1(-p) collects the roots that come in pairs p, -p. As d1(0) is not 0
    // it is an even polynomial, so its even coefficients are enough: (p^2 + 1)(p + 2) gives p^2 +
    // 1, hence x + 1. Without such pairs the result is the constant 1.
    const Poly e = field.gcd(d1, reflectField(field, d1));
    Poly f;
    for (std::size_t k = 0; k < e.size(); k += 2)
        f.push_back(e[k]);
    field.trim(f);
    return f;
}

std::vector<Poly> squareFreeFactorsOver(AlgebraicField &field, const Poly &f) {
    // Yun's algorithm: b_i is the product of the factors of multiplicity i and more.
    std::vector<Poly> factors;
    // f must be nonzero. For (x + 1)^2 (x + 2): a0 = x + 1, b = x^2 + 3x + 2 and c = 3x + 5, so d
    // = c - b' = x + 2 is the factor of multiplicity 1. Next b = x + 1 and d = 0, so all of b has
    // multiplicity 2.
    const Poly df = field.derivative(f);
    const Poly a0 = field.gcd(f, df);
    Poly b = field.quotient(f, a0);
    Poly c = field.quotient(df, a0);
    while (b.size() > 1) {
        Poly d = c;
        const Poly db = field.derivative(b);
        d.resize(std::max(d.size(), db.size()));
        for (std::size_t k = 0; k < db.size(); ++k)
            d[k] = field.subtract(d[k], db[k]);
        field.trim(d);
        const Poly a = d.empty() ? b : field.gcd(b, d);
        factors.push_back(a);
        b = field.quotient(b, a);
        c = d.empty() ? Poly{} : field.quotient(d, a);
    }
    return factors;
}

} // namespace

// d must not be the zero polynomial, or the search for its lowest nonzero coefficient would run
// off the end. After the roots at 0 are removed, the rest splits into e, whose roots pair up as p,
// -p, and r, which has no such pair and so no root on the axis.
Counts fieldCounts(AlgebraicField &field, Poly d) {
    Counts c;
    field.trim(d);
    while (field.isZero(d[c.zero]))
        ++c.zero;
    const Poly d1(d.begin() + c.zero, d.end());
    const Poly e = field.gcd(d1, reflectField(field, d1));
    const Poly r = field.quotient(d1, e);
    const int m = static_cast<int>(r.size()) - 1;
    if (m > 0) {
        // As exactCounts: Ind (b0 w^(m-1) - b1 w^(m-3) + ...) / (a0 w^m - a1 w^(m-2) + ...) is
        // m - 2 * right.
        Poly den(m + 1), num(m);
        // Powers alternate between den and num, with signs going +, +, -, -. For m = 3 this gives
        // den = r3 w^3 - r1 w and num = r2 w^2 - r0. For r = p - 1 the chain is w, -1 and the
        // index is 0 - 1 = -1, so right grows by (1 + 1) / 2 = 1.
        for (int i = 0; i <= m; ++i) {
            const AlgebraicField::Element &coef = r[m - i];
            const int t = i / 2;
            AlgebraicField::Element signedCoef = (t % 2 == 0) ? coef : field.negate(coef);
            if (i % 2 == 0)
                den[m - i] = std::move(signedCoef);
            else
                num[m - i] = std::move(signedCoef);
        }
        field.trim(num);
        field.trim(den);
        int index = 0;
        if (!num.empty()) {
            const std::vector<Poly> ch = chain(field, den, num);
            index = variationsAtInfinity(field, ch, false) - variationsAtInfinity(field, ch, true);
        }
        c.right += (m - index) / 2;
    }
    Poly f;
    for (std::size_t k = 0; k < e.size(); k += 2)
        f.push_back(e[k]);
    field.trim(f);
    int negative = 0;
    const std::vector<Poly> factors = squareFreeFactorsOver(field, f);
    for (std::size_t i = 0; i < factors.size(); ++i) {
        if (factors[i].size() <= 1)
            continue;
        const std::vector<Poly> ch = chain(field, factors[i], field.derivative(factors[i]));
        // Counts the distinct roots x < 0, each of which is a pair ±iω; the weight i + 1 restores
        // the multiplicity.
        const int count = variationsAtInfinity(field, ch, false) - variationsAt(field, ch, 0);
        negative += static_cast<int>(i + 1) * count;
    }
    c.imaginary = c.zero + 2 * negative;
    // Each root x of f that is not negative real gives two opposite values of p, one of them in
    // the right half-plane. For (x + 1)(x - 4), negative is 1, and the one root added on the right
    // is p = 2.
    c.right += static_cast<int>(f.size()) - 1 - negative;
    return c;
}

// Returns the ω > 0 with xPoly(-ω^2) = 0, ascending. xPoly must be trimmed and square-free,
// because a double root would show no change of sign.
std::vector<AlgebraicReal> axisFrequencies(AlgebraicField &field, const Poly &xPoly,
                                           NormRoots *cache) {
    std::vector<AlgebraicReal> result;
    if (xPoly.size() <= 1)
        return result;
    std::vector<QPoly> coefficients;
    for (const AlgebraicField::Element &c : xPoly)
        coefficients.push_back(field.at(c));
    // The interval of α is not in the key: conjugates share the same candidates, and the sign
    // tests at the end pick those that belong to this α.
    const auto key = std::make_pair(field.alpha().poly, coefficients);
    NormRoots local;
    if (!cache)
        cache = &local;
    auto found = cache->roots.find(key);
    if (found == cache->roots.end()) {
        // Every root of xPoly over Q(α) is a root of its norm, the product over the conjugates of
        // α, so the ω > 0 with norm(-ω^2) = 0 are the candidates.
        const QPoly norm = normOver(field.alpha().poly, coefficients);
        const ZPoly n = squareFreePart(fromRational(norm));
        // m(w) = n(-w^2), so n = x + 2 becomes 2 - w^2 and yields the candidate √2.
        ZPoly m(2 * n.size() - 1, 0);
        for (std::size_t k = 0; k < n.size(); ++k)
            m[2 * k] = (k % 2 == 0) ? n[k] : mpz_class(-n[k]);
        std::vector<AlgebraicReal> positive;
        for (AlgebraicReal &w : stability::realRoots(m))
            if (stability::sign(w) > 0)
                positive.push_back(std::move(w));
        found = cache->roots.emplace(key, std::move(positive)).first;
    }
    // Once their intervals are apart, each holds one root of m (the negative ones mirror these),
    // and xPoly(-x^2), whose roots are among them and simple away from 0, has one there exactly
    // when it changes sign across the interval.
    std::vector<AlgebraicReal> &roots = found->second;
    // Comparing neighbours suffices because realRoots returns ascending order. The roots are
    // refined inside the cache, so a later call with the same key starts from the narrowed
    // intervals.
    for (long bits = 8;; bits *= 2) {
        bool apart = roots.empty() || roots.front().lo >= 0;
        for (std::size_t i = 0; i + 1 < roots.size(); ++i)
            apart = apart && roots[i].hi < roots[i + 1].lo;
        if (apart)
            break;
        for (AlgebraicReal &w : roots)
            refine(w, bits);
    }
    Poly squares(2 * xPoly.size() - 1);
    for (std::size_t k = 0; k < xPoly.size(); ++k)
        squares[2 * k] = (k % 2 == 0) ? xPoly[k] : field.negate(xPoly[k]);
    for (const AlgebraicReal &w : roots) {
        const bool root = w.isRational()
                              ? field.signAt(squares, w.lo) == 0
                              : field.signAt(squares, w.lo) != field.signAt(squares, w.hi);
        if (root)
            result.push_back(w);
    }
    return result;
}

std::vector<AlgebraicReal> fieldAxisFrequencies(AlgebraicField &field, const Poly &d,
                                                NormRoots *cache) {
    Poly d1 = d;
    field.trim(d1);
    std::size_t zero = 0;
    // Roots at 0 are dropped and not reported as frequencies; evenFactor needs a nonzero constant
    // term. A zero polynomial leaves d1 empty and ends in an empty result.
    while (zero < d1.size() && field.isZero(d1[zero]))
        ++zero;
    d1.erase(d1.begin(), d1.begin() + static_cast<long>(zero));
    Poly f = evenFactor(field, d1);
    if (f.size() <= 1)
        return {};
    // Dividing by the gcd with the derivative makes every root simple, as the sign test in
    // axisFrequencies requires.
    const Poly g = field.gcd(f, field.derivative(f));
    return axisFrequencies(field, field.quotient(f, g), cache);
}

} // namespace stability::exact
