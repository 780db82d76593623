/*
 * Checks the stability analysis of a polynomial in p: the Routh table, the Hurwitz minors, the
 * verdict and its Russian sentence, the Mikhailov curve and the roots with their error bounds.
 * Known cases go from coefficient texts, highest power first, through parsing and Analyze, and the
 * fields of the result are compared with worked answers. Larger and random inputs are compared
 * with slow, plain computations kept here, one for the Routh table and one for determinants. The
 * last part feeds in very large or very uneven coefficients and accepts either a consistent result
 * or, where a case permits it, a TooLargeError naming the bound.
 */
#include "stability/analysis.h"
#include "stability/routh.h"
#include "stability/zpoly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

using namespace stability;
using Kind = RouthSpecial::Kind;

// The texts run from the highest power down and may be integers, fractions such as "1/2" or powers
// of ten such as "1e20".
Analysis analyze(const std::vector<std::string> &texts) {
    return Analyze(ParsePolynomial(texts));
}

std::vector<std::string> minorTexts(const Analysis &a) {
    std::vector<std::string> out;
    for (const mpq_class &m : a.hurwitzMinors)
        out.push_back(ExactText(m));
    return out;
}

// The special cases of the textbooks; each expected count was checked against the known roots.
struct TextbookCase {
    const char *name;
    std::vector<std::string> coefficients;
    // A root at 0 counts as imaginary too: p(p + 1)^2 has imaginary 1 and zero 1. So right,
    // imaginary and left add up to the degree, and zero is a part of imaginary.
    struct {
        int right, imaginary, left, zero;
    } counts;
    // Pairs of a row index and its kind, in table order. Row 0 is the row of the highest power.
    std::vector<std::pair<int, Kind>> special;
    std::map<int, std::vector<std::string>> rows; // some rows of the table, exact texts
    // Whether the table alone gives the right root counts. When false, its counts are not compared
    // and its note must say that the exact method was used.
    bool decisive;
};

TEST(Routh, textbookSpecialCasesAreMarkedAndCountedRight) {
    // Trace of the first case: rows {1, 2, 3} and {1, 2} give (1·2 - 1·2)/1 = 0 in the next first
    // column, which is replaced by ε. Then (2ε - 3)/ε follows, negative for small positive ε, and
    // then 3. The signs + + + - + change twice, which means two right roots.
    const TextbookCase cases[] = {
        {"zero in the first column, degree 4: roots 0.41±1.29j and -0.91±0.90j",
         {"1", "1", "2", "2", "3"},
         {2, 0, 2, 0},
         {{2, Kind::Epsilon}},
         {{2, {"ε", "3"}}, {3, {"(2ε - 3)/ε"}}, {4, {"3"}}},
         true},
        {"zero in the first column, degree 5: roots 0.90±1.46j",
         {"1", "2", "2", "4", "11", "10"},
         {2, 0, 3, 0},
         {{2, Kind::Epsilon}},
         {{2, {"ε", "6"}}, {3, {"(4ε - 12)/ε", "10"}}, {4, {"(-5ε^2 + 12ε - 36)/(2ε - 6)"}}},
         true},
        {"row of zeros: (p + 2)(p^2 - 1)(p^2 + 25)",
         {"1", "2", "24", "48", "-25", "-50"},
         {1, 2, 2, 0},
         {{2, Kind::ZeroRow}},
         {{2, {"8", "96"}}, {3, {"24", "-50"}}, {4, {"338/3"}}},
         true},
        {"row of zeros twice: (p^2 + 1)^2",
         {"1", "0", "2", "0", "1"},
         {0, 4, 0, 0},
         {{1, Kind::ZeroRow}, {3, Kind::ZeroRow}},
         {{1, {"4", "4"}}, {3, {"2"}}},
         true},
        {"row of zeros: (p + 1)(p^2 + 1)",
         {"1", "1", "1", "1"},
         {0, 2, 1, 0},
         {{2, Kind::ZeroRow}},
         {{2, {"2"}}},
         true},
        {"row of zeros then epsilon: p^4 - 1",
         {"1", "0", "0", "0", "-1"},
         {1, 2, 1, 0},
         {{1, Kind::ZeroRow}, {2, Kind::Epsilon}},
         {{1, {"4", "0"}}, {2, {"ε", "-1"}}, {3, {"4/ε"}}},
         true},
        {"real pair only: p^2 - 1",
         {"1", "0", "-1"},
         {1, 0, 1, 0},
         {{1, Kind::ZeroRow}},
         {{1, {"2"}}},
         true},
        {"zero root: p (p + 1)^2",
         {"1", "2", "1", "0"},
         {0, 1, 2, 1},
         {{3, Kind::ZeroRow}},
         {{1, {"2", "0"}}, {2, {"1"}}, {3, {"1"}}},
         true},
        {"double zero root: p^2 (p + 1)",
         {"1", "1", "0", "0"},
         {0, 2, 1, 2},
         {{2, Kind::ZeroRow}, {3, Kind::ZeroRow}},
         {{2, {"2"}}, {3, {"2"}}},
         true},
        // (p^2 + 1)(p^3 - 3): the epsilon method finds no imaginary roots here.
        {"epsilon method misled by imaginary roots",
         {"1", "0", "1", "-3", "0", "-3"},
         {1, 2, 2, 0},
         {{1, Kind::Epsilon}},
         {{1, {"ε", "-3", "-3"}}, {2, {"(ε + 3)/ε", "3/ε"}}},
         false},
        {"regular: (p + 1)^5",
         {"1", "5", "10", "10", "5", "1"},
         {0, 0, 5, 0},
         {},
         {{2, {"8", "24/5"}}, {3, {"7", "1"}}, {4, {"128/35"}}},
         true},
    };
    for (const TextbookCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Analysis a = analyze(c.coefficients);
        EXPECT_EQ(a.right, c.counts.right);
        EXPECT_EQ(a.imaginary, c.counts.imaginary);
        EXPECT_EQ(a.left, c.counts.left);
        EXPECT_EQ(a.zeroRoots, c.counts.zero);
        // A fatal check, because the loop below indexes the actual list by the expected one's
        // length.
        ASSERT_EQ(a.routh.special.size(), c.special.size());
        for (std::size_t k = 0; k < c.special.size(); ++k) {
            EXPECT_EQ(a.routh.special[k].row, c.special[k].first);
            EXPECT_EQ(a.routh.special[k].kind, c.special[k].second);
        }
        for (const auto &[row, texts] : c.rows)
            EXPECT_EQ(a.routh.rows.at(row), texts) << "row " << row;
        EXPECT_EQ(a.routh.decisive, c.decisive);
        // The overall counts above must be right in either case. Those read from the table have to
        // agree with them just when it is decisive.
        if (c.decisive) {
            EXPECT_EQ(a.routh.right, c.counts.right);
            EXPECT_EQ(a.routh.imaginary, c.counts.imaginary);
            EXPECT_TRUE(a.routh.note.empty());
        } else {
            EXPECT_EQ(a.routh.note,
                      "Таблица Рауса здесь не решает задачу: число корней найдено точным методом.");
        }
    }
}

