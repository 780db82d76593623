/*
 * Computes the logarithmic frequency characteristics of a transfer function in lowest terms.
 * bode() must run first: it turns the poles and zeros at the origin into a gain and a slope, the
 * remaining roots into corners, and fixes the phase branch at ω -> 0. bodeAt() and asymptoticDb()
 * read that result at one frequency, and bodeSamples() calls bodeAt() over a logarithmic grid. The
 * magnitude comes from the polynomials themselves, while the phase is summed corner by corner so
 * that it does not wrap at ±180°.
 */
#include "stability/bode.h"

#include "stability/arbroots.h"
#include "stability/frequencysigns.h"
#include "stability/roundedmath.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

namespace stability {

using namespace exact;

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

// Mirrors a root through the origin. Negation reverses order, so the isolating ends change places;
// reflecting an odd degree flips the leading sign, which is then made positive again: x^3 - 2
// becomes -x^3 - 2, then x^3 + 2.
AlgebraicReal negatedReal(const AlgebraicReal &a) {
    if (a.isRational())
        return algebraicFromRational(-a.lo);
    AlgebraicReal n{reflect(a.poly), -a.hi, -a.lo};
    if (!n.poly.empty() && n.poly.back() < 0)
        for (mpz_class &c : n.poly)
            c = -c;
    return n;
}

// The angle of x + jy continued across y = 0 for x < 0 (so in (90°, 270°) there); x = 0 jumps.
double continuedAngle(double y, double x) {
    if (x < 0)
        return 180.0 - std::atan2(y, -x) * kDegrees;
    return std::atan2(y, x) * kDegrees;
}

// The phase of (jω - r) for the root r = a ± jb of one corner (both roots of a pair).
double cornerPhase(const BodeCorner &c, double omega) {
    const double w0 = c.omegaEnclosure.value;
    const double x = c.damping * w0; // -a
    if (!c.complexPair)
        return continuedAngle(omega, x);
    // The clamp keeps rounding in ζ² from putting a negative number under the root. At ω = 0 the
    // two angles below cancel for a left pair and add up to 360° for a right one.
    const double b = w0 * std::sqrt(std::max(0.0, 1 - c.damping * c.damping));
    return continuedAngle(omega - b, x) + continuedAngle(omega + b, x);
}

void addCorners(BodeResult &b, const ZPoly &poly, bool numerator, char variable) {
    if (degree(poly) < 1)
        return;
    // Roots at zero have no corner frequency; bode() accounts for them through the astatism.
    const ZPoly p = shiftDown(poly, lowestIndex(poly));
    if (degree(p) < 1)
        return;
    for (AlgebraicReal &r : realRoots(p)) {
        BodeCorner c;
        c.numerator = numerator;
        c.multiplicity = rootMultiplicity(p, r);
        const bool right = sign(r) > 0;
        c.omega = right ? r : negatedReal(r);
        c.omegaEnclosure = ratioAt(ZPoly{0, 1}, ZPoly{1}, c.omega);
        c.damping = right ? -1 : 1;
        c.slopeChange = (numerator ? 20 : -20) * c.multiplicity;
        const std::string value =
            c.omega.isRational() ? ExactText(c.omega.lo) : number(c.omegaEnclosure.value);
        c.factor = std::string(1, variable) + (right ? " - " : " + ") + value;
        b.corners.push_back(c);
    }
    for (const IsolatedRoot &root : nonzeroRoots(p)) {
        // One root stands for its conjugate pair; the real roots were taken above.
        if (!(root.root.im > 0))
            continue;
        BodeCorner c;
        c.numerator = numerator;
        c.complexPair = true;
        c.exact = false;
        c.multiplicity = root.root.multiplicity;
        const double w0 = roundedHypot(root.root.re, root.root.im);
        // The modulus moves by no more than the root does, so the root's error bound serves for
        // |r| too; the extra terms allow for rounding.
        const double bound = root.root.errorBound * (1 + 1e-15) + 4e-16 * w0;
        c.omegaEnclosure.value = w0;
        c.omegaEnclosure.lo = w0 - bound;
        c.omegaEnclosure.hi = w0 + bound;
        c.omegaEnclosure.lower = c.omegaEnclosure.lo;
        c.omegaEnclosure.upper = c.omegaEnclosure.hi;
        c.omega = algebraicFromRational(mpq_class(w0));
        c.damping = -root.root.re / w0;
        c.slopeChange = (numerator ? 40 : -40) * c.multiplicity;
        // The factor is p^2 - 2·Re r·p + |r|^2: r = -1 ± 2j gives a middle of 2 and w0^2 = 5,
        // hence "p^2 + 2p + 5".
        const double middle = -2 * root.root.re;
        c.factor = std::string(1, variable) + "^2" +
                   (middle == 0 ? std::string()
                                : (middle > 0 ? " + " : " - ") +
                                      (std::fabs(middle) == 1 ? "" : number(std::fabs(middle))) +
                                      std::string(1, variable)) +
                   " + " + number(w0 * w0);
        b.corners.push_back(c);
    }
}

std::complex<long double> valueOnAxis(const ZPoly &p, double omega) {
    std::complex<long double> r = 0;
    const std::complex<long double> x(0, omega);
    for (auto it = p.rbegin(); it != p.rend(); ++it)
        r = r * x + static_cast<long double>(it->get_d());
    return r;
}

} // namespace

