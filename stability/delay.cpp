/*
 * Applies the Nyquist criterion to a rational W with a pure delay. checkSupported() admits only
 * loops whose |W| falls to zero, magnitudeRange() then bounds exactly the frequencies where |W|
 * exceeds a threshold, and isolate() finds the real-axis crossings there in ball arithmetic.
 * startOf() describes the curve near ω = 0. transitionsTwice() joins both into a signed count for
 * a gain K, from which delayedNyquist() judges K = 1 and delayedMargins() derives the gain, phase
 * and delay margins. Signs that stay undecided in isolate() raise std::domain_error.
 */
#include "stability/delay.h"

#include "stability/arbball.h"
#include "stability/counts.h"
#include "stability/frequencysigns.h"
#include "stability/roundedmath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace stability {

using namespace exact;

namespace {

// Bits of the ball arithmetic, well above the 53 of a double, so that signs can still be decided
// at neighbouring points of a very narrow interval.
constexpr slong kPrecision = 128;
// A root's proven interval is narrowed to this relative width.
constexpr double kRootWidth = 1e-15;
// Gains up to 64^k times 1 are examined for the margins, k at most this.
constexpr int kMaxGainSteps = 4;

// Gives a sign only if the whole ball lies on one side of zero. The result 0 therefore covers an
// exact zero as well as a ball too wide to tell.
int signOf(const arb_t x) {
    if (arb_is_positive(x))
        return 1;
    if (arb_is_negative(x))
        return -1;
    return 0; // not decided
}

// W(jω)e^(-jωτ) = rot((A + jB)) / (|D̂(jω)|² ω^ν) with D = p^ν D̂ and A + jB = N(jω)D̂(-jω)
// e^(-jωτ), rot the factor (-j)^ν: the denominator is positive for ω > 0, so the signs of Re and
// Im are those of re() and im() below, analytic at ω = 0.
class DelayedLoop {
public:
    explicit DelayedLoop(const TransferFunction &w) {
        const ZPoly &nr = w.reducedNumerator, &dr = w.reducedDenominator;
        m_astatism = lowestIndex(dr);
        const ZPoly dHat = shiftDown(dr, m_astatism);
        ZPoly nre, nim, dre, dim;
        splitOnAxis(nr, nre, nim);
        splitOnAxis(dHat, dre, dim);
        // u + jv is N(jω) times the conjugate of D̂(jω), split into real polynomials in ω.
        // Multiplying by the conjugate moves the denominator into a positive factor, which can be
        // ignored when only signs matter.
        m_u = add(multiply(nre, dre), multiply(nim, dim));
        m_v = subtract(multiply(nim, dre), multiply(nre, dim));
        m_du = derivative(m_u);
        m_dv = derivative(m_v);
        const FrequencyParts f = frequencyParts(w);
        m_n2 = f.n2;
        m_d2 = f.d2;
        fmpq_t tau;
        fmpq_init(tau);
        fmpq_set_mpq(tau, w.delay.get_mpq_t());
        arb_set_fmpq(m_tau.get(), tau, kPrecision);
        fmpq_clear(tau);
    }

    int astatism() const { return m_astatism; }
    const ZPoly &n2() const { return m_n2; }
    const ZPoly &d2() const { return m_d2; }