TEST(Routh, rowsHaveTheirPowersAndTheAuxiliaryPolynomialIsShown) {
    const Analysis a = analyze({"1", "2", "24", "48", "-25", "-50"});
    EXPECT_EQ(a.routh.powers, (std::vector<std::string>{"p^5", "p^4", "p^3", "p^2", "p^1", "p^0"}));
    EXPECT_EQ(a.routh.rows[0], (std::vector<std::string>{"1", "24", "-25"}));
    // Row p^4 holds 2, 48, -50, and the row below it vanishes. The derivative of this polynomial,
    // 8p^3 + 96p, supplies the 8 and 96 that replace the zeros.
    EXPECT_EQ(a.routh.special[0].auxiliary, "2p^4 + 48p^2 - 50");
    // The last row is the constant term -50, which makes the one sign change, for the root at 1.
    EXPECT_EQ(a.routh.firstColumnSigns, (std::vector<int>{1, 1, 1, 1, 1, -1}));
    EXPECT_EQ(a.routh.signChanges, 1);
    EXPECT_EQ(analyze({"1", "0", "2", "0", "1"}).routh.special[1].auxiliary, "p^2 + 1");
    EXPECT_EQ(analyze({"1", "2", "1", "0"}).routh.special[0].auxiliary, "p");
}

// The textbook's Routh table written plainly: every entry a fraction of two polynomials in ε
// (lowest power first) in lowest terms, computed by the rational recurrence, with the texts of
// results.h. The table under test comes from fraction-free integer rows and its own writer.
struct PlainRouth {
    using ZPoly = exact::ZPoly;
    // Zero is an empty numerator over 1, which is also the default value. The constructor
    // recognises zero entries by the empty numerator.
    struct Fraction {
        ZPoly num, den{1};
    };

