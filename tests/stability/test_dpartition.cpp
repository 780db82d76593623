#include "stability/analysis.h"
#include "stability/discrete.h"
#include "stability/dpartition.h"
#include "stability/range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <tuple>

namespace {

using namespace stability;
using exact::QPoly;
using exact::ZPoly;

TwoParameterPolynomial twoOf(const std::string &formula) {
    return toTwoParameter(ParseFormula(formula));
}

// D(z) at (a, b) as discrete.h counts it: outside, on, inside the unit circle.
PartitionCounts discreteAnalysisAt(const TwoParameterPolynomial &t, const mpq_class &a,
                                   const mpq_class &b) {
    const DiscreteAnalysis an = AnalyzeDiscrete(Polynomial::fromCoefficients(t.at(a, b)));
    return {an.outside, an.onCircle, an.inside};
}

// D along the segment from P to Q is D(P) + s·(D(Q) - D(P)): the s in (0, 1) where a root reaches
// the imaginary axis or infinity.
std::vector<double> cutsOnSegment(const TwoParameterPolynomial &t, const mpq_class &pa,
                                  const mpq_class &pb, const mpq_class &qa, const mpq_class &qb,
                                  OneParameterPartition *line = nullptr) {
    const std::vector<mpq_class> p0 = t.at(pa, pb), p1 = t.at(qa, qb);
    QPoly low(p0.rbegin(), p0.rend()), high(p1.rbegin(), p1.rend());
    high.resize(std::max(low.size(), high.size()), 0);
    low.resize(high.size(), 0);
    QPoly diff(high.size());
    for (std::size_t i = 0; i < high.size(); ++i)
        diff[i] = high[i] - low[i];
    mpz_class common = 1;
    for (const QPoly *q : {&low, &diff})
        for (const mpq_class &x : *q)
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), x.get_den_mpz_t());
    LinearFamily f;
    for (std::size_t i = 0; i < low.size(); ++i) {
        f.d.push_back(mpq_class(low[i] * common).get_num());
        f.n.push_back(mpq_class(diff[i] * common).get_num());
    }
    exact::trim(f.d);
    exact::trim(f.n);
    std::vector<double> cuts;
    if (f.n.empty())
        return cuts; // D is the same all along
    const OneParameterPartition partition = oneParameterPartition(f);
    for (const AlgebraicReal &cut : partition.cuts) {
        const double s = nearestDouble(cut);
        if (s > 0 && s < 1)
            cuts.push_back(s);
    }
    if (line)
        *line = partition;
    return cuts;
}

// The partition's own promises: each region's sample has its counts, and two cells of different
// regions that lie close (across one crossed cell at most) with equal counts are parted by a
// boundary: the segment between their centres meets one.
void expectRegionsAreParts(const TwoParameterPartition &d, const TwoParameterPolynomial &t) {
    for (const PartitionRegion &r : d.regions)
        EXPECT_EQ(r.counts, countsAt(t, r.a, r.b)) << r.a.get_d() << " " << r.b.get_d();
    const double w = (d.right - d.left) / d.columns, h = (d.top - d.bottom) / d.rows;
    int segments = 0;
    for (int row = 0; row < d.rows; ++row)
        for (int c = 0; c < d.columns; ++c) {
            const int region = d.cells[row * d.columns + c];
            if (region < 0)
                continue;
            for (int dr = -2; dr <= 2; ++dr)
                for (int dc = -2; dc <= 2; ++dc) {
                    const int nr = row + dr, nc = c + dc;
                    if (nr < 0 || nc < 0 || nr >= d.rows || nc >= d.columns)
                        continue;
                    const int other = d.cells[nr * d.columns + nc];
                    if (other <= region || !(d.regions[other].counts == d.regions[region].counts))
                        continue;
                    if (++segments > 300)
                        return;
                    const std::vector<double> cuts = cutsOnSegment(
                        t, mpq_class(d.left + (c + 0.5) * w), mpq_class(d.bottom + (row + 0.5) * h),
                        mpq_class(d.left + (nc + 0.5) * w), mpq_class(d.bottom + (nr + 0.5) * h));
                    EXPECT_FALSE(cuts.empty()) << "regions " << region << " and " << other;
                }
        }
}

