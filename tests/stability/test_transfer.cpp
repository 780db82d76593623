/*
 * Checks the Nyquist count, the stability margins and the Bode data of a loop W = N/D against
 * answers found another way: hand-worked cases, exact root counts of D + K·N, the parameter range
 * of K, and Arb arithmetic at 256 bits. A formula goes through parseTransfer, and the resulting
 * TransferFunction is handed to nyquist, margins or bode. The named cases pin down special
 * situations, while a fixed seed drives random loops through the same functions and cross-checks.
 * The last tests add a pure delay and compare with the closed form of a first-order loop. Tests
 * share no mutable state and can run in any order.
 */
#include "stability/bode.h"
#include "stability/counts.h"
#include "stability/delay.h"
#include "stability/margins.h"
#include "stability/nyquist.h"
#include "stability/range.h"

#include <acb.h>
#include <arb.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <random>

namespace {

using namespace stability;
using exact::ZPoly;

// Usable as a marker because a gain margin is a positive factor. A phase margin can be negative,
// so that column marks its gaps with NAN instead.
constexpr double kNone = -1; // no margin expected

// --- Textbook cases -------------------------------------------------------------------------

struct Case {
    const char *formula;
    bool stable;
    int openRight;
    int astatism;
    // Doubled so that a half transition stays an integer. In these rows openRight -
    // transitionsTwice is the number of closed-loop roots on the right: 1 - 1 = 0 for 3/(p-1), and
    // 0 - (-2) = 2 for 10/(p(p+1)(p+2)).
    int transitionsTwice;
    // Factors on the present gain, not absolute gains. D + K·N = p^3 + 3p^2 + 2p + 2K is stable
    // for 0 < K < 3; with 10 in place of 2 the limit is 6/10 = 0.6, below 1, so that loop is
    // unstable and its limit stands in the lower column.
    double gainUpper, gainLower; // kNone for null
    double phaseMargin;          // NAN for null
    const char *phaseCrossing;   // polynomial of the first phase crossing at ω > 0, or ""
};

const Case kCases[] = {
    // The course's example: K = 3 at ω = √2, γ ≈ 32.61° at ω ≈ 0.7494.
    {"2/(p(p+1)(p+2))", true, 0, 1, 0, 3, kNone, 32.6130970477744, "x^2 - 2"},
    // Exactly 8 at √3, where a frequency grid gives 7.49.
    {"1/(s+1)^3", true, 0, 0, 0, 8, kNone, NAN, "x^2 - 3"},
    {"10/(p(p+1)(p+2))", false, 0, 1, -2, kNone, 0.6, -12.9972080200, "x^2 - 2"},
    // An unstable open loop made stable by the feedback: only a lower margin.
    {"3/(p-1)", true, 1, 0, 1, kNone, 1.0 / 3, 70.5287793655, ""},
    // Conditionally stable: unstable when the gain is raised or lowered.
    {"1000(p+1)^2/(p^3(p+10)(p+20))", true, 0, 3, 0, 4.2172263955687932, 0.14227360443120716, NAN,
     ""},
    // Astatism 2 without a lead: the arc closes past the negative axis.
    {"1/(p^2(p+1))", false, 0, 2, -2, kNone, kNone, -40.9853183, ""},
    {"(5p+1)/(p^2(p+1))", true, 0, 2, 0, kNone, kNone, 19.7669679, ""},
    // A pole pair on the imaginary axis and a half transition at ω = ∞ (deg N = deg D).
    {"1/((p^2+1)(p+1))", false, 0, 0, -2, kNone, kNone, -51.8272924, ""},
    {"-2(p+3)/(p+1)", true, 0, 0, 0, kNone, 0.5, NAN, ""},
};

TEST(Transfer, TextbookCases) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.formula);
        const TransferFunction w = parseTransfer(c.formula);
        const NyquistResult n = nyquist(w);
        EXPECT_TRUE(n.determined);
        EXPECT_TRUE(n.agrees);
        EXPECT_EQ(n.closedLoopStable, c.stable);
        EXPECT_EQ(n.openLoop.right, c.openRight);
        EXPECT_EQ(n.astatism, c.astatism);
        EXPECT_EQ(n.transitionsTwice, c.transitionsTwice);
        const MarginsResult m = margins(w);
        EXPECT_EQ(m.closedLoopStable, c.stable);
        EXPECT_EQ(m.gainMarginUpper.has_value(), c.gainUpper != kNone);
        // A wrong presence has already failed in the EXPECT above; the guard only keeps the test
        // from reading an empty optional, so the remaining checks of the row still run.
        if (m.gainMarginUpper && c.gainUpper != kNone) {
            EXPECT_DOUBLE_EQ(m.gainMarginUpper->value, c.gainUpper);
        }
        EXPECT_EQ(m.gainMarginLower.has_value(), c.gainLower != kNone);
        if (m.gainMarginLower && c.gainLower != kNone) {
            EXPECT_DOUBLE_EQ(m.gainMarginLower->value, c.gainLower);
        }
        if (!std::isnan(c.phaseMargin)) {
            ASSERT_TRUE(m.phaseMarginDeg);
            EXPECT_NEAR(*m.phaseMarginDeg, c.phaseMargin, 1e-6);
        }
        if (*c.phaseCrossing) {
            ASSERT_FALSE(m.phaseCrossings.empty());
            const PhaseCrossing &first = m.phaseCrossings.front();
            // Comparing the defining polynomial tests ω without rounding: x^2 - 2 stands for √2
            // itself, where a decimal could only be near it.
            EXPECT_EQ(polynomialInX(first.omega.poly), c.phaseCrossing);
        }
    }
}