    // Brings a fraction to one unique form, so that equal entries get equal texts: no common
    // factor in ε, no common integer, and a positive leading coefficient below. For example
    // 4ε/(-2ε^2) becomes -2/ε. The denominator must not be zero.
    static Fraction reduced(ZPoly num, ZPoly den) {
        if (num.empty())
            return {};
        const ZPoly g = exact::gcd(num, den);
        // A constant common factor is left to the integer step below. The division writes the
        // quotient over its own input, so these two calls do the reduction as well as check that
        // it is exact.
        if (exact::degree(g) > 0) {
            EXPECT_TRUE(exact::divides(g, num, &num));
            EXPECT_TRUE(exact::divides(g, den, &den));
        }
        // Starting from 0 works because gcd(0, x) is |x|. The result is the greatest integer
        // dividing the coefficients of both polynomials.
        mpz_class c = 0;
        for (const ZPoly *p : {&num, &den})
            for (const mpz_class &x : *p)
                mpz_gcd(c.get_mpz_t(), c.get_mpz_t(), x.get_mpz_t());
        // Dividing both polynomials by a negative number moves the sign into the numerator.
        if (den.back() < 0)
            c = -c;
        // mpz_divexact is valid only when the division leaves no remainder, which holds because c
        // divides each coefficient.
        for (ZPoly *p : {&num, &den})
            for (mpz_class &x : *p)
                mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), c.get_mpz_t());
        return {num, den};
    }
    static ZPoly minus(const ZPoly &a, const ZPoly &b) {
        ZPoly r = a;
        r.resize(std::max(a.size(), b.size()));
        for (std::size_t k = 0; k < b.size(); ++k)
            r[k] -= b[k];
        // Leading terms can cancel in the subtraction. Without trimming, a zero result would keep
        // zero coefficients and no longer be empty, so zero rows would go unnoticed.
        exact::trim(r);
        return r;
    }
    // (x y - z w) / x
    static Fraction cross(const Fraction &x, const Fraction &y, const Fraction &z,
                          const Fraction &w) {
        using exact::multiply;
        // Puts x·y - z·w over the common denominator. The division by x then comes last, as
        // multiplication by its denominator and division by its numerator, so x must not be zero.
        // With x = ε, y = 2, z = 1, w = 3 the result is (2ε - 3)/ε.
        const ZPoly num = minus(multiply(multiply(x.num, y.num), multiply(z.den, w.den)),
                                multiply(multiply(z.num, w.num), multiply(x.den, y.den)));
        const ZPoly den = multiply(multiply(x.den, y.den), multiply(z.den, w.den));
        return reduced(multiply(num, x.den), multiply(den, x.num));
    }
    // The sign for ε tending to 0 from above, where the lowest power present outweighs the rest:
    // 2ε - 3 gives -1 and 4ε gives 1. The zero polynomial gives 0.
    static int lowestSign(const ZPoly &p) {
        for (const mpz_class &c : p)
            if (c != 0)
                return sgn(c);
        return 0;
    }
    static int terms(const ZPoly &p) {
        return static_cast<int>(std::count_if(p.begin(), p.end(), [](auto &c) { return c != 0; }));
    }
    // Writes from the highest power down: {-36, 12, -5} becomes "-5ε^2 + 12ε - 36". A coefficient
    // of ±1 is written out only in the constant term. The zero polynomial would give an empty
    // text, so text() deals with zero before calling this.
    static std::string polyText(const ZPoly &p) {
        std::string out;
        for (int k = exact::degree(p); k >= 0; --k) {
            if (p[k] == 0)
                continue;
            // A leading minus sticks to its term, while later signs are set between spaces and act
            // as the separators.
            out += out.empty() ? (p[k] < 0 ? "-" : "") : (p[k] < 0 ? " - " : " + ");
            if (k == 0 || abs(p[k]) != 1)
                out += mpz_class(abs(p[k])).get_str();
            if (k >= 1)
                out += "ε";
            if (k >= 2)
                out += "^" + std::to_string(k);
        }
        return out;
    }
    static bool isConstant(const Fraction &f) {
        return exact::degree(f.num) <= 0 && exact::degree(f.den) == 0;
    }
    static std::string text(const Fraction &f) {
        // Zero has to be handled first: isConstant accepts an empty numerator, and the next branch
        // would then read num[0] of an empty vector.
        if (f.num.empty())
            return "0";
        // The two-argument constructor does not reduce the fraction. That is harmless here because
        // reduced() has already left it in lowest terms with a positive denominator.
        if (isConstant(f))
            return ExactText(mpq_class(f.num[0], f.den[0]));
        if (f.den == ZPoly{1})
            return polyText(f.num);
        const std::string num = terms(f.num) > 1 ? "(" + polyText(f.num) + ")" : polyText(f.num);
        // A denominator goes without brackets if it is a plain number or a pure power of ε, as in
        // 4/ε. One like 2ε is bracketed, so that the slash covers the whole of it.
        const bool bare = terms(f.den) == 1 && (exact::degree(f.den) == 0 || f.den.back() == 1);
        return num + "/" + (bare ? polyText(f.den) : "(" + polyText(f.den) + ")");
    }
    // Reads a row as a polynomial in p whose powers fall by two from top: {2, 48, -50} with top 4
    // gives "2p^4 + 48p^2 - 50". Zero entries are skipped.
    static std::string auxiliaryText(const std::vector<Fraction> &row, int top) {
        std::string out;
        for (std::size_t j = 0; j < row.size(); ++j) {
            if (row[j].num.empty())
                continue;
            const int power = top - 2 * static_cast<int>(j);
            const std::string p = power == 0 ? "" : power == 1 ? "p" : "p^" + std::to_string(power);
            bool negative = false;
            std::string factor;
            if (isConstant(row[j])) {
                const mpq_class q(row[j].num[0], row[j].den[0]);
                negative = q < 0;
                // A coefficient of ±1 is dropped in front of a power of p but kept as the constant
                // term. A fraction is set off from p by a space, so that p does not read as part
                // of its denominator.
                if (power == 0 || abs(q) != 1)
                    factor = ExactText(abs(q)) + (power > 0 && q.get_den() != 1 ? " " : "");
            } else {
                // An entry containing ε keeps its sign inside the brackets, so it is joined to the
                // text with a plus.
                factor = "(" + text(row[j]) + ")";
            }
            out += out.empty() ? (negative ? "-" : "") : (negative ? " - " : " + ");
            out += factor + p;
        }
        return out;
    }

    // Builds the table from top to bottom, since each row needs the two above it with their
    // replacements already made. The leading coefficient must not be zero, because the first
    // computed row divides by one derived from it or by the row 1 entry. The texts and counts are
    // made after the last row is settled.
    explicit PlainRouth(const Polynomial &p) {
        const int n = p.degree();
        std::vector<std::vector<Fraction>> rows(n + 1);
        // Row k stands for power n - k and holds each second coefficient from there down: for
        // degree 5 the lengths are 3, 3, 2, 2, 1, 1.
        for (int k = 0; k <= n; ++k)
            rows[k].resize((n - k) / 2 + 1);
        for (int i = 0; i <= n; ++i) {
            const mpq_class &c = p.coefficients[i];
            // Coefficients alternate between the first two rows: 1, 2, 24, 48, -25, -50 fills them
            // with {1, 24, -25} and {2, 48, -50}.
            rows[i % 2][i / 2] = reduced(c == 0 ? ZPoly{} : ZPoly{c.get_num()}, {c.get_den()});
        }
        // Entries past the end of a row count as zero, as the recurrence expects where the upper
        // rows are too short.
        auto at = [&](int k, std::size_t j) {
            return j < rows[k].size() ? rows[k][j] : Fraction{};
        };
        int firstZeroRow = -1;
        for (int k = 1; k <= n; ++k) {
            // Row 1 comes straight from the coefficients, so the recurrence starts at row 2. Row 1
            // still passes through the checks below, because it can vanish or begin with zero, as
            // it does for p^4 - 1.
            for (std::size_t j = 0; k >= 2 && j < rows[k].size(); ++j)
                rows[k][j] =
                    cross(rows[k - 1][0], at(k - 2, j + 1), rows[k - 2][0], at(k - 1, j + 1));
            // Must come before the check of the first entry, or a row of zeros would be taken for
            // a single zero and get an ε.
            if (std::all_of(rows[k].begin(), rows[k].end(),
                            [](const Fraction &f) { return f.num.empty(); })) {
                const int top = n - k + 1;
                table.special.push_back(
                    {k, RouthSpecial::Kind::ZeroRow, auxiliaryText(rows[k - 1], top)});
                // Differentiates the auxiliary polynomial term by term, each entry times its
                // power: with top 4, 2 becomes 8 and 48 becomes 96. A constant term has no place
                // in this shorter row, so the factor is at least 1.
                for (std::size_t j = 0; j < rows[k].size(); ++j) {
                    const int factor = top - 2 * static_cast<int>(j);
                    rows[k][j] =
                        reduced(exact::multiply(rows[k - 1][j].num, {factor}), rows[k - 1][j].den);
                }
                // The first zero row matters for the count below, since its auxiliary polynomial
                // contains the later ones.
                if (firstZeroRow < 0)
                    firstZeroRow = k;
            }
            // A row just filled from a derivative cannot get here: its first entry is a positive
            // multiple of the nonzero entry above it. So a row is marked either as a zero row or
            // as ε, not both.
            if (rows[k][0].num.empty()) {
                rows[k][0] = {ZPoly{0, 1}, {1}};
                table.special.push_back({k, RouthSpecial::Kind::Epsilon, {}});
            }
        }
        for (const std::vector<Fraction> &row : rows) {
            std::vector<std::string> texts;
            for (const Fraction &f : row)
                texts.push_back(text(f));
            table.rows.push_back(texts);
            table.firstColumnSigns.push_back(lowestSign(row[0].num) * lowestSign(row[0].den));
        }
        // Counts sign changes down the first column, beginning with the step from row `from` to
        // the one below it.
        auto changes = [&](int from) {
            int count = 0;
            for (int k = from + 1; k <= n; ++k)
                count += table.firstColumnSigns[k] != table.firstColumnSigns[k - 1];
            return count;
        };
        table.right = changes(0);
        // The auxiliary polynomial above the first zero row has degree n - firstZeroRow + 1 and
        // roots symmetric about 0, so it has as many left roots as right ones. Taking both off
        // leaves the imaginary ones. For (p + 2)(p^2 - 1)(p^2 + 25) the degree is 4 with one
        // change, hence 4 - 2·1 = 2.
        table.imaginary =
            firstZeroRow < 0 ? 0 : (n - firstZeroRow + 1) - 2 * changes(firstZeroRow - 1);
    }
    // Only the fields filled in above can be compared. The note and the decisive flag keep their
    // defaults here.
    RouthTable table;
};

