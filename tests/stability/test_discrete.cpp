// Sampled systems: polynomials in z built from known roots inside, on and outside the unit circle
// (rational points of the circle, ±1, repeated roots, roots a hundredth away from it). The counts
// must be the construction's, and the Jury table, the w-polynomial's Routh table and the discrete
// hodograph must agree with them wherever they decide.

#include "stability/discrete.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace stability;

enum class Place { Inside, On, Outside };

// A root re + im·j (im > 0 stands for the pair re ± im·j) with exact rational parts.
struct Zero {
    // An im of zero marks a single real root, and a nonzero im contributes two roots of D. The
    // pair is written once, by its upper member, so listing the conjugate as well would double it.
    mpq_class re, im;
    int multiplicity = 1;
};

mpq_class q(long num, long den = 1) {
    // The two-argument constructor of mpq_class keeps the fraction as given, while GMP's
    // comparisons expect lowest terms and a positive denominator. Without canonicalize, q(396,
    // 500) would break that precondition.
    mpq_class r(num, den);
    r.canonicalize();
    return r;
}

// Compares the squared modulus with 1, which stays rational and needs no square root. For (3 +
// 4j)/5 it is 9/25 + 16/25 = 1 exactly, so On is decided by equality with no tolerance.
Place placeOf(const Zero &z) {
    const mpq_class r2 = z.re * z.re + z.im * z.im;
    return r2 < 1 ? Place::Inside : r2 == 1 ? Place::On : Place::Outside;
}

