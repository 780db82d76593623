/*
 * Splits the values of one or two real parameters of a characteristic polynomial into segments or
 * plane regions with constant root counts about the imaginary axis, or about the unit circle for
 * D(z). Both paths work alike: the places where a root can change sides are found first, then the
 * roots are counted exactly at one rational sample of each piece between them. For D(z) the
 * boundaries come from its transform W(w), while the samples are counted through D itself at its
 * nominal degree, so a lost degree is noticed. In the plane, planePartition collects boundaries
 * and conditions, chooses the box, lets findRegions grid and label it, then has curvePieces draw
 * on that grid; this order matters, since each step reads what the one before stored in the
 * result.
 */
#include "stability/dpartition.h"

#include "stability/counts.h"
#include "stability/elimination.h"
#include "stability/range.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

namespace stability {

namespace {

using exact::QPoly;
using exact::ZPoly;

// The left count is what remains of the degree after the right and imaginary ones, so d must come
// trimmed: a zero leading coefficient would pass for one more root on the left. The callers trim
// before they get here. A constant has no roots and returns the default counts.
PartitionCounts countsOf(const ZPoly &d) {
    const int n = exact::degree(d);
    if (n <= 0)
        return {};
    const Counts c = exact::exactCounts(d);
    return {c.right, c.imaginary, n - c.right - c.imaginary};
}

// Adds d and k·n coefficient by coefficient in ascending order, padding the shorter one with
// zeros, then clears denominators, which leaves the roots alone. The trim matters where k cancels
// the leading terms: d = p + 1 and n = p at k = -1 give {1, 0}, which must become the constant {1}
// for the degree to be right.
ZPoly linearAt(const LinearFamily &f, const mpq_class &k) {
    QPoly c(std::max(f.d.size(), f.n.size()), 0);
    for (std::size_t i = 0; i < f.d.size(); ++i)
        c[i] += f.d[i];
    for (std::size_t i = 0; i < f.n.size(); ++i)
        c[i] += k * f.n[i];
    ZPoly z = exact::fromRational(c);
    exact::trim(z);
    return z;
}

// Horner's scheme from the top coefficient down. The sum runs in long double, but each coefficient
// passes through a double first, so this serves drawing and not decisions on signs. An empty
// polynomial gives 0.
std::complex<long double> valueAt(const ZPoly &p, std::complex<long double> z) {
    std::complex<long double> v = 0;
    for (auto c = p.rbegin(); c != p.rend(); ++c)
        v = v * z + static_cast<long double>(c->get_d());
    return v;
}

double evaluate(const ZPoly &p, double x) {
    double v = 0;
    for (auto c = p.rbegin(); c != p.rend(); ++c)
        v = v * x + c->get_d();
    return v;
}

// Reads past the degree as zero, because the parts of one family are trimmed separately and can
// differ in length. The zero is static so that the returned reference stays valid after the call.
const mpz_class &at(const ZPoly &p, std::size_t i) {
    static const mpz_class zero = 0;
    return i < p.size() ? p[i] : zero;
}

// "3ω^4 - ω^2 + 1" for a polynomial in x = ω².
std::string omegaText(const ZPoly &p) {
    if (p.empty())
        return "0";
    std::string s;
    // The index k counts powers of x = ω², so the printed exponent is 2k: p[2] = 3 becomes 3ω^4.
    for (int k = exact::degree(p); k >= 0; --k) {
        const mpz_class &c = p[k];
        if (c == 0)
            continue;
        const bool negative = c < 0;
        const mpz_class magnitude = negative ? mpz_class(-c) : c;
        if (s.empty())
            s += negative ? "-" : "";
        else
            s += negative ? " - " : " + ";
        // A coefficient of 1 is left out before a power of ω but kept for the constant term, which
        // would otherwise print as nothing.
        if (magnitude != 1 || k == 0)
            s += magnitude.get_str();
        if (k == 1)
            s += "ω^2";
        else if (k > 1)
            s += "ω^" + std::to_string(2 * k);
    }
    return s;
}

// Reduces the fraction in three steps: the polynomial gcd, the common integer content, then the
// sign, moved so that the denominator leads with a positive coefficient. For 2x over -4 the
// content 2 leaves x over -2, the sign step gives -x over 2, and the text is "-ω^2/2". The
// denominator must not be empty, as its last coefficient is read.
std::string fractionText(ZPoly num, ZPoly den) {
    if (num.empty())
        return "0";
    const ZPoly g = exact::gcd(num, den);
    if (exact::degree(g) > 0 || g[0] != 1) {
        ZPoly q;
        if (exact::divides(g, num, &q))
            num = q;
        if (exact::divides(g, den, &q))
            den = q;
    }
    // Starting from 0 works because gcd(0, c) is |c|, so the first nonzero coefficient sets the
    // value. Numerator and denominator share one content: dividing each by its own would change
    // the fraction.
    mpz_class content = 0;
    for (const ZPoly *p : {&num, &den})
        for (const mpz_class &c : *p)
            mpz_gcd(content.get_mpz_t(), content.get_mpz_t(), c.get_mpz_t());
    if (content > 1)
        for (ZPoly *p : {&num, &den})
            for (mpz_class &c : *p)
                mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), content.get_mpz_t());
    if (den.back() < 0)
        for (ZPoly *p : {&num, &den})
            for (mpz_class &c : *p)
                c = -c;
    // A denominator of 1 is not printed at all, and parentheses go only around a part with more
    // than one term.
    const bool plainDen = exact::degree(den) == 0 && den[0] == 1;
    const bool single =
        std::count_if(num.begin(), num.end(), [](const mpz_class &c) { return c != 0; }) <= 1;
    const std::string top = single || plainDen ? omegaText(num) : "(" + omegaText(num) + ")";
    if (plainDen)
        return omegaText(num);
    const bool singleDen =
        std::count_if(den.begin(), den.end(), [](const mpz_class &c) { return c != 0; }) <= 1;
    return top + "/" + (singleDen ? omegaText(den) : "(" + omegaText(den) + ")");
}

std::string lineText(const mpz_class &c0, const mpz_class &ca, const mpz_class &cb,
                     const std::string &a, const std::string &b) {
    // The key {i, j} holds the exponents of a and b, so {1, 0} is the term in a. Zero coefficients
    // are not inserted, so the text has no empty terms.
    ParameterPolynomial p;
    if (c0 != 0)
        p.terms[{0, 0}] = mpq_class(c0);
    if (ca != 0)
        p.terms[{1, 0}] = mpq_class(ca);
    if (cb != 0)
        p.terms[{0, 1}] = mpq_class(cb);
    return parameterPolynomialText(p, {a, b}) + " = 0";
}

// "B - 0.208712A = 0" for a line known in doubles.
std::string doubleLineText(double c0, double ca, double cb, const std::string &a,
                           const std::string &b) {
    std::string s;
    // The order of the terms is b, a, then the constant, whose empty name marks it. The sign goes
    // into the separator and the number is printed as a magnitude; a magnitude of 1 is dropped
    // before a name only, so 1, -2 and 3 for b, a and the constant give "B - 2A + 3 = 0".
    for (const auto &[c, name] :
         {std::pair{cb, b}, std::pair{ca, a}, std::pair{c0, std::string()}}) {
        if (c == 0)
            continue;
        char number[32];
        std::snprintf(number, sizeof number, "%.6g", std::abs(c));
        s += s.empty() ? (c < 0 ? "-" : "") : (c < 0 ? " - " : " + ");
        s += std::abs(c) == 1 && !name.empty() ? name : number + name;
    }
    return (s.empty() ? "0" : s) + " = 0";
}

// The rational with the smallest denominator in the open interval (lo, hi), lo < hi.
mpq_class simplestBetween(const mpq_class &lo, const mpq_class &hi) {
    // Descends the continued fraction of the two bounds: an integer strictly inside ends the
    // search, otherwise the shared integer part is taken off and the reciprocals are searched,
    // with the bounds swapped. For (2/5, 9/20) it goes on to (20/9, 5/2), then to (2, 9/2), where
    // 3 fits; going back gives 2 + 1/3 = 7/3 and then 3/7. Intervals below zero are mirrored, and
    // one around zero gives 0.
    if (lo < 0 && hi > 0)
        return 0;
    if (hi <= 0)
        return -simplestBetween(-hi, -lo);
    mpz_class a;
    mpz_fdiv_q(a.get_mpz_t(), lo.get_num_mpz_t(), lo.get_den_mpz_t());
    if (a + 1 < hi)
        return mpq_class(a + 1);
    // lo and hi share the integer part a (or hi is a + 1): continue with the fractional parts.
    const mpq_class fl = lo - a, fh = hi - a;
    // With lo an integer the reciprocal of fl is infinite, so a finite upper bound takes its
    // place. 1 + 2/fh lies more than 1 above 1/fh, which leaves the next integer after 1/fh
    // inside: (0, 1/3) searches (3, 7), finds 4 and returns 1/4.
    if (fl == 0)
        return a + 1 / simplestBetween(1 / fh, mpq_class(1) + (1 / fh) * 2);
    mpq_class r = a + 1 / simplestBetween(1 / fh, 1 / fl);
    r.canonicalize();
    return r;
}

} // namespace