void expectSameTable(const Polynomial &p) {
    const RouthTable expected = PlainRouth(p).table, actual = exact::routh(p);
    // Stops this function if the rows differ, but not the test that called it, so a calling loop
    // has to look for the failure itself.
    ASSERT_EQ(actual.rows, expected.rows);
    EXPECT_EQ(actual.firstColumnSigns, expected.firstColumnSigns);
    ASSERT_EQ(actual.special.size(), expected.special.size());
    for (std::size_t s = 0; s < expected.special.size(); ++s) {
        EXPECT_EQ(actual.special[s].row, expected.special[s].row);
        EXPECT_EQ(actual.special[s].kind, expected.special[s].kind);
        EXPECT_EQ(actual.special[s].auxiliary, expected.special[s].auxiliary);
    }
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.imaginary, expected.imaginary);
}

// Small coefficients with many zeros make ε rows, zero rows and both; some are fractions.
TEST(Routh, randomTablesEqualThePlainRationalTable) {
    std::mt19937 rng(2024);
    int special = 0;
    for (int i = 0; i < 3000; ++i) {
        const int n = 1 + static_cast<int>(rng() % 9);
        // Three mixes in turn: coefficients from -1 to 1 and from -3 to 3, where cancellation is
        // frequent, and up to ±1000 for more ordinary tables.
        const int range = i % 3 == 0 ? 1 : i % 3 == 1 ? 3 : 1000;
        std::vector<mpq_class> c;
        for (int k = 0; k <= n; ++k) {
            mpq_class x(static_cast<long>(rng() % (2 * range + 1)) - range,
                        rng() % 6 == 0 ? 1 + rng() % 9 : 1);
            // GMP expects fractions in lowest terms, and the constructor does not reduce something
            // like 4/6.
            x.canonicalize();
            c.push_back(rng() % 3 == 0 ? mpq_class(0) : x);
        }
        // The table is called directly here, without the step in Analyze that turns a negative
        // lead around. A zero lead would not give the intended degree, so a lead that is not
        // positive is replaced by 1, 2 or 3.
        if (c[0] <= 0)
            c[0] = 1 + static_cast<long>(rng() % 3);
        const Polynomial p = Polynomial::fromCoefficients(c);
        SCOPED_TRACE(PolynomialText(p));
        // Adds one for each table that is not regular, so the check after the loop can tell
        // whether the special rows came up often enough.
        special += !exact::integerTable(p).regular;
        expectSameTable(p);
        // A mismatch in the row texts ends the run at the first bad polynomial instead of
        // repeating the failure for thousands more.
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(special, 1000); // the special rows were exercised
}

// Entries of hundreds of digits, some of them next to powers of ten, where the digits come in
// chunks of 19.
TEST(Routh, largeRegularTablesEqualThePlainRationalTable) {
    std::mt19937_64 rng(40);
    // Values on either side of 10^19 and of 2^64, plus a long run of nines: places where splitting
    // a number into decimal or machine-word pieces is easiest to get wrong.
    const std::vector<std::string> edges{"9999999999999999999",  "10000000000000000000",
                                         "10000000000000000001", "18446744073709551615",
                                         "18446744073709551616", "99999999999999999999999999999"};
    for (int i = 0; i < 6; ++i) {
        std::vector<mpq_class> c;
        // Every fifth coefficient is an edge value. Both its position and the choice of value
        // shift with i, so the trials put them in different places. The others are random with up
        // to ten digits.
        for (int k = 0; k <= 40; ++k)
            c.emplace_back(k % 5 == i % 5 ? mpz_class(edges[(k + i) % edges.size()])
                                          : mpz_class(std::to_string(1 + rng() % 9999999999ULL)));
        // The last two trials also contain a fraction, so the polynomial must be cleared of
        // denominators on the way to integer rows.
        if (i >= 4)
            c[3] = mpq_class(7, 3);
        const Polynomial p = Polynomial::fromCoefficients(c);
        SCOPED_TRACE(PolynomialText(p));
        // Ensures that these inputs go through the regular table, without ε or zero rows.
        ASSERT_TRUE(exact::integerTable(p).regular);
        expectSameTable(p);
    }
}

// The last minor is the one before it times the constant term, which gives a quick check of the
// lists below: -144·10 = -1440.
TEST(Hurwitz, minorsAreExactAndMatchTheCalculators) {
    // The calculators' own examples: a1*a2-a0*a3 = 8 for (p+1)^3, R1 = -12 and R2 = 2 for
    // 5p^4+4p^3+3p^2+2p+1, R = 1024 for (p+1)^5.
    EXPECT_EQ(minorTexts(analyze({"1", "3", "3", "1"})), (std::vector<std::string>{"3", "8", "8"}));
    EXPECT_EQ(minorTexts(analyze({"5", "4", "3", "2", "1"})),
              (std::vector<std::string>{"4", "2", "-12", "-12"}));
    EXPECT_EQ(minorTexts(analyze({"1", "5", "10", "10", "5", "1"})),
              (std::vector<std::string>{"5", "40", "280", "1024", "1024"}));
    // A zero leading minor on the way: the later ones are still exact.
    EXPECT_EQ(minorTexts(analyze({"1", "2", "2", "4", "11", "10"})),
              (std::vector<std::string>{"2", "0", "-24", "-144", "-1440"}));
    EXPECT_EQ(minorTexts(analyze({"1/2", "1/3", "1"})), (std::vector<std::string>{"1/3", "1/3"}));

    const Analysis a = analyze({"1", "2", "3", "4", "5"});
    // With a0 the leading coefficient, entry (i, j) is the coefficient of index 2j - i + 1, and 0
    // where there is none. So the first row is a1, a3 and the second a0, a2, a4, and the pair then
    // repeats one column further right.
    const std::vector<std::vector<int>> matrix{
        {2, 4, 0, 0}, {1, 3, 5, 0}, {0, 2, 4, 0}, {0, 1, 3, 5}};
    ASSERT_EQ(a.hurwitzMatrix.size(), 4u);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(a.hurwitzMatrix[i][j], matrix[i][j]) << i << "," << j;
}

// Determinant by rational elimination with row pivoting: slow and plain, for comparison.
mpq_class referenceDeterminant(std::vector<std::vector<mpq_class>> m) {
    const std::size_t n = m.size();
    mpq_class det = 1;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        // Any nonzero pivot will do, because exact fractions have no rounding error to keep small.
        // If the rest of the column is zero, so is the determinant.
        while (pivot < n && m[pivot][k] == 0)
            ++pivot;
        if (pivot == n)
            return 0;
        // Exchanging two rows changes the sign of a determinant.
        if (pivot != k) {
            std::swap(m[pivot], m[k]);
            det = -det;
        }
        det *= m[k][k];
        for (std::size_t i = k + 1; i < n; ++i) {
            const mpq_class f = m[i][k] / m[k][k];
            for (std::size_t j = k; j < n; ++j)
                m[i][j] -= f * m[k][j];
        }
    }
    return det;
}