// The real segments are the intervals of stableRange, end for end and count for count.
TEST(OneParameterPartition, RealSegmentsAreTheRange) {
    const char *formulas[] = {
        "p^3 + 6p^2 + 8p + K",
        "K/((p+1)^4)",
        "K(p+3)/(p(p-1)(p^2+4p+16))",
        "K(p^2 + 1)/(p^3 + 2p^2 + 3p + 4)",
        "K(p-1)/((p+1)(p+2))",
        "p^4 + 3p^3 + 5p^2 + 2p + K(p + 1)",
        "Kp^2 + 2p + 1",
        "K(p+2)/(p+1)",
    };
    for (const char *formula : formulas) {
        SCOPED_TRACE(formula);
        const ParametricPolynomial p = toParametric(ParseFormula(formula));
        const OneParameterPartition d = oneParameterPartition(linearFamily(p));
        const RangeResult range = stableRange(p);
        ASSERT_EQ(d.segments.size(), range.intervals.size());
        for (std::size_t i = 0; i < d.segments.size(); ++i) {
            const RealSegment &s = d.segments[i];
            const RangeInterval &r = range.intervals[i];
            EXPECT_EQ(s.low.has_value(), r.interval.low.has_value()) << i;
            EXPECT_EQ(s.high.has_value(), r.interval.high.has_value()) << i;
            if (s.high && r.interval.high) {
                EXPECT_EQ(compare(*s.high, *r.interval.high), 0) << i;
            }
            EXPECT_EQ(s.counts.right, r.counts.right) << i;
            EXPECT_EQ(s.counts.imaginary, r.counts.imaginary) << i;
            EXPECT_EQ(s.counts.left, r.counts.left) << i;
        }
    }
}

