/*
 * Computes the root locus of D(p) + K·N(p) as the real gain K runs over one sign. linearFamily
 * splits a characteristic polynomial into integer polynomials D and N, rootLocus derives the
 * locus's characteristic points from them, and locusBranches takes that result and traces the
 * curves. Gains at breakaway points and axis crossings are exact algebraic numbers obtained
 * through ratioAt, whereas angles and sampled branches are doubles. Coefficients are stored lowest
 * power first, and D and N are both nonzero after linearFamily, which the later uses of their
 * leading coefficients rely on.
 */
#include "stability/locus.h"

#include "stability/elimination.h"
#include "stability/roots.h"
#include "stability/roundedmath.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>

namespace stability {

namespace {

using exact::QPoly;
using exact::ZPoly;

// p(x) · x
ZPoly timesX(const ZPoly &p) {
    // The zero polynomial stays empty; shifting it would produce a single zero coefficient, which
    // is not a trimmed polynomial.
    if (p.empty())
        return p;
    ZPoly r(p.size() + 1, 0);
    std::copy(p.begin(), p.end(), r.begin() + 1);
    return r;
}

// p(x) = 0 exactly: x is a root of gcd(p, x's polynomial), which has at most x in x's interval.
bool vanishesAt(const ZPoly &p, const AlgebraicReal &x) {
    if (p.empty())
        return true;
    if (x.isRational())
        return exact::signAt(p, x.lo) == 0;
    const ZPoly g = exact::gcd(p, x.poly);
    if (exact::degree(g) <= 0)
        return false;
    AlgebraicReal narrow = x;
    for (long bits = 16;; bits *= 2) {
        // The gcd divides x's polynomial, so within the interval it can vanish only at x, and a
        // sign change between the ends proves that it does. An end where it is zero decides
        // nothing, so the interval is narrowed first.
        const int a = exact::signAt(g, narrow.lo), b = exact::signAt(g, narrow.hi);
        if (a != 0 && b != 0)
            return a != b;
        refine(narrow, bits);
        if (narrow.isRational())
            return exact::signAt(p, narrow.lo) == 0;
    }
}

struct Span {
    mpq_class lo, hi;
};

// The extremes of a product of intervals lie among the four products of their ends: [-1, 2]·[3, 4]
// gives -3, -4, 6, 8 and so [-4, 8].
Span times(const Span &a, const Span &b) {
    const mpq_class p[] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    return {*std::min_element(std::begin(p), std::end(p)),
            *std::max_element(std::begin(p), std::end(p))};
}

// p over the interval by interval Horner: it holds every value, and shrinks with the interval.
Span valuesOver(const ZPoly &p, const Span &x) {
    // The result may be wider than the true range: x^2 - x over [0, 1] gives [-1, 0] although the
    // values only reach down to -1/4. Callers therefore have to narrow x until the result is
    // decisive.
    Span r{0, 0};
    for (auto c = p.rbegin(); c != p.rend(); ++c) {
        r = times(r, x);
        r.lo += *c;
        r.hi += *c;
    }
    return r;
}

// The factor common to D and N divided out exactly (the quotients keep the ratio D/N).
void reduce(const LinearFamily &f, ZPoly &d, ZPoly &n) {
    // A common root stays in place for every K, since D + KN = g·(d + Kn), and there -d/n would be
    // 0/0. Removing g leaves d and n without a common root.
    const ZPoly g = exact::gcd(f.d, f.n);
    d = f.d;
    n = f.n;
    if (exact::degree(g) <= 0)
        return;
    exact::divides(g, f.d, &d);
    exact::divides(g, f.n, &n);
}

std::vector<Root> rootsOf(const ZPoly &p) {
    if (exact::degree(p) <= 0)
        return {};
    return exact::allRoots(p, exact::lowestIndex(p));
}

// √x for an algebraic x > 0: the positive roots of x's polynomial in w^2 correspond in order to the
// positive roots of x's polynomial.
AlgebraicReal squareRoot(const AlgebraicReal &x) {
    if (x.isRational()) {
        mpz_class num = x.lo.get_num(), den = x.lo.get_den();
        if (mpz_perfect_square_p(num.get_mpz_t()) && mpz_perfect_square_p(den.get_mpz_t())) {
            mpz_sqrt(num.get_mpz_t(), num.get_mpz_t());
            mpz_sqrt(den.get_mpz_t(), den.get_mpz_t());
            return algebraicFromRational(mpq_class(num, den));
        }
    }
    const ZPoly &p = x.poly;
    // The position of x among the positive roots identifies its square root, because squaring
    // keeps their order. For x^2 - 5x + 5 and its larger root 3.618 the index is 1, and the second
    // positive root of w^4 - 5w^2 + 5, about 1.902, is returned.
    int index = 0;
    for (const AlgebraicReal &r : realRoots(p))
        if (sign(r) > 0 && compare(r, x) < 0)
            ++index;
    ZPoly w(2 * p.size() - 1, 0);
    for (std::size_t k = 0; k < p.size(); ++k)
        w[2 * k] = p[k];
    // The counter advances only on positive roots, because the sign test comes first. The
    // selection relies on realRoots returning its roots in ascending order.
    int seen = 0;
    for (AlgebraicReal &r : realRoots(w))
        if (sign(r) > 0 && seen++ == index)
            return r;
    throw platform::Error("squareRoot: the root is lost");
}

double toDouble(const AlgebraicReal &a) {
    return nearestDouble(a);
}

double argumentDegrees(std::complex<double> z) {
    return roundedDegrees(z.imag(), z.real());
}

// Into (-180, 180].
double normalised(double degrees) {
    // fmod leaves a value strictly between -360 and 360, so one correction by a full turn is
    // enough. Both 540 and -180 become 180.
    double a = std::fmod(degrees, 360.0);
    if (a <= -180)
        a += 360;
    if (a > 180)
        a -= 360;
    return a;
}

// The angle condition arg(K N/D) = 180° at a point next to the root `at` of multiplicity mu:
// mu·θ = base + Σ over the other roots, each with its sign (+1 zeros, -1 poles as seen from a
// pole).
std::vector<BranchAngle> leavingAngles(const std::vector<Root> &own, const std::vector<Root> &other,
                                       double lead, bool fromPoles) {
    std::vector<BranchAngle> out;
    // `own` holds the poles for departure and the zeros for arrival, and `other` the opposite set.
    // Real roots are skipped, as are roots beyond the double range. For poles at ±j, no zeros and
    // lead 0, the other pole contributes -90, so the base is 0 - 180 - 90 = -270 and the branch
    // leaves j at 90 degrees.
    for (const Root &r : own) {
        if (r.im == 0 || !std::isfinite(r.re) || !std::isfinite(r.im))
            continue;
        const std::complex<double> at(r.re, r.im);
        double sum = 0;
        for (const Root &q : own)
            if (&q != &r)
                sum -= q.multiplicity * argumentDegrees(at - std::complex<double>(q.re, q.im));
        for (const Root &q : other)
            sum += q.multiplicity * argumentDegrees(at - std::complex<double>(q.re, q.im));
        // From a pole: mu·θ = arg c − 180 + Σ∠(zeros) − Σ∠(other poles); into a zero the
        // signs turn over.
        const double base = fromPoles ? lead - 180 + sum : 180 - lead + sum;
        // A root of multiplicity mu has mu branches, spaced 360/mu degrees apart.
        for (int k = 0; k < r.multiplicity; ++k)
            out.push_back({r.re, r.im, normalised((base + 360.0 * k) / r.multiplicity)});
    }
    return out;
}

// The matrix of multiplication by p in Q[s]/(m), on the basis 1, s, ..., s^(k-1).
std::vector<std::vector<mpq_class>> multiplication(const ZPoly &m, const ZPoly &p) {
    const int k = exact::degree(m);
    std::vector<std::vector<mpq_class>> matrix(k, std::vector<mpq_class>(k, 0));
    // Column j holds the coordinates of p·s^j, obtained from the previous column by one
    // multiplication by s and one reduction. For m = s^2 - 2 and p = s the columns are (0, 1) and
    // (2, 0).
    QPoly column(p.begin(), p.end()); // p·s^j reduced modulo m
    auto reduceModM = [&](QPoly &q) {
        while (static_cast<int>(q.size()) > k) {
            // Subtracting this multiple of m cancels the top coefficient, which is why it can be
            // dropped afterwards.
            const mpq_class c = q.back() / m.back();
            const int shift = static_cast<int>(q.size()) - 1 - k;
            for (int i = 0; i <= k; ++i)
                q[shift + i] -= c * m[i];
            q.pop_back();
        }
    };
    reduceModM(column);
    for (int j = 0; j < k; ++j) {
        for (int i = 0; i < k; ++i)
            matrix[i][j] = i < static_cast<int>(column.size()) ? column[i] : mpq_class(0);
        column.insert(column.begin(), mpq_class(0));
        reduceModM(column);
    }
    return matrix;
}

// det(y M_n + M_d) as an integer polynomial in y, from its values at y = 0..k.
ZPoly pencilDeterminant(const ZPoly &m, const ZPoly &d, const ZPoly &n) {
    const auto md = multiplication(m, d), mn = multiplication(m, n);
    const int k = exact::degree(m);
    std::vector<long> points;
    std::vector<mpq_class> values;
    // The determinant of a k×k pencil has degree at most k in y, so k + 1 values determine it.
    for (int y = 0; y <= k; ++y) {
        auto a = md;
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j)
                a[i][j] += y * mn[i][j];
        values.push_back(exact::determinant(std::move(a)));
        points.push_back(y);
    }
    ZPoly z = exact::fromRational(exact::interpolate(points, values));
    exact::trim(z);
    return z;
}

} // namespace