BodeResult bode(const TransferFunction &w) {
    BodeResult b;
    const ZPoly &nr = w.reducedNumerator, &dr = w.reducedDenominator;
    const int zeroZeros = lowestIndex(nr), zeroPoles = lowestIndex(dr);
    // The lowest nonzero coefficients govern W near zero: 5 / (p^3 + p^2) has astatism 2, gain 5
    // and a low slope of -40.
    b.astatism = zeroPoles - zeroZeros;
    b.gain = fraction(nr[zeroZeros], dr[zeroPoles]);
    b.lowGainDb = roundedDecibels(std::fabs(nearest(b.gain)));
    b.lowSlope = -20 * b.astatism;
    addCorners(b, nr, true, w.variable);
    addCorners(b, dr, false, w.variable);
    std::stable_sort(b.corners.begin(), b.corners.end(),
                     [](const BodeCorner &x, const BodeCorner &y) {
                         return x.omegaEnclosure.value < y.omegaEnclosure.value;
                     });
    b.phaseAtZero = -90.0 * b.astatism - (b.gain < 0 ? 180.0 : 0.0);
    // Without corners both ends stay at 1, which shows 0.1 to 10. Corners at 2 and 50 show 0.1 to
    // 1000: each end is rounded outwards to a decade, then moved one further.
    double lo = 1, hi = 1;
    if (!b.corners.empty()) {
        lo = b.corners.front().omegaEnclosure.value;
        hi = b.corners.back().omegaEnclosure.value;
    }
    // At ω = 10/τ the delay alone has turned the phase by 10 radians, so the plot reaches its
    // effect.
    if (w.hasDelay())
        hi = std::max(hi, 10 / w.delay.get_d());
    b.omegaLow = std::pow(10.0, std::floor(std::log10(lo)) - 1);
    b.omegaHigh = std::pow(10.0, std::ceil(std::log10(hi)) + 1);
    return b;
}

BodePoint bodeAt(const TransferFunction &w, const BodeResult &b, double omega) {
    BodePoint p;
    p.omega = omega;
    const std::complex<long double> value =
        valueOnAxis(w.reducedNumerator, omega) / valueOnAxis(w.reducedDenominator, omega);
    p.magnitudeDb = static_cast<double>(20 * std::log10(std::abs(value)));
    double phase = -90.0 * b.astatism;
    for (const BodeCorner &c : b.corners)
        phase += (c.numerator ? 1 : -1) * c.multiplicity * cornerPhase(c, omega);
    // The factors' phase at ω -> 0 is 0° or 360° a root on the right: put φ on its branch there.
    double atZero = -90.0 * b.astatism;
    for (const BodeCorner &c : b.corners)
        atZero += (c.numerator ? 1 : -1) * c.multiplicity * cornerPhase(c, 0.0);
    // For W = p - 1 the gain is -1, so phaseAtZero is -180°, while the factor's own angle at 0 is
    // 180°. The shift is -360°, and at ω = 1 the phase becomes 135° - 360° = -225°.
    phase += b.phaseAtZero - atZero;
    if (w.hasDelay())
        phase -= omega * w.delay.get_d() * kDegrees;
    p.phaseDeg = phase;
    return p;
}

std::vector<BodePoint> bodeSamples(const TransferFunction &w, const BodeResult &b, int count,
                                   const std::vector<double> &extra) {
    std::vector<double> omegas;
    const double l0 = std::log10(b.omegaLow), l1 = std::log10(b.omegaHigh);
    // The divisor is at least 1, so a count of 1 yields the lower end alone instead of dividing by
    // zero.
    for (int i = 0; i < count; ++i)
        omegas.push_back(std::pow(10.0, l0 + (l1 - l0) * i / std::max(1, count - 1)));
    for (double x : extra)
        if (x >= b.omegaLow && x <= b.omegaHigh)
            omegas.push_back(x);
    std::sort(omegas.begin(), omegas.end());
    std::vector<BodePoint> out;
    out.reserve(omegas.size());
    for (double x : omegas)
        out.push_back(bodeAt(w, b, x));
    return out;
}

// Needs ω > 0. With gain 10, astatism 1 and one denominator corner at 2, ω = 20 gives 20 - 26.02 -
// 20 = -26.02 dB. A corner adds nothing at its own frequency, so the line has no jumps.
double asymptoticDb(const BodeResult &b, double omega) {
    double l = b.lowGainDb + b.lowSlope * std::log10(omega);
    for (const BodeCorner &c : b.corners)
        if (omega > c.omegaEnclosure.value)
            l += c.slopeChange * std::log10(omega / c.omegaEnclosure.value);
    return l;
}

} // namespace stability
