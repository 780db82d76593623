// The roots of the analysis against a reference computed here from the exact integer polynomial:
// Arb's own isolation of each square-free factor to 200 bits (60 digits), which shares neither
// the start, the axis split nor the rounding to doubles with the code under test.

#include "stability/counts.h"
#include "stability/polynomial.h"
#include "stability/roots.h"
#include "stability/zpoly.h"

#include <acb.h>
#include <arb_fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace stability;
using namespace stability::exact;

constexpr slong kReferenceBits = 200;

struct ReferenceRoot {
    acb_t z;
    int multiplicity;
};

class Reference {
public:
    explicit Reference(const ZPoly &d) {
        fmpz_poly_t p;
        fmpz_poly_init(p);
        for (std::size_t k = 0; k < d.size(); ++k)
            fmpz_poly_set_coeff_mpz(p, static_cast<slong>(k), d[k].get_mpz_t());
        fmpz_poly_factor_t f;
        fmpz_poly_factor_init(f);
        fmpz_poly_factor_squarefree(f, p);
        for (slong i = 0; i < f->num; ++i) {
            const slong m = fmpz_poly_degree(f->p + i);
            acb_ptr r = _acb_vec_init(m);
            arb_fmpz_poly_complex_roots(r, f->p + i, 0, kReferenceBits);
            for (slong j = 0; j < m; ++j) {
                m_roots.push_back({});
                acb_init(m_roots.back().z);
                acb_set(m_roots.back().z, r + j);
                m_roots.back().multiplicity = static_cast<int>(f->exp[i]);
            }
            _acb_vec_clear(r, m);
        }
        fmpz_poly_factor_clear(f);
        fmpz_poly_clear(p);
    }
    ~Reference() {
        for (ReferenceRoot &r : m_roots)
            acb_clear(r.z);
    }
    Reference(const Reference &) = delete;
    Reference &operator=(const Reference &) = delete;
    std::vector<ReferenceRoot> &roots() { return m_roots; }

private:
    std::vector<ReferenceRoot> m_roots;
};

// |a - z| <= bound, with z's own radius counted against it.
// Whether the disc of radius bound about (re, im) holds the reference root z; for bound 0 (a root
// shown exactly) whether z's ball holds the point, as no disc of radius 0 holds a ball.
bool within(double re, double im, const acb_t z, const arf_t bound) {
    acb_t d;
    acb_init(d);
    acb_set_d_d(d, re, im);
    if (arf_is_zero(bound)) {
        const bool ok = acb_contains(z, d);
        acb_clear(d);
        return ok;
    }
    acb_sub(d, d, z, 2 * kReferenceBits);
    arf_t distance;
    arf_init(distance);
    acb_get_abs_ubound_arf(distance, d, 64);
    const bool ok = arf_cmp(distance, bound) <= 0;
    arf_clear(distance);
    acb_clear(d);
    return ok;
}

bool beyondDoubles(const acb_t z) {
    arf_t a;
    arf_init(a);
    acb_get_abs_ubound_arf(a, z, 64);
    const bool tiny = arf_cmpabs_2exp_si(a, -1000) < 0;
    acb_get_abs_lbound_arf(a, z, 64);
    const bool huge = arf_cmpabs_2exp_si(a, 1024) >= 0;
    arf_clear(a);
    return tiny || huge;
}

