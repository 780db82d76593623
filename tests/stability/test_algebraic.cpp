/*
 * Checks exact arithmetic on real algebraic numbers, each held as an integer polynomial plus an
 * interval with rational ends. Roots come out of polynomials given lowest power first, and are
 * then compared, narrowed, rounded to decimal digits or to a double, separated by a rational, and
 * written as text or JSON. Most tests run a table of named cases through one call and compare with
 * a known answer. Where no answer is written out, the test checks properties instead: a root count
 * from a Sturm chain, a sign change over the interval, or strict order.
 */
#include "stability/algebraic.h"

#include "report/algebraicjson.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using namespace stability;
using exact::ZPoly;

// Coefficients stand lowest power first, so {-11, 0, 1} is x^2 - 11. The product starts from the
// constant 1, which is also what an empty list of factors gives.
ZPoly product(const std::vector<ZPoly> &factors) {
    ZPoly p{1};
    for (const ZPoly &f : factors)
        p = exact::multiply(p, f);
    return p;
}

// Keeps the order of the roots, so comparing the result with a list checks their number and order
// along with their texts.
std::vector<std::string> texts(const std::vector<AlgebraicReal> &roots) {
    std::vector<std::string> out;
    for (const AlgebraicReal &r : roots)
        out.push_back(algebraicText(r));
    return out;
}

// The tail shared by the texts of the three irrational roots of {216, -198, -40, 1}. Its minus
// signs are the typographic −, while the numbers before it use the ASCII hyphen, and the
// comparison is byte for byte.
const char *const kCubic = "(корень x^3 − 40x^2 − 198x + 216)";

struct RootsCase {
    const char *name;
    ZPoly poly;
    std::vector<std::string> texts;
};

TEST(RealRoots, recognisesRationalsAndSquareRootsInsideLargerPolynomials) {
    // A repeated root is expected once: {0, 0, 0, -4, 1} is x^3(x - 4) and yields just 0 and 4.
    // Square roots are expected with the radical out of the denominator: 16x^2 = 18 gives x =
    // 3/(2√2), written 3√2/4.
    const RootsCase cases[] = {
        {"x^2 - 11", {-11, 0, 1}, {"-√11", "√11"}},
        {"linear with a fraction", {-3, 7}, {"3/7"}},
        {"zero root, multiple", {0, 0, 0, -4, 1}, {"0", "4"}},
        {"roots of six factors in one polynomial, squared factor included",
         product({{-11, 0, 1}, {-3, 1}, {1, 2}, {-2, 0, 1}, {-2, 0, 1}, {1, 0, 1}}),
         {"-√11", "-√2", "-1/2", "√2", "3", "√11"}},
        {"square roots with a coefficient",
         product({{-8, 0, 1}, {-3, 0, 2}}),
         {"-2√2", "-√6/2", "√6/2", "2√2"}},
        {"rationalised denominator",
         product({{-2, 0, 3}, {-18, 0, 16}}),
         {"-3√2/4", "-√6/3", "√6/3", "3√2/4"}},
        {"irreducible cubic",
         {216, -198, -40, 1},
         {std::string("≈-5.2770963618 ") + kCubic, std::string("≈0.92283351952 ") + kCubic,
          std::string("≈44.354262842 ") + kCubic}},
        {"no real roots", {1, 0, 1}, {}},
        {"x^2 - x - 1 is not a pure square root",
         {-1, -1, 1},
         {"≈-0.61803398875 (корень x^2 − x − 1)", "≈1.6180339887 (корень x^2 − x − 1)"}},
    };
    for (const RootsCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(realRoots(c.poly)), c.texts);
    }
}