namespace {

// (1 + w)^k (1 - w)^(n - k), ascending in w.
std::vector<mpz_class> wBasis(int n, int k) {
    std::vector<mpz_class> b{1};
    // Multiplies by 1 + w in the first k rounds and by 1 - w in the rest. The inner loop runs
    // downwards so that b[j - 1] still has its value from the round before. For n = 2, k = 1 the
    // rounds give {1, 1} and then {1, 0, -1}, which is 1 - w².
    for (int i = 0; i < n; ++i) {
        b.push_back(0);
        for (std::size_t j = b.size() - 1; j > 0; --j)
            b[j] += (i < k ? 1 : -1) * b[j - 1];
    }
    return b;
}

// W(w) of D(z) (both ascending) with the nominal degree n.
ZPoly wOf(const ZPoly &d, int n) {
    // Each term d[k]·z^k turns into d[k]·(1 + w)^k·(1 - w)^(n - k). The nominal n is needed rather
    // than the size of d, since the common factor (1 - w)^n must be the same for all terms.
    ZPoly w(static_cast<std::size_t>(n) + 1, 0);
    for (int k = 0; k < static_cast<int>(d.size()); ++k) {
        if (d[k] == 0)
            continue;
        const std::vector<mpz_class> b = wBasis(n, k);
        for (int j = 0; j <= n; ++j)
            w[j] += d[k] * b[j];
    }
    // Leading terms cancel once for each root at z = -1, and the callers read the multiplicity
    // from that drop. D = z + 1 with n = 1 gives (1 - w) + (1 + w) = {2, 0}, trimmed to the
    // constant 2: one root at -1 and none left in w.
    exact::trim(w);
    return w;
}

// D(z) of degree n (ascending) on the circle: W's right, imaginary plus its degree drop (the
// roots at z = -1), left. Nothing when D's degree is below n: a sample must not sit there.
std::optional<PartitionCounts> circleCounts(const ZPoly &d, int n) {
    if (exact::degree(d) != n || n < 1)
        return std::nullopt;
    const ZPoly w = wOf(d, n);
    const int m = exact::degree(w);
    // W is a nonzero constant here, so all n roots sit at z = -1, on the circle, and there is no
    // polynomial left to count. In these counts right, imaginary and left stand for outside, on
    // and inside the circle.
    if (m < 1)
        return PartitionCounts{0, n, 0};
    const Counts c = exact::exactCounts(w);
    return PartitionCounts{c.right, c.imaginary + (n - m), m - c.right - c.imaginary};
}

using LineCounter = std::function<std::optional<PartitionCounts>(const mpq_class &)>;

// Turns the gains at which roots can change sides into sorted distinct cuts, then takes the counts
// at one rational point between neighbours. Between two cuts no root reaches the imaginary axis or
// passes through infinity, so the one sample speaks for the whole segment. The counter is passed
// in because the discrete case cuts by W but counts by D.
OneParameterPartition partitionAlong(const LinearFamily &family, const LineCounter &countsAtK) {
    OneParameterPartition r;
    r.family = family;
    r.crossings = axisCrossings(family);
    std::vector<AlgebraicReal> cuts;
    for (const AxisCrossing &c : r.crossings)
        cuts.push_back(c.gain);
    // Roots also change sides through infinity, where the leading coefficient of d + k·n vanishes.
    // With equal degrees that is at k = -d/n of the leading terms, so d = 2p + 1 and n = p give
    // the cut -2; with n of higher degree it is at k = 0. With d of higher degree the leading term
    // does not depend on k, and no cut is added.
    const int nd = exact::degree(family.d), nn = exact::degree(family.n);
    if (nd == nn) {
        mpq_class k(-family.d.back(), family.n.back());
        // A rational built from a numerator and a denominator must be canonicalized before GMP's
        // arithmetic and comparisons may be used on it.
        k.canonicalize();
        cuts.push_back(algebraicFromRational(k));
    } else if (nn > nd) {
        cuts.push_back(algebraicFromRational(0));
    }
    std::sort(cuts.begin(), cuts.end(),
              [](const AlgebraicReal &a, const AlgebraicReal &b) { return compare(a, b) < 0; });
    // One gain may come from several crossings, or from a crossing and the loss of degree
    // together. Such duplicates are dropped by exact comparison after the sort, as two equal cuts
    // would enclose an empty segment with no sample in it.
    for (AlgebraicReal &c : cuts)
        if (r.cuts.empty() || compare(r.cuts.back(), c) != 0)
            r.cuts.push_back(std::move(c));
    // With m cuts there are m + 1 segments: the first has no low end and the last no high end, and
    // with no cuts the single segment is the whole line.
    for (std::size_t i = 0; i <= r.cuts.size(); ++i) {
        RealSegment s;
        if (i > 0)
            s.low = r.cuts[i - 1];
        if (i < r.cuts.size())
            s.high = r.cuts[i];
        // The simplest point first; a point the counter refuses gives way to one nearer an end.
        std::optional<AlgebraicReal> high = s.high;
        // In the discrete case the gain at which D loses its degree need not be a cut: the root
        // goes through infinity and is outside the circle on both sides, which W sees as a plain
        // passage through w = 1. A sample that lands on this gain is refused, so another point of
        // the same segment has to be tried. If all 64 are refused, the segment keeps its default
        // counts.
        for (int attempt = 0; attempt < 64; ++attempt) {
            mpq_class sample = 0;
            if (s.low && high)
                sample = rationalBetween(*s.low, *high);
            else if (s.low)
                sample = s.low->hi + 1 + attempt;
            else if (high)
                sample = high->lo - 1 - attempt;
            else
                sample = attempt;
            if (const auto c = countsAtK(sample)) {
                s.counts = *c;
                break;
            }
            // Only the local bound moves to the refused sample, so the next one falls strictly
            // between the low end and it; s.high keeps the real end of the segment. Without a low
            // end the sample instead steps by one with each attempt.
            if (s.low)
                high = algebraicFromRational(sample);
        }
        r.segments.push_back(std::move(s));
    }
    return r;
}

} // namespace

OneParameterPartition oneParameterPartition(const LinearFamily &family) {
    // This counter accepts all samples: a polynomial that has become constant simply gets the
    // default counts.
    return partitionAlong(family, [&](const mpq_class &k) -> std::optional<PartitionCounts> {
        return countsOf(linearAt(family, k));
    });
}

OneParameterPartition discreteOneParameterPartition(const ParametricPolynomial &d) {
    const LinearFamily z = linearFamily(d);
    // The nominal degree in z, the larger of the two parts. circleCounts compares each sample with
    // it to notice a gain at which the leading coefficient of D vanishes.
    const int n = std::max(exact::degree(z.d), exact::degree(z.n));
    const ParametricPolynomial w = wTransform(d);
    // W stays constant for all parameter values only when the roots are all at z = -1. Then there
    // is no axis to cross and no family to cut, so this is reported rather than returned as an
    // empty partition.
    if (w.degree() < 1)
        throw ParseError("Все корни D(z) при любом значении параметра равны -1", "");
    OneParameterPartition r = partitionAlong(
        linearFamily(w), [&](const mpq_class &k) { return circleCounts(linearAt(z, k), n); });
    r.discrete = true;
    r.zFamily = z;
    return r;
}

// Traces k = -d(jω)/n(jω), the complex gains for which jω is a root, in the parameter θ with ω =
// scale·tan θ, so that a finite range of θ covers nearly all frequencies. The samples are refined
// by halving until neighbours lie within step of each other, but only near the view given by
// centre and radius.
PartitionCurve partitionCurve(const LinearFamily &f, std::complex<double> centre, double radius,
                              double step) {
    double scale = 0;
    for (const AxisCrossing &c : axisCrossings(f))
        scale = std::max(scale, nearestDouble(c.omega));
    // With no crossing, or with crossings only at ω = 0, there is no natural frequency scale, and
    // 1 is used so that tan θ is not multiplied by zero.
    if (!(scale > 0))
        scale = 1;
    auto kAt = [&](double theta) {
        const long double w = scale * std::tan(static_cast<long double>(theta));
        const std::complex<long double> jw(0, w);
        const std::complex<long double> k = -valueAt(f.d, jw) / valueAt(f.n, jw);
        return std::complex<double>(static_cast<double>(k.real()), static_cast<double>(k.imag()));
    };
    const double far = 4 * (radius + std::abs(centre));
    // The end stops just short of π/2, where the tangent is infinite; the factor 1 - 1e-9 leaves
    // it at about 6.4e8, so ω stays finite.
    const double end = std::atan(1.0) * 2 * (1 - 1e-9);
    // An ordered map, so that midpoints found in any order still come out by ascending θ when the
    // curve is put together.
    std::map<double, std::complex<double>> samples;
    const int initial = 64;
    for (int i = 0; i <= initial; ++i) {
        const double t = end * i / initial;
        samples[t] = kAt(t);
    }
    std::vector<std::pair<double, double>> pending;
    for (auto it = samples.begin(); std::next(it) != samples.end(); ++it)
        pending.push_back({it->first, std::next(it)->first});
    // The cap on samples bounds the work where the curve has a pole inside the view and halving
    // would go on for long.
    while (!pending.empty() && samples.size() < 8000) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        const std::complex<double> ka = samples[a], kb = samples[b];
        const bool near = std::abs(ka - centre) < far || std::abs(kb - centre) < far;
        // The distance test is written as a negation so that a NaN distance, from a zero
        // denominator, also ends the refinement. An interval with both ends far from the view is
        // left coarse, and the limit on b - a stops the halving at a jump that can never get
        // short.
        if (!near || b - a < 1e-12 || !(std::abs(ka - kb) > step))
            continue;
        const double mid = (a + b) / 2;
        samples[mid] = kAt(mid);
        pending.push_back({a, mid});
        pending.push_back({mid, b});
    }
    PartitionCurve c;
    // ω < 0 is the mirror image, traversed first.
    for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
        // θ = 0 is left for the second loop, otherwise ω = 0 would appear twice. Real coefficients
        // make the value at -ω the conjugate of that at ω, so nothing is evaluated again.
        if (it->first == 0)
            continue;
        c.points.push_back(std::conj(it->second));
        c.omegas.push_back(-scale * std::tan(it->first));
    }
    for (const auto &[t, k] : samples) {
        c.points.push_back(k);
        c.omegas.push_back(scale * std::tan(t));
    }
    // Points over a thousand times farther off than the view, as well as infinite and NaN ones,
    // since the comparison is negated, become NaN. The vectors keep their lengths, so points and
    // omegas still match index by index.
    for (std::complex<double> &z : c.points)
        if (!(std::abs(z - centre) < 1e3 * far))
            z = {NAN, NAN};
    return c;
}