// Counts by half-plane, real count, multiplicities, order, and each root within its bound and
// within 1e-12 relative of the reference; a root no double can show has a NaN component and an
// infinite bound.
void expectAgainstReference(const ZPoly &d) {
    const Counts c = exactCounts(d);
    const std::vector<Root> roots = allRoots(d, c.zero);
    Reference reference(d);
    const int n = degree(d);

    int total = 0, right = 0, on = 0, left = 0, real = 0, unshown = 0;
    for (const Root &r : roots) {
        total += r.multiplicity;
        if (std::isnan(r.re) || std::isnan(r.im)) {
            EXPECT_EQ(r.errorBound, INFINITY);
            unshown += r.multiplicity;
        }
        if (r.re > 0)
            right += r.multiplicity;
        else if (r.re == 0)
            on += r.multiplicity;
        else if (r.re < 0)
            left += r.multiplicity;
        if (r.im == 0)
            real += r.multiplicity;
    }
    EXPECT_EQ(total, n);
    if (unshown == 0) {
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(on, c.imaginary);
        EXPECT_EQ(left, n - c.right - c.imaginary);
        EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end(), [](const Root &x, const Root &y) {
            return x.re != y.re ? x.re < y.re : x.im < y.im;
        }));
    }
    int referenceReal = 0;
    for (ReferenceRoot &r : reference.roots())
        if (acb_is_real(r.z))
            referenceReal += r.multiplicity;
    if (unshown == 0) {
        EXPECT_EQ(real, referenceReal);
    }

    std::vector<bool> used(roots.size(), false);
    int unmatched = 0;
    arf_t bound, relative, scale;
    arf_init(bound);
    arf_init(relative);
    arf_init(scale);
    arf_set_d(scale, 1e-12);
    for (ReferenceRoot &z : reference.roots()) {
        acb_get_abs_lbound_arf(relative, z.z, 64);
        arf_mul(relative, relative, scale, 64, ARF_RND_DOWN);
        // Each reference root takes the entry of the smallest disc that holds it; roots closer
        // than the double spacing show as equal entries, each disc holding both (an exact entry
        // then takes its own root, the wider one the other).
        std::size_t best = roots.size();
        for (std::size_t i = 0; i < roots.size(); ++i) {
            const Root &r = roots[i];
            if (used[i] || std::isnan(r.re) || std::isnan(r.im))
                continue;
            arf_set_d(bound, r.errorBound);
            if (within(r.re, r.im, z.z, bound) &&
                (best == roots.size() || r.errorBound < roots[best].errorBound))
                best = i;
        }
        const bool matched = best < roots.size();
        if (matched) {
            const Root &r = roots[best];
            used[best] = true;
            EXPECT_EQ(r.multiplicity, z.multiplicity) << r.re << " " << r.im;
            EXPECT_TRUE(within(r.re, r.im, z.z, relative))
                << "(" << r.re << ", " << r.im << ") +- " << r.errorBound;
        }
        if (!matched) {
            ++unmatched;
            EXPECT_TRUE(beyondDoubles(z.z))
                << "a root missed: " << arb_get_str(acb_realref(z.z), 20, 0) << " + j "
                << arb_get_str(acb_imagref(z.z), 20, 0);
        }
    }
    int unshownEntries = 0;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (std::isnan(roots[i].re) || std::isnan(roots[i].im))
            ++unshownEntries;
        else
            EXPECT_TRUE(used[i]) << "no root in the disc of (" << roots[i].re << ", " << roots[i].im
                                 << ") +- " << roots[i].errorBound;
    }
    EXPECT_EQ(unmatched, unshownEntries);
    arf_clear(scale);
    arf_clear(relative);
    arf_clear(bound);
}

ZPoly exactPolynomial(const std::vector<std::string> &texts) {
    const Polynomial p = ParsePolynomial(texts);
    return fromRational(QPoly(p.coefficients.rbegin(), p.coefficients.rend()));
}

ZPoly power(const ZPoly &base, int n) {
    ZPoly r{1};
    for (int i = 0; i < n; ++i)
        r = multiply(r, base);
    return r;
}