TEST(Transfer, ExactValuesOfTheCourseExample) {
    const MarginsResult m = margins(parseTransfer("2/(p(p+1)(p+2))"));
    ASSERT_EQ(m.phaseCrossings.size(), 1u);
    // At ω = √2 the denominator p(p+1)(p+2) is -3ω² = -6, so W = -1/3 and the margin is exactly 3;
    // in decibels 20·lg 3 ≈ 9.542.
    EXPECT_EQ(m.phaseCrossings[0].gainMargin.value, 3.0);
    EXPECT_LE(m.phaseCrossings[0].gainMargin.lower, 3);
    EXPECT_GE(m.phaseCrossings[0].gainMargin.upper, 3);
    EXPECT_TRUE(m.phaseCrossings[0].upper);
    EXPECT_NEAR(m.phaseCrossings[0].gainMarginDb, 9.5424250943932, 1e-9);
    ASSERT_EQ(m.gainCrossings.size(), 1u);
    EXPECT_EQ(digits(m.gainCrossings[0].omega, 4), "0.7494");
    // φ/ω with φ in radians.
    EXPECT_NEAR(*m.delayMargin, 32.6130970477744 * std::numbers::pi / 180 / 0.7493682758222624,
                1e-12);
}

// Where the count is undefined the verdict still comes from the exact counts.
TEST(Transfer, CurveThroughMinusOne) {
    // The curve meets -1 exactly where D + N vanishes on the imaginary axis: (p-1) + 1 = p and
    // (p+1) + (2p-1) = 3p both have the root 0. realAxis marks the loop whose W(jω) = 1/(4 - ω²)
    // is real at every ω, so its curve runs along the real axis and through -1 at ω = √5.
    struct Row {
        const char *formula;
        bool realAxis;
    };
    for (const Row &row :
         {Row{"1/(p-1)", false}, Row{"(2p-1)/(p+1)", false}, Row{"1/(p^2+4)", true}}) {
        SCOPED_TRACE(row.formula);
        const NyquistResult n = nyquist(parseTransfer(row.formula));
        EXPECT_FALSE(n.determined);
        EXPECT_FALSE(n.closedLoopStable);
        EXPECT_FALSE(n.undeterminedReason.empty());
        if (!row.realAxis) {
            EXPECT_GT(n.closedLoop.imaginary, 0);
        }
    }
}