PartitionCounts countsAt(const TwoParameterPolynomial &polynomial, const mpq_class &a,
                         const mpq_class &b) {
    // The coefficients arrive highest power first, while the exact routines take them ascending,
    // hence the reversed copy. Trimming comes before the degree test because the leading
    // coefficient may vanish at this very point.
    const std::vector<mpq_class> descending = polynomial.at(a, b);
    const QPoly ascending(descending.rbegin(), descending.rend());
    ZPoly d = exact::fromRational(ascending);
    exact::trim(d);
    if (exact::degree(d) < 1)
        throw ParseError("При " + polynomial.first + " = " + ExactText(a) + ", " +
                             polynomial.second + " = " + ExactText(b) + " полином не зависит от p",
                         "");
    return countsOf(d);
}

// Evaluates the parametric curve at x = ω². A denominator of exactly zero gives a pair of NaN, and
// callers that collect points drop these with isfinite.
std::pair<double, double> boundaryPoint(const PartitionBoundary &b, double omega) {
    const double x = omega * omega;
    const double den = evaluate(b.denominator, x);
    if (den == 0)
        return {NAN, NAN};
    return {evaluate(b.aNumerator, x) / den, evaluate(b.bNumerator, x) / den};
}

namespace {

// Splits the polynomial into p0 + A·pa + B·pb with integer coefficients in ascending powers. In
// t.coefficients[k] the entry [i][j] belongs to A^i·B^j and k counts from the leading term, hence
// the power n - k. A nonzero entry with i + j > 1 is a product or a higher power of the parameters
// and is refused.
AffineParts affineParts(const TwoParameterPolynomial &t) {
    const int n = t.degree();
    QPoly p0(n + 1, 0), pa(n + 1, 0), pb(n + 1, 0);
    for (int k = 0; k <= n; ++k) {
        const auto &c = t.coefficients[k];
        const int power = n - k;
        for (std::size_t i = 0; i < c.size(); ++i)
            for (std::size_t j = 0; j < c[i].size(); ++j) {
                if (c[i][j] == 0)
                    continue;
                if (i + j > 1)
                    throw ParseError("Характеристический полином не линеен по параметрам " +
                                         t.first + " и " + t.second +
                                         ": D-разбиение по двум параметрам строится для "
                                         "полинома вида D0 + " +
                                         t.first + "·D1 + " + t.second + "·D2",
                                     "");
                (i == 1 ? pa : j == 1 ? pb : p0)[power] = c[i][j];
            }
    }
    // One denominator serves all three parts, because scaling them separately would change the
    // meaning of A and B. With 1/2 in p0 and 1/3 in pa it is 6, and the entries become 3 and 2.
    mpz_class common = 1;
    for (const QPoly *q : {&p0, &pa, &pb})
        for (const mpq_class &x : *q)
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), x.get_den_mpz_t());
    AffineParts parts;
    for (const auto &[from, to] :
         {std::pair{&p0, &parts.p0}, std::pair{&pa, &parts.pa}, std::pair{&pb, &parts.pb}}) {
        for (const mpq_class &x : *from)
            to->push_back(mpq_class(x * common).get_num());
        // Each part is trimmed by its own length, so the three can end at different powers; later
        // reads go through at(), which fills in the zeros.
        exact::trim(*to);
    }
    return parts;
}

using Bivariate = std::map<std::pair<int, int>, mpq_class>;
using CoefficientAt = std::function<mpq_class(int, const mpq_class &, const mpq_class &)>;

// The Hurwitz minors Δ1 ... Δ(n-1) as polynomials in A and B, by their values on an integer grid:
// with coefficients of degree at most da in A and db in B, Δk has degree at most k·da and k·db.
std::vector<Bivariate> hurwitzMinors(const CoefficientAt &coefficient, int n, int da, int db) {
    // The zero-based entry (i, j) is the coefficient with index 2j - i + 1, counted from the
    // leading one: order 2 gives the rows a1, a3 and a0, a2. Indices below 0 or above n do occur,
    // and the callback must return zero for them.
    auto minorAt = [&](int order, const mpq_class &a, const mpq_class &b) {
        std::vector<std::vector<mpq_class>> m(order, std::vector<mpq_class>(order));
        for (int i = 0; i < order; ++i)
            for (int j = 0; j < order; ++j)
                m[i][j] = coefficient(2 * j - i + 1, a, b);
        return exact::determinant(std::move(m));
    };
    // The polynomial through the values at 0..k, as coefficients of the monomial basis.
    auto interpolate = [](const std::vector<mpq_class> &values) {
        std::vector<long> points(values.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = static_cast<long>(i);
        return exact::interpolate(points, values);
    };
    std::vector<Bivariate> minors;
    for (int order = 1; order < n; ++order) {
        // A product of `order` entries has degree at most order·da in A and order·db in B, so one
        // value more than that along each axis fixes the polynomial. For da = db = 1, Δ1 takes a 2
        // by 2 grid of determinants and Δ2 a 3 by 3 one.
        const int ta = order * da, tb = order * db;
        // For each a = 0..ta the polynomial in B, then each B-coefficient in A.
        std::vector<QPoly> inB;
        for (int a = 0; a <= ta; ++a) {
            std::vector<mpq_class> values;
            for (int b = 0; b <= tb; ++b)
                values.push_back(minorAt(order, a, b));
            inB.push_back(interpolate(values));
        }
        Bivariate poly;
        // Second pass: the coefficient of B^j, known at A = 0 to ta, is itself interpolated in A.
        // A polynomial of inB may be shorter than tb + 1, so missing coefficients are read as
        // zero. Zero results are not stored, so a minor that vanishes identically becomes an empty
        // map.
        for (int j = 0; j <= tb; ++j) {
            std::vector<mpq_class> values;
            for (int a = 0; a <= ta; ++a)
                values.push_back(j < static_cast<int>(inB[a].size()) ? inB[a][j] : mpq_class(0));
            const QPoly inA = interpolate(values);
            for (std::size_t i = 0; i < inA.size(); ++i)
                if (inA[i] != 0)
                    poly[{static_cast<int>(i), j}] = inA[i];
        }
        minors.push_back(std::move(poly));
    }
    return minors;
}

// Supplies the coefficients from the affine parts: index k counts from the leading term, the parts
// are ascending, so the power is n - k. The sign multiplies all coefficients alike, which turns a
// polynomial with a negative constant leading term into one for which the Hurwitz conditions read
// as positive minors.
std::vector<Bivariate> hurwitzMinors(const AffineParts &parts, int n, int sign) {
    return hurwitzMinors(
        [&](int k, const mpq_class &a, const mpq_class &b) -> mpq_class {
            if (k < 0 || k > n)
                return 0;
            const std::size_t power = n - k;
            return sign * (mpq_class(at(parts.p0, power)) + a * mpq_class(at(parts.pa, power)) +
                           b * mpq_class(at(parts.pb, power)));
        },
        n, 1, 1);
}

// "2 - AB > 0", "5AB - A^2 - B^2 > 0": the integer primitive form (a positive factor keeps the
// sign) with its positive terms first; all negative, the other side: "A + B < 0".
std::string conditionText(const std::map<std::pair<int, int>, mpq_class> &terms,
                          const TwoParameterPolynomial &t) {
    // The terms are scaled by the common denominator over the gcd of the resulting integers, a
    // positive factor that keeps the inequality. For 1 - AB/2 the denominator is 2, the integers
    // are 2 and -1 with gcd 1, and the text is "2 - AB > 0".
    mpz_class den = 1, num = 0;
    for (const auto &[e, c] : terms)
        mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), c.get_den_mpz_t());
    for (const auto &[e, c] : terms) {
        const mpq_class scaled = c * den;
        mpz_gcd(num.get_mpz_t(), num.get_mpz_t(), scaled.get_num_mpz_t());
    }
    ParameterPolynomial positive, negative;
    // Terms are sorted by sign and the negative ones stored as magnitudes, so that each half can
    // be printed as a sum of positive terms and the minus signs put in afterwards.
    for (const auto &[e, c] : terms) {
        const mpq_class scaled = c * den / num;
        if (scaled > 0)
            positive.terms[{e.first, e.second}] = scaled;
        else
            negative.terms[{e.first, e.second}] = -scaled;
    }
    const std::vector<std::string> names{t.first, t.second};
    if (terms.empty())
        return "0 > 0"; // a minor that vanishes everywhere: never stable
    if (positive.isZero())
        return parameterPolynomialText(negative, names) + " < 0";
    std::string s = parameterPolynomialText(positive, names);
    if (!negative.isZero()) {
        // Integer terms of one sign: the only separators are " + ".
        std::string rest = parameterPolynomialText(negative, names);
        for (std::size_t at = rest.find(" + "); at != std::string::npos;
             at = rest.find(" + ", at + 3))
            rest.replace(at, 3, " - ");
        s += " - " + rest;
    }
    return s + " > 0";
}

} // namespace