LinearFamily linearFamily(const ParametricPolynomial &characteristic) {
    const std::string name = characteristic.parameter;
    QPoly d, n;
    const int size = static_cast<int>(characteristic.coefficients.size());
    for (int i = 0; i < size; ++i) {
        // The input lists the highest power first, so it is read backwards to put the lowest power
        // at index 0. Trailing zeros are dropped before the size test, so a K^2 term with
        // coefficient zero is not taken for a nonlinear one.
        QPoly c = characteristic.coefficients[size - 1 - i];
        while (!c.empty() && c.back() == 0)
            c.pop_back();
        if (c.size() > 2)
            throw ParseError("Характеристический полином не линеен по параметру " + name + ": " +
                                 parametricText(characteristic),
                             name);
        d.push_back(c.empty() ? mpq_class(0) : c[0]);
        n.push_back(c.size() > 1 ? c[1] : mpq_class(0));
    }
    // One common denominator serves both polynomials, which leaves the meaning of K unchanged. For
    // p/2 + K/3 it is 6, giving D = 3p and N = 2, and the root is still -2K/3.
    mpz_class common = 1;
    for (const QPoly *q : {&d, &n})
        for (const mpq_class &x : *q)
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), x.get_den_mpz_t());
    LinearFamily f;
    f.parameter = name;
    for (const mpq_class &x : d)
        f.d.push_back(mpq_class(x * common).get_num());
    for (const mpq_class &x : n)
        f.n.push_back(mpq_class(x * common).get_num());
    // Trimming has to precede the checks below, because they recognise a zero polynomial by its
    // being empty.
    exact::trim(f.d);
    exact::trim(f.n);
    if (f.n.empty())
        throw ParseError("Характеристический полином не содержит параметра " + name, name);
    if (exact::degree(f.d) < 0)
        throw ParseError("При " + name + " = 0 характеристический полином равен нулю: " +
                             parametricText(characteristic),
                         name);
    if (std::max(exact::degree(f.d), exact::degree(f.n)) < 1)
        throw ParseError("Характеристический полином не зависит от переменной p", "");
    return f;
}