TEST(RealRoots, eachRootIsIsolatedByItsNormalisedFactor) {
    // -(x^2 - 2)(x - 5) with a negative lead and a common factor 3.
    const ZPoly p = product({{-3}, {-2, 0, 1}, {-5, 1}});
    // The product is -3(x^2 - 2)(x - 5), so the roots come in the order -√2, √2, 5. Each should
    // carry its own factor with the common 3 divided out and a positive leading coefficient.
    const std::vector<AlgebraicReal> roots = realRoots(p);
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0].poly, (ZPoly{-2, 0, 1}));
    EXPECT_EQ(roots[2].poly, (ZPoly{-5, 1}));
    EXPECT_TRUE(roots[2].isRational());
    // The rational root 5 is left out, because the interval of a rational may shrink to a single
    // point and then has no sign change to show.
    for (const AlgebraicReal &r : {roots[0], roots[1]}) {
        EXPECT_LT(r.lo, r.hi);
        EXPECT_NE(exact::signAt(r.poly, r.lo), 0);
        EXPECT_NE(exact::signAt(r.poly, r.lo), exact::signAt(r.poly, r.hi));
    }
}

// Irreducible factors whose real roots spread over sixty orders on both sides of 0, each isolated
// once: as many as the Sturm chain counts, ascending, each interval holding a sign change.
TEST(RealRoots, rootsOverManyOrdersAreAllIsolated) {
    const mpz_class big("1000000000000000000000000000000"); // 10^30
    // The second product has five real roots: ±√2·10^-30, ±√3·10^30 and the cube root of -7/5.
    // They differ in size by sixty orders, so a search with one fixed step could not separate
    // them.
    const std::vector<ZPoly> polys = {
        {1, 0, -73 * big * big, 0, 0, 0, 0, 12 * big * big, 0, 0, 0, 0, 0, 0, 275 * big},
        product({{-2, 0, big * big}, {-3 * big * big, 0, 1}, {7, 0, 0, 5}}),
        {-1, big, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const ZPoly &p : polys) {
        const std::vector<AlgebraicReal> roots = realRoots(p);
        // A Sturm chain counts distinct roots, and realRoots lists a repeated root once, so the
        // square-free part puts both on the same footing. The drop in sign variations from -bound
        // to bound is the number of distinct real roots between them.
        const ZPoly s = exact::squareFreePart(p);
        const exact::Sturm sturm(s);
        const mpq_class bound = exact::rootUpperBound(s);
        EXPECT_EQ(static_cast<int>(roots.size()),
                  sturm.variationsAt(-bound) - sturm.variationsAt(bound));
        for (std::size_t i = 0; i < roots.size(); ++i) {
            // Strict order between neighbours also rules out the same root being reported twice.
            if (i > 0) {
                EXPECT_LT(compare(roots[i - 1], roots[i]), 0);
            }
            if (!roots[i].isRational()) {
                EXPECT_NE(exact::signAt(roots[i].poly, roots[i].lo),
                          exact::signAt(roots[i].poly, roots[i].hi));
            }
        }
    }
}

struct DigitsCase {
    const char *name;
    AlgebraicReal value;
    int significant;
    std::string digits;
};

// Relies on realRoots being ascending: the last root is the largest. The polynomial must have a
// real root, since back() on an empty vector is undefined.
AlgebraicReal positiveRoot(const ZPoly &p) {
    return realRoots(p).back();
}

TEST(Digits, areCorrectlyRoundedEvenNextToARoundingBoundary) {
    const mpz_class big("100000000000000000000"); // 10^20
    const AlgebraicReal nines = positiveRoot({-(big - 1), 0, 1});
    // The second number counts significant digits, not decimals, and trailing zeros are dropped:
    // 20 at 30 digits stays "20". The ties are cases like 0.125 at two digits, where rounding to
    // even would give 0.12 but 0.13 is expected. The switch to an exponent falls between 0.0003
    // and 3e-5.
    const DigitsCase cases[] = {
        {"√11", positiveRoot({-11, 0, 1}), 30, "3.31662479035539984911493273667"},
        {"cube root of 2", positiveRoot({-2, 0, 0, 1}), 30, "1.25992104989487316476721060728"},
        {"largest root of the cubic", positiveRoot({216, -198, -40, 1}), 30,
         "44.3542628422947130975619130224"},
        {"negative root of the cubic", realRoots({216, -198, -40, 1}).front(), 30,
         "-5.27709636181525883469606847079"},
        // sqrt(10^20 - 1) = 9999999999.99999999994999999999999999999987...: the 30th digit is
        // decided by a run of nines, and at 11 digits the rounding carries into a new power.
        {"run of nines rounds up at 30 digits", nines, 30, "9999999999.99999999995"},
        {"carry into the next power of ten", nines, 11, "10000000000"},
        {"integer", algebraicFromRational(20), 30, "20"},
        {"thirds", algebraicFromRational(mpq_class(2, 3)), 30, "0.666666666666666666666666666667"},
        {"exact tie away from zero", algebraicFromRational(mpq_class(1, 8)), 2, "0.13"},
        {"negative tie away from zero", algebraicFromRational(mpq_class(-1, 8)), 2, "-0.13"},
        {"small plain", algebraicFromRational(mpq_class(3, 10000)), 30, "0.0003"},
        {"small scientific", algebraicFromRational(mpq_class(3, 100000)), 30, "3e-5"},
        {"large scientific", algebraicFromRational(mpq_class(mpz_class("123456789") * big * big)),
         30, "1.23456789e+48"},
        {"zero", algebraicFromRational(0), 30, "0"},
        {"tiny irrational", positiveRoot({-1, 0, mpz_class("1000000000000000000000000000000") * 2}),
         30, "7.07106781186547524400844362105e-16"},
    };
    for (const DigitsCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(digits(c.value, c.significant), c.digits);
    }
}

struct DoubleCase {
    const char *name;
    AlgebraicReal value;
    double expected;
};

TEST(NearestDouble, roundsToNearestWithTiesToEven) {
    // 2^-53 is half the gap between 1 and the next double, so 1 + ulpHalf lies exactly midway
    // between two doubles.
    const mpq_class ulpHalf(mpz_class(1), mpz_class(1) << 53);
    // 2^1024 is the first power of two past the double range. Its reciprocal serves as a minute
    // excess that must still tip a tie upwards.
    mpz_class twoTo1024 = mpz_class(1) << 1024;
    // The tie at 1 + 3·2^-53 lies between 1 + 2^-52 and 1 + 2^-51 and goes to the latter, whose
    // last mantissa bit is 0. At the low end, 2^-1076 is a quarter of the smallest subnormal, so
    // it rounds to 0.
    const DoubleCase cases[] = {
        {"√2", positiveRoot({-2, 0, 1}), std::sqrt(2.0)},
        {"-√11", realRoots({-11, 0, 1}).front(), -std::sqrt(11.0)},
        {"a third", algebraicFromRational(mpq_class(1, 3)), 1.0 / 3.0},
        {"tie below goes to even 1", algebraicFromRational(1 + ulpHalf), 1.0},
        {"tie above goes to even", algebraicFromRational(1 + 3 * ulpHalf),
         1.0 + 4 * DBL_EPSILON / 2},
        {"just above a tie", algebraicFromRational(1 + ulpHalf + mpq_class(1, twoTo1024)),
         1.0 + DBL_EPSILON},
        {"beyond the range", algebraicFromRational(mpq_class(twoTo1024)), HUGE_VAL},
        {"largest double", algebraicFromRational(mpq_class(DBL_MAX)), DBL_MAX},
        {"below the smallest subnormal half",
         algebraicFromRational(mpq_class(mpz_class(1), mpz_class(1) << 1076)), 0.0},
        {"smallest subnormal", algebraicFromRational(mpq_class(mpz_class(1), mpz_class(1) << 1074)),
         std::ldexp(1.0, -1074)},
    };
    for (const DoubleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Compared without a tolerance, because correct rounding leaves one acceptable double.
        EXPECT_EQ(nearestDouble(c.value), c.expected);
    }
}

TEST(Compare, decidesEqualityAndCloseNeighboursExactly) {
    const AlgebraicReal sqrt2 = positiveRoot({-2, 0, 1});
    // √2 held by another polynomial, (x^2 - 2)(x - 5), in an interval overlapping the first.
    const AlgebraicReal other{exact::multiply({-2, 0, 1}, {-5, 1}), mpq_class(7, 5), mpq_class(3)};
    // Narrowing intervals can separate two different numbers but cannot prove two equal, so this
    // needs an algebraic decision. The interval from 7/5 to 3 holds √2 and leaves out 5, which
    // makes the second description unambiguous. Both argument orders are tried.
    EXPECT_EQ(compare(sqrt2, other), 0);
    EXPECT_EQ(compare(other, sqrt2), 0);

    // √2 cut off after 40 decimals. Adding one unit of the last place gives the upper neighbour,
    // so the two fractions enclose √2 far more tightly than doubles could tell apart.
    const mpq_class below("14142135623730950488016887242096980785696/"
                          "10000000000000000000000000000000000000000");
    const mpq_class above =
        below + mpq_class(1, mpz_class("10000000000000000000000000000000000000000"));
    EXPECT_EQ(compare(sqrt2, below), 1);
    EXPECT_EQ(compare(sqrt2, above), -1);
    EXPECT_EQ(compare(sqrt2, algebraicFromRational(above)), -1);
    EXPECT_EQ(compare(algebraicFromRational(below), sqrt2), -1);
    EXPECT_EQ(compare(sqrt2, algebraicFromRational(sqrt2.lo)), 1);

    // The cube root of 2 against a close root of another irreducible polynomial: 1.2599210498...
    // vs 1.2599210499 = 12599210499/10^10 as the root of a linear factor of a product.
    const AlgebraicReal cbrt2 = positiveRoot({-2, 0, 0, 1});
    // This rational exceeds the cube root of 2 by about 5e-12.
    const AlgebraicReal near = positiveRoot({-12599210499, 10000000000});
    EXPECT_EQ(compare(cbrt2, near), -1);
    EXPECT_EQ(compare(near, cbrt2), 1);
    EXPECT_EQ(sign(realRoots({-2, 0, 1}).front()), -1);
    EXPECT_EQ(sign(algebraicFromRational(0)), 0);
}

TEST(Refine, narrowsToTheRequestedRelativeWidth) {
    AlgebraicReal big = positiveRoot({-mpz_class("1000000000000000000000000"), 0, 1}); // 10^12
    refine(big, 40);
    // The square root of 10^24 is the rational 10^12, so an interval of zero width also satisfies
    // this.
    EXPECT_LE((big.hi - big.lo) / big.lo, mpq_class(1, mpz_class(1) << 40));
    EXPECT_EQ(digits(big, 30), "1000000000000");
    AlgebraicReal small = realRoots({-2, 0, 1}).front();
    refine(small, 100);
    // The width is checked absolutely here: dividing by the negative lower end would make the
    // quotient negative, and the check would pass for any width.
    EXPECT_LE(small.hi - small.lo, mpq_class(1, mpz_class(1) << 100));
    EXPECT_EQ(compare(small, mpq_class(-1414213562, 1000000000)), -1);
}

TEST(RationalBetween, liesStrictlyBetweenAndIsSimple) {
    const std::vector<AlgebraicReal> r = realRoots(product({{-2, 0, 1}, {-3, 0, 1}}));
    ASSERT_EQ(r.size(), 4u);
    // The roots in r are -√3, -√2, √2 and √3. The last two pairs have 3/2 as an end, which forces
    // a different answer from the 3/2 expected between √2 and √3.
    const struct {
        AlgebraicReal a, b;
    } pairs[] = {{r[0], r[1]},
                 {r[1], r[2]},
                 {r[2], r[3]},
                 {algebraicFromRational(mpq_class(1, 3)), algebraicFromRational(mpq_class(1, 2))},
                 {algebraicFromRational(mpq_class(3, 2)), r[3]},
                 {r[2], algebraicFromRational(mpq_class(3, 2))}};
    for (const auto &[a, b] : pairs) {
        const mpq_class q = rationalBetween(a, b);
        EXPECT_EQ(compare(a, q), -1) << q;
        EXPECT_EQ(compare(b, q), 1) << q;
        // A small denominator is what simple means here: between √2 and 3/2, for instance, 10/7
        // fits.
        EXPECT_LE(q.get_den(), 10) << q;
    }
    EXPECT_EQ(rationalBetween(r[1], r[2]), 0);
    EXPECT_EQ(rationalBetween(r[2], r[3]), mpq_class(3, 2));
    // No fraction with denominator 1 to 4 lies strictly between 1/3 and 1/2, so 2/5 is the
    // simplest.
    EXPECT_EQ(rationalBetween(algebraicFromRational(mpq_class(1, 3)),
                              algebraicFromRational(mpq_class(1, 2))),
              mpq_class(2, 5));
}

// Zero terms and unit coefficients are left out, and the empty polynomial is written as "0".
TEST(PolynomialInX, writesDescendingPowersWithAsciiSigns) {
    EXPECT_EQ(polynomialInX({216, -198, -40, 1}), "x^3 - 40x^2 - 198x + 216");
    EXPECT_EQ(polynomialInX({-11, 0, 1}), "x^2 - 11");
    EXPECT_EQ(polynomialInX({0, -1, 0, -2}), "-2x^3 - x");
    EXPECT_EQ(polynomialInX({}), "0");
}

TEST(AlgebraicJson, holdsTheNumberInEveryForm) {
    const std::string sqrt11 = report::algebraicJson(positiveRoot({-11, 0, 1}));
    // Searches for pieces rather than the whole text, because the ends of an irrational's interval
    // depend on how far it was narrowed.
    EXPECT_NE(sqrt11.find("\"value\": 3.3166247903554,"), std::string::npos) << sqrt11;
    EXPECT_NE(sqrt11.find("\"digits\": \"3.31662479035539984911493273667\""), std::string::npos);
    EXPECT_NE(sqrt11.find("\"exact\": null"), std::string::npos);
    EXPECT_NE(sqrt11.find("\"polynomial\": \"x^2 - 11\""), std::string::npos);
    // The interval's ends hold √11 alone and read back as rationals.
    const std::size_t open = sqrt11.find("\"interval\": [\"") + 14;
    const std::size_t comma = sqrt11.find("\", \"", open);
    const std::size_t close = sqrt11.find("\"]}", comma);
    // If the separator was not found, the search for the closing bracket starts at npos and fails
    // too, so this one check guards both cuts below.
    ASSERT_NE(close, std::string::npos) << sqrt11;
    const mpq_class lo(sqrt11.substr(open, comma - open)),
        hi(sqrt11.substr(comma + 4, close - comma - 4));
    EXPECT_LT(lo * lo, 11);
    EXPECT_GT(hi * hi, 11);
    // The squares alone would accept a wide interval such as 0 to 4. The width keeps it tight
    // around √11.
    EXPECT_LT(hi - lo, mpq_class(1, 1000000));

    // A rational has its value under "exact", a linear polynomial with that root, and an interval
    // whose ends coincide.
    EXPECT_EQ(report::algebraicJson(algebraicFromRational(mpq_class(-20, 7))),
              "{\"value\": -2.857142857142857, \"digits\": \"-2.85714285714285714285714285714\", "
              "\"exact\": \"-20/7\", \"polynomial\": \"7x + 20\", \"interval\": [\"-20/7\", "
              "\"-20/7\"]}");
}

} // namespace