TEST(Transfer, CommonFactorStaysInTheClosedLoop) {
    // (p - 1) cancels in W but not in D + N.
    const TransferFunction w = parseTransfer("(p-1)/((p-1)(p+2))");
    // D + N = (p-1)(p+2) + (p-1) = (p-1)(p+3). The reduced loop 1/(p+2) contributes no right root,
    // so the 1 expected from nyquistRight below comes entirely from the common factor.
    EXPECT_EQ(exact::degree(w.common), 1);
    const NyquistResult n = nyquist(w);
    EXPECT_TRUE(n.agrees);
    EXPECT_FALSE(n.closedLoopStable);
    EXPECT_EQ(n.nyquistRight, 1);
    const MarginsResult m = margins(w);
    EXPECT_TRUE(m.hiddenUnstable);
    // The root p = 1 is a root of D + K·N for every K, so no gain can stabilize the loop.
    EXPECT_TRUE(m.stableGains.empty());
    // A cancelled pair on the axis: the count is defined, the closed loop still not stable.
    const NyquistResult axis = nyquist(parseTransfer("2(p^2+4)/((p+1)(p+2)(p^2+4))"));
    // Here D + N = (p^2+4)(p^2+3p+4): the second factor is stable, and the pair ±2j accounts for
    // the two imaginary roots.
    EXPECT_TRUE(axis.determined);
    EXPECT_TRUE(axis.agrees);
    EXPECT_EQ(axis.closedLoop.imaginary, 2);
    EXPECT_FALSE(axis.closedLoopStable);
}

TEST(Transfer, Errors) {
    // Four different refusals: a letter that is neither the variable nor a number, a numerator of
    // higher degree than the denominator, a constant without the variable, and a negative delay.
    EXPECT_THROW(parseTransfer("K/(p+1)"), ParseError);
    EXPECT_THROW(parseTransfer("p^2/(p+1)"), ParseError);
    EXPECT_THROW(parseTransfer("5"), ParseError);
    EXPECT_THROW(parseTransfer("1/(p+1)", -1), ParseError);
    // EXPECT_THROW does not hand over the exception, so the call is repeated to read which text
    // was blamed. If nothing were thrown this block would pass silently; the first check of the
    // test covers that.
    try {
        parseTransfer("K/(p+1)");
    } catch (const ParseError &e) {
        EXPECT_EQ(e.text, "K");
    }
}

TEST(Transfer, Bode) {
    // Worked by hand: two poles at zero give a low slope of 2·(-20) = -40 and a phase of 2·(-90°)
    // = -180°, and the gain is 100/4 = 25. The zero has its corner at ω = 1. The pair p^2+p+4 has
    // its corner at √4 = 2, with damping 1/(2·2) = 0.25.
    const TransferFunction w = parseTransfer("100(p+1)/(p^2(p^2+p+4))");
    const BodeResult b = bode(w);
    EXPECT_EQ(b.astatism, 2);
    EXPECT_EQ(b.lowSlope, -40);
    EXPECT_EQ(b.gain, 25);
    EXPECT_NEAR(b.lowGainDb, 20 * std::log10(25.0), 1e-12);
    EXPECT_EQ(b.phaseAtZero, -180);
    ASSERT_EQ(b.corners.size(), 2u);
    EXPECT_EQ(b.corners[0].slopeChange, 20);
    EXPECT_TRUE(b.corners[0].exact);
    EXPECT_EQ(b.corners[1].slopeChange, -40);
    EXPECT_NEAR(b.corners[1].omegaEnclosure.value, 2, 1e-12);
    EXPECT_NEAR(b.corners[1].damping, 0.25, 1e-12);
    // The asymptote meets the curve far from the corners, and its slope ends at -60 dB/decade.
    EXPECT_NEAR(asymptoticDb(b, 1e-3), bodeAt(w, b, 1e-3).magnitudeDb, 1e-3);
    // Between these two frequencies, exactly one decade apart, there is no corner, so the
    // difference is the final slope itself: -40 + 20 - 40 = -60.
    EXPECT_NEAR(asymptoticDb(b, 1e4) - asymptoticDb(b, 1e3), -60, 1e-9);
    EXPECT_NEAR(asymptoticDb(b, 1e4), bodeAt(w, b, 1e4).magnitudeDb, 1e-3);
    // The phase is continuous: -180° at 0, -270° at infinity, no jump of 360°.
    const std::vector<BodePoint> samples = bodeSamples(w, b, 2000);
    EXPECT_NEAR(bodeAt(w, b, 1e-6).phaseDeg, -180, 1e-3);
    EXPECT_NEAR(bodeAt(w, b, 1e6).phaseDeg, -270, 1e-3);
    // A branch error would show as a step near 360° between neighbours, far above the 20° allowed
    // here.
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_LT(std::fabs(samples[i].phaseDeg - samples[i - 1].phaseDeg), 20);
}