namespace {

// Makes no demand on the degree: where the leading coefficients vanish the result is simply
// shorter, and the callers decide whether such a point is refused or an error.
ZPoly ascendingAt(const TwoParameterPolynomial &t, const mpq_class &a, const mpq_class &b) {
    const std::vector<mpq_class> descending = t.at(a, b);
    ZPoly d = exact::fromRational(QPoly(descending.rbegin(), descending.rend()));
    exact::trim(d);
    return d;
}

using Grid = std::vector<std::vector<mpq_class>>;

// Trailing zero columns and rows removed, as TwoParameterPolynomial keeps its coefficients.
void trimGrid(Grid &g) {
    // The width is that of the last column with a nonzero entry in some row, so zeros inside the
    // grid stay in place. An all-zero grid gets width 0, its rows then count as zero and are
    // dropped, and it ends up empty, which is what wTransformOf tests for.
    std::size_t columns = 0;
    for (const auto &row : g)
        for (std::size_t j = 0; j < row.size(); ++j)
            if (row[j] != 0)
                columns = std::max(columns, j + 1);
    for (auto &row : g)
        row.resize(columns);
    while (!g.empty() &&
           std::all_of(g.back().begin(), g.back().end(), [](const mpq_class &c) { return c == 0; }))
        g.pop_back();
}

// W(w) of D(z), coefficient by coefficient; W's leading coefficients that vanish for all
// parameters left out.
TwoParameterPolynomial wTransformOf(const TwoParameterPolynomial &d) {
    const int n = d.degree();
    std::size_t rows = 0, columns = 0;
    for (const Grid &c : d.coefficients) {
        rows = std::max(rows, c.size());
        for (const auto &row : c)
            columns = std::max(columns, row.size());
    }
    std::vector<Grid> w(static_cast<std::size_t>(n) + 1,
                        Grid(rows, std::vector<mpq_class>(columns, 0))); // ascending in w
    // The same substitution as in wOf, with a grid of parameter coefficients in the place of each
    // number: each entry of the z^k coefficient is spread over the powers of w by the basis of k.
    for (int k = 0; k <= n; ++k) {
        const Grid &c = d.coefficients[n - k]; // the coefficient of z^k
        const std::vector<mpz_class> b = wBasis(n, k);
        for (int j = 0; j <= n; ++j)
            if (b[j] != 0)
                for (std::size_t i = 0; i < c.size(); ++i)
                    for (std::size_t m = 0; m < c[i].size(); ++m)
                        w[j][i][m] += c[i][m] * b[j];
    }
    TwoParameterPolynomial r;
    r.first = d.first;
    r.second = d.second;
    for (int j = n; j >= 0; --j) {
        trimGrid(w[j]);
        // Empty grids are skipped only until the first nonempty one, so the degree drops but a
        // zero coefficient in the middle keeps its place. D = Az + A gives W = 2A: the w^1 grid
        // cancels and is skipped, which leaves degree 0.
        if (r.coefficients.empty() && w[j].empty())
            continue;
        r.coefficients.push_back(std::move(w[j]));
    }
    return r;
}

struct Meeting {
    std::vector<std::pair<double, double>> points;
    bool whole = false; // a boundary runs along the line
};

// Tests the same condition on which affineParts throws, so planePartition, which asks this first,
// can split an affine polynomial without meeting that error.
bool isAffine(const TwoParameterPolynomial &t) {
    for (const auto &c : t.coefficients)
        for (std::size_t i = 0; i < c.size(); ++i)
            for (std::size_t j = 0; j < c[i].size(); ++j)
                if (c[i][j] != 0 && i + j > 1)
                    return false;
    return true;
}

QPoly multiplied(const QPoly &p, const QPoly &q) {
    if (p.empty() || q.empty())
        return {};
    QPoly r(p.size() + q.size() - 1, 0);
    for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t j = 0; j < q.size(); ++j)
            r[i + j] += p[i] * q[j];
    return r;
}

Bivariate multiplied(const Bivariate &p, const Bivariate &q) {
    Bivariate r;
    for (const auto &[e, c] : p)
        for (const auto &[f, d] : q)
            r[{e.first + f.first, e.second + f.second}] += c * d;
    // Cancelled terms are erased because an empty map is how this code recognises the zero
    // polynomial.
    std::erase_if(r, [](const auto &term) { return term.second == 0; });
    return r;
}

// The zero polynomial counts as constant too, so a caller that wants the value has to test empty()
// before it reads the first term.
bool isConstant(const Bivariate &p) {
    return p.empty() || (p.size() == 1 && p.count({0, 0}) == 1);
}

// f on the line (A, B) = (pa + t·da, pb + t·db), a polynomial in t over Z (a positive multiple).
ZPoly restricted(const Bivariate &f, const mpq_class &pa, const mpq_class &pb, const mpq_class &da,
                 const mpq_class &db) {
    int topA = 0, topB = 0;
    for (const auto &[e, c] : f) {
        topA = std::max(topA, e.first);
        topB = std::max(topB, e.second);
    }
    // Tables of the powers of pa + t·da and pb + t·db, so each term of f is one product of two
    // entries. For AB - 1 on the line A = 2, B = t the sum is 2t - 1. An empty result means that f
    // vanishes along the whole line.
    std::vector<QPoly> powA{{1}}, powB{{1}};
    for (int k = 1; k <= topA; ++k)
        powA.push_back(multiplied(powA.back(), {pa, da}));
    for (int k = 1; k <= topB; ++k)
        powB.push_back(multiplied(powB.back(), {pb, db}));
    QPoly sum;
    for (const auto &[e, c] : f) {
        QPoly term = multiplied(powA[e.first], powB[e.second]);
        if (sum.size() < term.size())
            sum.resize(term.size(), 0);
        for (std::size_t i = 0; i < term.size(); ++i)
            sum[i] += c * term[i];
    }
    ZPoly z = exact::fromRational(sum);
    exact::trim(z);
    return z;
}

mpq_class valueAt(const ZPoly &p, const mpq_class &x) {
    mpq_class v = 0;
    for (auto c = p.rbegin(); c != p.rend(); ++c)
        v = v * x + *c;
    return v;
}

int signOf(const mpq_class &v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The sign of g at the algebraic x: 0 where g vanishes there (a common factor changes sign across
// x's interval), otherwise the sign at the ends of an interval narrowed until both agree.
int signAtRoot(const ZPoly &g, AlgebraicReal x) {
    // x is taken by value, so the narrowing below works on a copy and leaves the caller's interval
    // as it was.
    if (g.empty())
        return 0;
    if (x.isRational())
        return signOf(valueAt(g, x.lo));
    // The gcd divides the polynomial of x, so inside the isolating interval it can vanish only at
    // x itself. A change of its sign between the ends therefore shows that g vanishes at x, which
    // no amount of narrowing could settle.
    const ZPoly h = exact::gcd(x.poly, g);
    if (exact::degree(h) >= 1 && signOf(valueAt(h, x.lo)) * signOf(valueAt(h, x.hi)) <= 0)
        return 0;
    // Doubles the precision from 64 to 4096 bits, seven passes at most, until g has one nonzero
    // sign at both ends. If they still disagree, the sign at the middle of the last interval is
    // returned.
    for (long bits = 64; bits <= 4096; bits *= 2) {
        refine(x, bits);
        const int low = signOf(valueAt(g, x.lo)), high = signOf(valueAt(g, x.hi));
        if (low == high && low != 0)
            return low;
    }
    return signOf(valueAt(g, (x.lo + x.hi) / 2));
}

// Where the curve b.equation = 0 (D not affine) meets the line through (pa, pb) and (qa, qb):
// along a grid line the other parameter itself is the unknown, so the polynomial stays small.
void meetCurve(const PartitionBoundary &b, double pa, double pb, double qa, double qb, Meeting &m) {
    mpq_class sa = pa, sb = pb, da = mpq_class(qa) - mpq_class(pa),
              db = mpq_class(qb) - mpq_class(pb);
    // On a horizontal line B is fixed and t is made A itself, on a vertical one the reverse. For B
    // = 2 this gives A = t, so a root t is directly the coordinate and no offset from the box's
    // corner enters the coefficients.
    if (db == 0) {
        sa = 0;
        da = 1;
    } else if (da == 0) {
        sb = 0;
        db = 1;
    }
    const ZPoly q = restricted(b.equation, sa, sb, da, db);
    // An identically zero restriction means that the curve contains the line, so there are no
    // separate points to list. A nonzero constant, tested next, means that they never meet.
    if (q.empty()) {
        m.whole = true;
        return;
    }
    if (exact::degree(q) < 1)
        return;
    // Only a boundary that carries a fraction for ω² is filtered. Its two parts are restricted to
    // the same line, so their signs at the root t give the sign of ω² at that point.
    const bool filtered = !b.omegaNumerator.empty();
    const ZPoly num = filtered ? restricted(b.omegaNumerator, sa, sb, da, db) : ZPoly{},
                den = filtered ? restricted(b.omegaDenominator, sa, sb, da, db) : ZPoly{};
    for (const AlgebraicReal &t : realRoots(q)) {
        // A pair ±σ where ω² < 0: not a boundary; a zero of either part is kept, to be safe.
        if (filtered && signAtRoot(num, t) * signAtRoot(den, t) < 0)
            continue;
        const double td = nearestDouble(t);
        const double a = sa.get_d() + td * da.get_d(), bb = sb.get_d() + td * db.get_d();
        if (std::isfinite(a) && std::isfinite(bb))
            m.points.push_back({a, bb});
    }
}

// Where the boundaries meet a line, for the cells' tests: the oscillatory curves exactly (the
// real roots ω² > 0 of the curve's equation on the line, placed in doubles; for D not affine,
// meetCurve), the lines in doubles within `margin`.
class BoundaryMeeter {
public:
    BoundaryMeeter(const std::vector<PartitionBoundary> &boundaries, double margin)
        : m_boundaries(boundaries)
        , m_margin(margin) {
        // The finite ends of the curves (ω → 0, ω → ∞): a piece may end inside a cell.
        for (const PartitionBoundary &b : boundaries) {
            if (b.kind != PartitionBoundary::Kind::Oscillatory || b.denominator.empty())
                continue;
            // The limit for ω → 0 is the ratio of the constant terms, finite only with a nonzero
            // constant term below.
            if (b.denominator[0] != 0)
                m_ends.push_back({at(b.aNumerator, 0).get_d() / b.denominator[0].get_d(),
                                  at(b.bNumerator, 0).get_d() / b.denominator[0].get_d()});
            const int top = exact::degree(b.denominator);
            // For ω → ∞ the limit is finite when neither numerator has a higher degree than the
            // denominator, and a numerator of lower degree tends to 0 through at(). With (x +
            // 1)/(2x - 3) the two ends of A are -1/3 at ω = 0 and 1/2 at infinity.
            if (exact::degree(b.aNumerator) <= top && exact::degree(b.bNumerator) <= top)
                m_ends.push_back({at(b.aNumerator, top).get_d() / b.denominator.back().get_d(),
                                  at(b.bNumerator, top).get_d() / b.denominator.back().get_d()});
        }
    }

    const std::vector<std::pair<double, double>> &ends() const { return m_ends; }

    // The line through (pa, pb) and (qa, qb), distinct points.
    Meeting meet(double pa, double pb, double qa, double qb) const {
        Meeting m;
        // The line is written as alpha·A + beta·B + gamma = 0, exactly, since each double is a
        // rational number. Through (0, 2) and (1, 2) this gives 0, -1 and 2, that is -B + 2 = 0.
        const mpq_class alpha = mpq_class(qb) - mpq_class(pb), beta = mpq_class(pa) - mpq_class(qa);
        const mpq_class gamma = -(alpha * mpq_class(pa) + beta * mpq_class(pb));
        mpz_class common = 1;
        for (const mpq_class *c : {&alpha, &beta, &gamma})
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), c->get_den_mpz_t());
        const ZPoly ia{mpq_class(alpha * common).get_num()}, ib{mpq_class(beta * common).get_num()},
            ig{mpq_class(gamma * common).get_num()};
        const double al = alpha.get_d(), be = beta.get_d(), ga = gamma.get_d();
        for (const PartitionBoundary &b : m_boundaries) {
            if (!b.equation.empty()) {
                meetCurve(b, pa, pb, qa, qb, m);
                continue;
            }
            if (b.kind == PartitionBoundary::Kind::Oscillatory) {
                // Putting A = aNumerator/denominator and B = bNumerator/denominator into the line
                // and multiplying by the denominator leaves one polynomial in x = ω², whose
                // positive roots are the meetings. Trimming is needed because a coefficient of the
                // line may be zero.
                ZPoly q = exact::add(exact::add(exact::multiply(b.aNumerator, ia),
                                                exact::multiply(b.bNumerator, ib)),
                                     exact::multiply(b.denominator, ig));
                exact::trim(q);
                if (q.empty()) {
                    m.whole = true;
                    continue;
                }
                if (exact::degree(q) < 1)
                    continue;
                for (const AlgebraicReal &x : realRoots(q)) {
                    // Only x > 0 is a frequency of an oscillatory root pair. The limit point at x
                    // = 0 is not lost, as it is kept among the ends.
                    if (stability::sign(x) <= 0)
                        continue;
                    const auto point = boundaryPoint(b, std::sqrt(nearestDouble(x)));
                    if (std::isfinite(point.first) && std::isfinite(point.second))
                        m.points.push_back(point);
                }
                continue;
            }
            const double norm = std::hypot(b.ca, b.cb);
            if (!(norm > 0))
                continue;
            // Cramer's rule for the two lines. The determinant is compared with the lengths of
            // both normals, so the test for parallel lines does not depend on how the equations
            // are scaled. A parallel line within the margin of the given one counts as running
            // along it.
            const double det = b.ca * be - b.cb * al;
            if (std::abs(det) <= 1e-12 * norm * std::hypot(al, be)) {
                if (std::abs(b.c0 + b.ca * pa + b.cb * pb) <= m_margin * norm)
                    m.whole = true;
                continue;
            }
            m.points.push_back({(b.cb * ga - b.c0 * be) / det, (b.c0 * al - b.ca * ga) / det});
        }
        return m;
    }

    // Whether a boundary meets the closed segment, or comes within the margin of it.
    bool meetsSegment(double pa, double pb, double qa, double qb) const {
        // The meetings are found on the whole line through the two points; projecting each one and
        // clamping t to [0, 1] then gives its distance from the segment alone. The two points must
        // differ, as their squared distance is the divisor.
        const Meeting m = meet(pa, pb, qa, qb);
        if (m.whole)
            return true;
        auto near = [&](double a, double b) {
            const double da = qa - pa, db = qb - pb;
            const double t =
                std::clamp(((a - pa) * da + (b - pb) * db) / (da * da + db * db), 0.0, 1.0);
            return std::hypot(pa + t * da - a, pb + t * db - b) <= m_margin;
        };
        for (const auto &[a, b] : m.points)
            if (near(a, b))
                return true;
        for (const auto &[a, b] : m_ends)
            if (near(a, b))
                return true;
        return false;
    }

private:
    // Held by reference, so the vector must outlive this object and not be changed while it is in
    // use.
    const std::vector<PartitionBoundary> &m_boundaries;
    double m_margin;
    std::vector<std::pair<double, double>> m_ends;
};