// Coefficients, highest power first.
std::vector<mpq_class> times(const std::vector<mpq_class> &a, const std::vector<mpq_class> &b) {
    // Product of two polynomials by convolution. Neither list may be empty: sizes m and n give m +
    // n - 1 coefficients, and with two empty lists the unsigned size would wrap around.
    std::vector<mpq_class> r(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            r[i + j] += a[i] * b[j];
    return r;
}

// Multiplies lead by one monic real factor per root: z - re, or z^2 - 2·re·z + (re^2 + im^2) for a
// pair. (3 ± 4j)/5 gives 1, -6/5, 1. With a nonzero lead the degree therefore equals the sum of
// the counts in expectedOf.
Polynomial fromZeros(const std::vector<Zero> &zeros, const mpq_class &lead = 1) {
    std::vector<mpq_class> p{lead};
    for (const Zero &z : zeros) {
        const std::vector<mpq_class> factor =
            z.im == 0 ? std::vector<mpq_class>{1, -z.re}
                      : std::vector<mpq_class>{1, -2 * z.re, z.re * z.re + z.im * z.im};
        for (int k = 0; k < z.multiplicity; ++k)
            p = times(p, factor);
    }
    return Polynomial::fromCoefficients(p);
}

struct Expected {
    int inside = 0, on = 0, outside = 0;
};

Expected expectedOf(const std::vector<Zero> &zeros) {
    Expected e;
    for (const Zero &z : zeros) {
        // A double pair counts 2 · 2 = 4, since both conjugates lie at the same distance from the
        // origin and fall into the same class.
        const int count = (z.im == 0 ? 1 : 2) * z.multiplicity;
        (placeOf(z) == Place::Inside ? e.inside
         : placeOf(z) == Place::On   ? e.on
                                     : e.outside) += count;
    }
    return e;
}

// Sees a repetition only through the multiplicity field. The same circle root listed twice with
// multiplicity 1 would be missed, so lists passed here must hold distinct roots.
bool multipleOnCircle(const std::vector<Zero> &zeros) {
    for (const Zero &z : zeros)
        if (placeOf(z) == Place::On && z.multiplicity > 1)
            return true;
    return false;
}

// What every analysis must satisfy, whatever the construction.
void checkAgreement(const Polynomial &p, const DiscreteAnalysis &a, const Expected &e,
                    bool multiple) {
    // The degree comes from the polynomial, not from the expected counts, so a construction that
    // lost a root would show up in the comparisons below.
    const int n = p.degree();
    EXPECT_EQ(a.inside, e.inside);
    EXPECT_EQ(a.onCircle, e.on);
    EXPECT_EQ(a.outside, e.outside);
    // The order of the cases matters: all n roots inside is Stable, then simple roots on the
    // circle with none outside are Boundary, and the rest is Unstable. Repeated roots inside the
    // circle do not affect the verdict.
    const Verdict verdict = e.inside == n                 ? Verdict::Stable
                            : e.outside == 0 && !multiple ? Verdict::Boundary
                                                          : Verdict::Unstable;
    EXPECT_EQ(a.verdict, verdict);
    EXPECT_EQ(a.stable, verdict == Verdict::Stable);
    // The Jury conditions hold exactly when all roots are inside.
    EXPECT_EQ(a.jury.allHold, a.stable) << a.jury.conclusion;
    // A singular table stops early, so its number of conditions is not fixed. Otherwise there are
    // two conditions on D(1) and D(-1) and one on |an|, plus one for each further row pair: 5 for
    // n = 4, and 3 for both n = 1 and n = 2.
    if (a.jury.singularRow < 0) {
        EXPECT_EQ(a.jury.conditions.size(), static_cast<std::size_t>(n == 1 ? 3 : n + 1));
    }
    // W has degree n minus the roots at -1, and its Routh table counts D's roots wherever it
    // decides; all its minors are positive exactly for a stable D.
    EXPECT_EQ(static_cast<int>(a.wCoefficients.size()) - 1, n - a.atMinusOne);
    // The substitution z = (1 + w)/(1 - w) maps the inside of the circle to the left half-plane
    // and the circle to the imaginary axis. A root at z = -1 goes to infinity and is lost from W,
    // so atMinusOne is added back to the imaginary count before it is compared with onCircle.
    if (a.wAnalysed) {
        EXPECT_EQ(a.w.left, a.inside);
        if (a.w.routh.decisive) {
            EXPECT_EQ(a.w.routh.right, a.outside);
            EXPECT_EQ(a.w.routh.imaginary + a.atMinusOne, a.onCircle);
        }
        // With a root at -1 the minors describe only the remaining roots. For (z + 1)(z - 1/3), W
        // = (8w + 4)/3 has a positive minor although D is only on the boundary, so the equivalence
        // is not required there.
        if (a.atMinusOne == 0) {
            bool allPositive = true;
            for (const mpq_class &m : a.w.hurwitzMinors)
                allPositive = allPositive && m > 0;
            EXPECT_EQ(allPositive, a.stable);
        }
    }
    // The argument of D(e^jθ) turns by (n + inside - outside)·π/2, nπ for a stable D.
    EXPECT_EQ(a.hodograph.quarterTurns, n + a.inside - a.outside);
    EXPECT_EQ(a.hodograph.expectedQuarterTurns, 2 * n);
    // A stable D with positive lead starts at D(1) > 0 and passes quadrants 1, 2, 3, 4, 1 and so
    // on. The size is asserted first because the loop indexes up to 2n - 1; a failure leaves this
    // function but not the calling test.
    if (a.stable && !a.negated) {
        ASSERT_EQ(a.hodograph.quadrants.size(), static_cast<std::size_t>(2 * n));
        for (int k = 0; k < 2 * n; ++k)
            EXPECT_EQ(a.hodograph.quadrants[k], k % 4 + 1);
    }
    // The multiplicities must add up to the degree, so both members of a conjugate pair have to be
    // accounted for in the reported roots.
    int total = 0;
    for (const Root &r : a.roots)
        total += r.multiplicity;
    EXPECT_EQ(total, n);
}

struct Case {
    const char *name;
    std::vector<Zero> zeros;
    const char *reason; // nullptr: not checked
};

// Pythagorean triples give points exactly on the circle with rational coordinates, so the
// coefficients built from them are exact and the roots do not drift off it through rounding.
const Zero kThreeFour{q(3, 5), q(4, 5)};       // (3 ± 4j)/5
const Zero kMinusThreeFour{q(-3, 5), q(4, 5)}; // (-3 ± 4j)/5, w = ±2j exactly
const Zero kFiveTwelve{q(5, 13), q(12, 13)};   // (5 ± 12j)/13

TEST(AnalyzeDiscrete, countsTheRootsOfTheConstruction) {
    // Zeros written with two values keep multiplicity 1. The reason strings are compared in full,
    // including the Russian number forms (1 корень, 2 корня), the order in which outside and
    // circle roots are named, and whether a root is printed as a fraction or as a decimal with ≈.
    // Moduli such as 99/100 come from scaling (3 + 4j)/5: 297/500 is 0.99 · 3/5.
    const Case cases[] = {
        {"two real roots inside",
         {{q(1, 2), 0}, {q(-1, 3), 0}},
         "Все корни внутри единичной окружности: система устойчива."},
        {"a pair inside and a real root", {{q(1, 2), q(1, 2)}, {q(-9, 10), 0}}, nullptr},
        {"99/100 and a pair of modulus 99/100",
         {{q(99, 100), 0}, {q(297, 500), q(396, 500)}},
         "Все корни внутри единичной окружности: система устойчива."},
        {"101/100 just outside",
         {{q(101, 100), 0}, {q(1, 2), 0}},
         "1 корень вне единичной окружности: система неустойчива."},
        {"-101/100 and a pair of modulus 101/100",
         {{q(-101, 100), 0}, {q(303, 500), q(404, 500)}},
         "3 корня вне единичной окружности: система неустойчива."},
        {"the pair (3 ± 4j)/5 on the circle",
         {kThreeFour, {q(1, 4), 0}},
         "На единичной окружности 2 корня, вне её нет: система на границе устойчивости."},
        {"z = 1 simple",
         {{1, 0}, {q(-1, 2), 0}},
         "На единичной окружности 1 корень, вне её нет: система на границе устойчивости."},
        {"z = -1 simple: the degree of W drops by one",
         {{-1, 0}, {q(1, 3), 0}},
         "На единичной окружности 1 корень, вне её нет: система на границе устойчивости."},
        {"z = 1, z = -1 and (5 ± 12j)/13",
         {{1, 0}, {-1, 0}, kFiveTwelve, {q(1, 5), q(1, 5)}},
         "На единичной окружности 4 корня, вне её нет: система на границе устойчивости."},
        {"z = 1 double",
         {{1, 0, 2}, {q(1, 2), 0}},
         "Кратный корень на единичной окружности (z = 1 кратности 2): система неустойчива."},
        {"z = -1 double",
         {{-1, 0, 2}, {q(1, 2), 0}},
         "Кратный корень на единичной окружности (z = -1 кратности 2): система неустойчива."},
        {"every root -1: W is a constant",
         {{-1, 0, 3}},
         "Кратный корень на единичной окружности (z = -1 кратности 3): система неустойчива."},
        {"(-3 ± 4j)/5 double, exact",
         {{kMinusThreeFour.re, kMinusThreeFour.im, 2}},
         "Кратные корни на единичной окружности (z = -3/5±4/5j кратности 2): система "
         "неустойчива."},
        {"(3 ± 4j)/5 double",
         {{kThreeFour.re, kThreeFour.im, 2}},
         "Кратные корни на единичной окружности (z = ≈0.6±0.8j кратности 2): система "
         "неустойчива."},
        {"outside and on the circle",
         {{2, 0}, kFiveTwelve, {q(1, 2), 0}},
         "1 корень вне единичной окружности и 2 на ней: система неустойчива."},
        {"outside and a double root on it",
         {{-3, 0}, {1, 0, 2}},
         "1 корень вне единичной окружности и 2 на ней, среди них кратные (z = 1 кратности 2): "
         "система неустойчива."},
        {"zero roots are inside", {{0, 0, 3}, {q(1, 2), 0}}, nullptr},
        {"i and -i on the circle", {{0, 1}, {q(1, 2), 0}}, nullptr},
        {"a repeated root inside", {{q(-1, 2), 0, 3}, {q(1, 3), q(1, 3), 2}}, nullptr},
    };
    for (const Case &c : cases) {
        // The loop runs all cases inside one test, so the trace is what tells which construction a
        // failed expectation in the helper belongs to.
        SCOPED_TRACE(c.name);
        const Polynomial p = fromZeros(c.zeros);
        const DiscreteAnalysis a = AnalyzeDiscrete(p);
        checkAgreement(p, a, expectedOf(c.zeros), multipleOnCircle(c.zeros));
        if (c.reason) {
            EXPECT_EQ(a.reason, c.reason);
        }
    }
}

TEST(AnalyzeDiscrete, aNegativeLeadIsAnalysedAsMinusD) {
    // Every root is inside, the pair having squared modulus 4/9 + 1/4 = 25/36. The verdict must
    // therefore be Stable despite the negative lead, which scales D without moving its roots.
    const std::vector<Zero> zeros{{q(1, 2), 0}, {q(-2, 3), q(1, 2)}};
    const Polynomial p = fromZeros(zeros, -3);
    const DiscreteAnalysis a = AnalyzeDiscrete(p);
    checkAgreement(p, a, expectedOf(zeros), false);
    EXPECT_TRUE(a.negated);
    EXPECT_EQ(a.leadNote,
              "Старший коэффициент отрицателен: анализируется −D(z) с теми же корнями.");
    EXPECT_GT(a.jury.rows[0].back(), 0); // row 1 ends with a0 of -D
    // The hodograph is D's own: -D's curve turned by half a turn.
    ASSERT_FALSE(a.hodograph.quadrants.empty());
    EXPECT_EQ(a.hodograph.quadrants.front(), 3);
}

TEST(AnalyzeDiscrete, seededConstructionsAgreeEverywhere) {
    // Rational points inside, on and outside the circle; the pool's pairs have im > 0.
    const std::vector<Zero> pool{
        {q(1, 2), 0},
        {q(-3, 4), 0},
        {q(99, 100), 0},
        {q(-99, 100), 0},
        {q(101, 100), 0},
        {q(-5, 4), 0},
        {3, 0},
        {1, 0},
        {-1, 0},
        {0, 0},
        kThreeFour,
        kMinusThreeFour,
        kFiveTwelve,
        {q(8, 17), q(15, 17)},
        {q(-7, 25), q(24, 25)},
        {0, 1},
        {q(1, 3), q(1, 2)},
        {q(-1, 2), q(4, 5)},
        {q(297, 500), q(396, 500)},
        {q(303, 500), q(404, 500)},
        {1, 1},
        {q(-3, 2), q(1, 2)},
    };
    // The fixed seed makes runs repeatable with a given standard library. Libraries may implement
    // the distributions differently and draw other sets, which does no harm because the
    // expectations are computed from the drawn roots.
    std::mt19937_64 rng(20240611);
    for (int trial = 0; trial < 150; ++trial) {
        std::vector<Zero> zeros;
        // Each pool entry is drawn at most once per trial, so a repeated root can arise only
        // through multiplicity, as multipleOnCircle needs. The pool holds 10 real roots and 12
        // pairs, at least degree 34 in total, so the loop reaches any target up to 12 before
        // running out.
        std::vector<bool> used(pool.size());
        const int target = std::uniform_int_distribution<int>(1, 12)(rng);
        int degree = 0;
        while (degree < target) {
            const std::size_t k =
                std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng);
            if (used[k])
                continue;
            used[k] = true;
            Zero z = pool[k];
            z.multiplicity = std::uniform_int_distribution<int>(0, 4)(rng) == 0 ? 2 : 1;
            // The last draw may overshoot the target: at degree 11 a double pair adds 4 and gives
            // 15.
            degree += (z.im == 0 ? 1 : 2) * z.multiplicity;
            zeros.push_back(z);
        }
        // About one trial in six gets a negative lead and so takes the path that analyses -D.
        const long lead = std::uniform_int_distribution<long>(0, 5)(rng) == 0 ? -2 : 7;
        const Polynomial p = fromZeros(zeros, lead);
        SCOPED_TRACE(PolynomialTextIn(p, 'z'));
        checkAgreement(p, AnalyzeDiscrete(p), expectedOf(zeros), multipleOnCircle(zeros));
    }
}