TEST(Transfer, BodePhaseBranchOfANonMinimumPhaseLoop) {
    // A zero and a pole on the right: φ(0) = -180° (k < 0), and φ(∞) = -180° - 0 + … continuous.
    const TransferFunction w = parseTransfer("(1-p)/((p-2)(p+3))");
    const BodeResult b = bode(w);
    // W(0) = 1/((-2)·3) = -1/6, so the branch taken is -180°. From there the zero at 1 takes 90°
    // away, the right pole at 2 gives 90° back and the pole at -3 takes 90°, ending at -270°.
    EXPECT_EQ(b.phaseAtZero, b.gain < 0 ? -180 : 0);
    const std::vector<BodePoint> s = bodeSamples(w, b, 500);
    EXPECT_NEAR(bodeAt(w, b, 1e-7).phaseDeg, b.phaseAtZero, 1e-3);
    for (std::size_t i = 1; i < s.size(); ++i) {
        EXPECT_LT(std::fabs(s[i].phaseDeg - s[i - 1].phaseDeg), 20);
        // The unwrapped phase agrees with arg W modulo 360°.
        const double omega = s[i].omega;
        const std::complex<double> v =
            (1.0 - std::complex<double>(0, omega)) /
            ((std::complex<double>(0, omega) - 2.0) * (std::complex<double>(0, omega) + 3.0));
        // std::arg stays within ±180° while the unwrapped phase leaves that range; the remainder
        // drops whole turns, so -200° against 160° gives 0.
        const double diff =
            std::remainder(s[i].phaseDeg - std::arg(v) * 180 / std::numbers::pi, 360.0);
        EXPECT_NEAR(diff, 0, 1e-6);
    }
}

// The gain margins against the parameter range of D + K·N found by stability/range.h, which
// eliminates K through the Hurwitz minors: a method independent of the phase crossings.
void expectMarginsMatchRange(const TransferFunction &w, const MarginsResult &m) {
    // Coefficients go in from the highest power of p down, each a polynomial in K with its
    // constant term first. For 1/(s+1)^3 they are {1}, {3}, {3}, {1, 1}, the last standing for 1 +
    // K.
    ParametricPolynomial c;
    c.parameter = "K";
    const std::size_t n = std::max(w.denominator.size(), w.numerator.size());
    for (std::size_t k = n; k-- > 0;) {
        const mpq_class d = k < w.denominator.size() ? mpq_class(w.denominator[k]) : 0;
        const mpq_class x = k < w.numerator.size() ? mpq_class(w.numerator[k]) : 0;
        exact::QPoly coefficient{d, x};
        // Zeros at the end are removed so that the last element is the leading coefficient in K; a
        // power of p absent from both D and N becomes an empty polynomial.
        while (!coefficient.empty() && coefficient.back() == 0)
            coefficient.pop_back();
        c.coefficients.push_back(coefficient);
    }
    const RangeResult range = stableRange(c);
    // The stable interval strictly containing K = 1, the gain as given; an absent end means
    // unbounded. It exists exactly when the closed loop is stable, and without it there are no
    // ends to compare.
    const ParameterInterval *around = nullptr;
    for (const ParameterInterval &i : range.stable)
        if ((!i.low || compare(*i.low, mpq_class(1)) < 0) &&
            (!i.high || compare(*i.high, mpq_class(1)) > 0))
            around = &i;
    ASSERT_EQ(around != nullptr, m.closedLoopStable);
    if (!around)
        return;
    auto within = [](AlgebraicReal a, const Enclosure &e) {
        return compare(a, e.lower) >= 0 && compare(a, e.upper) <= 0;
    };
    EXPECT_EQ(m.gainMarginUpper.has_value(), around->high.has_value());
    if (m.gainMarginUpper && around->high) {
        EXPECT_TRUE(within(*around->high, *m.gainMarginUpper)) << algebraicText(*around->high);
    }
    // The range also covers negative K, but a margin is a positive factor. For 1/(s+1)^3 the
    // interval is (-1, 8): the low end -1 is a true end of the range and yet no lower gain margin.
    const bool lowPositive = around->low && sign(*around->low) > 0;
    EXPECT_EQ(m.gainMarginLower.has_value(), lowPositive);
    if (m.gainMarginLower && lowPositive) {
        EXPECT_TRUE(within(*around->low, *m.gainMarginLower)) << algebraicText(*around->low);
    }
}