    // Re, Im (up to the positive denominator) and the derivative of Im at the ball x.
    void at(const arb_t x, arb_t re, arb_t im, arb_t imDerivative) const {
        Ball u, v, du, dv, c, s, t, a, b, da, db, tmp;
        evaluate(u.get(), m_u, x, kPrecision);
        evaluate(v.get(), m_v, x, kPrecision);
        evaluate(du.get(), m_du, x, kPrecision);
        evaluate(dv.get(), m_dv, x, kPrecision);
        arb_mul(t.get(), x, m_tau.get(), kPrecision);
        arb_sin_cos(s.get(), c.get(), t.get(), kPrecision);
        // A = u c + v s, B = v c - u s and their derivatives.
        arb_mul(a.get(), u.get(), c.get(), kPrecision);
        arb_addmul(a.get(), v.get(), s.get(), kPrecision);
        arb_mul(b.get(), v.get(), c.get(), kPrecision);
        arb_submul(b.get(), u.get(), s.get(), kPrecision);
        // A' = u' c + v' s + τ(v c - u s) = u' c + v' s + τB; B' = v' c - u' s - τA.
        arb_mul(da.get(), du.get(), c.get(), kPrecision);
        arb_addmul(da.get(), dv.get(), s.get(), kPrecision);
        arb_addmul(da.get(), m_tau.get(), b.get(), kPrecision);
        arb_mul(db.get(), dv.get(), c.get(), kPrecision);
        arb_submul(db.get(), du.get(), s.get(), kPrecision);
        arb_submul(db.get(), m_tau.get(), a.get(), kPrecision);
        // Applies (-j)^ν, which repeats every four poles at zero. For ν = 1, -j(A + jB) = B - jA,
        // so re takes B, im takes -A, and the derivative follows im.
        switch (m_astatism % 4) {
        case 0:
            arb_set(re, a.get());
            arb_set(im, b.get());
            arb_set(imDerivative, db.get());
            break;
        case 1:
            arb_set(re, b.get());
            arb_neg(im, a.get());
            arb_neg(imDerivative, da.get());
            break;
        case 2:
            arb_neg(re, a.get());
            arb_neg(im, b.get());
            arb_neg(imDerivative, db.get());
            break;
        default:
            arb_neg(re, b.get());
            arb_set(im, a.get());
            arb_set(imDerivative, da.get());
        }
    }