std::vector<std::string> texts(const std::vector<mpq_class> &row) {
    std::vector<std::string> out;
    for (const mpq_class &x : row)
        out.push_back(ExactText(x));
    return out;
}

TEST(Jury, textbookTablesEntryForEntry) {
    // z^4 - 1.2z^3 + 0.07z^2 + 0.3z - 0.08 = (z - 0.8)(z - 0.5)(z + 0.5)(z - 0.4).
    const DiscreteAnalysis a =
        AnalyzeDiscrete(ParsePolynomial({"1", "-1.2", "0.07", "0.3", "-0.08"}));
    // Degree 4 gives 2n - 3 = 5 rows: the coefficients from the constant term up, their reversal,
    // the b row with its reversal, and the final row of three. The first b entry is (-2/25)^2 - 1
    // = -621/625. The assertion guards the indexing below.
    ASSERT_EQ(a.jury.rows.size(), 5u);
    EXPECT_EQ(texts(a.jury.rows[0]),
              (std::vector<std::string>{"-2/25", "3/10", "7/100", "-6/5", "1"}));
    EXPECT_EQ(texts(a.jury.rows[1]),
              (std::vector<std::string>{"1", "-6/5", "7/100", "3/10", "-2/25"}));
    EXPECT_EQ(texts(a.jury.rows[2]),
              (std::vector<std::string>{"-621/625", "147/125", "-189/2500", "-51/250"}));
    EXPECT_EQ(texts(a.jury.rows[3]),
              (std::vector<std::string>{"-51/250", "-189/2500", "147/125", "-621/625"}));
    EXPECT_EQ(texts(a.jury.rows[4]),
              (std::vector<std::string>{"1477539/1562500", "-147987/125000", "492219/1562500"}));
    std::vector<std::string> conditions;
    for (const JuryCondition &c : a.jury.conditions) {
        conditions.push_back(c.text);
        EXPECT_TRUE(c.holds) << c.text;
    }
    EXPECT_EQ(conditions,
              (std::vector<std::string>{"D(1) = 9/100 > 0", "(-1)^4·D(-1) = 189/100 > 0",
                                        "|a4| = 2/25 < a0 = 1", "|b3| = 621/625 > |b0| = 51/250",
                                        "|c2| = 1477539/1562500 > |c0| = 492219/1562500"}));
    EXPECT_TRUE(a.stable);

    // z^3 - 1.3z^2 - 0.08z + 0.24 = (z - 1.2)(z - 0.5)(z + 0.4): D(1) < 0 fails first.
    const DiscreteAnalysis b = AnalyzeDiscrete(ParsePolynomial({"1", "-1.3", "-0.08", "0.24"}));
    EXPECT_FALSE(b.jury.conditions[0].holds);
    EXPECT_EQ(b.jury.conditions[0].text, "D(1) = -7/50 < 0");
    EXPECT_EQ(b.outside, 1);
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the conclusion free. A result of 0 means it matched.
    EXPECT_EQ(b.jury.conclusion.rfind("Не выполнено условие D(1) = -7/50 < 0", 0), 0u)
        << b.jury.conclusion;
}