TEST(Transfer, GainMarginsAreTheEndsOfTheParameterRange) {
    for (const char *formula :
         {"2/(p(p+1)(p+2))", "1/(s+1)^3", "3/(p-1)", "1000(p+1)^2/(p^3(p+10)(p+20))",
          "(5p+1)/(p^2(p+1))", "-2(p+3)/(p+1)", "(p^2+2p+2)/((p+1)^2(p-0.5))"}) {
        SCOPED_TRACE(formula);
        const TransferFunction w = parseTransfer(formula);
        expectMarginsMatchRange(w, margins(w));
    }
}

// --- Properties over random loops -------------------------------------------------------------

ZPoly product(const ZPoly &a, const ZPoly &b) {
    return exact::multiply(a, b);
}

// ZPoly stores the constant term first and Polynomial the leading one, hence the reversed walk.
// The result is put in parentheses by randomLoop and read back by parseTransfer.
std::string text(const ZPoly &p) {
    Polynomial q;
    for (auto it = p.rbegin(); it != p.rend(); ++it)
        q.coefficients.emplace_back(*it);
    if (q.coefficients.size() == 1)
        return ExactText(q.coefficients[0]);
    return PolynomialText(q);
}

// A denominator of real and complex factors, some on the right, astatism 0 to 3, sometimes a pole
// pair on the axis; a numerator of degree at most the denominator's.
struct RandomLoop {
    std::string formula;
    int degree = 0;
};

// Repeatable for a given seed with one standard library; uniform_int_distribution may map the same
// engine output differently in another, which is why the test using these loops bounds its tallies
// loosely.
RandomLoop randomLoop(std::mt19937 &rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    if (pick(0, 5) == 0) {
        // g(p + a)²/(p³(p + b)(p + c)): often stable only between two gains.
        const int a = pick(1, 2), b = pick(5, 15), c = pick(15, 30);
        const ZPoly n = product(ZPoly{pick(20, 300) * 10}, product(ZPoly{a, 1}, ZPoly{a, 1}));
        const ZPoly d = product(ZPoly{0, 0, 0, 1}, product(ZPoly{b, 1}, ZPoly{c, 1}));
        return {"(" + text(n) + ")/(" + text(d) + ")", 5};
    }
    ZPoly d{1};
    const int astatism = pick(0, 9) < 6 ? pick(0, 1) : pick(2, 3);
    for (int i = 0; i < astatism; ++i)
        d = product(d, ZPoly{0, 1});
    const int factors = pick(1, 3);
    for (int i = 0; i < factors; ++i) {
        // Constant and leading coefficient are positive, so the middle one decides the side:
        // negative puts the roots on the right, zero puts a pair on the imaginary axis.
        if (pick(0, 2) == 0)
            d = product(d, ZPoly{pick(1, 9), pick(-2, 5) == 0 ? 0 : pick(-3, 9), pick(1, 3)});
        else
            d = product(d, ZPoly{pick(-2, 8), pick(1, 4)});
        exact::trim(d);
    }
    if (pick(0, 9) == 0)
        d = product(d, ZPoly{pick(1, 4) * pick(1, 4), 0, 1});
    if (exact::degree(d) < 1)
        d = product(d, ZPoly{1, 1});
    const int nDegree = pick(0, exact::degree(d));
    ZPoly n;
    for (int i = 0; i <= nDegree; ++i)
        n.push_back(pick(-6, 12));
    if (n.back() == 0)
        n.back() = 1;
    // W(∞) = -1 drops the degree of D + N: a loop of another kind, left to the named cases.
    if (nDegree == exact::degree(d) && n.back() == -d.back())
        n.back() += 1;
    // The adjustment above can itself produce a zero: with leading coefficients 1 in d and -1 in
    // n, the latter becomes 0 and must be trimmed. If the rest of n was zero too, nothing is left
    // and the numerator becomes 1.
    exact::trim(n);
    if (n.empty())
        n = {1};
    return {"(" + text(n) + ")/(" + text(d) + ")", exact::degree(d)};
}