    // |W(jω)| on the ball x (x > 0).
    void magnitude(const arb_t x, arb_t out) const {
        // The delay factor has modulus 1, so the ratio of the squared moduli needs no τ.
        Ball n, d;
        evaluate(n.get(), m_n2, x, kPrecision);
        evaluate(d.get(), m_d2, x, kPrecision);
        arb_div(out, n.get(), d.get(), kPrecision);
        arb_sqrt(out, out, kPrecision);
    }

private:
    int m_astatism = 0;
    ZPoly m_u, m_v, m_du, m_dv, m_n2, m_d2;
    Ball m_tau;
};

// Needs lo <= hi. The ball covers the whole interval, so a sign decided on it holds at every point
// between the ends.
void ballOf(arb_t x, double lo, double hi) {
    arf_t a, b;
    arf_init(a);
    arf_init(b);
    arf_set_d(a, lo);
    arf_set_d(b, hi);
    arb_set_interval_arf(x, a, b, kPrecision);
    arf_clear(a);
    arf_clear(b);
}

int imSignAt(const DelayedLoop &loop, double omega) {
    Ball x, re, im, d;
    arb_set_d(x.get(), omega);
    loop.at(x.get(), re.get(), im.get(), d.get());
    return signOf(im.get());
}

Enclosure enclosureOf(const arb_t x) {
    Enclosure e;
    arf_t lo, hi;
    arf_init(lo);
    arf_init(hi);
    // The bounds are rounded outwards, so the enclosure in doubles still contains the ball; the
    // midpoint is merely the nearest double.
    arb_get_lbound_arf(lo, x, 53);
    arb_get_ubound_arf(hi, x, 53);
    e.lo = arf_get_d(lo, ARF_RND_FLOOR);
    e.hi = arf_get_d(hi, ARF_RND_CEIL);
    e.value = arf_get_d(arb_midref(x), ARF_RND_NEAR);
    e.lower = e.lo;
    e.upper = e.hi;
    arf_clear(lo);
    arf_clear(hi);
    return e;
}

// The roots of Im in [lo, hi], each proven simple and alone in its interval by the derivative.
// `zeroAtStart`: Im vanishes at lo = 0 (W(0) real), a root that is not searched for.
void isolate(const DelayedLoop &loop, double lo, double hi, bool zeroAtStart,
             std::vector<DelayedCrossing> &out) {
    struct Piece {
        double lo, hi;
    };
    // Bisection with an explicit stack. A piece is dropped once Im is proven nonzero on it,
    // settled once Im is proven monotone, and halved otherwise.
    std::vector<Piece> stack{{lo, hi}};
    std::vector<DelayedCrossing> found;
    while (!stack.empty()) {
        const Piece piece = stack.back();
        stack.pop_back();
        Ball x, re, im, d;
        ballOf(x.get(), piece.lo, piece.hi);
        loop.at(x.get(), re.get(), im.get(), d.get());
        if (signOf(im.get()) != 0)
            continue;
        const int slope = signOf(d.get());
        if (slope != 0) {
            const bool startsAtZero = zeroAtStart && piece.lo == 0;
            // At ω = 0 the root is known in advance, so no sign is asked for there. A monotone Im
            // that starts from zero cannot return to it within the piece.
            const int a = startsAtZero ? 0 : imSignAt(loop, piece.lo);
            const int b = imSignAt(loop, piece.hi);
            // An undecided sign at an end says nothing about a root inside, so such a piece falls
            // through to the halving below.
            if (startsAtZero || (a != 0 && b != 0)) {
                if (startsAtZero || a == b)
                    continue; // monotone without a change of sign: no root inside
                // One simple root: narrow it.
                double l = piece.lo, h = piece.hi;
                // l keeps the sign a and h the opposite one, so the root stays between them. An
                // undecided sign at the midpoint ends the narrowing early, and the wider interval
                // still holds the root.
                while (h - l > kRootWidth * h) {
                    const double m = l + (h - l) / 2;
                    if (m <= l || m >= h)
                        break;
                    const int sm = imSignAt(loop, m);
                    if (sm == 0)
                        break;
                    (sm == a ? l : h) = m;
                }
                DelayedCrossing c;
                Ball root, mag;
                ballOf(root.get(), l, h);
                c.omega = enclosureOf(root.get());
                Ball r2, i2, d2;
                loop.at(root.get(), r2.get(), i2.get(), d2.get());
                loop.magnitude(root.get(), mag.get());
                // Im is zero at the root, so |W| there equals |Re W|. The magnitude ball therefore
                // becomes Re W once the sign of Re is known.
                const int side = signOf(r2.get());
                if (side == 0)
                    throw std::domain_error("не удалось определить знак Re W в точке пересечения");
                if (side < 0)
                    arb_neg(mag.get(), mag.get());
                c.re = enclosureOf(mag.get());
                // A crossing from the upper to the lower half-plane, Im falling, counts +1; the
                // reverse counts -1. The half crossings in transitionsTwice() use the same
                // convention.
                c.direction = slope < 0 ? 1 : -1;
                found.push_back(c);
                continue;
            }
        }
        // A piece reaches this point when neither Im nor its derivative has a usable sign. Below a
        // relative width of 1e-13 the search gives up with an exception, because a tangency would
        // otherwise be halved without end.
        const double middle = piece.lo + (piece.hi - piece.lo) / 2;
        if (!(piece.hi - piece.lo > 1e-13 * std::max(piece.hi, 1e-300)) || middle <= piece.lo ||
            middle >= piece.hi)
            throw std::domain_error("не удалось отделить корень Im W(jω)e^(-jωτ) = 0 около ω = " +
                                    std::to_string(middle) +
                                    ": кривая касается вещественной оси или проходит через −1");
        stack.push_back({middle, piece.hi});
        stack.push_back({piece.lo, middle});
    }
    std::sort(found.begin(), found.end(), [](const DelayedCrossing &a, const DelayedCrossing &b) {
        return a.omega.value < b.omega.value;
    });
    out.insert(out.end(), found.begin(), found.end());
}

// Guards the searches that follow. A numerator of lower degree makes |W| tend to zero, so the
// frequencies with |W| above a positive bound form a limited range.
void checkSupported(const TransferFunction &w) {
    if (degree(w.reducedNumerator) >= degree(w.reducedDenominator))
        throw ParseError(
            "С запаздыванием степень числителя должна быть меньше степени знаменателя: "
            "иначе АФХ не стягивается к нулю",
            "");
    const ZPoly dHat = shiftDown(w.reducedDenominator, lowestIndex(w.reducedDenominator));
    ZPoly re, im;
    splitOnAxis(dHat, re, im);
    ZPoly squared = multiply(re, re);
    const ZPoly imSquared = multiply(im, im);
    squared.resize(std::max(squared.size(), imSquared.size()), 0);
    for (std::size_t k = 0; k < imSquared.size(); ++k)
        squared[k] += imSquared[k];
    trim(squared);
    // |D̂(jω)|² vanishes only where the real and imaginary parts vanish together, so a positive
    // root means a pole pair ±jω. Poles at zero were shifted out before and remain allowed.
    if (degree(squared) >= 1 && !positiveRealRoots(squared).empty())
        throw ParseError("С запаздыванием полюсы на мнимой оси допускаются только в нуле", "");
}

// The closed intervals of ω > 0 where |W(jω)| >= m, as doubles widened outwards.
std::vector<std::pair<double, double>> magnitudeRange(const DelayedLoop &loop, const mpq_class &m) {
    // The condition |W| >= m is turned into the sign of |N|² - m²|D|², scaled by the denominator
    // of m² to keep the coefficients integer. For W = 1/(p + 1) and m = 1/2 this is 4 - (1 + ω²) =
    // 3 - ω², which gives the range from 0 to √3.
    ZPoly p = loop.n2();
    const mpq_class m2 = m * m;
    ZPoly scaled = loop.d2();
    for (mpz_class &c : p)
        c *= m2.get_den();
    for (mpz_class &c : scaled)
        c *= m2.get_num();
    p.resize(std::max(p.size(), scaled.size()), 0);
    for (std::size_t k = 0; k < scaled.size(); ++k)
        p[k] -= scaled[k];
    trim(p);
    std::vector<std::pair<double, double>> out;
    if (p.empty())
        return out;
    std::vector<AlgebraicReal> roots = positiveRealRoots(p);
    std::vector<double> ends{0};
    for (AlgebraicReal &r : roots)
        ends.push_back(nearestDouble(r));
    // The sign of |N|² - m²|D|² on each piece, from a rational inside it.
    for (std::size_t i = 0; i < ends.size(); ++i) {
        // The polynomial has no root inside a piece, so one rational point decides its sign
        // throughout. Past the last root, the upper end of that root's interval plus 1 serves.
        mpq_class inside;
        if (i + 1 < ends.size())
            inside = i == 0 ? rationalBetween(algebraicFromRational(0), roots[0])
                            : rationalBetween(roots[i - 1], roots[i]);
        else
            inside = roots.empty() ? mpq_class(1) : mpq_class(roots.back().hi + 1);
        if (signAt(p, inside) <= 0)
            continue;
        if (i + 1 >= ends.size())
            throw std::domain_error("|W(jω)| не убывает ниже границы: диапазон неограничен");
        // The ends are rounded roots; the slight widening keeps a crossing close to the threshold
        // from being cut off.
        const double lo = ends[i] * (1 - 1e-12), hi = ends[i + 1] * (1 + 1e-12);
        out.emplace_back(std::max(0.0, lo), hi);
    }
    return out;
}

} // namespace