// The side rule: a K moved to the left of the curve (as ω increases) takes the root that sat on
// the imaginary axis into the left half-plane.
TEST(OneParameterPartition, HatchingSideMovesTheRootLeft) {
    const LinearFamily f = linearFamily("p^3 + 6p^2 + 8p + K");
    const PartitionCurve c = partitionCurve(f, {20, 0}, 60, 0.5);
    int checked = 0;
    for (std::size_t i = 1; i + 1 < c.points.size(); i += 7) {
        const std::complex<double> k = c.points[i];
        if (!std::isfinite(k.real()) || std::abs(k) > 500)
            continue;
        const std::complex<double> tangent = c.points[i + 1] - c.points[i - 1];
        const std::complex<double> left =
            k + 1e-6 * std::abs(k) * std::complex<double>(0, 1) * tangent / std::abs(tangent);
        // The root near jω of p^3 + 6p^2 + 8p + K at the shifted K, by Newton from jω.
        std::complex<double> p(0, c.omegas[i]);
        for (int step = 0; step < 50; ++step)
            p -= (p * p * p + 6.0 * p * p + 8.0 * p + left) / (3.0 * p * p + 12.0 * p + 8.0);
        EXPECT_LT(p.real(), 0) << "ω = " << c.omegas[i];
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(TwoParameterPartition, Vyshnegradsky) {
    const TwoParameterPartition d = twoParameterPartition(twoOf("p^3 + Ap^2 + Bp + 1"));
    EXPECT_EQ(d.conditions, (std::vector<std::string>{"A > 0", "AB - 1 > 0"}));
    ASSERT_FALSE(d.boundaries.empty());
    const PartitionBoundary &b = d.boundaries.front();
    EXPECT_EQ(b.kind, PartitionBoundary::Kind::Oscillatory);
    EXPECT_EQ(b.text, "A(ω) = 1/ω^2, B(ω) = ω^2");
    for (double w : {0.3, 1.0, 2.5}) {
        const auto [a, bb] = boundaryPoint(b, w);
        EXPECT_NEAR(a * bb, 1, 1e-12);
    }
    // No line: the free term and the lead are 1.
    EXPECT_EQ(d.boundaries.size(), 1u);
    bool stableFound = false;
    for (const PartitionRegion &r : d.regions) {
        EXPECT_EQ(r.counts, countsAt(d.polynomial, r.a, r.b));
        const bool inside = r.a > 0 && r.b > 0 && r.a * r.b > 1;
        EXPECT_EQ(inside, r.counts.right == 0 && r.counts.imaginary == 0)
            << r.a.get_d() << " " << r.b.get_d();
        stableFound = stableFound || inside;
    }
    EXPECT_TRUE(stableFound);
    // The hyperbola's branch AB = 1, A > 0 parts the plane in two; A = 0 and B = 0 are no
    // boundaries here.
    EXPECT_EQ(d.regions.size(), 2u);
    expectRegionsAreParts(d, d.polynomial);
    // The box shows the hyperbola's bend.
    EXPECT_LT(d.left, 0.5);
    EXPECT_GT(d.right, 2);
    EXPECT_GT(d.top, 2);
}

// A = 0, B = 0 and AB = 2 (A, B > 0) part the plane in five; the samples lie off the curve.
TEST(TwoParameterPartition, LinesAndCurveGiveOneRegionEach) {
    const TwoParameterPartition d = twoParameterPartition(twoOf("A p^3 + 2p^2 + p + B"));
    EXPECT_EQ(d.conditions, (std::vector<std::string>{"A > 0", "2 - AB > 0", "B > 0"}));
    ASSERT_EQ(d.regions.size(), 5u);
    std::multiset<std::tuple<int, int, int, int>> quadrants;
    for (const PartitionRegion &r : d.regions) {
        const int q = r.a > 0 && r.b > 0 ? (r.a * r.b < 2 ? 1 : 5) : r.a > 0 ? 4 : r.b > 0 ? 2 : 3;
        quadrants.insert({q, r.counts.right, r.counts.imaginary, r.counts.left});
    }
    EXPECT_EQ(quadrants,
              (std::multiset<std::tuple<int, int, int, int>>{
                  {1, 0, 0, 3}, {2, 1, 0, 2}, {3, 2, 0, 1}, {4, 1, 0, 2}, {5, 2, 0, 1}}));
    expectRegionsAreParts(d, d.polynomial);
}

TEST(TwoParameterPartition, TextbookRows) {
    const struct {
        const char *formula;
        std::vector<std::string> conditions;
        std::vector<std::string> boundaries;
    } rows[] = {
        // K/(p(Tp+1)) with the gain K and the time constant T: the closed loop Tp^2 + p + K.
        {"Tp^2 + p + K", {"T > 0", "K > 0"}, {"K = 0", "T = 0"}},
        {"p^3 + 2p^2 + Ap + B", {"2A - B > 0", "B > 0"}, {"A(ω) = ω^2", "B = 0"}},
        // Both parameters at odd powers: the even part fixes ω (x^2 - 5x + 1 = 0 in x = ω²),
        // each ω gives a line through the origin.
        {"p^4 + Ap^3 + 5p^2 + Bp + 1",
         {"A > 0", "5A - B > 0", "5AB - A^2 - B^2 > 0"},
         {"B - 0.208712A = 0 при ω = 0.45685", "B - 4.79129A = 0 при ω = 2.1889"}},
        // The determinant vanishes at ω = 1 where D(j) = 2 + (B - 1)j never does: no line there.
        {"p^3 + A(p^2+1) + Bp + 2", {"A > 0", "AB - A - 2 > 0", "A + 2 > 0"}, {"2/(ω^2 - 1)"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.formula);
        const TwoParameterPartition d = twoParameterPartition(twoOf(row.formula));
        EXPECT_EQ(d.conditions, row.conditions);
        std::string all;
        for (const PartitionBoundary &b : d.boundaries)
            all += b.text + "\n";
        for (const std::string &piece : row.boundaries)
            EXPECT_NE(all.find(piece), std::string::npos) << all;
        expectRegionsAreParts(d, d.polynomial);
    }
    EXPECT_EQ(twoParameterPartition(twoOf("p^3 + A(p^2+1) + Bp + 2")).boundaries.size(), 2u);
}

int cellOf(const TwoParameterPartition &d, double a, double b) {
    const int c = static_cast<int>((a - d.left) / (d.right - d.left) * d.columns);
    const int r = static_cast<int>((b - d.bottom) / (d.top - d.bottom) * d.rows);
    return d.cells[r * d.columns + c];
}

// Two time constants, K = 10: AB p^3 + (A + B) p^2 + p + 10, stable for A, B > 0 with
// 1/A + 1/B > 10. Δ2 = A + B - 10AB also vanishes with A + B < 0 (e.g. at (-1, 1/11)), where
// the pair summing to zero is ±σ: that branch is no boundary.
TEST(TwoParameterPartition, TimeConstantsCurve) {
    const TwoParameterPartition d = twoParameterPartition(twoOf("10/(p(A p + 1)(B p + 1))"));
    EXPECT_EQ(d.conditions, (std::vector<std::string>{"AB > 0", "A + B > 0", "A + B - 10AB > 0"}));
    ASSERT_EQ(d.boundaries.size(), 2u);
    EXPECT_EQ(d.boundaries[0].text, "A + B - 10AB = 0 при ω^2 = 10/(A + B) > 0");
    EXPECT_EQ(d.boundaries[1].text, "AB = 0");
    ASSERT_EQ(d.regions.size(), 5u);
    for (const PartitionRegion &r : d.regions)
        EXPECT_EQ(r.counts, countsAt(d.polynomial, r.a, r.b));
    // Across the curve at (1/5, 1/5), and across the branch that is not drawn.
    const struct {
        double a, b;
        PartitionCounts counts;
    } points[] = {{0.17, 0.17, {0, 0, 3}},
                  {0.24, 0.24, {2, 0, 1}},
                  {0.05, 1.5, {0, 0, 3}},
                  {-1, 0.07, {1, 0, 2}},
                  {-1, 0.11, {1, 0, 2}}};
    std::vector<int> regions;
    for (const auto &p : points) {
        SCOPED_TRACE(std::to_string(p.a) + " " + std::to_string(p.b));
        EXPECT_EQ(countsAt(d.polynomial, mpq_class(p.a), mpq_class(p.b)), p.counts);
        const int region = cellOf(d, p.a, p.b);
        ASSERT_GE(region, 0);
        EXPECT_EQ(d.regions[region].counts, p.counts);
        regions.push_back(region);
    }
    EXPECT_NE(regions[0], regions[1]);
    EXPECT_EQ(regions[0], regions[2]);
    EXPECT_EQ(regions[3], regions[4]);
    EXPECT_GE(cellOf(d, -1, 1.0 / 11), 0); // the ±σ branch closes no cell
    // The drawn curve: on Δ2 = 0 and only its A, B > 0 branch.
    ASSERT_FALSE(d.boundaries[0].pieces.empty());
    std::size_t points0 = 0;
    for (const auto &piece : d.boundaries[0].pieces)
        for (const auto &[a, b] : piece) {
            ++points0;
            EXPECT_GT(a, 0);
            EXPECT_GT(b, 0);
            EXPECT_NEAR(a + b - 10 * a * b, 0, 1e-9 * (1 + std::abs(10 * a * b)));
        }
    EXPECT_GT(points0, 50u);
}

// Polynomials with products and squares of the parameters: inside a region (a cell whose
// neighbours all belong to it) the counts at random points are the region's, and the counts of
// neighbouring cells differ only where a boundary closed a cell between them.
TEST(TwoParameterPartition, NonAffineRegionsHoldTheirCounts) {
    const char *formulas[] = {"10/(p(A p + 1)(B p + 1))", "p^3 + A p^2 + B^2 p + 1",
                              "A^2 p^3 + p^2 + B p + A", "p^4 + 2p^3 + (A + B)p^2 + AB p + 1",
                              "(A p + 1)(p^2 + B p + 1) + A",
                              // Δ2 = 4 - AB, a boundary on its A > 0 branch only (ω^2 = 4/A there).
                              "p^3 + A p^2 + B p + 2AB - 4"};
    std::mt19937 random(20261224);
    std::uniform_real_distribution<double> unit(0.05, 0.95);
    for (const char *formula : formulas) {
        SCOPED_TRACE(formula);
        const TwoParameterPolynomial t = twoOf(formula);
        const TwoParameterPartition d = twoParameterPartition(t);
        ASSERT_FALSE(d.regions.empty());
        for (const PartitionRegion &r : d.regions)
            EXPECT_EQ(r.counts, countsAt(t, r.a, r.b));
        const double w = (d.right - d.left) / d.columns, h = (d.top - d.bottom) / d.rows;
        auto cellAt = [&](int c, int r) { return d.cells[r * d.columns + c]; };
        for (int r = 1; r + 1 < d.rows; r += 3)
            for (int c = 1; c + 1 < d.columns; c += 3) {
                const int region = cellAt(c, r);
                if (region < 0)
                    continue;
                bool interior = true;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        interior = interior && cellAt(c + dc, r + dr) == region;
                if (!interior)
                    continue;
                const mpq_class a(d.left + (c + unit(random)) * w),
                    b(d.bottom + (r + unit(random)) * h);
                EXPECT_EQ(countsAt(t, a, b), d.regions[region].counts)
                    << a.get_d() << " " << b.get_d();
            }
    }
}

// Random affine cubics and quartics: the counts are the same at random rational points inside a
// region (in cells whose neighbours all belong to it), and where two neighbouring cells differ,
// every point on the segment between their centres where a root reaches the imaginary axis or
// infinity lies on a reported boundary.
TEST(TwoParameterPartition, CountsChangeOnlyAcrossReportedBoundaries) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> small(-3, 3);
    auto term = [](int c0, int ca, int cb) {
        std::string s = std::to_string(c0);
        if (ca != 0)
            s += (ca < 0 ? " - " : " + ") + std::to_string(std::abs(ca)) + "A";
        if (cb != 0)
            s += (cb < 0 ? " - " : " + ") + std::to_string(std::abs(cb)) + "B";
        return "(" + s + ")";
    };
    for (int trial = 0; trial < 12; ++trial) {
        const int n = 3 + trial % 2;
        std::string formula = "p^" + std::to_string(n);
        for (int k = n - 1; k >= 0; --k)
            formula += " + " + term(small(random), small(random), small(random)) +
                       (k > 0 ? "p^" + std::to_string(k) : "");
        formula += " + A + B"; // both parameters occur
        SCOPED_TRACE(formula);
        TwoParameterPolynomial t;
        try {
            t = twoOf(formula);
        } catch (const ParseError &) {
            continue;
        }
        const TwoParameterPartition d = twoParameterPartition(t);
        expectRegionsAreParts(d, t);
        const double w = (d.right - d.left) / d.columns, h = (d.top - d.bottom) / d.rows;
        auto cellAt = [&](int c, int r) { return d.cells[r * d.columns + c]; };
        std::uniform_real_distribution<double> unit(0.05, 0.95);
        for (int r = 1; r + 1 < d.rows; r += 5)
            for (int c = 1; c + 1 < d.columns; c += 5) {
                const int region = cellAt(c, r);
                bool interior = true;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        interior = interior && cellAt(c + dc, r + dr) == region;
                if (!interior)
                    continue;
                const mpq_class a(d.left + (c + unit(random)) * w),
                    b(d.bottom + (r + unit(random)) * h);
                EXPECT_EQ(countsAt(t, a, b), d.regions[region].counts);
            }
        int checked = 0;
        for (int r = 0; r < d.rows && checked < 30; ++r)
            for (int c = 0; c + 1 < d.columns && checked < 30; ++c) {
                if (cellAt(c, r) == cellAt(c + 1, r))
                    continue;
                const mpq_class a0(d.left + (c + 0.5) * w), a1(d.left + (c + 1.5) * w),
                    b0(d.bottom + (r + 0.5) * h);
                if (countsAt(t, a0, b0) == countsAt(t, a1, b0))
                    continue;
                ++checked;
                // D(a0 + s(a1 - a0), b0) is linear in s.
                const std::vector<mpq_class> p0 = t.at(a0, b0), p1 = t.at(a1, b0);
                QPoly low(p0.rbegin(), p0.rend()), high(p1.rbegin(), p1.rend());
                high.resize(std::max(low.size(), high.size()), 0);
                low.resize(high.size(), 0);
                QPoly diff(high.size());
                for (std::size_t i = 0; i < high.size(); ++i)
                    diff[i] = high[i] - low[i];
                mpz_class common = 1;
                for (const QPoly *q : {&low, &diff})
                    for (const mpq_class &x : *q)
                        mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), x.get_den_mpz_t());
                LinearFamily f;
                for (std::size_t i = 0; i < low.size(); ++i) {
                    f.d.push_back(mpq_class(low[i] * common).get_num());
                    f.n.push_back(mpq_class(diff[i] * common).get_num());
                }
                exact::trim(f.d);
                exact::trim(f.n);
                const OneParameterPartition line = oneParameterPartition(f);
                int found = 0;
                for (const AlgebraicReal &cut : line.cuts) {
                    const double s = nearestDouble(cut);
                    if (!(s > 0 && s < 1))
                        continue;
                    ++found;
                    const double a = a0.get_d() + s * (a1.get_d() - a0.get_d()), b = b0.get_d();
                    bool onBoundary = false;
                    for (const PartitionBoundary &bd : d.boundaries) {
                        if (bd.kind == PartitionBoundary::Kind::Oscillatory) {
                            for (const AxisCrossing &x : line.crossings)
                                if (compare(x.gain, cut) == 0 && sign(x.omega) > 0) {
                                    const auto [ba, bb] = boundaryPoint(bd, nearestDouble(x.omega));
                                    onBoundary = onBoundary ||
                                                 (std::abs(ba - a) < 1e-6 * (1 + std::abs(a)) &&
                                                  std::abs(bb - b) < 1e-6 * (1 + std::abs(b)));
                                }
                        } else {
                            const double v = bd.c0 + bd.ca * a + bd.cb * b;
                            onBoundary =
                                onBoundary ||
                                std::abs(v) < 1e-6 * (std::abs(bd.c0) + std::abs(bd.ca * a) +
                                                      std::abs(bd.cb * b) + 1e-300);
                        }
                    }
                    EXPECT_TRUE(onBoundary) << "A = " << a << ", B = " << b;
                }
                EXPECT_GT(found, 0);
            }
    }
}