// Counts the roots of D + K·N exactly. With K = a/b the polynomial is multiplied through by b,
// giving b·D + a·N, which has integer coefficients and the same roots; K = 1/1000000 becomes
// 1000000·D + N. Roots on the axis count as not stable.
bool stableAtGain(const TransferFunction &w, const mpq_class &k) {
    ZPoly c = w.denominator;
    for (mpz_class &x : c)
        x *= k.get_den();
    c.resize(std::max(c.size(), w.numerator.size()), 0);
    for (std::size_t i = 0; i < w.numerator.size(); ++i)
        c[i] += k.get_num() * w.numerator[i];
    exact::trim(c);
    const Counts counts = exact::exactCounts(c);
    return counts.right == 0 && counts.imaginary == 0;
}

// arg W(jω) in degrees with Arb at 256 bits from a narrow interval around the algebraic ω, and
// the modulus.
void highPrecision(const TransferFunction &w, AlgebraicReal omega, double &phase, double &modulus) {
    // omega is passed by value, so narrowing it leaves the caller's crossing as it was.
    refine(omega, 200);
    const slong prec = 256;
    arb_t x;
    arb_init(x);
    fmpq_t lo, hi;
    fmpq_init(lo);
    fmpq_init(hi);
    fmpq_set_mpq(lo, omega.lo.get_mpq_t());
    fmpq_set_mpq(hi, omega.hi.get_mpq_t());
    arb_t a, b;
    arb_init(a);
    arb_init(b);
    arb_set_fmpq(a, lo, prec);
    arb_set_fmpq(b, hi, prec);
    // The union covers both ends of the interval, so the ball x contains the algebraic ω itself
    // and not just a rounded value.
    arb_union(x, a, b, prec);
    acb_t jw, n, d, t, c;
    acb_init(jw);
    acb_init(n);
    acb_init(d);
    acb_init(t);
    acb_init(c);
    acb_set_arb(jw, x);
    acb_mul_onei(jw, jw);
    for (int pass = 0; pass < 2; ++pass) {
        // The reduced pair has the same quotient, and avoids 0/0 should a common factor vanish at
        // this jω.
        const ZPoly &p = pass == 0 ? w.reducedNumerator : w.reducedDenominator;
        acb_ptr out = pass == 0 ? n : d;
        acb_zero(out);
        // Horner's scheme from the leading coefficient down, which is why the iteration is
        // reversed.
        for (auto it = p.rbegin(); it != p.rend(); ++it) {
            acb_mul(out, out, jw, prec);
            fmpz_t z;
            fmpz_init(z);
            fmpz_set_mpz(z, it->get_mpz_t());
            acb_add_fmpz(out, out, z, prec);
            fmpz_clear(z);
        }
    }
    acb_div(t, n, d, prec);
    arb_t angle, abs;
    arb_init(angle);
    arb_init(abs);
    acb_arg(angle, t, prec);
    acb_abs(abs, t, prec);
    phase = arf_get_d(arb_midref(angle), ARF_RND_NEAR) * 180 / std::numbers::pi;
    modulus = arf_get_d(arb_midref(abs), ARF_RND_NEAR);
    arb_clear(angle);
    arb_clear(abs);
    acb_clear(jw);
    acb_clear(n);
    acb_clear(d);
    acb_clear(t);
    acb_clear(c);
    arb_clear(a);
    arb_clear(b);
    arb_clear(x);
    fmpq_clear(lo);
    fmpq_clear(hi);
}

