/*
 * Checks the parameter ranges in which a polynomial is stable, for continuous and for discrete
 * systems. Tables give known answers as text, with algebraic numbers printed exactly. Seeded
 * random families have no known answer, so their root counts are recomputed independently: at
 * sample points inside the intervals, and at the boundary values themselves. A further test runs
 * two methods of stableRange on the same families and requires equal results. The helpers before
 * each test turn results into comparable strings or do the recounting.
 */
#include "stability/algebraicfield.h"
#include "stability/counts.h"
#include "stability/discrete.h"
#include "stability/formula.h"
#include "stability/parametric.h"
#include "stability/range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <random>

namespace {

using namespace stability;
using exact::QPoly;
using exact::ZPoly;

// Labels a failing random family. The outer order is highest power of the variable first, the
// inner one lowest power of the parameter first: p + K gives "(1 ) (0 1 ) ", and a zero
// coefficient gives "()".
std::string formulaText(const ParametricPolynomial &f) {
    std::string s;
    for (const QPoly &c : f.coefficients) {
        s += "(";
        for (const mpq_class &x : c)
            s += x.get_str() + " ";
        s += ") ";
    }
    return s;
}

RangeResult rangeOf(const std::string &formula) {
    return stableRange(toParametric(ParseFormula(formula)));
}

// An end without a value is an infinite one; the caller says which infinity to print.
std::string endText(const std::optional<AlgebraicReal> &a, const char *infinite) {
    return a ? algebraicText(*a) : infinite;
}

std::string intervalText(const ParameterInterval &i) {
    return "(" + endText(i.low, "-inf") + ", " + endText(i.high, "+inf") + ")";
}

// One letter per kind in the order of the vector, so comparing these strings also compares the
// order of the kinds.
std::string kindsText(const std::vector<BoundaryKind> &kinds) {
    std::string s;
    for (BoundaryKind k : kinds)
        s += k == BoundaryKind::Aperiodic ? "a" : k == BoundaryKind::Oscillatory ? "o" : "d";
    return s;
}

// Recounts the roots at one rational parameter value: substitute, reverse to lowest power first,
// scale to integer coefficients, then count exactly. What is neither right of the axis nor on it
// is left, so that count comes by subtraction. For p^3 + 5p^2 + 4p + K at K = 0 the roots are 0,
// -1 and -4, giving {0, 1, 2}.
RangeCounts countsAt(const ParametricPolynomial &p, const mpq_class &value) {
    const std::vector<mpq_class> descending = p.at(value);
    const QPoly ascending(descending.rbegin(), descending.rend());
    ZPoly d = exact::fromRational(ascending);
    exact::trim(d);
    // Taken after trim, so a leading coefficient that vanishes at this value lowers n: T p^3 + p^2
    // + p + 1 at T = 0 counts two roots, not three.
    const int n = exact::degree(d);
    if (n <= 0)
        return {};
    const auto c = exact::exactCounts(d);
    return {c.right, c.imaginary, n - c.right - c.imaginary};
}

struct BoundaryRow {
    std::string value, kinds, omega; // omega "" when none
    RangeCounts counts;
};

// Rows run in increasing order of the parameter. There is one more entry in intervals than in
// boundaries, as intervals[i] lies just below boundaries[i] and the last one above them all.
struct TextbookRange {
    const char *name;
    const char *formula;
    std::vector<std::string> stable;
    std::vector<BoundaryRow> boundaries;
    std::vector<RangeCounts> intervals;
};

// The expected values can be checked by hand. K/((p+1)(p+2)(p+3)) closes to p^3 + 6p^2 + 11p + 6 +
// K: the free term vanishes at K = -6, and 6 · 11 = 6 + K gives K = 60 with ω² = 11. In the row
// with cubic roots the same two conditions are K^3 + 2 = 0 and K^2 + 1 = K^3 + 2.
TEST(StableRange, textbookLoopsGiveTheirExactRanges) {
    const TextbookRange cases[] = {
        {"third order with K free: 0 < K < 20",
         "p^3 + 5p^2 + 4p + K",
         {"(0, 20)"},
         {{"0", "a", "", {0, 1, 2}}, {"20", "o", "2", {0, 2, 1}}},
         {{1, 0, 2}, {0, 0, 3}, {2, 0, 1}}},
        {"open loop K/((p+1)(p+2)(p+3)): -6 < K < 60, ω = √11",
         "K/((p+1)(p+2)(p+3))",
         {"(-6, 60)"},
         {{"-6", "a", "", {0, 1, 2}}, {"60", "o", "√11", {0, 2, 1}}},
         {{1, 0, 2}, {0, 0, 3}, {2, 0, 1}}},
        {"double integrator with a lag is never stable",
         "K/(p^2(p+1))",
         {},
         {{"0", "a", "", {0, 2, 1}}},
         {{1, 0, 2}, {2, 0, 1}}},
        {"time constant in the leading coefficient: degree drops at T = 0",
         "T p^3 + p^2 + p + 1",
         {"(0, 1)"},
         {{"0", "d", "", {0, 0, 2}}, {"1", "o", "1", {0, 2, 1}}},
         {{1, 0, 2}, {0, 0, 3}, {2, 0, 1}}},
        {"both ends irrational roots of cubics",
         "p^3 + p^2 + (K^2 + 1)p + K^3 + 2",
         {"(≈-1.2599210499 (корень x^3 + 2), ≈-0.75487766625 (корень x^3 − x^2 + 1))"},
         {{"≈-1.2599210499 (корень x^3 + 2)", "a", "", {0, 1, 2}},
          {"≈-0.75487766625 (корень x^3 − x^2 + 1)",
           "o",
           "≈1.2529326762 (корень x^6 − 4x^4 + 7x^2 − 5)",
           {0, 2, 1}}},
         {{1, 0, 2}, {0, 0, 3}, {2, 0, 1}}},
        {"a real pair ±1 at K = 0 is no boundary", "p^2 + Kp - 1", {}, {}, {{1, 0, 1}}},
        {"a real pair at K = ±√2 is no boundary either",
         "p^2 + (K^2 - 2)p - 1",
         {},
         {},
         {{1, 0, 1}}},
        {"the pair touches the axis at K = ±√2 and turns back",
         "p^2 + (K^2 - 2)^2 p + 1",
         {"(-inf, -√2)", "(-√2, √2)", "(√2, +inf)"},
         {{"-√2", "o", "1", {0, 2, 0}}, {"√2", "o", "1", {0, 2, 0}}},
         {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}}},
        {"a pair ±√-K for every K",
         "p^2 + K",
         {},
         {{"0", "a", "", {0, 2, 0}}},
         {{1, 0, 1}, {0, 2, 0}}},
        {"an even quartic: pairs meet on the axis at K = 2 and off it at K = -2",
         "p^4 + Kp^2 + 1",
         {},
         {{"2", "o", "1", {0, 4, 0}}},
         {{2, 0, 2}, {0, 4, 0}}},
        {"first order",
         "p + K",
         {"(0, +inf)"},
         {{"0", "a", "", {0, 1, 0}}},
         {{1, 0, 0}, {0, 0, 1}}},
        {"a shared root at 0 for every K",
         "p^3 + p^2 + Kp",
         {},
         {{"0", "a", "", {0, 2, 1}}},
         {{1, 1, 1}, {0, 1, 2}}},
        {"ω² a square in its own field, its root first isolated in a wide interval (it hung)",
         "K/((p^2 + 10p + 4)^4)",
         {"(-256, ≈880.33178943 (корень x^2 − 465280000x + 409600000000))"},
         {{"-160000", "o", "2", {1, 2, 5}},
          {"-256", "a", "", {0, 1, 7}},
          {"≈880.33178943 (корень x^2 − 465280000x + 409600000000)",
           "o",
           "≈0.38516480713 (корень x^2 + 10x − 4)",
           {0, 2, 6}},
          {"≈465279119.67 (корень x^2 − 465280000x + 409600000000)",
           "o",
           "≈10.385164807 (корень x^2 − 10x − 4)",
           {2, 2, 4}}},
         {{3, 0, 5}, {1, 0, 7}, {0, 0, 8}, {2, 0, 6}, {4, 0, 4}}},
    };
    for (const TextbookRange &c : cases) {
        SCOPED_TRACE(c.name);
        const RangeResult r = rangeOf(c.formula);
        std::vector<std::string> stable;
        for (const ParameterInterval &i : r.stable)
            stable.push_back(intervalText(i));
        EXPECT_EQ(stable, c.stable);
        // Fatal on purpose: the loop below indexes both lists with the same i.
        ASSERT_EQ(r.boundaries.size(), c.boundaries.size());
        for (std::size_t i = 0; i < c.boundaries.size(); ++i) {
            const RangeBoundary &b = r.boundaries[i];
            EXPECT_EQ(algebraicText(b.value), c.boundaries[i].value);
            EXPECT_EQ(kindsText(b.kinds), c.boundaries[i].kinds);
            // A boundary without an oscillation frequency has an empty omega, matched by "" in the
            // table.
            EXPECT_EQ(b.omega ? algebraicText(*b.omega) : "", c.boundaries[i].omega);
            EXPECT_EQ(b.counts, c.boundaries[i].counts) << algebraicText(b.value);
        }
        ASSERT_EQ(r.intervals.size(), c.intervals.size());
        for (std::size_t i = 0; i < c.intervals.size(); ++i)
            EXPECT_EQ(r.intervals[i].counts, c.intervals[i]) << i;
    }
}