// The threshold must be positive: with 0 the condition holds for arbitrarily large ω and
// magnitudeRange() throws.
std::vector<DelayedCrossing> delayedRealCrossings(const TransferFunction &w, double minMagnitude) {
    checkSupported(w);
    const DelayedLoop loop(w);
    const bool zeroAtStart = loop.astatism() % 2 == 0;
    std::vector<DelayedCrossing> out;
    // For even ν, Im is zero at ω = 0 and isolate() has to be told so. For odd ν it is nonzero
    // there, and an interval starting above 0 has no such root either.
    for (const auto &[lo, hi] : magnitudeRange(loop, mpq_class(minMagnitude)))
        isolate(loop, lo, hi, zeroAtStart && lo == 0, out);
    return out;
}

namespace {

// The start at ω -> 0 for the delayed loop: the half crossing of W(0) < -1/K (ν = 0) or the arc
// passes (ν > 0), and the side of the real axis the curve leaves to.
struct Start {
    int imSide = 0;              // sign of Im W just after 0
    std::optional<mpq_class> w0; // W(0) for ν = 0
    int arcStart = 0, arcEnd = 0;
};

// The loop functions are analytic at ω = 0 even with poles there, because ω^ν was divided out. One
// evaluation at zero therefore gives the side the curve leaves to, or the derivative does where
// the value itself vanishes.
Start startOf(const TransferFunction &w) {
    const DelayedLoop loop(w);
    Start s;
    const ZPoly &nr = w.reducedNumerator, &dr = w.reducedDenominator;
    const int nu = loop.astatism();
    Ball zero, re, im, d;
    arb_zero(zero.get());
    loop.at(zero.get(), re.get(), im.get(), d.get());
    int reSide = signOf(re.get());
    if (nu % 2 == 0) {
        // Im vanishes at 0; its derivative gives the side.
        s.imSide = signOf(d.get());
        if (s.imSide == 0)
            throw std::domain_error("АФХ с запаздыванием касается вещественной оси при ω = 0");
    } else {
        s.imSide = signOf(im.get());
        reSide = 0;
        Ball x, r2, i2, d2;
        // Re vanishes at 0 for odd ν: its side from a small ω where Im keeps its sign.
        for (double eps = 1e-3; eps > 1e-30 && reSide == 0; eps /= 8) {
            arb_set_d(x.get(), eps);
            loop.at(x.get(), r2.get(), i2.get(), d2.get());
            reSide = signOf(r2.get());
        }
    }
    if (nu == 0) {
        s.w0 = fraction(nr.front(), dr.front());
        return s;
    }
    // Directions are counted in eighths of a turn, with 0 the positive and 4 the negative real
    // axis. The sign of the low-frequency gain picks the start, and each pole at zero turns the
    // arc a quarter turn clockwise, hence 2 * nu.
    const int k = exact::sign(nr.front()) * exact::sign(dr[nu]);
    s.arcStart = k > 0 ? 0 : 4;
    s.arcEnd = liftDirection(directionClass(reSide, s.imSide), s.arcStart - 2 * nu, 1);
    return s;
}

// 2·(n+ - n-) for the gain K: the crossings with |W| > 1/K on the left, and the start.
int transitionsTwice(const Start &s, const std::vector<DelayedCrossing> &crossings,
                     const mpq_class &k, std::vector<NyquistCrossing> *listed) {
    int total = 0;
    auto add = [&](NyquistCrossing c) {
        total += (c.half ? 1 : 2) * c.direction;
        if (listed)
            listed->push_back(c);
    };
    if (s.w0) {
        // The curve starts on the real axis left of -1/K, so leaving it is half a crossing. With
        // W(0) = -3, K = 1 counts it and K = 1/4 does not, since -3/4 is not below -1.
        if (*s.w0 * k < -1) {
            NyquistCrossing c;
            c.omega = algebraicFromRational(0);
            c.re = nearest(*s.w0);
            c.direction = s.imSide < 0 ? 1 : -1;
            c.half = true;
            add(c);
        }
    } else {
        // The infinite arc begins on the negative axis itself. It turns clockwise into the upper
        // half-plane, hence half a crossing with direction -1, whatever the gain.
        if (s.arcStart == 4) {
            NyquistCrossing c;
            c.omega = algebraicFromRational(0);
            c.re = -std::numeric_limits<double>::infinity();
            c.atInfinity = true;
            c.direction = -1;
            c.half = true;
            add(c);
        }
        // Looks for the negative axis strictly inside the arc; the double remainder makes negative
        // t usable. For arcStart = 0, an arcEnd of -5 passes t = -4 and counts one crossing, while
        // -3 stops short of it.
        for (int t = s.arcEnd + 1; t < s.arcStart; ++t)
            if (((t % 8) + 8) % 8 == 4) {
                NyquistCrossing c;
                c.omega = algebraicFromRational(0);
                c.re = -std::numeric_limits<double>::infinity();
                c.atInfinity = true;
                c.direction = -1;
                add(c);
            }
    }
    for (const DelayedCrossing &d : crossings) {
        // The upper bound is the end nearest to zero, so a crossing counts only if its whole
        // enclosure lies beyond -1/K.
        if (!(d.re.upper * k < -1))
            continue;
        NyquistCrossing c;
        c.omega = algebraicFromRational(mpq_class(d.omega.value));
        c.omegaEnclosure = d.omega;
        c.re = d.re.value;
        c.direction = d.direction;
        add(c);
    }
    return total;
}

} // namespace