TEST(Transfer, RandomLoopsAgreeWithExactCounts) {
    std::mt19937 rng(20240611);
    int undetermined = 0, unstableOpen = 0, astatic = 0, conditional = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const RandomLoop loop = randomLoop(rng);
        SCOPED_TRACE(loop.formula);
        const TransferFunction w = parseTransfer(loop.formula);
        const NyquistResult n = nyquist(w);
        // An undefined count is only tallied, since there is nothing to compare; the limit at the
        // end of the test keeps such loops from hiding a general failure.
        if (!n.determined) {
            ++undetermined;
        } else {
            EXPECT_TRUE(n.agrees) << "Nyquist " << n.nyquistRight << ", exact "
                                  << n.closedLoop.right;
            EXPECT_EQ(n.nyquistRight, n.closedLoop.right);
        }
        unstableOpen += n.openLoop.right > 0;
        astatic += n.astatism > 0;
        const MarginsResult m = margins(w);
        EXPECT_EQ(m.closedLoopStable, n.closedLoopStable);
        conditional += m.closedLoopStable && m.gainMarginLower && m.gainMarginUpper;

        // The gain margins are the ends of the stable range: stable just inside, not beyond.
        if (m.closedLoopStable && !m.realAxis) {
            // Exactly at a margin a root lies on the axis. The relative step moves clear of it,
            // starting from the enclosure's inner side for the stable check and from its outer
            // side for the unstable one.
            constexpr double kStep = 1e-9;
            EXPECT_TRUE(stableAtGain(w, 1));
            if (m.gainMarginUpper) {
                EXPECT_GT(m.gainMarginUpper->lower, 1);
                EXPECT_TRUE(stableAtGain(w, m.gainMarginUpper->lower * (1 - kStep)));
                EXPECT_FALSE(stableAtGain(w, m.gainMarginUpper->upper * (1 + kStep)));
            } else {
                // No upper margin claims stability for however large a gain, so a gain of a
                // million stands in for infinity, and a millionth for zero below.
                EXPECT_TRUE(stableAtGain(w, 1000000));
            }
            if (m.gainMarginLower) {
                EXPECT_LT(m.gainMarginLower->upper, 1);
                EXPECT_TRUE(stableAtGain(w, m.gainMarginLower->upper * (1 + kStep)));
                EXPECT_FALSE(stableAtGain(w, m.gainMarginLower->lower * (1 - kStep)));
            } else {
                EXPECT_TRUE(stableAtGain(w, mpq_class(1, 1000000)));
            }
        }
        if (trial < 80 && loop.degree <= 6 && exact::degree(w.common) < 1)
            expectMarginsMatchRange(w, m);
        // Every stable interval of K holds stable gains, and its ends bound unstable ones.
        for (const StableGainInterval &i : m.stableGains) {
            // The inner sides of both end enclosures are used. An unbounded interval gets a
            // made-up end above low: for low = 1/3 high is 8/3, and the gain tried is 3/2.
            const mpq_class low = i.low ? i.low->upper : mpq_class(0);
            const mpq_class high = i.high ? i.high->lower : low * 2 + 2;
            EXPECT_TRUE(stableAtGain(w, (low + high) / 2));
        }
        // The phase at every gain crossing against Arb at 256 bits.
        for (const GainCrossing &g : m.gainCrossings) {
            double phase = 0, modulus = 0;
            highPrecision(w, g.omega, phase, modulus);
            // Modulus 1 is what defines a gain crossing, so this checks ω itself before its phase
            // is compared, modulo whole turns.
            EXPECT_NEAR(modulus, 1, 1e-12);
            EXPECT_NEAR(std::remainder(g.phaseDegrees - phase, 360.0), 0, 1e-9);
            EXPECT_GT(g.phaseMarginDeg, -180);
            EXPECT_LE(g.phaseMarginDeg, 180);
        }
    }
    // The sample covers the cases it is meant to.
    EXPECT_GT(unstableOpen, 20);
    EXPECT_GT(astatic, 20);
    EXPECT_GT(conditional, 0);
    EXPECT_LT(undetermined, 20);
}

} // namespace