// The discrete partition against discrete.h: z^2 + Az + B has the stability triangle
// |B| < 1, |A| < 1 + B, cut off by z = 1, z = -1 and the segment B = 1, |A| < 2 (θ from 0 to π).
TEST(DiscretePartition, SecondOrderTriangle) {
    const TwoParameterPolynomial t = twoOf("z^2 + Az + B");
    const TwoParameterPartition d = discreteTwoParameterPartition(t);
    EXPECT_TRUE(d.discrete);
    EXPECT_EQ(d.conditions,
              (std::vector<std::string>{"B + 1 - A > 0", "1 - B > 0", "A + B + 1 > 0"}));
    ASSERT_EQ(d.regions.size(), 5u);
    int stable = 0;
    for (const PartitionRegion &r : d.regions) {
        EXPECT_EQ(r.counts, discreteAnalysisAt(t, r.a, r.b));
        EXPECT_EQ(r.counts, discreteCountsAt(t, r.a, r.b));
        if (r.counts.right == 0 && r.counts.imaginary == 0) {
            ++stable;
            EXPECT_TRUE(abs(r.b) < 1 && abs(r.a) < 1 + r.b);
        }
    }
    EXPECT_EQ(stable, 1);
    // W's boundaries are D's: the pair e^(±jθ) has B = 1.
    EXPECT_EQ(d.boundaries.front().bText, "1");
}