NyquistResult delayedNyquist(const TransferFunction &w) {
    NyquistResult r;
    r.openLoop = openLoopCounts(w);
    r.astatism = lowestIndex(w.reducedDenominator);
    r.exactAvailable = false;
    // For K = 1 only the axis left of -1 matters, so crossings with |W| below 1 need not be
    // searched for.
    const std::vector<DelayedCrossing> crossings = delayedRealCrossings(w, 1.0);
    // If -1 lies inside an enclosure, the crossing cannot be placed on either side of it and no
    // verdict is given. The crossings are still listed below.
    for (const DelayedCrossing &c : crossings)
        if (c.re.lower < -1 && c.re.upper > -1)
            r.determined = false, r.undeterminedReason = "АФХ проходит через точку −1 в пределах "
                                                         "точности: замкнутая система на границе "
                                                         "устойчивости или рядом с ней";
    const Start start = startOf(w);
    // Here 1 + W(0) = 0, so p = 0 is itself a root of the closed loop.
    if (start.w0 && *start.w0 == -1) {
        r.determined = false;
        r.undeterminedReason = "АФХ начинается в точке −1: замкнутая система имеет нулевой корень";
    }
    r.transitionsTwice = transitionsTwice(start, crossings, 1, &r.crossings);
    if (r.determined) {
        // Closed-loop right roots are the open-loop ones less twice the transitions: with 2
        // open-loop right roots, one full crossing of direction +1 leaves 0.
        r.nyquistRight = r.openLoop.right - r.transitionsTwice;
        // Factors cancelled from W do not show in its curve but remain closed-loop roots, so a
        // root of theirs on the axis or to the right rules out stability.
        const Counts hidden = degree(w.common) >= 1 ? exactCounts(w.common) : Counts{};
        r.nyquistStable = r.nyquistRight == 0 && hidden.right + hidden.imaginary == 0;
    }
    r.closedLoopStable = r.nyquistStable;
    return r;
}