namespace {

// k e^(-τp)/(Tp + 1): the phase reaches -180° where atan(ωT) + ωτ = π, and the critical gain
// there is sqrt(1 + (ωT)²).
double criticalFrequency(double t, double tau) {
    // The left side grows with ω, is 0 at ω = 0 and at least π at ω = π/τ, so the bracket holds
    // exactly one root. 200 halvings exhaust the precision of a double. For T = τ = 1 the root is
    // about 2.029 and the critical gain about 2.26.
    double lo = 0, hi = std::numbers::pi / tau;
    for (int i = 0; i < 200; ++i) {
        const double m = (lo + hi) / 2;
        (std::atan(m * t) + m * tau < std::numbers::pi ? lo : hi) = m;
    }
    return (lo + hi) / 2;
}

TEST(Transfer, FirstOrderLoopWithDelayAgainstTheClosedForm) {
    const struct {
        const char *formula;
        const char *delay;
        double k, t, tau;
    } rows[] = {
        {"1/(p+1)", "1", 1, 1, 1},        {"2/(p+1)", "1", 2, 1, 1},
        {"3/(p+1)", "1", 3, 1, 1},        {"5/(2p+1)", "1/2", 5, 2, 0.5},
        {"10/(2p+1)", "1/2", 10, 2, 0.5}, {"1/2/(p/4+1)", "3", 0.5, 0.25, 3},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.formula);
        const TransferFunction w = parseTransfer(row.formula, ParseCoefficient(row.delay));
        const double omega = criticalFrequency(row.t, row.tau);
        const double critical = std::sqrt(1 + omega * row.t * omega * row.t);
        // The rows lie on both sides of the limit: with T = τ = 1 the gains 1 and 2 are below
        // 2.26, and 3 is above it.
        const bool stable = row.k < critical;
        const NyquistResult n = nyquist(w);
        EXPECT_TRUE(n.determined);
        EXPECT_EQ(n.closedLoopStable, stable);
        const MarginsResult m = margins(w);
        EXPECT_EQ(m.closedLoopStable, stable);
        ASSERT_FALSE(m.phaseCrossings.empty());
        const PhaseCrossing &first = m.phaseCrossings.front();
        ASSERT_TRUE(first.omegaEnclosure);
        // The enclosure is rigorous but the reference ω is a rounded double, so the slack of 1e-13
        // belongs to the reference.
        EXPECT_LE(first.omegaEnclosure->lo, omega * (1 + 1e-13));
        EXPECT_GE(first.omegaEnclosure->hi, omega * (1 - 1e-13));
        EXPECT_NEAR(first.gainMargin.value, critical / row.k, 1e-10 * critical / row.k);
        if (stable) {
            ASSERT_TRUE(m.gainMarginUpper);
            EXPECT_NEAR(m.gainMarginUpper->value, critical / row.k, 1e-10 * critical / row.k);
            EXPECT_FALSE(m.gainMarginLower);
        } else {
            // The gains of the unstable rows exceed the first critical gain but not the next one,
            // so just one conjugate pair has crossed to the right.
            EXPECT_EQ(n.nyquistRight, 2);
        }
        // |W| falls steadily from k at ω = 0, so it passes 1 once if k > 1. Otherwise it stays
        // below 1 for ω > 0 and no delay can bring the curve to -1. For k = 2, T = τ = 1: ω = √3,
        // the margin is 180° - 60° - 99.24° = 20.76°, and the further delay is about 0.209.
        if (row.k > 1) {
            // |W| = 1 at ω = sqrt(k² - 1)/T; the margin and the delay that uses it up.
            const double wc = std::sqrt(row.k * row.k - 1) / row.t;
            const double phase =
                180 - (std::atan(wc * row.t) + wc * row.tau) * 180 / std::numbers::pi;
            ASSERT_EQ(m.gainCrossings.size(), 1u);
            EXPECT_NEAR(*m.phaseMarginDeg, std::remainder(phase, 360.0), 1e-9);
            if (stable) {
                ASSERT_TRUE(m.delayMargin);
                EXPECT_NEAR(*m.delayMargin, phase * std::numbers::pi / 180 / wc, 1e-9);
            }
        } else {
            EXPECT_TRUE(m.delayUnbounded);
        }
    }
}

TEST(Transfer, DelayAddsToTheDelayMargin) {
    // The delay margin of the undelayed loop is used up by the delay given.
    const MarginsResult plain = margins(parseTransfer("2/(p(p+1)(p+2))"));
    const MarginsResult delayed = margins(parseTransfer("2/(p(p+1)(p+2))", mpq_class(1, 2)));
    ASSERT_TRUE(plain.delayMargin && delayed.delayMargin);
    // About 0.7596 - 0.5 = 0.2596 remains. A delay of 4/5 exceeds 0.7596, so the loop below is
    // unstable.
    EXPECT_NEAR(*delayed.delayMargin, *plain.delayMargin - 0.5, 1e-9);
    EXPECT_TRUE(delayed.closedLoopStable);
    EXPECT_FALSE(nyquist(parseTransfer("2/(p(p+1)(p+2))", mpq_class(4, 5))).closedLoopStable);
    // With a delay, equal degrees of N and D are refused, and so are poles at ±j, although the
    // latter loop is accepted without delay in TextbookCases.
    EXPECT_THROW(nyquist(parseTransfer("(p+1)/(p+2)", 1)), ParseError);
    EXPECT_THROW(nyquist(parseTransfer("1/((p^2+1)(p+1))", 1)), ParseError);
}

} // namespace