TEST(Jury, rowsBeyondTheFourthAreDividedExactlyAndKeepTheirSigns) {
    // Degree 8 with integer coefficients: every entry stays an integer, and the signs of the first
    // entries are those of the undivided determinants (computed here without division).
    const std::vector<long> a{5, -3, 2, 7, -1, 4, 2, -6, 1};
    std::vector<mpq_class> coefficients(a.begin(), a.end());
    const JuryTable t = juryTable(coefficients);
    // Jury rows start with the constant term while the coefficients start with the highest power,
    // hence the reverse iterators. The row begins with 1 and ends with 5.
    std::vector<mpz_class> row(a.rbegin(), a.rend());
    std::size_t index = 0;
    while (row.size() > 3) {
        const std::size_t m = row.size() - 1;
        std::vector<mpz_class> next(m);
        // Each entry is a 2×2 determinant of the row and its reversal; the first one is 1 · 1 - 5
        // · 5 = -24. The entry for j = m would cancel to zero, so the new row is one shorter.
        for (std::size_t j = 0; j < m; ++j)
            next[j] = row[0] * row[j] - row[m] * row[m - j];
        // The table stores each row followed by its reversal, so the next computed row lies two
        // indices on. Six steps shrink 9 entries to 3 and end at index 12, the last of 13 rows.
        index += 2;
        row = std::move(next);
        ASSERT_LT(index, t.rows.size());
        const std::vector<mpq_class> &shown = t.rows[index];
        ASSERT_EQ(shown.size(), row.size());
        for (std::size_t j = 0; j < row.size(); ++j) {
            // Undivided entries are larger than the shown ones by the factors divided out, so only
            // signs can be compared. A denominator of 1 shows that the division left no fraction.
            EXPECT_EQ(shown[j].get_den(), 1);
            EXPECT_EQ(sgn(shown[j]), sgn(row[j])) << "row " << index + 1 << " entry " << j;
        }
    }
    EXPECT_EQ(t.rows.size(), 13u); // 2n - 3
}