LinearFamily linearFamily(const std::string &formula, const std::string &parameter) {
    return linearFamily(toParametric(ParseFormula(formula), parameter));
}

// Returns -d(x)/n(x) exactly. The denominator n must not vanish at x: the rational case divides by
// it, and the loop below can finish only once the values of n over the interval exclude zero. Both
// callers outside this function test for that beforehand.
AlgebraicReal ratioAt(const AlgebraicReal &x, const ZPoly &d, const ZPoly &n) {
    if (x.isRational()) {
        mpq_class v = -exact::valueAt(d, x.lo) / exact::valueAt(n, x.lo);
        v.canonicalize();
        return algebraicFromRational(v);
    }
    // The values -d(s)/n(s) over the conjugates s of x are the roots of det(y M_n + M_d), M_p
    // the matrix of multiplication by p in Q[s]/(x's polynomial); the one that belongs to x is
    // found by narrowing x.
    ZPoly r = pencilDeterminant(x.poly, d, n);
    std::vector<AlgebraicReal> candidates = realRoots(r);
    if (candidates.size() == 1)
        return candidates.front();
    // Narrow x until the values of -d/n over its interval fall between two neighbours.
    std::vector<mpq_class> cuts;
    // The cuts divide the line into one section per candidate, in ascending order.
    for (std::size_t i = 0; i + 1 < candidates.size(); ++i)
        cuts.push_back(rationalBetween(candidates[i], candidates[i + 1]));
    AlgebraicReal narrow = x;
    for (long bits = 32;; bits *= 2) {
        if (narrow.isRational())
            return ratioAt(narrow, d, n);
        const Span span{narrow.lo, narrow.hi};
        const Span top = valuesOver(d, span), bottom = valuesOver(n, span);
        // Dividing is allowed only when n keeps one sign over the interval. The reciprocal and the
        // negation each reverse the order of the ends, hence the swaps.
        if (bottom.lo > 0 || bottom.hi < 0) {
            Span q = times(top, {1 / bottom.hi, 1 / bottom.lo});
            q = {-q.hi, -q.lo};
            // The number of cuts not above q.lo is the index of the candidate's section, and the
            // answer is settled when q.hi lies in the same section. With candidates -2, 1, 5, cuts
            // 0 and 3, and q = [0.5, 1.5], the first cut above 0.5 is 3 at index 1, so the
            // candidate 1 is returned.
            const auto above = std::upper_bound(cuts.begin(), cuts.end(), q.lo);
            if (above == cuts.end() || q.hi < *above)
                return candidates[above - cuts.begin()];
        }
        refine(narrow, bits);
    }
}