TEST(Hurwitz, minorsPastZeroMinorsEqualTheBlockDeterminants) {
    // Zero minors are the hard part: a method that divides by the previous minor breaks down
    // there, so the later ones have to be reached another way.
    const std::vector<std::vector<std::string>> cases{
        std::vector<std::string>(21, "1"),                          // every other minor zero
        {"1e20", "3", "3", "3", "3", "3", "3", "3", "3", "3", "3"}, // blocks of several rows
        {"1", "0", "0", "0", "0", "0", "0", "0", "1"},              // nearly all zero
        {"1", "0", "2", "0", "1", "3", "0", "-2", "5", "0", "1/2"},
        {"2", "0", "0", "1", "0", "0", "-1", "4", "0", "7", "0", "0", "3"},
    };
    for (const auto &coefficients : cases) {
        const Analysis a = analyze(coefficients);
        SCOPED_TRACE(PolynomialText(ParsePolynomial(coefficients)));
        for (int order = 1; order <= a.degree; ++order) {
            std::vector<std::vector<mpq_class>> block(order);
            // Copies the top left block of the given order. Its determinant is by definition the
            // minor of that order, so the matrix and the minors are checked against each other.
            for (int i = 0; i < order; ++i)
                block[i].assign(a.hurwitzMatrix[i].begin(), a.hurwitzMatrix[i].begin() + order);
            EXPECT_EQ(a.hurwitzMinors[order - 1], referenceDeterminant(block)) << "order " << order;
        }
    }
}

TEST(Verdict, reasonsAreRussianSentences) {
    // A root in the right half-plane makes the verdict Unstable. Without one, simple roots on the
    // imaginary axis give Boundary, while a repeated one there gives Unstable again. The sentences
    // also have to choose the Russian noun form that fits each number.
    const struct {
        std::vector<std::string> coefficients;
        Verdict verdict;
        const char *reason;
    } cases[] = {
        {{"1", "3", "3", "1"},
         Verdict::Stable,
         "Все корни в левой полуплоскости: система устойчива."},
        {{"1", "1", "2", "2", "3"},
         Verdict::Unstable,
         "2 корня в правой полуплоскости: система неустойчива."},
        {{"2", "-4"}, Verdict::Unstable, "1 корень в правой полуплоскости: система неустойчива."},
        {{"1", "0", "-5", "0", "4"},
         Verdict::Unstable, // roots ±1, ±2
         "2 корня в правой полуплоскости: система неустойчива."},
        {{"1", "2", "24", "48", "-25", "-50"},
         Verdict::Unstable,
         "1 корень в правой полуплоскости и 2 на мнимой оси: система неустойчива."},
        {{"1", "1", "1", "1"},
         Verdict::Boundary,
         "На мнимой оси 2 корня, в правой полуплоскости нет: система на границе устойчивости."},
        {{"1", "2", "1", "0"},
         Verdict::Boundary,
         "На мнимой оси 1 корень (нулевой), в правой полуплоскости нет: система на границе "
         "устойчивости."},
        {{"1", "1", "0", "0"}, // p^2 (p + 1): the free motion grows like t
         Verdict::Unstable,
         "На мнимой оси 2 корня (все нулевые), среди них кратные (0 кратности 2): система "
         "неустойчива."},
        {{"1", "0", "2", "0", "1"}, // (p^2 + 1)^2: like t sin t
         Verdict::Unstable,
         "На мнимой оси 4 корня, среди них кратные (±1j кратности 2): система неустойчива."},
        {{"1", "-1", "4", "-4", "4", "-4"}, // (p^2 + 2)^2 (p - 1)
         Verdict::Unstable,
         "1 корень в правой полуплоскости и 4 на мнимой оси, среди них кратные (≈±1.41421j "
         "кратности 2): система неустойчива."},
        {{"1", "0", "9", "0", "24", "0", "16", "0", "0"}, // p^2 (p^2 + 1)(p^2 + 4)^2
         Verdict::Unstable,
         "На мнимой оси 8 корней (из них 2 нулевых), среди них кратные (0 кратности 2, ±2j "
         "кратности 2): система неустойчива."},
        {{"1", "0", "5", "0", "4"}, // (p^2 + 1)(p^2 + 4): simple roots stay on the boundary
         Verdict::Boundary,
         "На мнимой оси 4 корня, в правой полуплоскости нет: система на границе устойчивости."},
        {{"1", "1", "1", "1", "0"},
         Verdict::Boundary,
         "На мнимой оси 3 корня (из них 1 нулевой), в правой полуплоскости нет: система на "
         "границе устойчивости."},
    };
    for (const auto &c : cases) {
        const Analysis a = analyze(c.coefficients);
        EXPECT_EQ(a.verdict, c.verdict) << c.reason;
        EXPECT_EQ(a.stable, c.verdict == Verdict::Stable) << c.reason;
        EXPECT_EQ(a.reason, c.reason);
    }
    // 21 zero roots and (p + 1): the counted words agree with the number.
    std::vector<std::string> manyZeros{"1", "1"};
    // 23 coefficients starting 1, 1 are p^22 + p^21 = p^21(p + 1). In Russian 21 takes the
    // singular noun, which a rule that looks only for the number 1 would miss.
    manyZeros.resize(23, "0");
    EXPECT_EQ(analyze(manyZeros).reason,
              "На мнимой оси 21 корень (все нулевые), среди них кратные (0 кратности 21): система "
              "неустойчива.");
    // Five and more take the genitive plural: (p - 1)^5.
    EXPECT_EQ(analyze({"1", "-5", "10", "-10", "5", "-1"}).reason,
              "5 корней в правой полуплоскости: система неустойчива.");
}

