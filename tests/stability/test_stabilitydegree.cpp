#include "stability/analysis.h"
#include "stability/stabilitydegree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace stability;
using Kind = OscillationIndex::Kind;

Analysis analyzed(const std::vector<long> &coefficients) {
    std::vector<mpq_class> c;
    for (long x : coefficients)
        c.emplace_back(x);
    return Analyze(Polynomial::fromCoefficients(c));
}

// -max Re over the shown roots: within their bounds of η.
void expectWithinRootBounds(const Analysis &a, const AlgebraicReal &eta) {
    mpq_class lower, upper;
    for (std::size_t i = 0; i < a.roots.size(); ++i) {
        const mpq_class re(a.roots[i].re), bound(a.roots[i].errorBound);
        if (i == 0 || -re - bound < lower)
            lower = -re - bound;
        if (i == 0 || -re + bound < upper)
            upper = -re + bound;
    }
    EXPECT_GE(compare(eta, lower), 0);
    EXPECT_LE(compare(eta, upper), 0);
}

TEST(StabilityDegree, known_roots_give_eta_exactly_and_mu) {
    const double sqrt3 = std::sqrt(3.0);
    const struct Row {
        const char *name;
        std::vector<long> coefficients;
        const char *eta; // algebraicText
        Kind kind;
        double mu;
    } rows[] = {
        {"(p+1)^3", {1, 3, 3, 1}, "1", Kind::Finite, 0},
        {"roots -1 ± 2j", {1, 2, 5}, "1", Kind::Finite, 2},
        {"(p+1)(p^2+p+1)", {1, 2, 2, 1}, "1/2", Kind::Finite, sqrt3},
        // A real root and a complex pair with the same real part.
        {"(p+1)(p^2+2p+5)", {1, 3, 7, 5}, "1", Kind::Finite, 2},
        // Two pairs whose half-sums coincide: -1 is a double root of the half-sum polynomial.
        {"(p^2+2p+2)(p^2+2p+5)", {1, 4, 11, 14, 10}, "1", Kind::Finite, 2},
        {"(p^2+2p+5)^2", {1, 4, 14, 20, 25}, "1", Kind::Finite, 2},
        {"roots -2 ± √2", {1, 4, 2}, "≈0.58578643763 (корень x^2 − 4x + 2)", Kind::Finite, 0},
        {"roots ±√2/2", {4, 0, -2}, "-√2/2", Kind::Undefined, 0},
        // η of a complex pair that is irrational: the pair of p^3 + p + 1 has Re = -r/2 for its
        // real root r, a root of 8x^3 + 2x - 1.
        {"p^3 + p + 1", {1, 0, 1, 1}, "≈-0.34116390191 (корень 8x^3 + 2x + 1)", Kind::Undefined, 0},
        {"roots ±1", {1, 0, -1}, "-1", Kind::Undefined, 0},
        {"(p+1)(p^2+1)", {1, 1, 1, 1}, "0", Kind::Infinite, 0},
        {"p(p+1)", {1, 1, 0}, "0", Kind::Finite, 0},
        {"(p^2+1)^2, unstable on the axis", {1, 0, 2, 0, 1}, "0", Kind::Infinite, 0},
        {"-(p+2)(p+3)", {-1, -5, -6}, "2", Kind::Finite, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Analysis a = analyzed(row.coefficients);
        ASSERT_TRUE(a.stabilityDegree.exact.has_value());
        EXPECT_EQ(algebraicText(*a.stabilityDegree.exact), row.eta);
        expectWithinRootBounds(a, *a.stabilityDegree.exact);
        EXPECT_EQ(a.oscillationIndex.kind, row.kind);
        if (row.kind == Kind::Finite) {
            EXPECT_NEAR(a.oscillationIndex.value, row.mu, 1e-14 * (1 + row.mu));
            EXPECT_LE(std::abs(a.oscillationIndex.value - row.mu),
                      a.oscillationIndex.errorBound + 1e-15 * row.mu);
        }
    }
}

TEST(StabilityDegree, half_sums_are_the_roots_of_their_polynomial) {
    // (x - 1)(x - 2)(x - 4) = x^3 - 7x^2 + 14x - 8: half-sums 3/2, 5/2, 3.
    const exact::ZPoly s = exact::halfSums({-8, 14, -7, 1});
    ASSERT_EQ(exact::degree(s), 3);
    for (const mpq_class &x : {mpq_class(3, 2), mpq_class(5, 2), mpq_class(3)})
        EXPECT_EQ(exact::signAt(s, x), 0) << x.get_str();
    // x^2 + 2x + 5: the pair -1 ± 2j sums to -2.
    const exact::ZPoly q = exact::halfSums({5, 2, 1});
    ASSERT_EQ(exact::degree(q), 1);
    EXPECT_EQ(exact::signAt(q, mpq_class(-1)), 0);
}

// Random polynomials of small degree: η exact and within the roots' bounds of -max Re, whichever
// root holds the maximum.
TEST(StabilityDegree, random_polynomials_agree_with_their_roots) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<long> digit(-30, 30);
    for (int trial = 0; trial < 120; ++trial) {
        const int n = 2 + trial % 9;
        std::vector<long> c{1 + std::abs(digit(rng))};
        for (int k = 0; k < n; ++k)
            c.push_back(trial % 2 == 0 ? std::abs(digit(rng)) : digit(rng));
        if (c.back() == 0)
            c.back() = 1;
        SCOPED_TRACE(trial);
        const Analysis a = analyzed(c);
        ASSERT_TRUE(a.stabilityDegree.exact.has_value());
        const AlgebraicReal &eta = *a.stabilityDegree.exact;
        expectWithinRootBounds(a, eta);
        EXPECT_EQ(sign(eta), a.stable ? 1 : (a.right > 0 ? -1 : 0));
    }
}