std::vector<AxisCrossing> axisCrossings(const LinearFamily &family) {
    ZPoly d, n;
    reduce(family, d, n);
    std::vector<AxisCrossing> out;
    // The origin is handled apart, because the factor ω in the imaginary part makes every such
    // point a solution there. A pole at the origin gives the gain 0 here, which rootLocus discards
    // by its sign test.
    if (!n.empty() && n[0] != 0) {
        mpq_class k(-(d.empty() ? mpz_class(0) : d[0]), n[0]);
        k.canonicalize();
        out.push_back({algebraicFromRational(k), algebraicFromRational(0)});
    }
    // D(jω) N(-jω) real: Im = ω·V(ω^2); then K = -Re(D(jω) N(-jω)) / |N(jω)|^2 = -P/Q.
    const ZPoly de = exact::evenPart(d), dodd = exact::oddPart(d), ne = exact::evenPart(n),
                nodd = exact::oddPart(n);
    const ZPoly v = exact::subtract(exact::multiply(dodd, ne), exact::multiply(de, nodd));
    // A constant V has no roots, and a zero V means that the whole axis satisfies the condition,
    // so neither gives isolated crossings. For D = p^3 + 3p^2 + 2p and N = 1, V = 2 - x and P =
    // -3x with x = ω^2; hence x = 2, K = 6 and ω = √2.
    if (exact::degree(v) >= 1) {
        const ZPoly p = exact::add(exact::multiply(de, ne), timesX(exact::multiply(dodd, nodd)));
        const ZPoly q = exact::add(exact::multiply(ne, ne), timesX(exact::multiply(nodd, nodd)));
        for (const AlgebraicReal &x : realRoots(v)) {
            // Only x > 0 gives a real nonzero frequency. Where Q vanishes, N(jω) = 0 and no finite
            // gain corresponds to the point.
            if (sign(x) <= 0 || vanishesAt(q, x))
                continue;
            out.push_back({ratioAt(x, p, q), squareRoot(x)});
        }
    }
    // Ordered by gain and, for equal gains, by frequency.
    std::sort(out.begin(), out.end(), [](const AxisCrossing &a, const AxisCrossing &b) {
        const int c = compare(a.gain, b.gain);
        return c != 0 ? c < 0 : compare(a.omega, b.omega) < 0;
    });
    return out;
}