using PlaneCounter =
    std::function<std::optional<PartitionCounts>(const mpq_class &, const mpq_class &)>;

// The box split into kGrid × kGrid cells: fine enough that a region narrower than a few cells is
// rare in a textbook plane, coarse enough for a fraction of a second.
constexpr int kGrid = 256;

// Needs the box and the boundaries in r, and fills in the grid size, the regions and the cells. It
// closes the cells that a boundary touches, joins the open ones into parts, counts once in each
// part at a point well inside, and finally merges parts that only the coarse grid had separated.
// The cell in column i and row j, counted from the bottom left, has the index j·n + i.
void findRegions(TwoParameterPartition &r, const PlaneCounter &countsAtPoint) {
    const int n = kGrid;
    r.columns = r.rows = n;
    const double w = (r.right - r.left) / n, h = (r.top - r.bottom) / n;
    const double margin = 1e-9 * std::max(r.right - r.left, r.top - r.bottom);
    const BoundaryMeeter meeter(r.boundaries, margin);
    // The last line is returned as the box's own edge, because left + n·w may miss it by a
    // rounding error.
    auto xAt = [&](int i) { return i == n ? r.right : r.left + i * w; };
    auto yAt = [&](int j) { return j == n ? r.top : r.bottom + j * h; };

    // Open: no boundary meets the closed cell.
    std::vector<char> open(static_cast<std::size_t>(n) * n, 1);
    // The range of cells that an interval touches, cut to the grid. With the margin on both sides,
    // a point on the line between cells 2 and 3 gives the range 2 to 3, so both are closed.
    auto spanOf = [&](double from, double to, double origin, double step) {
        const int lo = static_cast<int>(std::max(-1.0, std::floor((from - origin) / step)));
        const int hi = static_cast<int>(std::min(double(n), std::floor((to - origin) / step)));
        return std::pair<int, int>(std::max(lo, 0), std::min(hi, n - 1));
    };
    // A boundary that passes into a cell has to cross one of its edges, so testing the grid lines
    // finds it. Each inner line is an edge of the cells on both sides, so a meeting closes the
    // rows j - 1 and j; the outermost lines have just one such row.
    for (int j = 0; j <= n; ++j) {
        const double y = yAt(j);
        auto close = [&](int i) {
            if (j < n)
                open[j * n + i] = 0;
            if (j > 0)
                open[(j - 1) * n + i] = 0;
        };
        const Meeting m = meeter.meet(r.left, y, r.right, y);
        for (const auto &[a, b] : m.points) {
            const auto [lo, hi] = spanOf(a - margin, a + margin, r.left, w);
            for (int i = lo; i <= hi; ++i)
                close(i);
        }
        if (m.whole)
            for (int i = 0; i < n; ++i)
                close(i);
    }
    for (int i = 0; i <= n; ++i) {
        const double x = xAt(i);
        auto close = [&](int j) {
            if (i < n)
                open[j * n + i] = 0;
            if (i > 0)
                open[j * n + i - 1] = 0;
        };
        const Meeting m = meeter.meet(x, r.bottom, x, r.top);
        for (const auto &[a, b] : m.points) {
            const auto [lo, hi] = spanOf(b - margin, b + margin, r.bottom, h);
            for (int j = lo; j <= hi; ++j)
                close(j);
        }
        if (m.whole)
            for (int j = 0; j < n; ++j)
                close(j);
    }
    // A curve that ends inside a cell at the limit for ω → 0 or ω → ∞ may not show on the opposite
    // edges, so the cells around these ends are closed directly.
    for (const auto &[a, b] : meeter.ends()) {
        const auto [i0, i1] = spanOf(a - margin, a + margin, r.left, w);
        const auto [j0, j1] = spanOf(b - margin, b + margin, r.bottom, h);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                open[j * n + i] = 0;
    }

    // Parts: open cells joined through their common edges.
    std::vector<int> part(open.size(), -1);
    int parts = 0;
    for (std::size_t start = 0; start < open.size(); ++start) {
        if (!open[start] || part[start] >= 0)
            continue;
        // The fill keeps its own stack instead of recursing, as one part may spread over as many
        // as 65536 cells. A cell is labelled when it is pushed, so it is pushed once.
        std::vector<std::size_t> stack{start};
        part[start] = parts;
        while (!stack.empty()) {
            const int cell = static_cast<int>(stack.back());
            stack.pop_back();
            const int c = cell % n, row = cell / n;
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto &st : steps) {
                const int nc = c + st[0], nr = row + st[1];
                if (nc < 0 || nr < 0 || nc >= n || nr >= n)
                    continue;
                const std::size_t next = static_cast<std::size_t>(nr) * n + nc;
                if (open[next] && part[next] < 0) {
                    part[next] = parts;
                    stack.push_back(next);
                }
            }
        }
        ++parts;
    }

    // Depth: the Chebyshev distance in cells to the nearest closed cell or the box's edge, so the
    // deepest cell of a part is the centre of the largest square inside it.
    std::vector<int> depth(open.size());
    // Open cells start at n, more than any depth reachable here, and two sweeps bring them down:
    // the first looks at the neighbours already visited to the left and below, the second at those
    // to the right and above. Outside the box counts as 0, so an open cell at the edge has depth
    // 1, and a closed-in block of 3 by 3 open cells has 2 at its centre.
    for (std::size_t i = 0; i < open.size(); ++i)
        depth[i] = open[i] ? n : 0;
    auto depthAt = [&](int c, int row) {
        return c < 0 || row < 0 || c >= n || row >= n ? 0 : depth[row * n + c];
    };
    for (int row = 0; row < n; ++row)
        for (int c = 0; c < n; ++c) {
            int &d = depth[row * n + c];
            for (const auto &[dc, dr] : {std::pair{-1, 0}, {-1, -1}, {0, -1}, {1, -1}})
                d = std::min(d, depthAt(c + dc, row + dr) + 1);
        }
    for (int row = n - 1; row >= 0; --row)
        for (int c = n - 1; c >= 0; --c) {
            int &d = depth[row * n + c];
            for (const auto &[dc, dr] : {std::pair{1, 0}, {1, 1}, {0, 1}, {-1, 1}})
                d = std::min(d, depthAt(c + dc, row + dr) + 1);
        }

    // Each part's deepest cell (the first in scan order among equals) and its counts there.
    std::vector<std::size_t> deepest(parts, 0);
    std::vector<int> bestDepth(parts, -1);
    for (std::size_t i = 0; i < open.size(); ++i)
        if (part[i] >= 0 && depth[i] > bestDepth[part[i]]) {
            bestDepth[part[i]] = depth[i];
            deepest[part[i]] = i;
        }
    auto centreOf = [&](std::size_t cell) {
        return std::pair<double, double>(r.left + (static_cast<int>(cell % n) + 0.5) * w,
                                         r.bottom + (static_cast<int>(cell / n) + 0.5) * h);
    };
    struct Sample {
        mpq_class a, b;
        PartitionCounts counts;
    };
    std::vector<std::optional<Sample>> samples(parts);
    for (int p = 0; p < parts; ++p) {
        const auto [x, y] = centreOf(deepest[p]);
        // The cells within depth - 1 of the deepest are open: the simplest rationals in the middle
        // half of that square, then in its quarters.
        const double sw = (bestDepth[p] - 0.5) * w, sh = (bestDepth[p] - 0.5) * h;
        // The first try is the centre, the other four the quarters of the open square. At depth 2
        // the square reaches 1.5 cells from the centre: the first try searches within 0.75 of a
        // cell, the others within 0.375 around points 0.75 away on both axes. Several tries are
        // needed because the counter refuses points where the polynomial loses degree.
        const double offsets[5][2] = {{0, 0}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
        for (const auto &[ox, oy] : offsets) {
            const double cx = x + ox * sw / 2, cy = y + oy * sh / 2, rx = ox == 0 ? sw / 2 : sw / 4,
                         ry = oy == 0 ? sh / 2 : sh / 4;
            const mpq_class a = simplestBetween(mpq_class(cx - rx), mpq_class(cx + rx)),
                            b = simplestBetween(mpq_class(cy - ry), mpq_class(cy + ry));
            // If all five points are refused the part has no sample. It is then left out of the
            // merging, makes no region, and its cells stay at -1.
            if (const auto c = countsAtPoint(a, b)) {
                samples[p] = Sample{a, b, *c};
                break;
            }
        }
    }

    // Parts with equal counts that a boundary-free segment links across a closed cell are one
    // region the grid pinched.
    std::vector<int> leader(parts);
    std::iota(leader.begin(), leader.end(), 0);
    // Finds the representative of a merged group and shortens the chain on the way. Merging always
    // points the larger index to the smaller, so the chains cannot form a cycle.
    std::function<int(int)> find = [&](int p) {
        return leader[p] == p ? p : leader[p] = find(leader[p]);
    };
    // Counts the tests for each pair of groups. Each test solves exactly for the meetings with the
    // boundaries, so after eight segments that were blocked the pair is given up and stays
    // separate.
    std::map<std::pair<int, int>, int> tries;
    for (int row = 0; row < n; ++row)
        for (int c = 0; c < n; ++c) {
            if (open[row * n + c])
                continue;
            // Looks at the open cells in the 3 by 3 block around a closed one: two that belong to
            // different groups face each other across the boundary or the pinch there. Equal
            // counts alone do not join them, since separate regions can share the same counts.
            std::vector<std::size_t> around;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nc = c + dc, nr = row + dr;
                    if (nc < 0 || nr < 0 || nc >= n || nr >= n)
                        continue;
                    const std::size_t cell = static_cast<std::size_t>(nr) * n + nc;
                    if (part[cell] >= 0 && samples[part[cell]])
                        around.push_back(cell);
                }
            for (std::size_t i = 0; i < around.size(); ++i)
                for (std::size_t k = i + 1; k < around.size(); ++k) {
                    const int p = find(part[around[i]]), q = find(part[around[k]]);
                    if (p == q || !(samples[p]->counts == samples[q]->counts))
                        continue;
                    if (tries[{std::min(p, q), std::max(p, q)}]++ >= 8)
                        continue;
                    const auto [pa, pb] = centreOf(around[i]);
                    const auto [qa, qb] = centreOf(around[k]);
                    if (!meeter.meetsSegment(pa, pb, qa, qb))
                        leader[std::max(p, q)] = std::min(p, q);
                }
        }

    // One region per leader, labelled at the deepest cell of its parts.
    std::vector<int> regionOf(parts, -1);
    std::vector<int> regionDepth;
    for (int p = 0; p < parts; ++p) {
        const int l = find(p);
        if (!samples[p])
            continue;
        // The first part of a group opens the region and sets its number; a later part that is
        // deeper replaces only the sample point and counts, so the number already given stays
        // valid for the cells.
        if (regionOf[l] < 0) {
            regionOf[l] = static_cast<int>(r.regions.size());
            r.regions.push_back({samples[p]->a, samples[p]->b, samples[p]->counts});
            regionDepth.push_back(bestDepth[p]);
        } else if (bestDepth[p] > regionDepth[regionOf[l]]) {
            r.regions[regionOf[l]] = {samples[p]->a, samples[p]->b, samples[p]->counts};
            regionDepth[regionOf[l]] = bestDepth[p];
        }
    }
    r.cells.assign(open.size(), -1);
    for (std::size_t i = 0; i < open.size(); ++i)
        if (part[i] >= 0 && samples[part[i]])
            r.cells[i] = regionOf[find(part[i])];
}