std::vector<mpq_class> tenDigits(int degree, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<long long> digits(1000000000LL, 9999999999LL);
    std::vector<mpq_class> c;
    for (int k = 0; k <= degree; ++k)
        c.emplace_back(std::to_string(digits(rng)));
    return c;
}

TEST(StabilityDegree, beyond_the_half_sums_a_complex_maximum_leaves_a_proven_enclosure) {
    const Analysis a = Analyze(Polynomial::fromCoefficients(tenDigits(40, 40)));
    const StabilityDegree &s = a.stabilityDegree;
    EXPECT_FALSE(s.exact.has_value());
    ASSERT_TRUE(s.lo && s.hi);
    EXPECT_LT(*s.lo, *s.hi);
    double top = -std::numeric_limits<double>::infinity();
    for (const Root &r : a.roots)
        top = std::max(top, r.re);
    EXPECT_LE(*s.lo, mpq_class(-top));
    EXPECT_GE(*s.hi, mpq_class(-top));
    EXPECT_LT(mpq_class(*s.hi - *s.lo), mpq_class(1e-10) * (1 + abs(*s.lo)));
}

// Descending coefficients of the product.
std::vector<mpq_class> times(const std::vector<mpq_class> &a, const std::vector<mpq_class> &b) {
    std::vector<mpq_class> out(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            out[i + j] += a[i] * b[j];
    return out;
}

TEST(StabilityDegree, a_real_maximum_is_exact_beyond_the_half_sums) {
    // f(p + 10) for a random f of degree 15 has every root near -10; times (p + 1/2) the maximum
    // is the real root -1/2, right of pairs too many for the half-sums.
    std::vector<mpq_class> shifted; // Horner's scheme in x + 10
    for (const mpq_class &c : tenDigits(15, 3)) {
        shifted = shifted.empty() ? std::vector<mpq_class>{0} : times(shifted, {1, 10});
        shifted.back() += c;
    }
    const Analysis a = Analyze(Polynomial::fromCoefficients(times(shifted, {2, 1})));
    ASSERT_TRUE(a.stabilityDegree.exact.has_value());
    EXPECT_EQ(algebraicText(*a.stabilityDegree.exact), "1/2");

    // (p + 1/2)(p^2 + 2p + 5)^19: the factors, not the degree, set the cost.
    std::vector<mpq_class> c{2, 1};
    for (int i = 0; i < 19; ++i)
        c = times(c, {1, 2, 5});
    const Analysis product = Analyze(Polynomial::fromCoefficients(c));
    ASSERT_TRUE(product.stabilityDegree.exact.has_value());
    EXPECT_EQ(algebraicText(*product.stabilityDegree.exact), "1/2");
    EXPECT_EQ(product.oscillationIndex.value, 2);
}

TEST(StabilityDegree, mu_is_large_but_finite_near_the_axis) {
    // (p + 10^-6)^2 + 1: roots -10^-6 ± j, μ = 10^6.
    const Analysis a = Analyze(Polynomial::fromCoefficients(
        {mpq_class(1), mpq_class(2, 1000000), mpq_class(1) + mpq_class(1, 1000000000000L)}));
    EXPECT_EQ(a.oscillationIndex.kind, Kind::Finite);
    EXPECT_NEAR(a.oscillationIndex.value, 1e6, 1e-4);
    ASSERT_TRUE(a.stabilityDegree.exact.has_value());
    EXPECT_EQ(algebraicText(*a.stabilityDegree.exact), "1/1000000");
}

} // namespace