LocusResult rootLocus(const LinearFamily &family, bool negative) {
    LocusResult r;
    r.family = family;
    r.negative = negative;
    // The sign of K on this locus. Gains of the other sign, and K = 0, are filtered out by
    // comparing with it.
    const int want = negative ? -1 : 1;
    r.poles = rootsOf(family.d);
    r.zeros = rootsOf(family.n);

    const int nd = exact::degree(family.d), md = exact::degree(family.n);
    const mpz_class &dLead = family.d.back(), &nLead = family.n.back();
    // K·nLead/dLead > 0: far away p^(n-m) ≈ -K nLead/dLead is negative.
    const bool oddAngles = want * exact::sign(dLead) * exact::sign(nLead) > 0;
    if (nd > md) {
        // The sums of poles and zeros come from the two leading coefficients, so no roots are
        // needed and the centre stays rational. For D = p^3 + 3p^2 + 2p, N = 1 and K > 0 the
        // centre is -3/3 = -1 and the angles are 60, 180 and 300 degrees; they are not brought
        // into (-180, 180].
        const mpq_class poles = nd >= 1 ? mpq_class(-family.d[nd - 1], dLead) : mpq_class(0);
        const mpq_class zeros = md >= 1 ? mpq_class(-family.n[md - 1], nLead) : mpq_class(0);
        mpq_class centre = (poles - zeros) / (nd - md);
        centre.canonicalize();
        Asymptotes a{algebraicFromRational(centre), {}};
        for (int k = 0; k < nd - md; ++k)
            a.degrees.push_back((2 * k + (oddAngles ? 1 : 0)) * 180.0 / (nd - md));
        r.asymptotes = std::move(a);
    }

    ZPoly d, n;
    reduce(family, d, n);
    // With K = -d/n, dK/ds is (n'd - nd')/n^2, so branches meet on the real axis at real roots of
    // this numerator. For d = s^2 + 2s and n = 1 it is -2s - 2, giving s = -1 and K = 1.
    const ZPoly b = exact::subtract(exact::multiply(exact::derivative(n), d),
                                    exact::multiply(n, exact::derivative(d)));
    if (exact::degree(b) >= 1)
        for (const AlgebraicReal &s : realRoots(b)) {
            // A multiple zero of n is also a root of b, but K has no finite value there.
            if (vanishesAt(n, s))
                continue;
            AlgebraicReal k = ratioAt(s, d, n);
            if (sign(k) == want)
                r.breakaway.push_back({s, std::move(k)});
        }
    for (AxisCrossing &c : axisCrossings(family))
        if (sign(c.gain) == want)
            r.crossings.push_back(std::move(c));

    // The angles use the reduced polynomials, so a pole cancelled by a zero produces no departure
    // or arrival angle, although r.poles and r.zeros still list it.
    const std::vector<Root> poles = rootsOf(d), zeros = rootsOf(n);
    const double lead = oddAngles ? 0 : 180; // arg(K nLead/dLead) in degrees
    r.departure = leavingAngles(poles, zeros, lead, true);
    r.arrival = leavingAngles(zeros, poles, lead, false);
    return r;
}

namespace {

using Roots = std::vector<std::complex<double>>;

// Maps |K| from [0, ∞) onto s in [0, 1), with s = 1/2 at |K| = scale, so that steps in s cover
// small and large gains alike. It keeps a reference to the family, which must outlive it.
class Sampler {
public:
    Sampler(const LinearFamily &f, int sign, double scale)
        : m_f(f)
        , m_sign(sign)
        , m_scale(scale) {}

