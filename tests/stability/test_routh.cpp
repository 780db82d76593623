#include "stability/routh.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace stability;

// The textbook's regular table in plain canonical rationals: row k, entry j is
// (c(k-1,0) c(k-2,j+1) - c(k-2,0) c(k-1,j+1)) / c(k-1,0), absent entries zero.
std::vector<std::vector<std::string>> plainTexts(const Polynomial &p) {
    const int n = p.degree();
    std::vector<std::vector<mpq_class>> rows(n + 1);
    for (int k = 0; k <= n; ++k)
        rows[k].assign((n - k) / 2 + 1, 0);
    for (int i = 0; i <= n; ++i)
        rows[i % 2][i / 2] = p.coefficients[i];
    auto at = [&](int k, std::size_t j) { return j < rows[k].size() ? rows[k][j] : mpq_class(0); };
    for (int k = 2; k <= n; ++k)
        for (std::size_t j = 0; j < rows[k].size(); ++j)
            rows[k][j] =
                (at(k - 1, 0) * at(k - 2, j + 1) - at(k - 2, 0) * at(k - 1, j + 1)) / at(k - 1, 0);
    std::vector<std::vector<std::string>> texts(n + 1);
    for (int k = 0; k <= n; ++k)
        for (const mpq_class &q : rows[k])
            texts[k].push_back(q.get_str());
    return texts;
}

mpz_class power(unsigned long base, unsigned long exponent) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), base, exponent);
    return r;
}

// Coefficients that all share a factor make the entries share factors with their denominators
// in every row: powers of two beyond a limb, small odd primes, and odd factors beyond an
// unsigned long (the 31-digit prime), alone and together; some with a fractional coefficient.
TEST(Routh, tablesWithSharedFactorsEqualThePlainRationalTable) {
    const mpz_class prime("1000000000000000000000000000057");
    const std::vector<mpz_class> factors{1,
                                         power(2, 70),
                                         3 * 3 * 5 * 7 * 11 * 13,
                                         prime,
                                         prime * power(2, 3) * 9,
                                         power(3, 40) * power(2, 64)};
    std::mt19937_64 rng(1729);
    for (std::size_t f = 0; f < factors.size(); ++f)
        for (int n : {40, 39, 7}) {
            std::vector<mpq_class> c;
            for (int k = 0; k <= n; ++k) {
                // Mostly the factor times a small multiplier, which keeps many entries alike.
                const mpz_class base(std::to_string(1 + rng() % (k % 3 == 0 ? 9999999999ULL : 12)));
                c.emplace_back(rng() % 4 == 0 ? base : base * factors[f]);
            }
            if (f % 2 == 1)
                c[2] /= 6;
            const Polynomial p = Polynomial::fromCoefficients(c);
            SCOPED_TRACE(testing::Message() << "factor " << factors[f].get_str() << ", n " << n);
            exact::IntegerTable table = exact::integerTable(p);
            ASSERT_TRUE(table.regular);
            EXPECT_EQ(exact::routh(p, table).rows, plainTexts(p));
        }
}

// Integers of 19k digits and next to them as entries, where the decimal digits come in chunks of
// 19 and the digit count GMP estimates may be one too many.
TEST(Routh, entriesAtChunkEdgesKeepTheirDigits) {
    std::vector<mpq_class> c;
    for (int k = 0; k <= 12; ++k) {
        const mpz_class ten = power(10, 19 * (1 + k % 4));
        c.emplace_back(k % 3 == 0 ? ten - 1 : k % 3 == 1 ? ten : ten + 1);
    }
    const Polynomial p = Polynomial::fromCoefficients(c);
    exact::IntegerTable table = exact::integerTable(p);
    ASSERT_TRUE(table.regular);
    EXPECT_EQ(exact::routh(p, table).rows, plainTexts(p));
}

} // namespace