std::vector<std::string> split(const std::string &text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

const char *const kDegree22 =
    "-97 -1565214791 4575 -92 2901 -66716 -28980091482 2882801065 944111429 16631548041 175 0 "
    "-1510357 -74390081 3105 -849679 -38 -66692 -69570987 95 5974 735926459162 828411658532";

TEST(Roots, Degree22ListsExactlyItsFourRealRoots) {
    const ZPoly d = exactPolynomial(split(kDegree22));
    expectAgainstReference(d);
    std::vector<double> real;
    for (const Root &r : allRoots(d, 0))
        if (r.im == 0)
            real.push_back(r.re);
    ASSERT_EQ(real.size(), 4u);
    const double expected[] = {-16136234.9587, -1.83953, -1.02962, 1.30679};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(real[i], expected[i], 1e-5 * std::abs(expected[i]));
}

TEST(Roots, TinyImaginaryPairIsExact) {
    const std::vector<Root> roots = allRoots(exactPolynomial({"1", "0", "1e-340"}), 0);
    ASSERT_EQ(roots.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(roots[i].re, 0);
        EXPECT_NEAR(roots[i].im, i == 0 ? -1e-170 : 1e-170, 1e-182);
        EXPECT_LE(roots[i].errorBound, 1e-182);
    }
}

TEST(Roots, RootBelowTheDoublesIsNaNNeverZero) {
    const ZPoly d = exactPolynomial({"1", "-1e-400"});
    EXPECT_EQ(exactCounts(d).right, 1);
    const std::vector<Root> roots = allRoots(d, 0);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_TRUE(std::isnan(roots[0].re));
    EXPECT_EQ(roots[0].im, 0);
    EXPECT_EQ(roots[0].errorBound, INFINITY);
}

TEST(Roots, RootBeyondTheDoublesIsNaNBesideAnOrdinaryOne) {
    const std::vector<Root> roots = allRoots(exactPolynomial({"1e-400", "1", "1"}), 0);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_TRUE(std::isnan(roots[0].re));
    EXPECT_EQ(roots[0].errorBound, INFINITY);
    EXPECT_EQ(roots[1].re, -1);
    EXPECT_LE(roots[1].errorBound, 1e-15);
}

TEST(Roots, RootsNearTheImaginaryAxisKeepTheirSide) {
    // p^2 -+ 2e-30 p + 1 + 1e-60: the pair e-30 +- j just right or left of the axis.
    for (const char *sign : {"2e-30", "-2e-30"}) {
        const std::string almostOne = "1." + std::string(59, '0') + "1";
        const std::vector<Root> roots = allRoots(exactPolynomial({"1", sign, almostOne}), 0);
        ASSERT_EQ(roots.size(), 2u);
        for (const Root &r : roots)
            EXPECT_EQ(r.re, sign[0] == '-' ? 1e-30 : -1e-30);
    }
}

struct Case {
    const char *name;
    ZPoly poly;
};

// x^n - 2 q^k (after Mignotte): where q is small, x^n is far smaller still, so that each root of q
// splits into k roots about (|x|^n / 2)^(1/k) / |q'| apart.
ZPoly mignotteLike(int n, const ZPoly &q, int k = 2) {
    ZPoly p = power(q, k);
    for (mpz_class &c : p)
        c *= -2;
    p.resize(std::max<std::size_t>(p.size(), n + 1), 0);
    p[n] += 1;
    return p;
}

mpz_class twoTo(int e) {
    mpz_class a;
    mpz_ui_pow_ui(a.get_mpz_t(), 2, static_cast<unsigned long>(e));
    return a;
}

// Close roots of every kind the refinement root by root meets: clusters of two, three and six,
// close complex pairs, close pairs on the imaginary axis and just off it, roots far beyond 1, two
// clusters at once.
std::vector<Case> clusterCases() {
    const mpz_class a = twoTo(20), b = twoTo(16), c = twoTo(40), d = twoTo(200);
    std::vector<Case> cases;
    cases.push_back({"x^40 - 2 (2^20 x - 1)^2", mignotteLike(40, {-1, a})});
    cases.push_back({"x^40 - 2 (2^16 x - 1)^3", mignotteLike(40, {-1, b}, 3)});
    cases.push_back({"x^10 - 2 (2^40 x - 1)^6", mignotteLike(10, {-1, c}, 6)});
    cases.push_back({"x^40 - 2 ((2^16 x - 1)^2 + 1)^2", mignotteLike(40, {2, -2 * b, b * b})});
    cases.push_back({"x^40 - 2 (2^32 x^2 + 1)^2", mignotteLike(40, {1, 0, b * b})});
    cases.push_back({"x^39 - 2 (2^32 x^2 + 1)^2", mignotteLike(39, {1, 0, b * b})});
    {
        ZPoly m = mignotteLike(40, {-1, a}); // 1 - 2 (2^20 - x)^2 x^38: roots near 2^20
        std::reverse(m.begin(), m.end());
        cases.push_back({"reversed x^40 - 2 (2^20 x - 1)^2", m});
    }
    // +-j exactly, +-j (1 + 2^-201) on the axis, and a pair within 2^-201 of +-j off it.
    cases.push_back({"(x^2 + 1) (2^200 x^2 + 2^200 + 1) (2^200 (x^2 + 1) + x)",
                     multiply(multiply({1, 0, 1}, {d + 1, 0, d}), {d, 1, d})});
    cases.push_back(
        {"two clusters", multiply(mignotteLike(20, {-1, b}), mignotteLike(20, {1, a}))});
    // Every root in one cluster about -1: a pair 1e-150 apart on the real line and off it, and
    // three roots 1e-100 apart (in place these needed precisions beyond a million bits).
    mpz_class e;
    mpz_ui_pow_ui(e.get_mpz_t(), 10, 300);
    cases.push_back({"p^2 + (2 + 1e-300) p + 1", {e, 2 * e + 1, e}});
    cases.push_back({"(p + 1)^2 + 1e-300", {e + 1, 2 * e, e}});
    cases.push_back({"(p + 1)^3 + 1e-300 p", {e, 3 * e + 1, 3 * e, e}});
    cases.push_back({"(p + 1) (p^2 + (2 + 1e-300) p + 1)", multiply({1, 1}, {e, 2 * e + 1, e})});
    return cases;
}

TEST(Roots, CloseRootsAgreeWithTheReference) {
    for (const Case &c : clusterCases()) {
        SCOPED_TRACE(c.name);
        expectAgainstReference(c.poly);
    }
}

std::vector<Case> hardCases() {
    std::vector<Case> cases;
    cases.push_back({"degree 22 of mixed sizes", exactPolynomial(split(kDegree22))});
    cases.push_back({"p^2 + 1e-340", exactPolynomial({"1", "0", "1e-340"})});
    cases.push_back({"p - 1e-400", exactPolynomial({"1", "-1e-400"})});
    cases.push_back({"tiny simple root", exactPolynomial({"1", "1", "4.9e-11"})});
    cases.push_back({"(p + 1)^40", power({1, 1}, 40)});
    {
        ZPoly m = power({-1, 10}, 2); // x^20 - 2 (10x - 1)^2: two roots within 1e-20 of 0.1
        for (mpz_class &c : m)
            c *= -2;
        m.resize(21, 0);
        m[20] = 1;
        cases.push_back({"Mignotte", m});
    }
    {
        ZPoly m(41, 0); // x^40 - 2 (10^5 x - 1)^2: two real roots about 10^-105 apart
        const mpz_class a("100000");
        m[0] = -2;
        m[1] = 4 * a;
        m[2] = -2 * a * a;
        m[40] = 1;
        cases.push_back({"Mignotte of degree 40", m});
    }
    cases.push_back({"(p^2 + 4)^2 (p - 3)^3 (p^2 + 2p + 5) p^2",
                     multiply(multiply(power({4, 0, 1}, 2), power({-3, 1}, 3)),
                              multiply({5, 2, 1}, {0, 0, 1}))});
    cases.push_back({"p^4 + 1 and p^2 - 2", multiply({1, 0, 0, 0, 1}, {-2, 0, 1})});
    {
        std::mt19937 rng(85);
        std::vector<std::string> texts;
        for (int k = 0; k <= 40; ++k)
            texts.push_back((rng() % 2 ? "-1e" : "1e") + std::to_string(int(rng() % 171) - 85));
        cases.push_back({"powers of ten over +-85 orders", exactPolynomial(texts)});
    }
    {
        std::mt19937 rng(60);
        ZPoly p;
        for (int k = 0; k <= 40; ++k) {
            std::string digits = std::to_string(1 + rng() % 9);
            while (digits.size() < 60)
                digits += char('0' + rng() % 10);
            p.emplace_back((rng() % 2 ? "-" : "") + digits);
        }
        cases.push_back({"41 coefficients of 60 digits", p});
    }
    return cases;
}

TEST(Roots, HardCasesAgreeWithTheReference) {
    for (const Case &c : hardCases()) {
        SCOPED_TRACE(c.name);
        expectAgainstReference(c.poly);
    }
}

// Dense integer polynomials whose coefficients differ widely in size, as the degree-22 one does.
TEST(Roots, SeededDensePolynomialsAgreeWithTheReference) {
    std::mt19937_64 rng(2024);
    for (int i = 0; i < 40; ++i) {
        const int n = 21 + static_cast<int>(rng() % 20);
        ZPoly p;
        for (int k = 0; k <= n; ++k) {
            const bool end = k == 0 || k == n;
            if (!end && rng() % 10 == 0) {
                p.emplace_back(0);
                continue;
            }
            std::string digits = std::to_string(1 + rng() % 9);
            for (int length = 1 + static_cast<int>(rng() % 12); --length > 0;)
                digits += char('0' + rng() % 10);
            p.emplace_back((rng() % 2 ? "-" : "") + digits);
        }
        SCOPED_TRACE("polynomial " + std::to_string(i) + " of degree " + std::to_string(n));
        expectAgainstReference(p);
    }
}

} // namespace