    double gainAt(double s) const { return m_sign * m_scale * s / (1 - s); }
    double sAt(double gain) const { return std::abs(gain) / (std::abs(gain) + m_scale); }

    Roots rootsAt(double s) {
        // The double converts to a rational without rounding, so the roots belong to exactly the
        // gain that gainAt reports for this s.
        const mpq_class k(gainAt(s));
        QPoly c(std::max(m_f.d.size(), m_f.n.size()), 0);
        for (std::size_t i = 0; i < m_f.d.size(); ++i)
            c[i] += m_f.d[i];
        for (std::size_t i = 0; i < m_f.n.size(); ++i)
            c[i] += k * m_f.n[i];
        ZPoly z = exact::fromRational(c);
        exact::trim(z);
        Roots out;
        ++m_evaluations;
        if (exact::degree(z) < 1)
            return out;
        // Roots are repeated by multiplicity, so the number of points equals the degree and
        // samples of equal degree can be matched one to one.
        for (const Root &r : exact::allRoots(z, exact::lowestIndex(z)))
            for (int i = 0; i < r.multiplicity; ++i)
                out.emplace_back(r.re, r.im);
        return out;
    }
    int evaluations() const { return m_evaluations; }

private:
    const LinearFamily &m_f;
    int m_sign;
    double m_scale;
    int m_evaluations = 0;
};

// Greedy nearest assignment: to[i] is the index in b of the root that follows a[i].
std::vector<int> match(const Roots &a, const Roots &b) {
    std::vector<std::pair<double, std::pair<int, int>>> pairs;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) {
            // An infinite or NaN distance is replaced by the largest double, which keeps the
            // sort's ordering valid and leaves such pairs to be assigned last.
            double dist = std::abs(a[i] - b[j]);
            if (!std::isfinite(dist))
                dist = std::numeric_limits<double>::max();
            pairs.push_back({dist, {static_cast<int>(i), static_cast<int>(j)}});
        }
    std::sort(pairs.begin(), pairs.end());
    std::vector<int> to(a.size(), -1);
    std::vector<bool> taken(b.size(), false);
    // The closest pair is fixed first. From {0, 1} to {0.9, 5}, 1 takes 0.9 and 0 is left with 5.
    // When b has fewer roots than a, some entries stay -1, so callers compare the sizes before
    // using the indices.
    for (const auto &[dist, ij] : pairs)
        if (to[ij.first] < 0 && !taken[ij.second]) {
            to[ij.first] = ij.second;
            taken[ij.second] = true;
        }
    return to;
}

} // namespace