// Random affine D(z) in one and two parameters: every count the partition reports is
// discrete.h's at that point, degree drops of D and W included.
TEST(DiscretePartition, CountsAreThoseOfTheDiscreteAnalysis) {
    std::mt19937 random(20240612);
    std::uniform_int_distribution<int> small(-3, 3);
    auto term = [](int c0, int ca, int cb) {
        std::string s = std::to_string(c0);
        if (ca != 0)
            s += (ca < 0 ? " - " : " + ") + std::to_string(std::abs(ca)) + "A";
        if (cb != 0)
            s += (cb < 0 ? " - " : " + ") + std::to_string(std::abs(cb)) + "B";
        return "(" + s + ")";
    };
    for (int trial = 0; trial < 10; ++trial) {
        const int n = 2 + trial % 2;
        std::string formula =
            trial % 3 == 0 ? "(1 + A)z^" + std::to_string(n) : "2z^" + std::to_string(n);
        for (int k = n - 1; k >= 0; --k)
            formula += " + " + term(small(random), small(random), small(random)) +
                       (k > 0 ? "z^" + std::to_string(k) : "");
        formula += " + A/4 + B/3";
        SCOPED_TRACE(formula);
        TwoParameterPolynomial t;
        try {
            t = twoOf(formula);
        } catch (const ParseError &) {
            continue;
        }
        const TwoParameterPartition d = discreteTwoParameterPartition(t);
        ASSERT_FALSE(d.regions.empty());
        for (const PartitionRegion &r : d.regions)
            EXPECT_EQ(r.counts, discreteAnalysisAt(t, r.a, r.b))
                << r.a.get_d() << " " << r.b.get_d();
        // No two close cells of different regions with equal counts without a boundary between
        // them: on the segment some root of W reaches the axis or infinity.
        const double w = (d.right - d.left) / d.columns, h = (d.top - d.bottom) / d.rows;
        int pairs = 0;
        for (int row = 0; row < d.rows && pairs < 200; row += 3)
            for (int c = 0; c + 2 < d.columns && pairs < 200; c += 3) {
                const int a = d.cells[row * d.columns + c], b = d.cells[row * d.columns + c + 2];
                if (a < 0 || b < 0 || a == b || !(d.regions[a].counts == d.regions[b].counts))
                    continue;
                ++pairs;
                EXPECT_FALSE(cutsOnSegment(d.polynomial, mpq_class(d.left + (c + 0.5) * w),
                                           mpq_class(d.bottom + (row + 0.5) * h),
                                           mpq_class(d.left + (c + 2.5) * w),
                                           mpq_class(d.bottom + (row + 0.5) * h))
                                 .empty());
            }

        // One parameter: B fixed at 1/2 by substitution, A the parameter.
        ParametricPolynomial pa;
        pa.parameter = "A";
        for (const auto &c : t.coefficients) {
            QPoly inA;
            for (std::size_t i = 0; i < c.size(); ++i) {
                mpq_class v = 0;
                for (std::size_t j = c[i].size(); j-- > 0;)
                    v = v * mpq_class(1, 2) + c[i][j];
                inA.push_back(v);
            }
            while (!inA.empty() && inA.back() == 0)
                inA.pop_back();
            pa.coefficients.push_back(inA);
        }
        if (pa.coefficients.front().empty())
            continue;
        const OneParameterPartition line = discreteOneParameterPartition(pa);
        std::uniform_int_distribution<int> numerator(-400, 400);
        for (int k = 0; k < 40; ++k) {
            const mpq_class value(numerator(random), 37);
            const std::vector<mpq_class> at = pa.at(value);
            if (static_cast<int>(at.size()) - 1 < pa.degree())
                continue; // D's degree drops: a point no segment is sampled at
            std::size_t segment = 0;
            bool onCut = false;
            for (const AlgebraicReal &cut : line.cuts) {
                const int c = compare(cut, value);
                onCut = onCut || c == 0;
                segment += c < 0;
            }
            if (onCut)
                continue;
            const DiscreteAnalysis an = AnalyzeDiscrete(Polynomial::fromCoefficients(at));
            EXPECT_EQ(line.segments[segment].counts,
                      (PartitionCounts{an.outside, an.onCircle, an.inside}))
                << "A = " << value.get_d();
        }
    }
}

} // namespace