// D not affine: the conditions and the curves Δ(n-1) = 0 (where ω² > 0), an = 0 and a0 = 0.
void curveBoundaries(TwoParameterPartition &r, const TwoParameterPolynomial &t) {
    const int n = t.degree();
    // The highest powers of A and B in any coefficient; hurwitzMinors sizes its grid by them, and
    // a value too small would make the interpolation return a wrong polynomial.
    int da = 0, db = 0;
    for (const auto &c : t.coefficients) {
        da = std::max(da, static_cast<int>(c.size()) - 1);
        for (const auto &row : c)
            db = std::max(db, static_cast<int>(row.size()) - 1);
    }
    auto bivariate = [&](int k) {
        Bivariate m;
        const auto &c = t.coefficients[k];
        for (std::size_t i = 0; i < c.size(); ++i)
            for (std::size_t j = 0; j < c[i].size(); ++j)
                if (c[i][j] != 0)
                    m[{static_cast<int>(i), static_cast<int>(j)}] = c[i][j];
        return m;
    };
    Bivariate lead = bivariate(0), free = bivariate(n);
    // Only a constant negative leading coefficient is turned positive, by changing the sign of the
    // whole polynomial. One that depends on the parameters keeps its sign and gets a condition of
    // its own. The flip has to reach lead, free and the minors alike.
    const int sign = isConstant(lead) && !lead.empty() && lead.begin()->second < 0 ? -1 : 1;
    for (Bivariate *p : {&lead, &free})
        for (auto &[e, c] : *p)
            c *= sign;
    const std::vector<Bivariate> minors = hurwitzMinors(
        [&](int k, const mpq_class &a, const mpq_class &b) -> mpq_class {
            if (k < 0 || k > n)
                return 0;
            // Evaluates the coefficient at (a, b) with running powers: powA and powB are
            // multiplied up at the end of each round, so they hold a^i and b^j when used.
            mpq_class v = 0, powA = 1;
            const auto &c = t.coefficients[k];
            for (std::size_t i = 0; i < c.size(); ++i, powA *= a) {
                mpq_class powB = 1;
                for (std::size_t j = 0; j < c[i].size(); ++j, powB *= b)
                    v += c[i][j] * powA * powB;
            }
            return sign * v;
        },
        n, da, db);
    if (!isConstant(lead))
        r.conditions.push_back(conditionText(lead, t));
    // A positive constant is always satisfied and is not listed. A zero or negative one is kept on
    // purpose, as it says that no point of the plane is stable.
    for (const Bivariate &minor : minors)
        if (!(isConstant(minor) && !minor.empty() && minor.begin()->second > 0))
            r.conditions.push_back(conditionText(minor, t));
    if (!(isConstant(free) && !free.empty() && free.begin()->second > 0))
        r.conditions.push_back(conditionText(free, t));

    const std::vector<std::string> names{t.first, t.second};
    auto text = [&](const Bivariate &p) {
        ParameterPolynomial q;
        for (const auto &[e, c] : p)
            q.terms[{e.first, e.second}] = c;
        return parameterPolynomialText(q, names);
    };
    auto equationText = [&](const Bivariate &p) {
        // The condition text ends in "> 0" or "< 0", and replacing these last three characters
        // turns "2 - AB > 0" into "2 - AB = 0".
        std::string s = conditionText(p, t);
        return s.substr(0, s.size() - 3) + "= 0";
    };
    auto grouped = [&](const Bivariate &p) { return p.size() > 1 ? "(" + text(p) + ")" : text(p); };
    // minors[k] holds Δ(k + 1), so n - 2 is the index of Δ(n-1), the minor that vanishes when two
    // roots ±σ are symmetric about the origin. That covers ±jω but also a real pair, which is why
    // a fraction for ω² goes with it.
    if (n >= 2 && !isConstant(minors[n - 2])) {
        PartitionBoundary b;
        b.kind = PartitionBoundary::Kind::Oscillatory;
        b.equation = minors[n - 2];
        // The Routh row p^2 at Δ(n-1) = 0 is Δ(n-2)/Δ(n-3)·p^2 + an (a0 p^2 + a2 for n = 2).
        b.omegaNumerator = n >= 4 ? multiplied(free, minors[n - 4]) : free;
        // Together the two parts make ω² = an·Δ(n-3)/Δ(n-2), with Δ0 taken as 1. For n = 3 that is
        // a3/Δ1, so p^3 + 2p^2 + 4p + 8 with Δ2 = 0 gives 8/2 = 4 and the roots ±2j.
        b.omegaDenominator = n == 2 ? lead : minors[n - 3];
        if (!b.omegaNumerator.empty() && !b.omegaDenominator.empty()) {
            b.text = equationText(b.equation) + " при ω^2 = " + grouped(b.omegaNumerator) + "/" +
                     grouped(b.omegaDenominator) + " > 0";
        } else {
            // A part of ω² vanishes for all A and B: no test, every point of the curve is kept.
            b.omegaNumerator.clear();
            b.omegaDenominator.clear();
            b.text = equationText(b.equation);
        }
        r.boundaries.push_back(std::move(b));
    }
    // On these curves a root passes through the origin or through infinity. A constant coefficient
    // never vanishes along a curve, so it gives no boundary.
    for (const auto &[kind, p] : {std::pair{PartitionBoundary::Kind::FreeTerm, &free},
                                  std::pair{PartitionBoundary::Kind::Leading, &lead}}) {
        if (isConstant(*p))
            continue;
        PartitionBoundary b;
        b.kind = kind;
        b.equation = *p;
        b.text = equationText(*p);
        r.boundaries.push_back(std::move(b));
    }
}

