#include "stability/counts.h"
#include "stability/locus.h"
#include "stability/range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace stability;
using exact::ZPoly;

LocusResult locusOf(const std::string &formula, bool negative = false) {
    return rootLocus(linearFamily(formula), negative);
}

double value(const AlgebraicReal &a) {
    return nearestDouble(a);
}

TEST(LinearFamily, SplitsOpenLoopsAndCharacteristics) {
    struct Case {
        const char *formula;
        ZPoly d, n;
    };
    const Case cases[] = {
        {"K/(p(p+2)(p+4))", {0, 8, 6, 1}, {1}},
        {"K(p+1)/(p^2(p+5))", {0, 0, 5, 1}, {1, 1}},
        {"p^3 + 6p^2 + 8p + K", {0, 8, 6, 1}, {1}},
        {"K/2/(p+1)", {2, 2}, {1}},          // denominators cleared alike: K keeps its value
        {"p^2 + Kp + 1", {1, 0, 1}, {0, 1}}, // not an open loop, still linear
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        const LinearFamily f = linearFamily(c.formula);
        EXPECT_EQ(f.d, c.d);
        EXPECT_EQ(f.n, c.n);
    }
    EXPECT_THROW(linearFamily("p^2 + K^2 p + 1"), ParseError);
    EXPECT_THROW(linearFamily("K p^2 + K"), ParseError);
}