TEST(StableRange, refusesWhatItCannotAnswer) {
    // None of the coefficients contains K, so there is no range to look for.
    ParametricPolynomial constant{"K", {{1}, {2}, {3}}};
    EXPECT_THROW(stableRange(constant), ParseError);
    // The single coefficient 1 + K depends on the parameter, but the polynomial has degree 0 and
    // hence no roots.
    ParametricPolynomial noVariable{"K", {{1, 1}}};
    EXPECT_THROW(stableRange(noVariable), ParseError);
    // First order in the variable, yet refused for the high power of K alone.
    ParametricPolynomial steep{
        "K", {{1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}};
    EXPECT_THROW(stableRange(steep), TooLargeError);
    // Δ(n-1) of degree up to 26 in K.
    ParametricPolynomial wide{"K", std::vector<QPoly>(28, QPoly{1, 1})};
    EXPECT_THROW(stableRange(wide), TooLargeError);
    // Both degrees are small here; the free term 2^2000 + K is refused for the length of its
    // number.
    ParametricPolynomial huge{"K", {{1}, {1}, {mpq_class(mpz_class(1) << 2000), 1}}};
    EXPECT_THROW(stableRange(huge), TooLargeError);
}

// Random families in one parameter: about half of them a stable product (p + r)... with the
// parameter added to some coefficients, so that stable ranges and both kinds of boundary occur.
ParametricPolynomial randomFamily(std::mt19937 &rng) {
    std::uniform_int_distribution<int> degreeDist(1, 10), parameterDegreeDist(1, 3), small(-4, 4),
        coin(0, 1), root(1, 3);
    const int n = degreeDist(rng);
    // Keeps (n - 1) · dk within the limit, or stableRange would throw instead of answering. Degree
    // 10 with dk = 3 would give 27, above the 26 that the refusal test expects to be turned down.
    // The max avoids dividing by zero when n = 1.
    const int dk = std::min(parameterDegreeDist(rng), kMaxRangeMinorDegree / std::max(n - 1, 1));
    ParametricPolynomial f;
    f.parameter = "K";
    std::vector<mpq_class> base{1};
    if (coin(rng)) {
        for (int k = 0; k < n; ++k) {
            const int r = root(rng);
            base.push_back(0);
            // Multiplies base by (p + r) in place, highest power first. It runs from the end
            // because base[i - 1] must still hold its old value: {1, 2} with r = 3 becomes {1, 2,
            // 0}, then {1, 2, 6}, then {1, 5, 6}, which is (p + 2)(p + 3).
            for (std::size_t i = base.size() - 1; i > 0; --i)
                base[i] += r * base[i - 1];
        }
    } else {
        for (int k = 0; k < n; ++k)
            base.push_back(small(rng));
    }
    for (int i = 0; i <= n; ++i) {
        QPoly c{base[i]};
        // The free term is always offered parameter terms, but these may be drawn as zeros, so the
        // caller still has to ask dependsOnParameter.
        if (coin(rng) || i == n)
            for (int j = 1; j <= dk; ++j)
                c.push_back(coin(rng) ? mpq_class(small(rng)) : mpq_class(0));
        // Removes trailing zeros, so that a zero coefficient is an empty list and a size above 1
        // means a real dependence on K. dependsOnParameter relies on this.
        while (!c.empty() && c.back() == 0)
            c.pop_back();
        f.coefficients.push_back(c);
    }
    if (f.coefficients[0].empty())
        f.coefficients[0] = {1};
    return f;
}

bool dependsOnParameter(const ParametricPolynomial &f) {
    for (const QPoly &c : f.coefficients)
        if (c.size() > 1)
            return true;
    return false;
}

// Rational points strictly inside (low, high): near both ends and spread between them.
std::vector<mpq_class> pointsInside(ParameterInterval i) {
    // The interval came by value, so refining its ends below narrows this function's own copy and
    // leaves the result under test as it was.
    std::vector<mpq_class> points;
    if (i.low)
        refine(*i.low, 40);
    if (i.high)
        refine(*i.high, 40);
    if (!i.low && !i.high)
        return {-1000, -3, -1, mpq_class(-1, 3), 0, mpq_class(1, 7), 1, 5, 1000};
    if (!i.low) {
        // Steps away from the finite end: the nearest point lies 2^-20 below its enclosure, the
        // farthest about 20 below.
        for (int k : {0, 1, 3, 7, 20})
            points.push_back(i.high->lo - mpq_class(1, 1 << 20) - k);
    } else if (!i.high) {
        for (int k : {0, 1, 3, 7, 20})
            points.push_back(i.low->hi + mpq_class(1, 1 << 20) + k);
    } else {
        // The inner sides of the two enclosures, so points between them do not fall into the
        // uncertainty around either end.
        const mpq_class a = i.low->hi, b = i.high->lo;
        for (int k = 0; k <= 16; ++k)
            points.push_back(a + (b - a) * mpq_class(k, 16));
    }
    std::vector<mpq_class> inside;
    // The strict comparisons against the exact ends make "inside" certain. A rational end can
    // itself be among the candidates, and there the counts differ from those of the interval.
    for (const mpq_class &x : points)
        if ((!i.low || compare(*i.low, x) < 0) && (!i.high || compare(*i.high, x) > 0))
            inside.push_back(x);
    return inside;
}

// Does the work of countsAt where the parameter is irrational: the coefficients become elements of
// the field generated by the value, free term first, so whether the leading one vanishes is
// decided exactly and not by rounding.
RangeCounts fieldCountsAt(const ParametricPolynomial &f, const AlgebraicReal &value) {
    exact::AlgebraicField field(value);
    exact::AlgebraicField::Poly d;
    for (auto c = f.coefficients.rbegin(); c != f.coefficients.rend(); ++c)
        d.push_back(field.at(*c));
    field.trim(d);
    const int n = static_cast<int>(d.size()) - 1;
    if (n <= 0)
        return {};
    const auto c = exact::fieldCounts(field, d);
    return {c.right, c.imaginary, n - c.right - c.imaginary};
}

TEST(StableRange, randomFamiliesHaveConstantCountsBetweenExactBoundaries) {
    // A fixed seed, so a failure comes back with the same family, which the trace prints.
    std::mt19937 rng(20240611);
    int checked = 0, irrational = 0, stableFamilies = 0;
    while (checked < 300) {
        const ParametricPolynomial f = randomFamily(rng);
        // Families without K do not count towards the 300, since stableRange refuses them.
        if (!dependsOnParameter(f))
            continue;
        ++checked;
        const RangeResult r = stableRange(f);
        SCOPED_TRACE(formulaText(f));
        ASSERT_EQ(r.intervals.size(), r.boundaries.size() + 1);
        EXPECT_FALSE(r.intervals.front().interval.low);
        EXPECT_FALSE(r.intervals.back().interval.high);
        std::size_t stableCount = 0;
        for (std::size_t i = 0; i < r.intervals.size(); ++i) {
            const RangeInterval &ri = r.intervals[i];
            if (i < r.boundaries.size()) {
                // Neighbours must share the boundary: the upper end of interval i, boundary i and
                // the lower end of interval i + 1 are one number. The assertions guard the
                // dereferences that follow.
                ASSERT_TRUE(ri.interval.high);
                EXPECT_EQ(compare(*ri.interval.high, r.boundaries[i].value), 0);
                ASSERT_TRUE(r.intervals[i + 1].interval.low);
                EXPECT_EQ(compare(*r.intervals[i + 1].interval.low, r.boundaries[i].value), 0);
            }
            // Sampling cannot prove that the counts are constant, but a missed boundary shows up
            // as soon as a sample lies beyond it.
            for (const mpq_class &x : pointsInside(ri.interval))
                EXPECT_EQ(countsAt(f, x), ri.counts) << "interval " << i << " at " << x.get_str();
            if (ri.counts.right == 0 && ri.counts.imaginary == 0)
                ++stableCount;
        }
        // Stable intervals that meet at a boundary are not merged: p^2 + (K^2 - 2)^2 p + 1 has
        // three, parted at K = ±√2, where the pair lies on the axis.
        EXPECT_EQ(r.stable.size(), stableCount);
        stableFamilies += stableCount > 0;
        for (std::size_t i = 0; i < r.boundaries.size(); ++i) {
            const RangeBoundary &b = r.boundaries[i];
            // The whole count over Q(α), without the shortcuts stableRange takes, where α's
            // degree keeps that affordable.
            if (b.value.isRational()) {
                // For a rational value lo is the value itself, so the plain recount applies.
                EXPECT_EQ(b.counts, countsAt(f, b.value.lo));
            } else if (exact::degree(b.value.poly) <= 8) {
                ++irrational;
                EXPECT_EQ(b.counts, fieldCountsAt(f, b.value)) << algebraicText(b.value);
            }
            // A boundary has to differ from at least one side. Both sides may agree with each
            // other, as when a pair touches the axis, {0, 0, 2} around {0, 2, 0}; or one side may
            // equal the boundary, as for p^4 + Kp^2 + 1 at K = 2.
            EXPECT_TRUE(b.counts != r.intervals[i].counts || b.counts != r.intervals[i + 1].counts)
                << algebraicText(b.value);
            const bool oscillatory = std::find(b.kinds.begin(), b.kinds.end(),
                                               BoundaryKind::Oscillatory) != b.kinds.end();
            EXPECT_EQ(oscillatory, !b.omegas.empty());
            // D(jω) = 0 at the boundary, to double accuracy.
            const double k = nearestDouble(b.value);
            for (const AlgebraicReal &omega : b.omegas) {
                const double w = nearestDouble(omega);
                std::complex<double> value = 0;
                // Becomes the sum of the absolute values of the terms at this ω, the size against
                // which rounding errors are judged. For p^3 + 5p^2 + 4p + 20 at ω = 2 it is 8 + 20
                // + 8 + 20 = 56, so a residual below 5.6e-5 passes.
                double scale = 0;
                for (const QPoly &c : f.coefficients) {
                    double a = 0;
                    // Horner's rule in K, from the highest power down; the outer loop does the
                    // same in jω.
                    for (std::size_t i = c.size(); i-- > 0;)
                        a = a * k + c[i].get_d();
                    value = value * std::complex<double>(0, w) + a;
                    scale = scale * w + std::abs(a) + 1e-300;
                }
                EXPECT_LT(std::abs(value), 1e-6 * scale) << algebraicText(omega);
            }
        }
    }
    // The generator must reach the cases the checks are for.
    EXPECT_GT(irrational, 50);
    EXPECT_GT(stableFamilies, 30);
}

// Compares two results piece by piece. Values are checked both as numbers and as text, because
// equal numbers could still be printed in different forms. A failed size assertion leaves only
// this helper, before the lists are indexed together.
void expectSameRange(const RangeResult &fast, const RangeResult &general) {
    std::vector<std::string> a, b;
    for (const ParameterInterval &i : fast.stable)
        a.push_back(intervalText(i));
    for (const ParameterInterval &i : general.stable)
        b.push_back(intervalText(i));
    EXPECT_EQ(a, b);
    ASSERT_EQ(fast.boundaries.size(), general.boundaries.size());
    for (std::size_t i = 0; i < fast.boundaries.size(); ++i) {
        const RangeBoundary &x = fast.boundaries[i], &y = general.boundaries[i];
        EXPECT_EQ(compare(x.value, y.value), 0) << algebraicText(y.value);
        EXPECT_EQ(algebraicText(x.value), algebraicText(y.value));
        EXPECT_EQ(kindsText(x.kinds), kindsText(y.kinds)) << algebraicText(y.value);
        EXPECT_EQ(x.counts, y.counts) << algebraicText(y.value);
        EXPECT_EQ(x.degree, y.degree);
        ASSERT_EQ(x.omegas.size(), y.omegas.size()) << algebraicText(y.value);
        for (std::size_t k = 0; k < x.omegas.size(); ++k) {
            EXPECT_EQ(compare(x.omegas[k], y.omegas[k]), 0) << algebraicText(y.omegas[k]);
            EXPECT_EQ(algebraicText(x.omegas[k]), algebraicText(y.omegas[k]));
        }
    }
    ASSERT_EQ(fast.intervals.size(), general.intervals.size());
    for (std::size_t i = 0; i < fast.intervals.size(); ++i)
        EXPECT_EQ(fast.intervals[i].counts, general.intervals[i].counts) << i;
}

// Degree 20 with the leading coefficient free of K. The engine starts from the same seed on each
// call, so both variants share the same D and differ only in where K enters.
ParametricPolynomial tenDigitFamily(bool gainEverywhere) {
    std::mt19937_64 rng(20);
    std::uniform_int_distribution<long long> digits(1000000000LL, 9999999999LL);
    ParametricPolynomial f;
    f.parameter = "K";
    // The numbers go through strings because mpz_class has no constructor from long long.
    for (int k = 0; k <= 20; ++k)
        f.coefficients.push_back({mpq_class(mpz_class(std::to_string(digits(rng))))});
    for (int k = gainEverywhere ? 1 : 20; k <= 20; ++k)
        f.coefficients[k].push_back(mpq_class(mpz_class(std::to_string(digits(rng)))));
    return f;
}

// The shortcut for D + K·N (the crossings from one polynomial in ω²) against the Hurwitz minor
// Δ(n-1) in K: every boundary, kind, ω and count the same.
TEST(StableRange, linearFamiliesGiveWhatTheHurwitzMinorGives) {
    const struct {
        const char *name;
        ParametricPolynomial family;
    } rows[] = {
        {"degree 20, 10-digit coefficients, K in the free term", tenDigitFamily(false)},
        {"degree 20, 10-digit coefficients, K in every coefficient", tenDigitFamily(true)},
        // At K = √2 the polynomial is (p^2 + 1 + √2)(p^2 + 3 + √2)(p + 2 + √2).
        {"two pairs reach the axis at one irrational K",
         toParametric(
             ParseFormula("p^5 + 2p^4 + 4p^3 + 12p^2 + 5p + 18 + K(p^4 + 2p^3 + 8p^2 + 4p + 13)"))},
        // Im D(jω) = ω(ω^4 - 2)^2: the pair touches the axis at ω^2 = √2, K = 2√2 - 11.
        {"a pair tangent to the axis at an irrational K",
         toParametric(ParseFormula("p^9 + p^8 - 4p^5 + 3p^4 + 2p^2 + 4p + 1 + K"))},
        {"two pairs at one rational K",
         toParametric(ParseFormula("(p^2 + 1)(p^2 + 4) + K(p^3 + p^2 + 2)"))},
        {"a shared factor with roots ±j for every K",
         toParametric(ParseFormula("(p^2+1)(p^2+p+K)"))},
        {"an even family, K(jω) real for every ω", toParametric(ParseFormula("p^4 + Kp^2 + 1"))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The first call uses the default method and the second asks for the general one; a
        // difference in any field fails.
        expectSameRange(stableRange(row.family), stableRange(row.family, RangeMethod::General));
    }
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> degreeDist(2, 9), small(-5, 5), coin(0, 1);
    for (int checked = 0; checked < 150;) {
        ParametricPolynomial f;
        f.parameter = "K";
        const int n = degreeDist(rng);
        for (int i = 0; i <= n; ++i) {
            // The constant part of the leading coefficient is 1 or 2, so the degree is n except
            // where a K term cancels it. At most one K term is added per coefficient, which keeps
            // the family in the form D + K·N.
            QPoly c{mpq_class(i == 0 ? 1 + coin(rng) : small(rng))};
            if (coin(rng) || i == n)
                c.push_back(small(rng));
            while (!c.empty() && c.back() == 0)
                c.pop_back();
            f.coefficients.push_back(c);
        }
        if (f.coefficients[0].empty() || !dependsOnParameter(f))
            continue;
        // Counted only here, after the skip above, so the loop compares 150 families that really
        // depend on K.
        ++checked;
        SCOPED_TRACE(formulaText(f));
        expectSameRange(stableRange(f), stableRange(f, RangeMethod::General));
    }
}

// The counts of AnalyzeDiscrete for D at a rational value (its degree as it drops there).
DiscreteCounts discreteCountsAt(const ParametricPolynomial &d, const mpq_class &value) {
    const std::vector<mpq_class> at = d.at(value);
    // Fewer than two coefficients means no roots, hence zero counts instead of a call to the
    // analysis.
    if (at.size() < 2)
        return {};
    const DiscreteAnalysis a = AnalyzeDiscrete(Polynomial::fromCoefficients(at));
    return {a.inside, a.onCircle, a.outside};
}

std::string discreteKindsText(const std::vector<DiscreteBoundaryKind> &kinds) {
    std::string s;
    for (DiscreteBoundaryKind k : kinds)
        s += k == DiscreteBoundaryKind::AtOne         ? "+"
             : k == DiscreteBoundaryKind::AtMinusOne  ? "-"
             : k == DiscreteBoundaryKind::Oscillatory ? "o"
                                                      : "d";
    return s;
}

// The ends follow from D(1) = 0, D(-1) = 0 and, for a complex pair, a root product of 1. The open
// loop row closes to z^2 - 3/4 z + 1/8 + K: D(1) = 3/8 + K gives -3/8, D(-1) = 15/8 + K gives
// -15/8, and 1/8 + K = 1 gives 7/8.
TEST(DiscreteStableRange, textbookSampledSystems) {
    const struct {
        const char *name;
        const char *formula;
        std::vector<std::string> stable;
        std::vector<std::string> values, kinds;
    } cases[] = {
        {"second order: |K| < 3/2", "z^2 + Kz + 1/2", {"(-3/2, 3/2)"}, {"-3/2", "3/2"}, {"+", "-"}},
        {"open loop K/((z - 1/2)(z - 1/4)): a pair reaches the circle at K = 7/8",
         "K/((z-1/2)(z-1/4))",
         {"(-3/8, 7/8)"},
         {"-15/8", "-3/8", "7/8"},
         {"-", "+", "o"}},
        {"the degree drops at K = 0, stable on both sides beyond z = ±1",
         "Kz^2 + z + 1/2",
         {"(-inf, -3/2)", "(1/2, +inf)"},
         {"-3/2", "0", "1/2"},
         {"+", "d", "-"}},
        {"a root at -1 for every K is never stable", "(z + 1)(z + K)", {}, {"-1", "1"}, {"+", "-"}},
        {"first order", "z + K", {"(-1, 1)"}, {"-1", "1"}, {"+", "-"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DiscreteRangeResult r = discreteStableRange(toParametric(ParseFormula(c.formula)));
        std::vector<std::string> stable, values, kinds;
        for (const ParameterInterval &i : r.stable)
            stable.push_back(intervalText(i));
        for (const DiscreteRangeBoundary &b : r.boundaries) {
            values.push_back(algebraicText(b.value));
            kinds.push_back(discreteKindsText(b.kinds));
        }
        EXPECT_EQ(stable, c.stable);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(kinds, c.kinds);
    }
}

// Random D(z) families: the counts inside, on and outside the circle between the boundaries and
// at the rational boundaries are those of AnalyzeDiscrete; each kind is what D does there.
TEST(DiscreteStableRange, randomFamiliesAgreeWithTheDiscreteAnalysis) {
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> degreeDist(1, 5), small(-3, 3), coin(0, 2);
    int checked = 0, rationalBoundaries = 0, drops = 0, circles = 0;
    while (checked < 120) {
        ParametricPolynomial d;
        d.parameter = "K";
        const int n = degreeDist(rng);
        for (int i = 0; i <= n; ++i) {
            // GMP's rational arithmetic takes canonical values only.
            mpq_class half(small(rng), 2);
            half.canonicalize();
            QPoly c{half};
            // K enters a coefficient in one draw out of three and only linearly.
            if (coin(rng) == 0)
                c.push_back(small(rng));
            while (!c.empty() && c.back() == 0)
                c.pop_back();
            d.coefficients.push_back(c);
        }
        // The leading coefficient can be drawn as zero here, which would make the true degree less
        // than n and upset the comparison with b.degree below.
        if (d.coefficients.front().empty() || !dependsOnParameter(d) || wTransform(d).degree() < 1)
            continue;
        ++checked;
        SCOPED_TRACE(formulaText(d));
        const DiscreteRangeResult r = discreteStableRange(d);
        ASSERT_EQ(r.intervals.size(), r.boundaries.size() + 1);
        for (const DiscreteRangeInterval &i : r.intervals) {
            std::vector<mpq_class> points = pointsInside(i.interval);
            // Keeps the first, middle and last sample. On an unbounded line the nine points shrink
            // to -1000, 0 and 1000.
            if (points.size() > 5)
                points = {points[0], points[points.size() / 2], points.back()};
            for (const mpq_class &x : points) {
                EXPECT_EQ(discreteCountsAt(d, x), i.counts) << x.get_str();
            }
        }
        for (const DiscreteRangeBoundary &b : r.boundaries) {
            const bool one = std::find(b.kinds.begin(), b.kinds.end(),
                                       DiscreteBoundaryKind::AtOne) != b.kinds.end();
            const bool minusOne = std::find(b.kinds.begin(), b.kinds.end(),
                                            DiscreteBoundaryKind::AtMinusOne) != b.kinds.end();
            const bool degree = std::find(b.kinds.begin(), b.kinds.end(),
                                          DiscreteBoundaryKind::Degree) != b.kinds.end();
            // Holds in both directions: the degree kind is reported exactly when D at the boundary
            // has a degree below n.
            EXPECT_EQ(degree, b.degree < n);
            drops += degree;
            circles += !b.thetas.empty();
            // The recount and the exact values of D(1) and D(-1) need a rational K. Irrational
            // boundaries have already added to the drop and circle tallies and get the numeric
            // check further down.
            if (!b.value.isRational())
                continue;
            ++rationalBoundaries;
            const mpq_class &k = b.value.lo;
            EXPECT_EQ(discreteCountsAt(d, k), b.counts) << k.get_str();
            mpq_class atOne = 0, atMinusOne = 0, power = 1;
            // Evaluates D(1) and D(-1) exactly, from the free term up, with power alternating
            // between 1 and -1. For z^2 + Kz + 1/2 at K = -3/2 the sums are 1/2 - 3/2 + 1 = 0 and
            // 1/2 + 3/2 + 1 = 3, so only the kind at z = 1 may be reported.
            for (auto c = d.coefficients.rbegin(); c != d.coefficients.rend(); ++c) {
                mpq_class v = 0;
                for (std::size_t i = c->size(); i-- > 0;)
                    v = v * k + (*c)[i];
                atOne += v;
                atMinusOne += v * power;
                power = -power;
            }
            EXPECT_EQ(one, atOne == 0) << k.get_str();
            EXPECT_EQ(minusOne, atMinusOne == 0) << k.get_str();
        }
        // D(e^jθ) = 0 at each θ, to double accuracy.
        for (const DiscreteRangeBoundary &b : r.boundaries)
            for (double theta : b.thetas) {
                const double k = nearestDouble(b.value);
                const std::complex<double> z = std::polar(1.0, theta);
                std::complex<double> value = 0;
                double scale = 0;
                for (const QPoly &c : d.coefficients) {
                    double a = 0;
                    for (std::size_t i = c.size(); i-- > 0;)
                        a = a * k + c[i].get_d();
                    value = value * z + a;
                    // On the unit circle |z| = 1, so the size of the terms is the plain sum of the
                    // coefficients' absolute values, with no factor per power. The tiny addend
                    // keeps the bound positive for the strict comparison.
                    scale = scale + std::abs(a) + 1e-300;
                }
                EXPECT_LT(std::abs(value), 1e-9 * scale) << theta;
            }
    }
    // Lower limits on how often the random families reached the interesting cases. A new seed or
    // other distributions can fail here even when the results themselves are right.
    EXPECT_GT(rationalBoundaries, 100);
    EXPECT_GT(drops, 10);
    EXPECT_GT(circles, 20);
}

} // namespace