// The drawn pieces of each curve: its meetings with the grid lines, joined in pairs within each
// cell (in turn around the cell's centre), then chained through shared ends.
void curvePieces(TwoParameterPartition &r) {
    // Works on the same grid as findRegions and so must run after it; with no columns there is
    // nothing to draw on. Only boundaries given by an equation in A and B are handled here.
    const int n = r.columns;
    if (n == 0)
        return;
    const double w = (r.right - r.left) / n, h = (r.top - r.bottom) / n;
    for (PartitionBoundary &b : r.boundaries) {
        if (b.equation.empty())
            continue;
        const std::vector<PartitionBoundary> one{b};
        // The meeter holds a single boundary, so that the meetings of different curves are not
        // joined to each other.
        const BoundaryMeeter meeter(one, 0);
        using Point = std::pair<double, double>;
        std::map<int, std::vector<Point>> inCell;
        std::vector<std::pair<Point, Point>> segments;
        auto add = [&](int i, int j, Point p) {
            if (i >= 0 && j >= 0 && i < n && j < n)
                inCell[j * n + i].push_back(p);
        };
        for (int j = 0; j <= n; ++j) {
            const double y = j == n ? r.top : r.bottom + j * h;
            const Meeting m = meeter.meet(r.left, y, r.right, y);
            if (m.whole)
                segments.push_back({{r.left, y}, {r.right, y}});
            for (const auto &p : m.points) {
                const int i = static_cast<int>(std::floor((p.first - r.left) / w));
                // The point goes to the cells on both sides of the grid line with the same two
                // doubles. The chaining below compares ends for exact equality, so computing the
                // point separately for each cell could break the curve there.
                add(i, j - 1, {p.first, y});
                add(i, j, {p.first, y});
            }
        }
        for (int i = 0; i <= n; ++i) {
            const double x = i == n ? r.right : r.left + i * w;
            const Meeting m = meeter.meet(x, r.bottom, x, r.top);
            if (m.whole)
                segments.push_back({{x, r.bottom}, {x, r.top}});
            for (const auto &p : m.points) {
                const int j = static_cast<int>(std::floor((p.second - r.bottom) / h));
                add(i - 1, j, {x, p.second});
                add(i, j, {x, p.second});
            }
        }
        for (auto &[cell, points] : inCell) {
            const double cx = r.left + (cell % n + 0.5) * w, cy = r.bottom + (cell / n + 0.5) * h;
            std::sort(points.begin(), points.end(), [&](const Point &p, const Point &q) {
                return std::atan2(p.second - cy, p.first - cx) <
                       std::atan2(q.second - cy, q.first - cx);
            });
            // A curve through a cell corner is found on a horizontal and on a vertical line; equal
            // points have equal angles, so they stand side by side after the sort and one is
            // removed.
            points.erase(std::unique(points.begin(), points.end()), points.end());
            // Two points give one segment and four give two, paired in turn around the centre.
            // With an odd number the last point is left without a partner and adds nothing.
            for (std::size_t k = 0; k + 1 < points.size(); k += 2)
                segments.push_back({points[k], points[k + 1]});
        }
        // Chains: from each unused segment, extend at its end while one shares it.
        std::multimap<Point, std::size_t> byEnd;
        for (std::size_t k = 0; k < segments.size(); ++k) {
            byEnd.insert({segments[k].first, k});
            byEnd.insert({segments[k].second, k});
        }
        std::vector<char> used(segments.size(), 0);
        // Grows the chain from its last point by any unused segment that shares it and appends the
        // segment's other end. Each segment is marked as it is taken, so the loop ends; on a
        // closed curve it ends back at the starting point.
        auto extend = [&](std::vector<Point> &piece) {
            for (;;) {
                const Point end = piece.back();
                bool found = false;
                for (auto [it, last] = byEnd.equal_range(end); it != last; ++it) {
                    const std::size_t k = it->second;
                    if (used[k])
                        continue;
                    used[k] = 1;
                    piece.push_back(segments[k].first == end ? segments[k].second
                                                             : segments[k].first);
                    found = true;
                    break;
                }
                if (!found)
                    return;
            }
        };
        for (std::size_t k = 0; k < segments.size(); ++k) {
            if (used[k])
                continue;
            used[k] = 1;
            std::vector<Point> piece{segments[k].first, segments[k].second};
            extend(piece);
            // The first extension grows one end only; reversing the piece lets the same function
            // grow the other one, so a curve entered in the middle still comes out whole.
            std::reverse(piece.begin(), piece.end());
            extend(piece);
            b.pieces.push_back(std::move(piece));
        }
    }
}