TEST(Jury, aZeroFirstEntryEndsTheTable) {
    // z^4 + z^3 + z + 1 = (z + 1)^2 (z^2 - z + 1): b3 = 1 - 1 = 0.
    const DiscreteAnalysis a = AnalyzeDiscrete(ParsePolynomial({"1", "1", "0", "1", "1"}));
    // The index is zero-based: it points at the b row. That row and its reversal are still stored,
    // giving four rows, but no row is derived from them. The root counts below must come out right
    // even so, with the double root at -1 making the verdict Unstable.
    EXPECT_EQ(a.jury.singularRow, 2);
    EXPECT_EQ(a.jury.rows.size(), 4u);
    EXPECT_FALSE(a.jury.allHold);
    EXPECT_NE(a.jury.note.find("особый случай"), std::string::npos);
    EXPECT_EQ(a.onCircle, 4);
    EXPECT_EQ(a.atMinusOne, 2);
    EXPECT_EQ(a.verdict, Verdict::Unstable);
}

TEST(AnalyzeDiscrete, wPolynomialIsTheExactTransform) {
    // z^2 + z + 1: W = (1 + w)^2 + (1 + w)(1 - w) + (1 - w)^2 = w^2 + 3, roots ±j√3.
    DiscreteAnalysis a = AnalyzeDiscrete(ParsePolynomial({"1", "1", "1"}));
    EXPECT_EQ(texts(a.wCoefficients), (std::vector<std::string>{"1", "0", "3"}));
    EXPECT_EQ(a.w.imaginary, 2);
    EXPECT_EQ(a.w.routh.powers.front(), "w^2");
    EXPECT_EQ(a.verdict, Verdict::Boundary);
    // 2z - 1: W = 2(1 + w) - (1 - w) = 3w + 1.
    a = AnalyzeDiscrete(ParsePolynomial({"2", "-1"}));
    EXPECT_EQ(texts(a.wCoefficients), (std::vector<std::string>{"3", "1"}));
    // z + 1: W = 2, a constant; its one root is -1.
    a = AnalyzeDiscrete(ParsePolynomial({"1", "1"}));
    EXPECT_EQ(texts(a.wCoefficients), (std::vector<std::string>{"2"}));
    EXPECT_FALSE(a.wAnalysed);
    EXPECT_EQ(a.verdict, Verdict::Boundary);
    EXPECT_NE(a.wStatement.find("постоянная"), std::string::npos);
    // z + 3: W = (1 + w) + 3(1 - w) = -2w + 4, analysed as 2w - 4.
    a = AnalyzeDiscrete(ParsePolynomial({"1", "3"}));
    // The stored coefficients keep their original signs even when the analysis runs on -W, and
    // wNote reports the change. The root z = -3 maps to w = 2, in the right half-plane, which
    // matches one root outside.
    EXPECT_EQ(texts(a.wCoefficients), (std::vector<std::string>{"-2", "4"}));
    EXPECT_FALSE(a.wNote.empty());
    EXPECT_EQ(a.outside, 1);
}