std::vector<LocusBranch> locusBranches(const LocusResult &locus, std::complex<double> centre,
                                       double radius, double step) {
    const LinearFamily &f = locus.family;
    const int sign = locus.negative ? -1 : 1;
    // The largest gain of interest lands at s = 1/2; without a usable one the scale is 1.
    double scale = 0;
    for (const GainPoint &b : locus.breakaway)
        scale = std::max(scale, std::abs(toDouble(b.gain)));
    for (const AxisCrossing &c : locus.crossings)
        scale = std::max(scale, std::abs(toDouble(c.gain)));
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    const double far = 4 * (radius + std::abs(centre));
    const int nd = exact::degree(f.d), md = exact::degree(f.n);
    const double ratio = std::abs(f.d.back().get_d() / f.n.back().get_d()); // |dLead / nLead|
    // With more poles than zeros, the distant roots reach `far` near K = ratio·far^(nd-md), and
    // the factor 10 carries the range past that. For a difference of 3, ratio 1 and far = 20 this
    // is 80000. With more zeros, roots come in from infinity as K grows, so the range starts at a
    // tenth of the corresponding gain.
    double kStart = 0, kEnd = 1e4 * scale;
    if (nd > md)
        kEnd = std::max(kEnd, 10 * ratio * std::pow(far, nd - md));
    else if (md > nd)
        kStart = ratio / std::pow(far, md - nd) / 10;
    // Pieces of constant degree: at K = -dLead/nLead (deg D = deg N) the degree drops.
    std::vector<std::pair<double, double>> pieces;
    const double drop = -f.d.back().get_d() / f.n.back().get_d();
    if (nd == md && drop * sign > 0) {
        // Near the drop the escaping root has size about next/(|nLead|·|K - drop|), so this gap
        // cuts it off at about `far`. For D = p + 1, N = p and negative K, drop is -1 and next is
        // 1; with far = 20 the gap is 0.05, and the first piece ends at |K| = 0.95, where the root
        // is -20.
        const double next =
            nd >= 1 ? std::abs(f.d[nd - 1].get_d() + drop * f.n[nd - 1].get_d()) : 0.0;
        double gap = next / (std::abs(f.n.back().get_d()) * far);
        if (!(gap > 0))
            gap = 1e-6 * std::abs(drop);
        // Limiting the gap to half of |drop| keeps the end of the first piece above zero.
        gap = std::min(gap, 0.5 * std::abs(drop));
        pieces.push_back({kStart, std::abs(drop) - gap});
        pieces.push_back({std::abs(drop) + gap, std::max(kEnd, 10 * std::abs(drop))});
    } else {
        pieces.push_back({kStart, kEnd});
    }

    // One sampler serves all pieces, so they share the evaluation budget.
    Sampler sampler(f, sign, scale);
    std::vector<LocusBranch> branches;
    const double farSquared = far * far;
    auto relevant = [&](std::complex<double> z) { return std::norm(z - centre) < farSquared; };
    for (const auto &[k0, k1] : pieces) {
        // The ordered map keeps samples sorted by s even though refinement inserts them out of
        // order.
        std::map<double, Roots> samples;
        const double s0 = sampler.sAt(k0), s1 = sampler.sAt(k1);
        const int initial = 32;
        for (int i = 0; i <= initial; ++i) {
            const double s = s0 + (s1 - s0) * i / initial;
            samples[s] = sampler.rootsAt(s);
        }
        std::vector<std::pair<double, double>> pending;
        for (auto it = samples.begin(); std::next(it) != samples.end(); ++it)
            pending.push_back({it->first, std::next(it)->first});
        while (!pending.empty() && sampler.evaluations() < kMaxLocusSamples) {
            // The pair is copied, since pop_back would leave a reference to it dangling.
            const auto [a, b] = pending.back();
            pending.pop_back();
            const Roots &ra = samples[a], &rb = samples[b];
            // Samples of different degree cannot be matched one to one, and the width limit stops
            // halving where the roots keep jumping.
            if (ra.size() != rb.size() || b - a < 1e-13)
                continue;
            const std::vector<int> to = match(ra, rb);
            // Only roots near the view drive refinement; a pair with both ends outside the
            // relevant disc may move any distance.
            double moved = 0;
            for (std::size_t i = 0; i < ra.size(); ++i)
                if (relevant(ra[i]) || relevant(rb[to[i]]))
                    moved = std::max(moved, std::abs(ra[i] - rb[to[i]]));
            if (!(moved > step))
                continue;
            const double mid = (a + b) / 2;
            samples[mid] = sampler.rootsAt(mid);
            pending.push_back({a, mid});
            pending.push_back({mid, b});
        }
        // Chain the samples into branches by the same assignment.
        auto it = samples.begin();
        // Branches of this piece start at this offset, and they are not joined to those of an
        // earlier piece.
        const std::size_t first = branches.size();
        for (const std::complex<double> &z : it->second)
            branches.push_back({{z}, {sampler.gainAt(it->first)}});
        Roots order = it->second;
        for (++it; it != samples.end(); ++it) {
            // A change in the number of roots ends the chain, because the branches could no longer
            // be continued one to one.
            if (it->second.size() != order.size())
                break;
            const std::vector<int> to = match(order, it->second);
            Roots next(order.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                // `order` keeps the roots in branch order rather than in the order of the sample,
                // so index i refers to the same branch at every step and its points and gains grow
                // together.
                next[i] = it->second[to[i]];
                branches[first + i].points.push_back(next[i]);
                branches[first + i].gains.push_back(sampler.gainAt(it->first));
            }
            order = std::move(next);
        }
    }
    return branches;
}

} // namespace stability
