/*
 * Exact arithmetic on polynomials in two variables, held as a list of integer polynomials in K
 * indexed by the power of the outer variable, with zero as the empty list. The operations rely on
 * a non-empty top coefficient, so results are trimmed after each cancellation. The gcd runs
 * Euclid's algorithm with pseudo-remainders, reduced to primitive parts between steps, while exact
 * division and content removal share one rational long division. The resultant eliminates the
 * outer variable through a determinant.
 */
#include "stability/bivariate.h"

#include "stability/elimination.h"

#include "platform/core/softassert.h"

#include <algorithm>

namespace stability::exact {

namespace {

void trimOuter(BPoly &p) {
    while (!p.empty() && p.back().empty())
        p.pop_back();
}

// The zero polynomial gets -1, below the degree of any constant, which is what ends the division
// loops.
int outerDegree(const BPoly &p) {
    return static_cast<int>(p.size()) - 1;
}

// a / b in Z[K] where b divides a exactly (over Q; the quotient then is integral here).
ZPoly quotient(const ZPoly &a, const ZPoly &b) {
    QPoly rest = toRational(a), q;
    const int db = degree(b);
    if (degree(a) >= db)
        q.assign(static_cast<std::size_t>(degree(a) - db + 1), 0);
    while (!rest.empty() && static_cast<int>(rest.size()) - 1 >= db) {
        const std::size_t shift = rest.size() - 1 - static_cast<std::size_t>(db);
        const mpq_class c = rest.back() / b.back();
        q[shift] = c;
        for (int j = 0; j <= db; ++j)
            rest[shift + static_cast<std::size_t>(j)] -= c * b[static_cast<std::size_t>(j)];
        // The leading term cancels exactly in rationals, so the degree falls on every pass; lower
        // terms may vanish with it.
        while (!rest.empty() && rest.back() == 0)
            rest.pop_back();
    }
    ZPoly r;
    for (const mpq_class &c : q) {
        ZELMAR_ASSERT(c.get_den() == 1, );
        r.push_back(c.get_num());
    }
    trim(r);
    return r;
}

} // namespace

BPoly primitivePart(BPoly p) {
    trimOuter(p);
    if (p.empty())
        return p;
    ZPoly content;
    for (const ZPoly &c : p)
        content = content.empty() ? primitive(c) : gcd(content, c);
    // Zero is the neutral start, since gcd(0, z) = |z|. For 4K x + 6 the content in K is 1 and
    // this becomes 2, leaving 2K x + 3.
    mpz_class integer = 0;
    for (ZPoly &c : p) {
        c = quotient(c, content);
        for (const mpz_class &z : c)
            mpz_gcd(integer.get_mpz_t(), integer.get_mpz_t(), z.get_mpz_t());
    }
    if (integer > 1)
        for (ZPoly &c : p)
            for (mpz_class &z : c)
                mpz_divexact(z.get_mpz_t(), z.get_mpz_t(), integer.get_mpz_t());
    return p;
}

BPoly gcd(BPoly a, BPoly b) {
    a = primitivePart(std::move(a));
    b = primitivePart(std::move(b));
    if (outerDegree(a) < outerDegree(b))
        std::swap(a, b);
    while (!b.empty()) {
        // Both operands are primitive, so a remainder free of the outer variable shares no factor
        // with the other.
        if (outerDegree(b) == 0)
            return {{1}};
        // Pseudo-remainder: lc(b) a - lc(a) x^k b until the degree is below b's.
        while (outerDegree(a) >= outerDegree(b)) {
            const std::size_t shift = a.size() - b.size();
            // Copies, because the loop below overwrites a's top coefficient. With a = x^2 - 1 and
            // b = K x + 1 the passes give -x - K, then 1 - K^2.
            const ZPoly la = a.back(), lb = b.back();
            for (ZPoly &c : a)
                c = multiply(c, lb);
            for (std::size_t j = 0; j < b.size(); ++j)
                a[shift + j] = subtract(a[shift + j], multiply(la, b[j]));
            trimOuter(a);
        }
        // Dropping the content keeps coefficients from growing and cannot change a primitive gcd.
        a = primitivePart(std::move(a));
        std::swap(a, b);
    }
    if (!a.empty() && a.back().back() < 0)
        for (ZPoly &c : a)
            for (mpz_class &z : c)
                z = -z;
    return a;
}

// Needs a nonzero, trimmed b that divides a.
BPoly divideExact(const BPoly &a, const BPoly &b) {
    BPoly rest = a, q;
    trimOuter(rest);
    if (outerDegree(rest) < outerDegree(b))
        return {};
    q.assign(rest.size() - b.size() + 1, {});
    while (outerDegree(rest) >= outerDegree(b)) {
        const std::size_t shift = rest.size() - b.size();
        const ZPoly c = quotient(rest.back(), b.back());
        q[shift] = c;
        for (std::size_t j = 0; j < b.size(); ++j)
            rest[shift + j] = subtract(rest[shift + j], multiply(c, b[j]));
        trimOuter(rest);
    }
    ZELMAR_ASSERT(rest.empty(), );
    return q;
}

BPoly derivative(const BPoly &p) {
    BPoly d;
    for (std::size_t k = 1; k < p.size(); ++k) {
        ZPoly c = p[k];
        for (mpz_class &z : c)
            z *= static_cast<unsigned long>(k);
        d.push_back(std::move(c));
    }
    trimOuter(d);
    return d;
}

ZPoly resultant(const BPoly &a, const BPoly &b) {
    const int da = outerDegree(a), db = outerDegree(b);
    const int size = da + db;
    std::vector<std::vector<ZPoly>> m(size, std::vector<ZPoly>(size));
    // Sylvester matrix, highest power first: db shifted rows of a, then da of b. For x^2 - K and x
    // - 1 the determinant is 1 - K, zero where they share the root 1.
    for (int row = 0; row < db; ++row)
        for (int k = 0; k <= da; ++k)
            m[row][row + da - k] = a[k];
    for (int row = 0; row < da; ++row)
        for (int k = 0; k <= db; ++k)
            m[db + row][row + db - k] = b[k];
    return determinant(m);
}

} // namespace stability::exact