TEST(AnalyzeDiscrete, spectralRadiusIsTheLargestModulus) {
    const DiscreteAnalysis a = AnalyzeDiscrete(fromZeros({{q(1, 2), 0}, kThreeFour}));
    EXPECT_NEAR(a.spectralRadius, 1.0, 1e-12);
    // The reported bound has to cover the actual error, and the next check keeps it from being
    // uselessly wide.
    EXPECT_LE(std::fabs(a.spectralRadius - 1.0), a.spectralRadiusBound);
    EXPECT_LT(a.spectralRadiusBound, 1e-9);
    // The conjugate pair has product 1/2, which is its squared modulus, so the radius is √0.5.
    const DiscreteAnalysis b = AnalyzeDiscrete(ParsePolynomial({"1", "-1", "0.5"}));
    EXPECT_NEAR(b.spectralRadius, std::sqrt(0.5), 1e-12);
}

TEST(ParseDiscrete, readsCoefficientsAndFormulasInZ) {
    // The same entry point accepts a list of coefficients, a whole formula, or a formula split
    // into several arguments.
    EXPECT_EQ(ParseDiscrete({"1", "-1", "0.5"}).polynomial.coefficients,
              (std::vector<mpq_class>{1, -1, q(1, 2)}));
    EXPECT_EQ(ParseDiscrete({"(z - 1/2)(z + 1/3)"}).polynomial.coefficients,
              (std::vector<mpq_class>{1, q(-1, 6), q(-1, 6)}));
    EXPECT_EQ(ParseDiscrete({"z^2", "-", "z", "+", "0.5"}).polynomial.coefficients,
              (std::vector<mpq_class>{1, -1, q(1, 2)}));
    // An open loop 1/(z(z - 1)) closes to z^2 - z + 1, roots e^(±jπ/3).
    const DiscreteInput open = ParseDiscrete({"1/(z(z-1))"});
    EXPECT_EQ(open.polynomial.coefficients, (std::vector<mpq_class>{1, -1, 1}));
    EXPECT_NE(open.closedLoopNote.find("D(z) + N(z) = z^2 - z + 1"), std::string::npos);
    EXPECT_EQ(AnalyzeDiscrete(open.polynomial).verdict, Verdict::Boundary);

    // Rejected in turn: another variable, a free parameter next to z, a coefficient list with a
    // leading zero that leaves only a constant, and a lone constant, which has no roots.
    EXPECT_THROW(ParseDiscrete({"p^2 + 1"}), ParseError);
    EXPECT_THROW(ParseDiscrete({"z^2 + K"}), ParseError);
    EXPECT_THROW(ParseDiscrete({"0", "1"}), ParseError);
    EXPECT_THROW(ParseDiscrete({"5"}), ParseError);
}