// Takes the polynomial in p, or W(w) for a discrete system, and a counter for sample points. An
// affine polynomial gets its boundaries as curves in ω and as lines, another one as equations in A
// and B; from the choice of the box on, both go the same way.
TwoParameterPartition planePartition(const TwoParameterPolynomial &polynomial,
                                     const PlaneCounter &countsAtPoint) {
    TwoParameterPartition r;
    r.polynomial = polynomial;
    r.degree = polynomial.degree();
    if (!isAffine(polynomial)) {
        curveBoundaries(r, polynomial);
    } else {
        r.parts = affineParts(polynomial);
        const AffineParts &s = r.parts;
        const int n = polynomial.degree();
        const std::string &an = polynomial.first, &bn = polynomial.second;

        // Conditions: with a constant leading coefficient its sign is taken out.
        const bool leadConstant = at(s.pa, n) == 0 && at(s.pb, n) == 0;
        const int sign = leadConstant && at(s.p0, n) < 0 ? -1 : 1;
        // The coefficient of one power as a polynomial in A and B, with zero terms left out so
        // that the tests for a positive constant can rely on the size of the map.
        auto linear = [&](std::size_t power, int factor) {
            std::map<std::pair<int, int>, mpq_class> m;
            if (at(s.p0, power) != 0)
                m[{0, 0}] = factor * mpq_class(at(s.p0, power));
            if (at(s.pa, power) != 0)
                m[{1, 0}] = factor * mpq_class(at(s.pa, power));
            if (at(s.pb, power) != 0)
                m[{0, 1}] = factor * mpq_class(at(s.pb, power));
            return m;
        };
        if (!leadConstant)
            r.conditions.push_back(conditionText(linear(n, 1), polynomial));
        for (const auto &minor : hurwitzMinors(s, n, sign)) {
            if (minor.size() == 1 && minor.count({0, 0}) && minor.at({0, 0}) > 0)
                continue; // a positive constant
            r.conditions.push_back(conditionText(minor, polynomial));
        }
        {
            const auto free = linear(0, sign);
            if (!(free.size() == 1 && free.count({0, 0}) && free.at({0, 0}) > 0))
                r.conditions.push_back(conditionText(free, polynomial));
        }

        // ω > 0 by Cramer's rule on the real and imaginary parts (the latter divided by ω).
        const ZPoly r0 = exact::evenPart(s.p0), i0 = exact::oddPart(s.p0),
                    r1 = exact::evenPart(s.pa), i1 = exact::oddPart(s.pa),
                    r2 = exact::evenPart(s.pb), i2 = exact::oddPart(s.pb);
        // At p = jω the equations are r0 + A·r1 + B·r2 = 0 and i0 + A·i1 + B·i2 = 0 in x = ω². For
        // p^2 + Ap + B, r0 = -x, i1 = 1 and r2 = 1, so det = -1, aNum = 0 and bNum = -x; after the
        // sign change below the curve is A = 0, B = ω².
        ZPoly det = exact::subtract(exact::multiply(r1, i2), exact::multiply(r2, i1));
        ZPoly aNum = exact::subtract(exact::multiply(r2, i0), exact::multiply(r0, i2));
        ZPoly bNum = exact::subtract(exact::multiply(r0, i1), exact::multiply(r1, i0));
        // The line c0 + ca·A + cb·B = 0 at x = ω², its coefficients the part that holds A and B
        // there.
        auto addSingular = [&](double xd, const ZPoly &p0, const ZPoly &pa, const ZPoly &pb) {
            PartitionBoundary line;
            line.kind = PartitionBoundary::Kind::Singular;
            line.c0 = evaluate(p0, xd);
            line.ca = evaluate(pa, xd);
            line.cb = evaluate(pb, xd);
            line.text = doubleLineText(line.c0, line.ca, line.cb, an, bn);
            char omega[48];
            std::snprintf(omega, sizeof omega, " при ω = %.6g", std::sqrt(xd));
            line.text += omega;
            r.boundaries.push_back(std::move(line));
        };
        if (!det.empty()) {
            // The gcd of all three polynomials. A numerator that is zero throughout is replaced by
            // det, as it puts no limit on the common factor.
            ZPoly g =
                exact::gcd(det, exact::gcd(aNum.empty() ? det : aNum, bNum.empty() ? det : bNum));
            // The common factor is divided out so that the curve is defined at its roots too, but
            // g itself is kept: its positive roots are the frequencies at which a whole line of
            // parameter values has the root jω.
            if (exact::degree(g) > 0 || (exact::degree(g) == 0 && g[0] != 1)) {
                ZPoly q;
                if (exact::divides(g, det, &q))
                    det = q;
                if (!aNum.empty() && exact::divides(g, aNum, &q))
                    aNum = q;
                if (!bNum.empty() && exact::divides(g, bNum, &q))
                    bNum = q;
            }
            mpz_class content = 0;
            for (const ZPoly *p : {&det, &aNum, &bNum})
                for (const mpz_class &c : *p)
                    mpz_gcd(content.get_mpz_t(), content.get_mpz_t(), c.get_mpz_t());
            if (content > 1)
                for (ZPoly *p : {&det, &aNum, &bNum})
                    for (mpz_class &c : *p)
                        mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), content.get_mpz_t());
            if (det.back() < 0)
                for (ZPoly *p : {&det, &aNum, &bNum})
                    for (mpz_class &c : *p)
                        c = -c;
            PartitionBoundary b;
            b.kind = PartitionBoundary::Kind::Oscillatory;
            b.aNumerator = aNum;
            b.bNumerator = bNum;
            b.denominator = det;
            b.aText = fractionText(aNum, det);
            b.bText = fractionText(bNum, det);
            b.text = an + "(ω) = " + b.aText + ", " + bn + "(ω) = " + b.bText;
            r.boundaries.push_back(std::move(b));
            // A root of the determinant alone makes the equations inconsistent there (the curve
            // runs off to infinity); where Cramer's numerators vanish with it, every point of one
            // line has the root jω.
            if (exact::degree(g) >= 1)
                for (const AlgebraicReal &x : realRoots(g)) {
                    if (stability::sign(x) <= 0)
                        continue;
                    const double xd = nearestDouble(x);
                    // At such a frequency the two equations describe the same line, so one is
                    // enough. The real part is used if A or B is still present in it, otherwise
                    // the imaginary one; with neither present there is no line to add.
                    const bool real = evaluate(r1, xd) != 0 || evaluate(r2, xd) != 0;
                    if (real || evaluate(i1, xd) != 0 || evaluate(i2, xd) != 0)
                        addSingular(xd, real ? r0 : i0, real ? r1 : i1, real ? r2 : i2);
                }
        }
        // Both parameters only in the real (or only in the imaginary) part: the other part fixes
        // the frequencies, and each gives a line.
        const bool onlyImaginary = r1.empty() && r2.empty(), onlyReal = i1.empty() && i2.empty();
        if (det.empty() && (onlyImaginary || onlyReal)) {
            // The part free of parameters must vanish by itself, which fixes ω. For p^3 + 2p^2 +
            // (A + B)p + 8 the real part 8 - 2x gives x = 4, and the imaginary part -x + A + B
            // gives the line B + A - 4 = 0 at ω = 2.
            const ZPoly &fixer = onlyImaginary ? r0 : i0;
            if (exact::degree(fixer) >= 1)
                for (const AlgebraicReal &x : realRoots(fixer)) {
                    if (stability::sign(x) <= 0)
                        continue;
                    const double xd = nearestDouble(x);
                    addSingular(xd, onlyImaginary ? i0 : r0, onlyImaginary ? i1 : r1,
                                onlyImaginary ? i2 : r2);
                }
        }
        // The line on which one coefficient vanishes: power 0 puts a root at the origin, power n
        // sends one through infinity. A coefficient without parameters draws no line and is
        // skipped.
        auto addLine = [&](PartitionBoundary::Kind kind, std::size_t power) {
            if (at(s.pa, power) == 0 && at(s.pb, power) == 0)
                return;
            PartitionBoundary b;
            b.kind = kind;
            b.c0 = at(s.p0, power).get_d();
            b.ca = at(s.pa, power).get_d();
            b.cb = at(s.pb, power).get_d();
            b.text = lineText(at(s.p0, power), at(s.pa, power), at(s.pb, power), an, bn);
            r.boundaries.push_back(std::move(b));
        };
        addLine(PartitionBoundary::Kind::FreeTerm, 0);
        addLine(PartitionBoundary::Kind::Leading, n);
    }

    // The box: the boundary points within a few times the distance of the nearest one from the
    // origin, so the bend of a curve that runs off along the axes is shown.
    std::vector<std::pair<double, double>> points;
    // Fixed distances from the origin at which an implicit curve is probed along both axes; it has
    // no parameter to step through, so crossings with these lines stand in for points along it.
    const double probes[] = {0, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};
    for (const PartitionBoundary &b : r.boundaries)
        if (!b.equation.empty()) {
            // The curve's meetings with a few lines A = ±c and B = ±c.
            const std::vector<PartitionBoundary> one{b};
            const BoundaryMeeter meeter(one, 0);
            for (const double c : probes)
                for (const double v : {c, -c}) {
                    for (const Meeting &m : {meeter.meet(v, 0, v, 1), meeter.meet(0, v, 1, v)})
                        points.insert(points.end(), m.points.begin(), m.points.end());
                }
        } else if (b.kind == PartitionBoundary::Kind::Oscillatory)
            for (int i = 1; i < 2000; ++i) {
                // Steps evenly in the angle, so ω runs from near 0 to large values with equal care
                // for both ends; i = 1000 gives ω = 1.
                const double w = std::tan(i * std::atan(1.0) * 2 / 2000);
                const auto [a, bb] = boundaryPoint(b, w);
                if (std::isfinite(a) && std::isfinite(bb))
                    points.push_back({a, bb});
            }
        else if (b.ca != 0 || b.cb != 0) {
            // The foot of the perpendicular from the origin, the line's nearest point: for A + B -
            // 4 = 0 it is (2, 2).
            const double norm = b.ca * b.ca + b.cb * b.cb;
            points.push_back({-b.c0 * b.ca / norm, -b.c0 * b.cb / norm});
        }
    // Where two lines cross: the corner of a region, to be shown too.
    for (std::size_t i = 0; i < r.boundaries.size(); ++i)
        for (std::size_t k = i + 1; k < r.boundaries.size(); ++k) {
            const PartitionBoundary &u = r.boundaries[i], &v = r.boundaries[k];
            if (u.kind == PartitionBoundary::Kind::Oscillatory ||
                v.kind == PartitionBoundary::Kind::Oscillatory)
                continue;
            const double det = u.ca * v.cb - u.cb * v.ca;
            if (std::abs(det) > 1e-12 * std::hypot(u.ca, u.cb) * std::hypot(v.ca, v.cb))
                points.push_back(
                    {(u.cb * v.c0 - u.c0 * v.cb) / det, (u.c0 * v.ca - u.ca * v.c0) / det});
        }
    double nearest = 1e300;
    for (const auto &[a, bb] : points)
        nearest = std::min(nearest, std::hypot(a, bb));
    // The nearest boundary point sets the scale, but at least 0.5, so a boundary through the
    // origin does not shrink the box to nothing. With a nearest distance of 2, points up to 12
    // away are included; with no points at all the reach is 10.
    const double reach = points.empty() ? 10.0 : 6 * std::max(nearest, 0.5);
    // The box starts as a small square around the origin and only grows from there. It therefore
    // always contains the origin and has a positive width and height, by which findRegions
    // divides.
    r.left = r.bottom = -0.1 * reach;
    r.right = r.top = 0.1 * reach;
    for (const auto &[a, bb] : points)
        if (std::hypot(a, bb) <= reach) {
            r.left = std::min(r.left, a);
            r.right = std::max(r.right, a);
            r.bottom = std::min(r.bottom, bb);
            r.top = std::max(r.top, bb);
        }
    // Both paddings are taken before an edge moves, so the two sides get the same: a width of 10
    // becomes 13.
    const double padX = 0.15 * (r.right - r.left), padY = 0.15 * (r.top - r.bottom);
    r.left -= padX;
    r.right += padX;
    r.bottom -= padY;
    r.top += padY;

    // The order is needed: findRegions sets the number of columns and rows, and curvePieces
    // returns at once while it is zero.
    findRegions(r, countsAtPoint);
    curvePieces(r);
    return r;
}

} // namespace

TwoParameterPartition twoParameterPartition(const TwoParameterPolynomial &polynomial) {
    return planePartition(
        polynomial, [&](const mpq_class &a, const mpq_class &b) -> std::optional<PartitionCounts> {
            const ZPoly d = ascendingAt(polynomial, a, b);
            // A point where the polynomial has become constant is refused, so findRegions tries
            // another place in the same part instead of giving it empty counts.
            if (exact::degree(d) < 1)
                return std::nullopt;
            return countsOf(d);
        });
}

TwoParameterPartition discreteTwoParameterPartition(const TwoParameterPolynomial &d) {
    // Boundaries, conditions and box are all those of W, since the left half-plane of w
    // corresponds to the unit disc of z.
    const TwoParameterPolynomial w = wTransformOf(d);
    if (w.degree() < 1)
        throw ParseError("Все корни D(z) при любых значениях параметров равны -1", "");
    const int n = d.degree();
    // Counts from D at its full degree n and not from W. A drop in W's degree is then read as
    // roots at z = -1, while a drop in D's degree makes the sample invalid.
    TwoParameterPartition r = planePartition(w, [&](const mpq_class &a, const mpq_class &b) {
        return circleCounts(ascendingAt(d, a, b), n);
    });
    r.discrete = true;
    // planePartition has stored W and W's degree. D is put beside W, and the degree is replaced by
    // that of D, which is larger when D has a root at -1 for all parameters.
    r.zPolynomial = d;
    r.degree = n;
    return r;
}

PartitionCounts discreteCountsAt(const TwoParameterPolynomial &d, const mpq_class &a,
                                 const mpq_class &b) {
    const ZPoly z = ascendingAt(d, a, b);
    if (exact::degree(z) < 1)
        throw ParseError("При " + d.first + " = " + ExactText(a) + ", " + d.second + " = " +
                             ExactText(b) + " полином не зависит от z",
                         "");
    // The polynomial's own degree at this point is passed as the nominal one and is at least 1
    // after the test above, so circleCounts cannot refuse and the result may be read directly.
    return *circleCounts(z, exact::degree(z));
}

} // namespace stability