// Collects the gains at which the curve passes through -1, tests stability around them through
// stableAt, then reads the phase and delay margins from the frequencies where |W| = 1.
MarginsResult delayedMargins(const TransferFunction &w) {
    MarginsResult m;
    const Start start = startOf(w);
    if (degree(w.common) >= 1) {
        const Counts hidden = exactCounts(w.common);
        m.hiddenUnstable = hidden.right + hidden.imaginary > 0;
    }
    const int openRight = openLoopCounts(w).right;
    // Lower the bound on |W| until a crossing below 1 in modulus is among those found: then every
    // boundary up to the nearest one above K = 1 is known.
    std::vector<DelayedCrossing> crossings;
    mpq_class bound(1, 64);
    for (int step = 0; step < kMaxGainSteps; ++step, bound /= 64) {
        crossings = delayedRealCrossings(w, bound.get_d());
        // Both tests use the outer bounds, so the crossing is proven to lie strictly between -1
        // and 0. Its boundary gain is then above 1.
        const bool below =
            std::any_of(crossings.begin(), crossings.end(),
                        [](const DelayedCrossing &c) { return c.re.upper < 0 && c.re.lower > -1; });
        if (below)
            break;
    }
    std::vector<GainBoundary> boundaries;
    // A negative W(0) is a boundary at ω = 0 and is known exactly: W(0) = -1/2 gives K = 2, about
    // 6.02 dB, compared with 1 in rationals. Lower and upper bounds therefore coincide.
    if (start.w0 && *start.w0 < 0) {
        PhaseCrossing c;
        c.omega = algebraicFromRational(0);
        const mpq_class k = -1 / *start.w0;
        c.magnitude.value = nearest(-*start.w0);
        c.magnitude.lo = c.magnitude.hi = c.magnitude.value;
        c.magnitude.lower = c.magnitude.upper = -*start.w0;
        c.gainMargin.value = nearest(k);
        c.gainMargin.lo = c.gainMargin.hi = c.gainMargin.value;
        c.gainMargin.lower = c.gainMargin.upper = k;
        c.gainMarginDb = roundedDecibels(c.gainMargin.value);
        c.upper = k >= 1;
        c.half = true;
        c.direction = start.imSide < 0 ? 1 : -1;
        m.phaseCrossings.push_back(c);
        boundaries.push_back({c.gainMargin, cmp(k, 1) < 0 ? -1 : (k == 1 ? 0 : 1)});
    }
    for (const DelayedCrossing &d : crossings) {
        // Crossings on the positive axis never meet -1 for K > 0. The test also keeps the
        // magnitude's lower bound above zero, which the reciprocals below depend on.
        if (!(d.re.upper < 0))
            continue;
        PhaseCrossing c;
        c.omega = algebraicFromRational(mpq_class(d.omega.value));
        c.omegaEnclosure = d.omega;
        c.magnitude.value = -d.re.value;
        // Negation swaps the bounds and the reciprocal swaps them again: Re W in [-0.51, -0.49]
        // gives a magnitude in [0.49, 0.51] and a gain from about 1.961 to 2.041. nextafter moves
        // each quotient one step outwards to cover the rounding of the division.
        c.magnitude.lo = -d.re.hi;
        c.magnitude.hi = -d.re.lo;
        c.magnitude.lower = -d.re.upper;
        c.magnitude.upper = -d.re.lower;
        c.gainMargin.value = 1 / c.magnitude.value;
        c.gainMargin.lo = std::nextafter(1 / c.magnitude.hi, 0.0);
        c.gainMargin.hi = std::nextafter(1 / c.magnitude.lo, INFINITY);
        c.gainMargin.lower = c.gainMargin.lo;
        c.gainMargin.upper = c.gainMargin.hi;
        c.gainMarginDb = roundedDecibels(c.gainMargin.value);
        c.upper = c.gainMargin.value >= 1;
        c.direction = d.direction;
        m.phaseCrossings.push_back(c);
        // 0 means that the enclosure contains 1, so the boundary cannot be placed on either side
        // of the present gain.
        const int versus = c.gainMargin.lower > 1 ? 1 : (c.gainMargin.upper < 1 ? -1 : 0);
        boundaries.push_back({c.gainMargin, versus});
    }
    const mpq_class largest = 1 / bound;
    auto stableAt = [&](const mpq_class &k) {
        if (m.hiddenUnstable || k > largest)
            return false;
        // Stable when the transitions at this gain account for all open-loop right roots; no
        // crossings are listed here.
        return openRight - transitionsTwice(start, crossings, k, nullptr) == 0;
    };
    m.closedLoopStable = stableAt(1);
    setGainMargins(m, boundaries, stableAt);

    // The gain crossings are those of W: the delay turns the phase only.
    const FrequencyParts f = frequencyParts(w);
    // |N|² - |D|² vanishes exactly where |W| = 1. The shorter polynomial is padded with zeros
    // before the subtraction.
    ZPoly unit = f.n2;
    unit.resize(std::max(unit.size(), f.d2.size()), 0);
    for (std::size_t k = 0; k < f.d2.size(); ++k)
        unit[k] -= f.d2[k];
    trim(unit);
    if (unit.empty())
        m.unitMagnitude = true;
    else
        for (AlgebraicReal &omega : positiveRealRoots(unit)) {
            GainCrossing g;
            g.omega = omega;
            AlgebraicReal narrow = omega;
            // The rational part gives its angle and the delay takes off ωτ, converted to degrees.
            const double phase = argumentDegrees(f.u, f.v, narrow) -
                                 nearestDouble(omega) * w.delay.get_d() * 180 / std::numbers::pi;
            g.phaseDegrees = std::remainder(phase, 360.0);
            if (g.phaseDegrees <= -180)
                g.phaseDegrees += 360;
            // Both angles are brought into (-180°, 180°]. A total phase of -200° becomes 160°, and
            // 180° + 160° = 340° becomes a margin of -20°.
            g.phaseMarginDeg = std::remainder(180 + g.phaseDegrees, 360.0);
            if (g.phaseMarginDeg <= -180)
                g.phaseMarginDeg += 360;
            m.gainCrossings.push_back(g);
        }
    // The margin nearest to zero is reported with its sign kept.
    for (const GainCrossing &g : m.gainCrossings)
        if (!m.phaseMarginDeg || std::fabs(g.phaseMarginDeg) < std::fabs(*m.phaseMarginDeg))
            m.phaseMarginDeg = g.phaseMarginDeg;
    if (m.closedLoopStable) {
        for (const GainCrossing &g : m.gainCrossings) {
            // More delay turns the curve clockwise only, so the margin is taken as a turn in [0°,
            // 360°): -20° counts as 340°.
            const double margin = std::fmod(g.phaseMarginDeg + 360.0, 360.0);
            // The smallest time decides, not the smallest angle: 60° at ω = 1 allows 1.047 s, but
            // 90° at ω = 10 only 0.157 s. The result comes on top of the delay already in W.
            const double seconds = margin * std::numbers::pi / 180.0 / nearestDouble(g.omega);
            if (!m.delayMargin || seconds < *m.delayMargin)
                m.delayMargin = seconds;
        }
        // If |W| never equals 1, no added delay can bring the curve to -1, so a stable loop stays
        // stable.
        if (m.gainCrossings.empty())
            m.delayUnbounded = true;
    }
    return m;
}

} // namespace stability