// -(p + 1)^3: the Hurwitz and Routh conditions are those of -D, with the same roots.
TEST(Verdict, aNegativeLeadingCoefficientIsAnalysedAsMinusD) {
    const Analysis a = analyze({"-1", "-3", "-3", "-1"});
    EXPECT_TRUE(a.negated);
    EXPECT_EQ(a.leadNote,
              "Старший коэффициент отрицателен: анализируется −D(p) с теми же корнями.");
    EXPECT_EQ(minorTexts(a), (std::vector<std::string>{"3", "8", "8"}));
    // The second row holds the coefficients of -D, 1 and 3, not those typed in.
    EXPECT_EQ(a.hurwitzMatrix[1], (std::vector<mpq_class>{1, 3, 0}));
    EXPECT_EQ(a.routh.rows,
              (std::vector<std::vector<std::string>>{{"1", "3"}, {"3", "1"}, {"8/3"}, {"1"}}));
    EXPECT_EQ(a.routh.firstColumnSigns, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(a.verdict, Verdict::Stable);
    EXPECT_EQ(a.reason, "Все корни в левой полуплоскости: система устойчива.");

    const Analysis b = analyze({"1", "3", "3", "1"});
    EXPECT_FALSE(b.negated);
    EXPECT_TRUE(b.leadNote.empty());
    // A negative lead with an ε row: -(p^4 + p^3 + 2p^2 + 2p + 3).
    EXPECT_EQ(analyze({"-1", "-1", "-2", "-2", "-3"}).routh.rows[3],
              (std::vector<std::string>{"(2ε - 3)/ε"}));
}

TEST(Mikhailov, quadrantsTurnAndCrossings) {
    // The curve is D(jω) for ω from 0 upwards. Its quarter turns equal the left roots less the
    // right ones: 3 for (p + 1)^3 and -1 for 2p - 4. A crossing marked "RI" is a passage through
    // the origin, where the real and imaginary parts vanish together. The start at ω = 0 is not
    // listed as a crossing.
    const struct {
        const char *name;
        std::vector<std::string> coefficients;
        std::vector<int> quadrants;
        int quarterTurns;
        std::vector<std::pair<double, std::string>> crossings; // omega, "R"/"I"/"RI"
    } cases[] = {
        {"stable (p + 1)^3",
         {"1", "3", "3", "1"},
         {1, 2, 3},
         3,
         {{1 / std::sqrt(3.0), "R"}, {std::sqrt(3.0), "I"}}},
        {"stable, a0 < 0",
         {"-1", "-3", "-3", "-1"},
         {3, 4, 1},
         3,
         {{1 / std::sqrt(3.0), "R"}, {std::sqrt(3.0), "I"}}},
        {"one right root", {"2", "-4"}, {2}, -1, {}},
        {"through the origin: (p + 1)(p^2 + 1)", {"1", "1", "1", "1"}, {1, 3}, 1, {{1, "RI"}}},
        {"through the origin: (p^2 + 1)(p^3 - 3)",
         {"1", "0", "1", "-3", "0", "-3"},
         {3, 1},
         1,
         {{1, "RI"}}},
        {"zero root: p (p + 1)^2", {"1", "2", "1", "0"}, {2, 3}, 2, {{1, "I"}}},
        {"even polynomial on the real axis: (p^2 + 1)^2",
         {"1", "0", "2", "0", "1"},
         {},
         0,
         {{1, "RI"}}},
        {"never leaves the first quadrant", {"1", "2", "2", "4", "11", "10"}, {1}, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Analysis a = analyze(c.coefficients);
        EXPECT_EQ(a.mikhailovQuadrants, c.quadrants);
        // Net turns, so they can be fewer than the quadrants suggest when the curve passes through
        // the origin or turns back.
        EXPECT_EQ(a.mikhailovQuarterTurns, c.quarterTurns);
        ASSERT_EQ(a.mikhailovCrossings.size(), c.crossings.size());
        for (std::size_t k = 0; k < c.crossings.size(); ++k) {
            const MikhailovCrossing &x = a.mikhailovCrossings[k];
            // A relative tolerance of a few units in the last place of a double.
            EXPECT_NEAR(x.omega, c.crossings[k].first, 1e-15 * c.crossings[k].first);
            EXPECT_EQ(std::string(x.reZero ? "R" : "") + (x.imZero ? "I" : ""),
                      c.crossings[k].second);
        }
    }
    const Polynomial cube = ParsePolynomial({"1", "3", "3", "1"});
    // Exact equality is reasonable here, since the powers and sums involved are small integers
    // that a double holds exactly.
    EXPECT_EQ(MikhailovPoint(cube, 1.0), std::complex<double>(-2, 2)); // (1 + j)^3
    EXPECT_EQ(MikhailovPoint(cube, 0.0), std::complex<double>(1, 0));
}

TEST(Roots, multiplicitiesAreExactAndEachRootHasABound) {
    // (p + 1)^40: one root of multiplicity 40, found exactly.
    std::vector<mpq_class> binomial;
    mpz_class c = 1;
    for (int k = 0; k <= 40; ++k) {
        binomial.emplace_back(c);
        // Multiplying before dividing keeps this exact: C(40, k)·(40 - k) is divisible by k + 1,
        // while the quotient (40 - k)/(k + 1) alone mostly is not an integer.
        c = c * (40 - k) / (k + 1);
    }
    const Analysis a = Analyze(Polynomial::fromCoefficients(binomial));
    ASSERT_EQ(a.roots.size(), 1u);
    EXPECT_EQ(a.roots[0].re, -1.0);
    EXPECT_EQ(a.roots[0].multiplicity, 40);
    EXPECT_EQ(a.left, 40);
    EXPECT_TRUE(a.stable);

    // Roots -1 ... -30: badly conditioned in double, still each within 1e-12 relative.
    std::vector<mpz_class> product{1}; // lowest power first
    // Multiplies by (p + r): each coefficient goes times r to its own power and unchanged to the
    // next one up.
    for (int r = 1; r <= 30; ++r) {
        std::vector<mpz_class> next(product.size() + 1, 0);
        for (std::size_t k = 0; k < product.size(); ++k) {
            next[k] += product[k] * r;
            next[k + 1] += product[k];
        }
        product = next;
    }
    // Reversed, because fromCoefficients takes the highest power first.
    std::vector<mpq_class> coefficients(product.rbegin(), product.rend());
    const Analysis w = Analyze(Polynomial::fromCoefficients(coefficients));
    ASSERT_EQ(w.roots.size(), 30u);
    for (int r = 1; r <= 30; ++r) {
        // Roots are ordered by rising real part, so -30 is at index 0 and -r at index 30 - r.
        const Root &root = w.roots[30 - r];
        EXPECT_EQ(root.multiplicity, 1);
        EXPECT_EQ(root.im, 0.0);
        EXPECT_NEAR(root.re, -r, 1e-12 * r);
        EXPECT_LE(root.errorBound, 1e-12 * r);
        // The bound has to be small, as checked above, and also true: the actual error must not
        // exceed it.
        EXPECT_LE(std::abs(root.re + r), root.errorBound);
    }

    // A triple complex pair and a simple rational root: (p^2 + 2p + 5)^3 (3p - 1).
    std::vector<mpz_class> q{-1, 3};
    // Multiplies by p^2 + 2p + 5 three times, lowest power first, which takes the degree from 1 to
    // 7.
    for (int k = 0; k < 3; ++k) {
        std::vector<mpz_class> next(q.size() + 2, 0);
        for (std::size_t i = 0; i < q.size(); ++i) {
            next[i] += 5 * q[i];
            next[i + 1] += 2 * q[i];
            next[i + 2] += q[i];
        }
        q = next;
    }
    const Analysis m = Analyze(Polynomial::fromCoefficients({q.rbegin(), q.rend()}));
    ASSERT_EQ(m.roots.size(), 3u);
    // Of a conjugate pair, which ties on the real part, the root with the negative imaginary part
    // comes first.
    EXPECT_EQ(m.roots[0].re, -1.0);
    EXPECT_EQ(m.roots[0].im, -2.0);
    EXPECT_EQ(m.roots[0].multiplicity, 3);
    EXPECT_EQ(m.roots[1].im, 2.0);
    EXPECT_EQ(m.roots[1].multiplicity, 3);
    // The double nearest to 1/3, expected bit for bit although the root is not representable.
    EXPECT_EQ(m.roots[2].re, 1.0 / 3);
    EXPECT_EQ(m.roots[2].im, 0.0);
    EXPECT_EQ(m.roots[2].multiplicity, 1);
    EXPECT_LE(m.roots[2].errorBound, 1e-16);
    EXPECT_EQ(m.right, 1);
    EXPECT_EQ(m.left, 6);
}

TEST(Roots, degreeFortyWithTenDigitCoefficientsIsEnclosedAndAgreesWithTheCounts) {
    std::mt19937_64 rng(40);
    // How a distribution maps the generator's output is up to the standard library, so the
    // coefficients can differ between platforms. The checks below therefore use properties of the
    // result, not fixed values.
    std::uniform_int_distribution<long long> digits(-9999999999LL, 9999999999LL);
    for (int trial = 0; trial < 5; ++trial) {
        std::vector<mpq_class> coefficients;
        for (int k = 0; k <= 40; ++k) {
            long long c = digits(rng);
            // A zero leading coefficient would lower the degree, and the total of 40 below would
            // fail.
            if (k == 0 && c == 0)
                c = 1;
            coefficients.emplace_back(mpz_class(std::to_string(c)));
        }
        const Analysis a = Analyze(Polynomial::fromCoefficients(coefficients));
        int right = 0, left = 0, total = 0;
        for (std::size_t i = 0; i < a.roots.size(); ++i) {
            const Root &r = a.roots[i];
            const double size = std::hypot(r.re, r.im);
            EXPECT_LE(r.errorBound, 1e-12 * size) << r.re << " " << r.im;
            // If two discs around different roots overlapped, they could not be told apart, so
            // their centres must be further apart than the two bounds together.
            for (std::size_t j = i + 1; j < a.roots.size(); ++j)
                EXPECT_GT(std::hypot(r.re - a.roots[j].re, r.im - a.roots[j].im),
                          r.errorBound + a.roots[j].errorBound);
            // A disc clear of the imaginary axis tells the half-plane.
            ASSERT_GT(std::abs(r.re), r.errorBound);
            (r.re > 0 ? right : left) += r.multiplicity;
            total += r.multiplicity;
        }
        EXPECT_EQ(total, 40);
        EXPECT_EQ(right, a.right);
        EXPECT_EQ(left, a.left);
        // Holds exactly because the checks above found no root on the imaginary axis.
        EXPECT_EQ(a.mikhailovQuarterTurns, a.left - a.right);
    }
}

} // namespace

namespace {

using namespace stability;

// Powers of ten with random exponents in ±range, a random sign each.
std::vector<std::string> spreadPowers(unsigned seed, int degree, int range,
                                      std::vector<std::string> first = {}) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> exponent(-range, range);
    std::vector<std::string> texts = std::move(first);
    // Entries handed in as `first` stay at the high powers, and random ones are added until there
    // are degree + 1 coefficients.
    while (static_cast<int>(texts.size()) <= degree)
        texts.push_back((rng() % 2 ? "-1e" : "1e") + std::to_string(exponent(rng)));
    return texts;
}

// A number of exactly count digits: a 1 followed by count - 1 copies of the digit. The count must
// be at least 1.
std::string digits(int count, char digit) {
    return std::string(1, '1') + std::string(count - 1, digit);
}

struct HostileCase {
    const char *name;
    std::vector<std::string> coefficients;
    bool mayRefuse; // false: well within the bounds, the analysis must come
};

// Inputs a student may type that once ran for minutes: each ends in a whole, consistent analysis
// or in the Russian refusal naming the bound, never in a wait.
TEST(Bounds, hostileInputsEndInAnAnalysisOrAClearRefusal) {
    std::vector<std::string> threes{"1e100"};
    // The first entry stays, so this is 1e100 followed by forty 3s, of degree 40.
    threes.resize(41, "3");
    std::vector<std::string> longFractions{"1", "1/" + digits(1000, '7'), "3",
                                           "-1/" + digits(1000, '3'), "5"};
    std::vector<std::string> hugeDenominators{"1", "1/" + digits(3000, '1'),
                                              "2/" + digits(3000, '9')};
    // C(32, k) with the middle one 2000 nines: a regular table of very unequal entries.
    std::vector<std::string> binomialWithNines;
    mpz_class binomial = 1;
    // The same multiply-then-divide step gives C(32, k) exactly. The running value is kept even
    // where the text is swapped for nines, so the later coefficients remain true binomials.
    for (int k = 0; k <= 32; ++k) {
        binomialWithNines.push_back(k == 16 ? std::string(2000, '9') : binomial.get_str());
        binomial = binomial * (32 - k) / (k + 1);
    }
    // a1 = a3 = 0 with 20-digit coefficients: ε tables close to their bound.
    std::vector<std::string> epsilonTwice;
    std::mt19937 digitRng(7);
    for (int k = 0; k <= 40; ++k) {
        // The first digit is taken from 1 to 9, so that the number really has 20 digits.
        std::string text(1, static_cast<char>('1' + digitRng() % 9));
        for (int i = 1; i < 20; ++i)
            text += static_cast<char>('0' + digitRng() % 10);
        // The digits are drawn even for the two coefficients set to zero.
        epsilonTwice.push_back(k == 1 || k == 3 ? "0" : text);
    }
    const HostileCase cases[] = {
        {"C(32, k), the middle one 2000 nines", binomialWithNines, false},
        {"a1 = a3 = 0, degree 40, 20 digits", epsilonTwice, false},
        {"41 ones: ε in every other row", std::vector<std::string>(41, "1"), true},
        {"degree 36, exponents in ±300", spreadPowers(36, 36, 300, {"1e-69", "1e-151", "1e61"}),
         true},
        {"1e100 and forty 3s: ε in every third row", threes, true},
        {"degree 40, exponents in ±300", spreadPowers(2027, 40, 300), true},
        {"1000-digit denominators", longFractions, true},
        {"3000-digit denominators", hugeDenominators, true},
        {"degree 40, exponents in ±60", spreadPowers(60, 40, 60), false},
        {"tiny leading coefficient 1e-300", {"1e-300", "1", "1"}, false},
        {"1000-digit integer in the middle", {"1", digits(1000, '0'), "2", "1"}, false},
    };
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the try block so that the checks after it can use the result.
        Analysis a;
        try {
            a = Analyze(ParsePolynomial(c.coefficients));
        } catch (const TooLargeError &e) {
            // For a case marked false the refusal is itself the failure. For the others both
            // outcomes pass, and the wording of the refusal is checked.
            EXPECT_TRUE(c.mayRefuse) << e.what();
            const std::string message = e.what();
            EXPECT_TRUE(
                message.rfind("Коэффициенты слишком велики для точного расчёта: ", 0) == 0 ||
                message.rfind("Таблица Рауса с ε слишком громоздка для точного расчёта: ", 0) == 0)
                << message;
            // The message must quote one of the two limits, on the size of the coefficients or on
            // the work for an ε table.
            EXPECT_TRUE(message.find(std::to_string(kMaxExactBits)) != std::string::npos ||
                        message.find(std::to_string(kMaxEpsilonWork)) != std::string::npos)
                << message;
            continue;
        }
        const int n = static_cast<int>(c.coefficients.size()) - 1;
        EXPECT_EQ(a.degree, n);
        // Holds for any input, as each root is on exactly one side of the imaginary axis or on it.
        EXPECT_EQ(a.right + a.imaginary + a.left, n);
        EXPECT_EQ(a.mikhailovQuarterTurns, a.left - a.right);
        ASSERT_EQ(a.hurwitzMinors.size(), static_cast<std::size_t>(n));
        ASSERT_EQ(a.routh.rows.size(), static_cast<std::size_t>(n + 1));
        int total = 0, right = 0, left = 0;
        for (const Root &r : a.roots) {
            total += r.multiplicity;
            // Only a disc clear of the axis tells the half-plane.
            if (std::isfinite(r.errorBound) && std::abs(r.re) > r.errorBound)
                (r.re > 0 ? right : left) += r.multiplicity;
        }
        EXPECT_EQ(total, n);
        // At most, not equal: a root whose disc touches the axis is left out of the numeric count,
        // although the exact count has already placed it.
        EXPECT_LE(right, a.right);
        EXPECT_LE(left, a.left);
    }
}