TEST(AnalyzeDiscrete, refusesWhatTheExactAnalysisRefuses) {
    // Degree 40 with lead 1; the lead set here also serves the second polynomial, whose loops
    // overwrite only the indices from 1 up.
    std::vector<mpq_class> big(41, 0);
    big[0] = 1;
    mpz_class huge;
    mpz_ui_pow_ui(huge.get_mpz_t(), 10, 250);
    for (std::size_t k = 1; k < big.size(); ++k)
        big[k] = mpq_class(huge + k);
    EXPECT_THROW(AnalyzeDiscrete(Polynomial::fromCoefficients(big)), TooLargeError);
    // D within the bound, W (about n more digits in each coefficient) beyond it.
    mpz_ui_pow_ui(huge.get_mpz_t(), 10, 57);
    // The multipliers run from 2 to 8, keeping these coefficients below 10^58, far smaller than
    // the 10^250 of the first polynomial. The size error has to come from W instead.
    for (std::size_t k = 1; k < big.size(); ++k)
        big[k] = mpq_class(huge * (k % 7 + 2) + mpz_class(k * k * k * 7919));
    // EXPECT_THROW cannot inspect the message, so the exception is caught by hand. ADD_FAILURE
    // covers a call that returns normally, and the text must name W(w) to show which polynomial
    // exceeded the limit.
    try {
        AnalyzeDiscrete(Polynomial::fromCoefficients(big));
        ADD_FAILURE() << "no error";
    } catch (const TooLargeError &e) {
        EXPECT_NE(std::string(e.what()).find("W(w)"), std::string::npos) << e.what();
    }
}

} // namespace
