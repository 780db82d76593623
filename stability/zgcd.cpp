/*
 * Finds greatest common divisors of integer polynomials and uses them to split a polynomial by
 * root multiplicity. gcd makes its inputs primitive, tries a single integer gcd of their values at
 * a large point, and falls back on Euclid's remainder sequence when no candidate passes trial
 * division. The square-free functions feed it a polynomial and its derivative, then divide
 * exactly. The modular coprimality test stands apart and runs its own Euclid on machine integers.
 */
#include "stability/zpoly.h"

#include <algorithm>
#include <cstdint>

namespace stability::exact {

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
    // With M the smaller norm, xi = 2M + 29 lies beyond every root of that nonzero polynomial (at
    // most M + 1 in size), so its value cannot vanish.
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
            // Digits are taken from a range symmetric about zero so that negative coefficients
            // come back. For x^2 - 1 and x^2 - 3x + 2, xi = 31 and the values 960 and 870 have gcd
            // 30: digit 30 becomes -1, g becomes 31, the next digit is 1, giving x - 1.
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
            // A constant needs no trial division: g <= xi/2 here, while a nonconstant common
            // factor would have a value of at least xi - 1 - M, which is larger.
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
    // Each remainder has a lower degree than b, so the loop ends; a is then the last nonzero
    // remainder, already primitive, with only its sign to fix.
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
    // Since both degrees survived the reduction, a common factor over the integers would keep its
    // degree modulo the prime; a constant here rules one out.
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

std::vector<ZPoly> squareFreeFactors(const ZPoly &p) {
    std::vector<ZPoly> factors;
    if (degree(p) <= 0)
        return factors;
    ZPoly c = gcd(p, derivative(p));
    ZPoly w = divideExact(p, c);
    // In round i, w holds each root of multiplicity i or more once, and c the surplus copies. For
    // (x-1)^2(x-2), w starts as (x-1)(x-2) and c as x-1: the first factor is x-2, the second x-1.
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

} // namespace stability::exact