TEST(Bounds, theRefusalNamesTheBoundAndJustWithinItAnalyses) {
    // p^2 + Xp + 1 of exactly `bits` binary digits in all.
    auto ofBits = [](long bits) {
        // The outer coefficients take one binary digit each, so the middle one needs bits - 2 of
        // them, which 2^(bits - 3) + 1 has. For 10 bits it is 129, with 8 digits. This holds for
        // bits above 3.
        mpz_class x = 1;
        x <<= static_cast<mp_bitcnt_t>(bits - 3);
        return Polynomial::fromCoefficients({mpq_class(1), mpq_class(x + 1), mpq_class(1)});
    };
    EXPECT_NO_THROW(Analyze(ofBits(kMaxExactBits)));
    try {
        Analyze(ofBits(kMaxExactBits + 1));
        // Reached only if the call above returns, that is, if one digit over the bound was
        // accepted.
        ADD_FAILURE() << "no refusal";
    } catch (const TooLargeError &e) {
        // The refusal must state both the size found and the size allowed, so the counting in
        // ofBits has to agree with that of the analysis to the digit.
        EXPECT_NE(std::string(e.what()).find(std::to_string(kMaxExactBits + 1) +
                                             " двоичных разрядов, допустимо не более " +
                                             std::to_string(kMaxExactBits)),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