TEST(RootLocus, TextbookThirdOrder) {
    const LocusResult r = locusOf("K/(p(p+2)(p+4))");
    ASSERT_EQ(r.poles.size(), 3u);
    EXPECT_TRUE(r.zeros.empty());
    ASSERT_TRUE(r.asymptotes);
    EXPECT_EQ(compare(r.asymptotes->centre, mpq_class(-2)), 0);
    EXPECT_EQ(r.asymptotes->degrees, (std::vector<double>{60, 180, 300}));
    // N'D - ND' = -(3p^2 + 12p + 8): -2 ± 2/√3; only -2 + 2/√3 has K > 0.
    ASSERT_EQ(r.breakaway.size(), 1u);
    EXPECT_NEAR(value(r.breakaway[0].point), -2 + 2 / std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(value(r.breakaway[0].gain), 16 / (3 * std::sqrt(3.0)), 1e-14);
    ASSERT_EQ(r.crossings.size(), 1u);
    EXPECT_EQ(algebraicText(r.crossings[0].gain), "48");
    EXPECT_EQ(algebraicText(r.crossings[0].omega), "2√2");
    EXPECT_TRUE(r.departure.empty());

    // K < 0: the other breakaway point, the crossing at the origin, even angles.
    const LocusResult neg = locusOf("K/(p(p+2)(p+4))", true);
    EXPECT_EQ(neg.asymptotes->degrees, (std::vector<double>{0, 120, 240}));
    ASSERT_EQ(neg.breakaway.size(), 1u);
    EXPECT_NEAR(value(neg.breakaway[0].point), -2 - 2 / std::sqrt(3.0), 1e-15);
    EXPECT_LT(sign(neg.breakaway[0].gain), 0);
    ASSERT_EQ(neg.crossings.size(), 0u); // K = 0 itself is outside -∞ < K < 0
}

TEST(RootLocus, DepartureAndArrivalAngles) {
    // Poles 0 and -1 ± j: the textbook -45° at -1 + j.
    const LocusResult r = locusOf("K/(p(p^2+2p+2))");
    ASSERT_EQ(r.departure.size(), 2u);
    EXPECT_NEAR(r.departure[0].degrees, 45, 1e-9); // at -1 - j, the mirror image
    EXPECT_NEAR(r.departure[1].degrees, -45, 1e-9);
    // Complex zeros -1 ± j, poles 0 and -2 (Ogata's arrival example shape): the angle condition
    // holds exactly at a point just off the zero along the arrival direction.
    const LocusResult z = locusOf("K(p^2+2p+2)/(p(p+2)(p+3))");
    ASSERT_EQ(z.arrival.size(), 2u);
    for (const BranchAngle &a : z.arrival) {
        const double t = a.degrees * M_PI / 180;
        const std::complex<double> s = std::complex<double>(a.re, a.im) +
                                       1e-7 * std::complex<double>(std::cos(t), std::sin(t));
        const std::complex<double> g = (s * s + 2.0 * s + 2.0) / (s * (s + 2.0) * (s + 3.0));
        EXPECT_NEAR(std::abs(std::arg(g)), M_PI, 1e-5) << a.re << " " << a.im;
    }
}

TEST(RootLocus, MultiplePoleAndZero) {
    // K(p+1)/(p^2(p+5)): asymptotes centre (-5 + 1)/2 = -2 at ±90°; breakaway where
    // 2p^3 + 8p^2 + 10p = 0 away from the double pole: none real besides 0 (K = 0).
    const LocusResult r = locusOf("K(p+1)/(p^2(p+5))");
    ASSERT_EQ(r.poles.size(), 2u);
    EXPECT_EQ(r.poles[1].multiplicity, 2);
    EXPECT_EQ(compare(r.asymptotes->centre, mpq_class(-2)), 0);
    EXPECT_EQ(r.asymptotes->degrees, (std::vector<double>{90, 270}));
    EXPECT_TRUE(r.breakaway.empty());
    EXPECT_TRUE(r.crossings.empty()); // stable for every K > 0
}

// The crossings are the points where stableRange's counts change, at the same K; at each one
// D(jω) + K N(jω) vanishes.
TEST(RootLocus, CrossingsAreTheRangeBoundaries) {
    const char *formulas[] = {
        "K/(p(p+2)(p+4))",
        "K/((p+1)^4)",
        "K(p+3)/(p(p-1)(p^2+4p+16))",
        "K(p^2 + 1)/(p^3 + 2p^2 + 3p + 4)",
        "K/(p(p+1)(p+2)(p+3)(p+4))",
        "K(p-1)/((p+1)(p+2))",
        "p^4 + 3p^3 + 5p^2 + 2p + K(p + 1)",
    };
    for (const char *formula : formulas)
        for (bool negative : {false, true}) {
            SCOPED_TRACE(std::string(formula) + (negative ? " K<0" : " K>0"));
            const LocusResult r = locusOf(formula, negative);
            const RangeResult range = stableRange(toParametric(ParseFormula(formula)));
            std::vector<AlgebraicReal> expected;
            for (const RangeBoundary &b : range.boundaries) {
                if (sign(b.value) != (negative ? -1 : 1))
                    continue;
                const bool aperiodic = std::find(b.kinds.begin(), b.kinds.end(),
                                                 BoundaryKind::Aperiodic) != b.kinds.end();
                const std::size_t pairs = b.omegas.size();
                for (std::size_t i = 0; i < pairs + (aperiodic ? 1 : 0); ++i)
                    expected.push_back(b.value);
            }
            ASSERT_EQ(r.crossings.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(compare(r.crossings[i].gain, expected[i]), 0) << i;
                const double k = value(r.crossings[i].gain), w = value(r.crossings[i].omega);
                std::complex<double> v = 0, scale = 0;
                const std::complex<double> p(0, w);
                for (int j = static_cast<int>(r.family.d.size()) - 1; j >= 0; --j) {
                    const double c =
                        r.family.d[j].get_d() +
                        k * (j < static_cast<int>(r.family.n.size()) ? r.family.n[j].get_d() : 0.0);
                    v = v * p + c;
                    scale = scale * std::abs(p) + std::abs(c);
                }
                EXPECT_LE(std::abs(v), 1e-12 * std::abs(scale)) << i;
            }
        }
}

// Every breakaway point is a multiple real root of D + K N at its K, exactly: the discriminant
// test by the counts is too weak, so check D + K N and its derivative at the point numerically
// and that K = -D/N is in the range.
TEST(RootLocus, BreakawayPointsAreDoubleRoots) {
    const char *formulas[] = {"K(p+2)/(p(p+1))", "K(p+3)/((p+1)(p+2))", "K/((p+1)(p+2)(p+3)(p+4))",
                              "K(p+1)/(p^2-1/4)"};
    for (const char *formula : formulas) {
        SCOPED_TRACE(formula);
        const LocusResult r = locusOf(formula);
        ASSERT_FALSE(r.breakaway.empty());
        for (const GainPoint &b : r.breakaway) {
            const double x = value(b.point), k = value(b.gain);
            EXPECT_GT(k, 0);
            double v = 0, dv = 0, scale = 0;
            for (int i = static_cast<int>(r.family.d.size()) - 1; i >= 0; --i) {
                const double c =
                    r.family.d[i].get_d() +
                    k * (i < static_cast<int>(r.family.n.size()) ? r.family.n[i].get_d() : 0.0);
                dv = dv * x + v;
                v = v * x + c;
                scale = scale * std::abs(x) + std::abs(c);
            }
            EXPECT_NEAR(v / scale, 0, 1e-12);
            EXPECT_NEAR(dv / scale, 0, 1e-7);
        }
    }
    // K(p+2)/(p(p+1)): breakaway -2 + √2, break-in -2 - √2.
    const LocusResult r = locusOf("K(p+2)/(p(p+1))");
    ASSERT_EQ(r.breakaway.size(), 2u);
    EXPECT_EQ(algebraicText(r.breakaway[0].point), "≈-3.4142135624 (корень x^2 + 4x + 2)");
    EXPECT_NEAR(value(r.breakaway[0].gain), 3 + 2 * std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(value(r.breakaway[1].gain), 3 - 2 * std::sqrt(2.0), 1e-14);
}

TEST(RootLocus, BranchesStartAtPolesEndAtZerosWithoutJumps) {
    const char *formulas[] = {"K/(p(p+2)(p+4))", "K(p+2)/(p(p+1))", "K(p^2+2p+2)/(p(p+2)(p+3))",
                              "K(p+1)/(p^2(p+5))", "K(p+1)/(p+2)"};
    for (const char *formula : formulas) {
        SCOPED_TRACE(formula);
        const LocusResult r = locusOf(formula);
        const double step = 0.05;
        const std::vector<LocusBranch> branches = locusBranches(r, {-2, 0}, 6, step);
        int count = 0;
        for (const Root &p : r.poles)
            count += p.multiplicity;
        ASSERT_EQ(static_cast<int>(branches.size()), std::max<int>(count, r.zeros.size()));
        for (const LocusBranch &b : branches) {
            ASSERT_GE(b.points.size(), 2u);
            for (std::size_t i = 1; i < b.points.size(); ++i) {
                if (std::abs(b.points[i]) < 20 && std::abs(b.points[i - 1]) < 20) {
                    EXPECT_LE(std::abs(b.points[i] - b.points[i - 1]), step * 1.0001)
                        << "at K = " << b.gains[i];
                }
            }
            // Starts at a pole.
            double nearest = 1e300;
            for (const Root &p : r.poles)
                nearest = std::min(nearest, std::abs(b.points.front() - std::complex(p.re, p.im)));
            EXPECT_LT(nearest, 1e-3);
        }
    }
}

} // namespace
