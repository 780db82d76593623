#include "stability/range.h"

#include "stability/algebraicfield.h"
#include "stability/bivariate.h"
#include "stability/counts.h"
#include "stability/elimination.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace stability {

namespace {

using exact::AlgebraicField;
using exact::QPoly;
using exact::ZPoly;

// The characteristic polynomial with integer coefficients in the parameter, the factor p^k that
// every value of the parameter shares split off.
struct Family {
    int n = 0;               // degree in p of the reduced polynomial
    int shift = 0;           // k: roots at 0 for every value
    std::vector<ZPoly> a;    // a[i] multiplies p^(n-i), i = 0..n
    int parameterDegree = 0; // the highest over the coefficients

    const ZPoly &coefficient(int i) const {
        static const ZPoly zero;
        return (i < 0 || i > n) ? zero : a[i];
    }
};

Family integerFamily(const ParametricPolynomial &characteristic) {
    std::vector<QPoly> c = characteristic.coefficients;
    for (QPoly &q : c)
        while (!q.empty() && q.back() == 0)
            q.pop_back();
    while (!c.empty() && c.front().empty())
        c.erase(c.begin());
    mpz_class common = 1;
    for (const QPoly &q : c)
        for (const mpq_class &x : q)
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), x.get_den_mpz_t());
    Family f;
    for (const QPoly &q : c) {
        ZPoly z;
        for (const mpq_class &x : q) {
            const mpq_class s = x * common;
            z.push_back(s.get_num());
        }
        f.parameterDegree = std::max(f.parameterDegree, exact::degree(z));
        f.a.push_back(std::move(z));
    }
    while (f.a.size() > 1 && f.a.back().empty()) {
        f.a.pop_back();
        ++f.shift;
    }
    f.n = static_cast<int>(f.a.size()) - 1;
    return f;
}

// The polynomial in p at a value, ascending, the shared zeros included; empty where it vanishes.
ZPoly substitute(const Family &f, const mpq_class &value) {
    QPoly ascending(f.shift, 0);
    for (int i = f.n; i >= 0; --i)
        ascending.push_back(exact::valueAt(f.a[i], value));
    return exact::fromRational(ascending);
}

RangeCounts countsOf(const ZPoly &d) {
    const int n = exact::degree(d);
    if (n <= 0)
        return {};
    // The roots at 0 split off first: exactCounts takes the slower way round a zero row for them.
    const int zeros = exact::lowestIndex(d);
    if (zeros == n)
        return {0, n, 0};
    const auto c = exact::exactCounts(zeros > 0 ? exact::shiftDown(d, zeros) : d);
    return {c.right, c.imaginary + zeros, n - c.right - c.imaginary - zeros};
}

RangeCounts countsOf(const auto &c, int n) {
    return {c.right, c.imaginary, n - c.right - c.imaginary};
}

// The leading Hurwitz minors Δ(k) of the reduced polynomial as polynomials in the parameter, for
// the orders asked (1 <= k <= n - 1): one fraction-free elimination at each integer point leaves
// every leading minor on the diagonal, until a minor vanishes there; an order that too many points
// leave unread is computed alone.
std::map<int, ZPoly> hurwitzMinors(const Family &f, const std::vector<int> &orders) {
    const int size = *std::max_element(orders.begin(), orders.end());
    std::map<int, ZPoly> result;
    if (size <= 0) {
        for (int k : orders)
            result[k] = {1};
        return result;
    }
    auto entry = [&](int i, int j) -> const ZPoly & { return f.coefficient(2 * j - i + 1); };
    // Degree bounds: the smaller of the row and the column sums of the entries' degrees.
    std::map<int, int> bound;
    for (int k : orders) {
        int rows = 0, columns = 0;
        for (int i = 0; i < k; ++i) {
            int r = 0, c = 0;
            for (int j = 0; j < k; ++j) {
                r = std::max(r, exact::degree(entry(i, j)));
                c = std::max(c, exact::degree(entry(j, i)));
            }
            rows += r;
            columns += c;
        }
        bound[k] = std::min(rows, columns);
    }
    std::map<int, std::vector<long>> points;
    std::map<int, std::vector<mpq_class>> values;
    const int most = std::max_element(bound.begin(), bound.end(), [](auto &a, auto &b) {
                         return a.second < b.second;
                     })->second;
    for (long step = 0, t = 0; step < 2L * most + 16; ++step, t = (t > 0 ? -t : 1 - t)) {
        bool done = true;
        for (int k : orders)
            done = done && static_cast<int>(points[k].size()) > bound[k];
        if (done)
            break;
        std::vector<std::vector<mpz_class>> m(size, std::vector<mpz_class>(size));
        const mpq_class point(t);
        for (int i = 0; i < size; ++i)
            for (int j = 0; j < size; ++j)
                m[i][j] = exact::valueAt(entry(i, j), point).get_num();
        mpz_class previous = 1;
        for (int k = 0; k < size; ++k) {
            // m[k][k] is now Δ(k + 1) at t.
            const int order = k + 1;
            if (std::find(orders.begin(), orders.end(), order) != orders.end() &&
                static_cast<int>(points[order].size()) <= bound[order]) {
                points[order].push_back(t);
                values[order].push_back(mpq_class(m[k][k]));
            }
            if (m[k][k] == 0)
                break;
            for (int i = k + 1; i < size; ++i)
                for (int j = k + 1; j < size; ++j) {
                    m[i][j] = m[i][j] * m[k][k] - m[i][k] * m[k][j];
                    mpz_divexact(m[i][j].get_mpz_t(), m[i][j].get_mpz_t(), previous.get_mpz_t());
                }
            previous = m[k][k];
        }
    }
    for (int k : orders) {
        if (static_cast<int>(points[k].size()) > bound[k]) {
            // Exact integers, not made primitive: the ratios of the minors matter.
            ZPoly z;
            for (const mpq_class &c : exact::interpolate(points[k], values[k]))
                z.push_back(c.get_num());
            result[k] = std::move(z);
        } else {
            std::vector<std::vector<ZPoly>> m(k, std::vector<ZPoly>(k));
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j)
                    m[i][j] = entry(i, j);
            result[k] = exact::determinant(m);
        }
    }
    return result;
}

ZPoly hurwitzMinor(const Family &f) {
    return f.n - 1 <= 0 ? ZPoly{1} : hurwitzMinors(f, {f.n - 1})[f.n - 1];
}

// The even and odd parts of the reduced polynomial in x = p^2: P holds a0 (degree floor(n/2)),
// Q the other (its formal degree ceil(n/2) - 1), so that D(p) = P(p^2) * p^(n mod 2) + ....
struct Parts {
    std::vector<ZPoly> p, q; // ascending in x, coefficients in the parameter
};

Parts parts(const Family &f) {
    Parts s;
    for (int i = f.n; i >= 0; --i) {
        const bool withLead = i % 2 == 0;
        (withLead ? s.p : s.q).push_back(f.a[i]);
    }
    return s;
}

void mergeRoots(std::vector<AlgebraicReal> &into, const ZPoly &p) {
    if (exact::degree(p) <= 0)
        return;
    for (AlgebraicReal &r : realRoots(p)) {
        const auto place = std::lower_bound(
            into.begin(), into.end(), r,
            [](const AlgebraicReal &x, const AlgebraicReal &y) { return compare(x, y) < 0; });
        if (place != into.end() && compare(*place, r) == 0)
            continue;
        into.insert(place, std::move(r));
    }
}

std::vector<AlgebraicReal> rationalFrequencies(const ZPoly &d) {
    const ZPoly d1 = exact::shiftDown(d, exact::lowestIndex(d));
    const ZPoly e = exact::gcd(d1, exact::reflect(d1));
    ZPoly f;
    for (std::size_t k = 0; k < e.size(); k += 2)
        f.push_back(e[k]);
    exact::trim(f);
    std::vector<AlgebraicReal> result;
    if (exact::degree(f) <= 0)
        return result;
    const ZPoly sf = exact::squareFreePart(f);
    ZPoly m(2 * sf.size() - 1, 0);
    for (std::size_t k = 0; k < sf.size(); ++k)
        m[2 * k] = (k % 2 == 0) ? sf[k] : mpz_class(-sf[k]);
    for (AlgebraicReal &w : realRoots(m))
        if (sign(w) > 0)
            result.push_back(std::move(w));
    return result;
}

// Where two roots sum to zero for every value, D = E R over Z[K] with E = gcd(D(p), D(-p)) and R
// free of such pairs. The counts of R change only at the roots of its a0, an and Δ(n-1); those of
// E(p) = H(p^2) only where a root x of H passes 0 (an), infinity (a0) or meets another one (the
// discriminant of H's square-free part).
void mergePairedCandidates(std::vector<AlgebraicReal> &candidates, const Family &f) {
    exact::BPoly d, reflected;
    for (int i = f.n; i >= 0; --i) {
        d.push_back(f.a[i]);
        ZPoly c = f.a[i];
        if ((f.n - i) % 2 != 0)
            for (mpz_class &z : c)
                z = -z;
        reflected.push_back(std::move(c));
    }
    const exact::BPoly e = exact::gcd(d, reflected);
    const exact::BPoly r = exact::divideExact(d, e);
    Family rest;
    for (auto c = r.rbegin(); c != r.rend(); ++c) {
        rest.a.push_back(*c);
        rest.parameterDegree = std::max(rest.parameterDegree, exact::degree(*c));
    }
    rest.n = static_cast<int>(rest.a.size()) - 1;
    if (rest.n >= 2)
        mergeRoots(candidates, hurwitzMinor(rest));
    exact::BPoly h;
    for (std::size_t k = 0; k < e.size(); k += 2)
        h.push_back(e[k]);
    const exact::BPoly squareFree = exact::divideExact(h, exact::gcd(h, exact::derivative(h)));
    if (squareFree.size() > 2)
        mergeRoots(candidates, exact::resultant(squareFree, exact::derivative(squareFree)));
}

struct PointResult {
    RangeCounts counts;
    int degree = 0;
    bool leadZero = false, freeZero = false;
    std::vector<AlgebraicReal> omegas;
};

class Solver {
public:
    Solver(const Family &f, bool everyValuePaired, std::map<int, ZPoly> minors)
        : m_f(f)
        , m_parts(parts(f))
        , m_everyValuePaired(everyValuePaired)
        , m_minors(std::move(minors)) {}

    PointResult atRational(const mpq_class &value) const {
        PointResult r;
        const ZPoly d = substitute(m_f, value);
        r.degree = exact::degree(d);
        r.counts = countsOf(d);
        r.leadZero = exact::signAt(m_f.a[0], value) == 0;
        r.freeZero = exact::signAt(m_f.a[m_f.n], value) == 0;
        if (r.degree > 0 && r.counts.imaginary > exact::lowestIndex(d))
            r.omegas = rationalFrequencies(d);
        return r;
    }

    // The counts on both sides are known: where the one pair of roots summing to zero is off the
    // axis, the counts there are theirs; where it is ±jω and the sides differ, it has crossed and
    // the point has the smaller count on the right.
    PointResult atAlgebraic(const AlgebraicReal &alpha, const RangeCounts &below,
                            const RangeCounts &above) {
        AlgebraicField field(alpha);
        PointResult r;
        auto at = [&](const ZPoly &p) { return field.at(exact::toRational(p)); };
        r.leadZero = field.isZero(at(m_f.a[0]));
        r.freeZero = field.isZero(at(m_f.a[m_f.n]));
        const int total = m_f.n + m_f.shift;
        if (!r.leadZero && !r.freeZero && !m_everyValuePaired && m_f.n >= 2) {
            AlgebraicField::Poly x;
            if (m_parts.p.size() == 2) {
                x = {at(m_parts.p[0]), at(m_parts.p[1])};
            } else {
                // Where Δ(n-1) = 0 and Δ(n-2) != 0, gcd(U(ω), V(ω)) is the Routh table's row p^2,
                // Δ(n-2)/Δ(n-3) p^2 + an, times Δ(n-3).
                x = {field.multiply(at(m_f.a[m_f.n]), at(m_minors.at(m_f.n - 3))),
                     at(m_minors.at(m_f.n - 2))};
            }
            if (!field.isZero(x[1])) {
                // The root x0 = -x[0]/x[1] of gcd(P, Q) there: p = ±sqrt(x0).
                const bool onAxis = field.sign(x[0]) == field.sign(x[1]);
                if (!onAxis && below == above) {
                    r.degree = total;
                    r.counts = below;
                    return r;
                }
                if (onAxis && below.right != above.right) {
                    r.degree = total;
                    const int right = std::min(below.right, above.right);
                    r.counts = {right, 2 + m_f.shift, total - right - 2 - m_f.shift};
                    r.omegas = exact::axisFrequencies(field, x, &m_norms);
                    return r;
                }
            }
        }
        // Any other case: the whole count over Q(α).
        AlgebraicField::Poly d(m_f.shift);
        for (int i = m_f.n; i >= 0; --i)
            d.push_back(at(m_f.a[i]));
        field.trim(d);
        r.degree = static_cast<int>(d.size()) - 1;
        if (r.degree <= 0)
            return r;
        const auto c = exact::fieldCounts(field, d);
        r.counts = countsOf(c, r.degree);
        if (c.imaginary > c.zero)
            r.omegas = exact::fieldAxisFrequencies(field, d, &m_norms);
        return r;
    }

private:
    const Family &m_f;
    Parts m_parts;
    bool m_everyValuePaired = false; // Δ(n-1) vanishes identically
    exact::NormRoots m_norms;
    std::map<int, ZPoly> m_minors; // Δ(n-2) and Δ(n-3) where n >= 4
};

// c(a) == 0 exactly: a's polynomial shares a factor with c that has its root in a's interval.
bool vanishesAt(const ZPoly &c, const AlgebraicReal &a) {
    if (c.empty())
        return true;
    if (a.isRational())
        return exact::signAt(c, a.lo) == 0;
    if (exact::coprimeModular(c, a.poly))
        return false;
    const ZPoly g = exact::gcd(c, a.poly);
    return exact::degree(g) >= 1 && exact::Sturm(g).countIn(a.lo, a.hi) > 0;
}

// A family D + K·N, linear in the parameter, crosses the imaginary axis at p = jω (ω > 0) exactly
// where Im(D(jω)·N(-jω)) = 0 with K = -D(jω)/N(jω) real. With D(jω) = R_D(x) + jω·I_D(x), x = ω²,
// the condition is G(x) = I_D·R_N - R_D·I_N = 0, one integer polynomial of degree below n, and
// at its root K = -R_D/R_N (or -I_D/I_N), a rational function of x. So the boundaries come from
// the positive real roots of G, each K from the resultant of x's polynomial with R_N·K + R_D (of
// x's degree, not the degree n - 1 of the Hurwitz minor Δ(n-1) in K), isolated around the
// interval value of K by Descartes' rule; nothing is computed over Q(α).
struct Crossing {
    AlgebraicReal k, omega;
    // x a simple root of G: jω is a simple root of D + K·N there and crosses the axis
    // transversally (d/dω Im K(jω) = -2x·G'(x)/|N|^2 != 0), so the pair moves to the other side.
    bool transversal = false;
};

// a + factor·b
ZPoly zAdd(const ZPoly &a, const ZPoly &b, long factor = 1) {
    ZPoly r(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        r[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i)
        r[i] += factor * b[i];
    exact::trim(r);
    return r;
}

// p(jω) = real(x) + jω·imaginary(x), x = ω², for p ascending in p.
void axisParts(const ZPoly &p, ZPoly &real, ZPoly &imaginary) {
    real.clear();
    imaginary.clear();
    for (std::size_t k = 0; k < p.size(); ++k) {
        const bool negative = (k / 2) % 2 == 1; // j^k = ±1 or ±j
        ZPoly &part = k % 2 == 0 ? real : imaginary;
        part.push_back(negative ? mpz_class(-p[k]) : p[k]);
    }
    exact::trim(real);
    exact::trim(imaginary);
}

bool isSquare(const mpz_class &z) {
    return z >= 0 && mpz_perfect_square_p(z.get_mpz_t()) != 0;
}

// Rational bounds of the square root of q > 0 to `bits` binary digits: low^2 <= q <= high^2.
void squareRootBounds(const mpq_class &q, long bits, mpq_class &low, mpq_class &high) {
    mpz_class scaled = q.get_num();
    mpz_mul_2exp(scaled.get_mpz_t(), scaled.get_mpz_t(), static_cast<mp_bitcnt_t>(2 * bits));
    mpz_fdiv_q(scaled.get_mpz_t(), scaled.get_mpz_t(), q.get_den_mpz_t());
    mpz_class root;
    mpz_sqrt(root.get_mpz_t(), scaled.get_mpz_t());
    mpz_class one = 1;
    mpz_mul_2exp(one.get_mpz_t(), one.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
    low = mpq_class(root, one);
    high = mpq_class(root + 1, one);
    low.canonicalize();
    high.canonicalize();
}

// ω = √x > 0 for a positive x, as the real roots give it: the irreducible polynomial and an
// isolating interval.
AlgebraicReal squareRootOf(AlgebraicReal x) {
    if (x.isRational()) {
        const mpq_class &q = x.lo;
        for (AlgebraicReal &r : realRoots(ZPoly{-q.get_num(), 0, q.get_den()}))
            if (sign(r) > 0)
                return r;
    }
    const ZPoly &m = x.poly;
    const int d = exact::degree(m);
    ZPoly squared(2 * m.size() - 1, 0);
    for (std::size_t k = 0; k < m.size(); ++k)
        squared[2 * k] = m[k];
    // m(y^2) factors only when x is a square in Q(x), and then its norm (-1)^d m(0)/lc is a
    // rational square.
    mpq_class norm(d % 2 == 0 ? m.front() : mpz_class(-m.front()), m.back());
    norm.canonicalize();
    if (isSquare(norm.get_num()) && isSquare(norm.get_den())) {
        refine(x, 64);
        std::vector<AlgebraicReal> candidates;
        for (AlgebraicReal &r : realRoots(squared))
            if (sign(r) > 0)
                candidates.push_back(std::move(r));
        while (true) {
            // r > 0, so its square lies between max(lo, 0)^2 and hi^2 even where lo < 0.
            std::vector<AlgebraicReal *> overlapping;
            for (AlgebraicReal &r : candidates) {
                const mpq_class low = r.lo > 0 ? r.lo : mpq_class(0);
                if (low * low < x.hi && r.hi * r.hi > x.lo)
                    overlapping.push_back(&r);
            }
            if (overlapping.size() == 1)
                return *overlapping.front();
            refine(x, 2 * (64 + exact::bitCount(ZPoly{x.hi.get_den()})));
            // None seen yet: every candidate's interval is still too wide to tell.
            if (overlapping.empty())
                for (AlgebraicReal &r : candidates)
                    overlapping.push_back(&r);
            for (AlgebraicReal *r : overlapping)
                refine(*r, 2 * (64 + exact::bitCount(ZPoly{r->hi.get_den()})));
        }
    }
    for (long bits = 32;; bits *= 2) {
        refine(x, bits);
        if (x.isRational())
            return squareRootOf(x);
        if (x.lo <= 0)
            continue;
        mpq_class a, b, unused;
        squareRootBounds(x.lo, bits + 8, unused, a); // a^2 >= lo
        squareRootBounds(x.hi, bits + 8, b, unused); // b^2 <= hi
        if (!(a < b))
            continue;
        const int sa = exact::signAt(m, a * a), sb = exact::signAt(m, b * b);
        // (a^2, b^2) lies inside x's isolating interval, so a change of sign there is x.
        if (sa != 0 && sb != 0 && sa != sb)
            return AlgebraicReal{squared, a, b};
    }
}

struct RationalInterval {
    mpq_class lo, hi;
};

RationalInterval times(const RationalInterval &a, const RationalInterval &b) {
    const mpq_class p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    return {*std::min_element(p, p + 4), *std::max_element(p, p + 4)};
}

// p over [lo, hi] by Horner in interval arithmetic: an enclosure of its values.
RationalInterval valuesOn(const ZPoly &p, const RationalInterval &x) {
    RationalInterval r{0, 0};
    for (std::size_t i = p.size(); i-- > 0;) {
        r = times(r, x);
        r.lo += p[i];
        r.hi += p[i];
    }
    return r;
}

// Sign variations of (1 + t)^d p((a + b t)/(1 + t)): Descartes' bound on the roots of p in
// (a, b), exact when it is 0 or 1.
int descartesBound(const ZPoly &p, const mpq_class &a, const mpq_class &b) {
    // p(a + (b - a) s) scaled to integers, then s = 1/(1 + t).
    const mpz_class w = a.get_den() * b.get_den();
    const mpz_class u = a.get_num() * b.get_den(), v = b.get_num() * a.get_den() - u;
    const int d = exact::degree(p);
    std::vector<mpz_class> q(d + 1, 0); // ascending in s
    mpz_class wPower = 1;
    std::vector<mpz_class> weights(d + 1);
    for (int i = d; i >= 0; --i) {
        weights[i] = p[i] * wPower;
        wPower *= w;
    }
    // Horner in X = u + v s: q = q * X + weights[i].
    for (int i = d; i >= 0; --i) {
        for (int j = d; j >= 1; --j)
            q[j] = q[j] * u + q[j - 1] * v;
        q[0] = q[0] * u + weights[i];
    }
    // Reverse (s^d q(1/s)) and shift s = t + 1.
    std::reverse(q.begin(), q.end());
    for (int i = 0; i < d; ++i)
        for (int j = d - 1; j >= i; --j)
            q[j] += q[j + 1];
    std::vector<int> signs;
    for (const mpz_class &c : q)
        signs.push_back(exact::sign(c));
    return exact::signVariations(signs);
}

// K = -num(x)/den(x) at the root x of m (den(x) != 0), as an exact algebraic number.
AlgebraicReal parameterAt(AlgebraicReal x, const ZPoly &num, const ZPoly &den) {
    if (x.isRational())
        return algebraicFromRational(-exact::valueAt(num, x.lo) / exact::valueAt(den, x.lo));
    const ZPoly &m = x.poly;
    const int d = exact::degree(m);
    // Res_y(m(y), den(y)·K + num(y)), of degree d in K, from its values at d + 1 integers; FLINT
    // takes the actual degree of the second argument, so the points where it drops are left out.
    const int e = std::max(exact::degree(num), exact::degree(den));
    std::vector<long> points;
    std::vector<mpq_class> values;
    for (long step = 0, t = 0; static_cast<int>(points.size()) <= d;
         ++step, t = (t > 0 ? -t : 1 - t)) {
        const ZPoly h = zAdd(num, den, t);
        if (exact::degree(h) != e)
            continue;
        points.push_back(t);
        values.push_back(mpq_class(exact::resultant(m, h)));
    }
    ZPoly k = exact::squareFreePart(exact::fromRational(exact::interpolate(points, values)));
    k = exact::primitive(std::move(k));
    if (!k.empty() && k.back() < 0)
        for (mpz_class &c : k)
            c = -c;
    if (exact::degree(k) == 1)
        return algebraicFromRational(mpq_class(-k[0], k[1]));
    for (long bits = 32;; bits *= 2) {
        refine(x, bits);
        if (x.isRational())
            return parameterAt(x, num, den);
        const RationalInterval n = valuesOn(num, {x.lo, x.hi}), m2 = valuesOn(den, {x.lo, x.hi});
        if (m2.lo <= 0 && m2.hi >= 0)
            continue;
        const RationalInterval inverse{1 / m2.hi, 1 / m2.lo};
        const RationalInterval value = times(n, inverse);
        const mpq_class lo = -value.hi, hi = -value.lo;
        if (lo < hi && exact::signAt(k, lo) != 0 && exact::signAt(k, hi) != 0 &&
            descartesBound(k, lo, hi) == 1)
            return AlgebraicReal{k, lo, hi};
    }
}

// The axis crossings of a linear family, ascending in K; nullopt where the shortcut does not
// hold: D and N share a factor (its roots are roots for every K) or G vanishes (K(jω) real for
// every ω, as for even polynomials), left to the general way.
std::optional<std::vector<Crossing>> linearCrossings(const Family &f) {
    ZPoly d(f.n + 1), n(f.n + 1);
    for (int i = 0; i <= f.n; ++i) {
        const ZPoly &c = f.a[f.n - i];
        d[i] = c.size() > 0 ? c[0] : 0;
        n[i] = c.size() > 1 ? c[1] : 0;
    }
    exact::trim(d);
    exact::trim(n);
    if (d.empty() || n.empty() || exact::degree(exact::gcd(d, n)) > 0)
        return std::nullopt;
    ZPoly rd, id, rn, in;
    axisParts(d, rd, id);
    axisParts(n, rn, in);
    const ZPoly g = zAdd(exact::multiply(id, rn), exact::multiply(rd, in), -1);
    if (g.empty())
        return std::nullopt;
    const ZPoly gPrime = exact::derivative(g);
    std::vector<Crossing> crossings;
    for (AlgebraicReal &x : realRoots(g)) {
        if (sign(x) <= 0)
            continue;
        // K = -R_D/R_N where R_N(x) != 0, else -I_D/I_N; neither: N(jω) = 0, no crossing.
        const bool real = !vanishesAt(rn, x);
        if (!real && vanishesAt(in, x))
            continue;
        Crossing c;
        c.transversal = !vanishesAt(gPrime, x);
        c.k = real ? parameterAt(x, rd, rn) : parameterAt(x, id, in);
        c.omega = squareRootOf(x);
        crossings.push_back(std::move(c));
    }
    return crossings;
}

void checkSizes(const ParametricPolynomial &characteristic, const Family &f) {
    const std::string name = characteristic.parameter.empty() ? "" : " " + characteristic.parameter;
    if (f.a.empty() || f.n + f.shift < 1)
        throw ParseError("Характеристический полином не зависит от переменной p", "");
    if (f.parameterDegree == 0)
        throw ParseError("Характеристический полином не содержит параметра" + name, "");
    if (f.n + f.shift > kMaxDegree)
        throw ParseError("Степень полинома должна быть от " + std::to_string(kMinDegree) + " до " +
                             std::to_string(kMaxDegree),
                         "");
    if (f.parameterDegree > kMaxRangeParameterDegree)
        throw TooLargeError(
            "Степень по параметру" + name +
            " слишком велика для точного расчёта: " + std::to_string(f.parameterDegree) +
            " (не более " + std::to_string(kMaxRangeParameterDegree) + ")");
    const long minorDegree = static_cast<long>(std::max(f.n - 1, 1)) * f.parameterDegree;
    if (minorDegree > kMaxRangeMinorDegree)
        throw TooLargeError("Определитель Гурвица Δ(n−1) как полином от параметра" + name +
                            " слишком велик для точного расчёта: степень до " +
                            std::to_string(minorDegree) + " (не более " +
                            std::to_string(kMaxRangeMinorDegree) + ")");
    long bits = 0;
    for (const ZPoly &z : f.a)
        bits += exact::bitCount(z);
    if (bits > kMaxRangeBits)
        throw TooLargeError(
            "Коэффициенты слишком велики для точного расчёта: " + std::to_string(bits) +
            " двоичных разрядов (не более " + std::to_string(kMaxRangeBits) + ")");
}

void mergeValue(std::vector<AlgebraicReal> &into, const AlgebraicReal &r) {
    const auto place = std::lower_bound(
        into.begin(), into.end(), r,
        [](const AlgebraicReal &x, const AlgebraicReal &y) { return compare(x, y) < 0; });
    if (place == into.end() || compare(*place, r) != 0)
        into.insert(place, r);
}

// An irrational K where exactly one pair ±jω reaches the axis, crossing it: the other roots keep
// their sides, so the point has the smaller count on the right of its two sides. (A rational K
// gives the roots at 0 and the shared degree drops too; it is counted exactly.)
std::optional<PointResult> transversalCrossing(const std::vector<Crossing> &crossings,
                                               const AlgebraicReal &alpha, const RangeCounts &below,
                                               const RangeCounts &above, int total, int shift) {
    const Crossing *only = nullptr;
    for (const Crossing &c : crossings) {
        // The candidate is mostly the crossing's own value, which needs no Sturm chain to match.
        const bool same = c.k.lo == alpha.lo && c.k.hi == alpha.hi && c.k.poly == alpha.poly;
        if (!same && compare(c.k, alpha) != 0)
            continue;
        if (only)
            return std::nullopt;
        only = &c;
    }
    if (!only || !only->transversal || std::abs(below.right - above.right) != 2)
        return std::nullopt;
    PointResult r;
    r.degree = total;
    const int right = std::min(below.right, above.right);
    r.counts = {right, 2 + shift, total - right - 2 - shift};
    r.omegas = {only->omega};
    return r;
}

std::vector<BoundaryKind> kindsOf(const PointResult &p) {
    std::vector<BoundaryKind> kinds;
    if (p.freeZero)
        kinds.push_back(BoundaryKind::Aperiodic);
    if (!p.omegas.empty())
        kinds.push_back(BoundaryKind::Oscillatory);
    if (p.leadZero)
        kinds.push_back(BoundaryKind::Degree);
    return kinds;
}

} // namespace

RangeResult stableRange(const ParametricPolynomial &characteristic, RangeMethod method) {
    const Family f = integerFamily(characteristic);
    checkSizes(characteristic, f);
    RangeResult result;
    result.parameter = characteristic.parameter;
    result.characteristic = characteristic;

    std::vector<AlgebraicReal> candidates;
    mergeRoots(candidates, f.a[0]);
    mergeRoots(candidates, f.a[f.n]);
    bool everyValuePaired = false;
    std::map<int, ZPoly> minors;
    const std::optional<std::vector<Crossing>> crossings =
        method == RangeMethod::Automatic && f.parameterDegree == 1 && f.n >= 2 ? linearCrossings(f)
                                                                               : std::nullopt;
    if (crossings) {
        for (const Crossing &c : *crossings)
            mergeValue(candidates, c.k);
    } else if (f.n >= 2) {
        minors = f.n >= 4 ? hurwitzMinors(f, {f.n - 1, f.n - 2, f.n - 3})
                          : std::map<int, ZPoly>{{f.n - 1, hurwitzMinor(f)}};
        const ZPoly minor = minors[f.n - 1];
        everyValuePaired = minor.empty();
        if (everyValuePaired)
            mergePairedCandidates(candidates, f);
        else
            mergeRoots(candidates, minor);
    }

    // Counts at a rational point inside each gap between candidates.
    std::vector<RangeCounts> gaps;
    for (std::size_t i = 0; i <= candidates.size(); ++i) {
        mpq_class sample = 0;
        if (!candidates.empty()) {
            if (i == 0)
                sample = candidates.front().lo - 1;
            else if (i == candidates.size())
                sample = candidates.back().hi + 1;
            else
                sample = rationalBetween(candidates[i - 1], candidates[i]);
        }
        gaps.push_back(countsOf(substitute(f, sample)));
    }

    // Without the minors (the linear shortcut) an irrational point it cannot decide is counted
    // whole over Q(α).
    Solver solver(f, everyValuePaired || crossings, std::move(minors));
    const int total = f.n + f.shift;
    std::optional<AlgebraicReal> low;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const AlgebraicReal &alpha = candidates[i];
        std::optional<PointResult> crossing;
        if (crossings && !alpha.isRational())
            crossing = transversalCrossing(*crossings, alpha, gaps[i], gaps[i + 1], total, f.shift);
        const PointResult point = crossing ? *crossing
                                  : alpha.isRational()
                                      ? solver.atRational(alpha.lo)
                                      : solver.atAlgebraic(alpha, gaps[i], gaps[i + 1]);
        if (point.degree == total && point.counts == gaps[i] && point.counts == gaps[i + 1])
            continue;
        result.intervals.push_back({{low, alpha}, gaps[i]});
        RangeBoundary b;
        b.value = alpha;
        b.kinds = kindsOf(point);
        b.omegas = point.omegas;
        if (!b.omegas.empty())
            b.omega = b.omegas.front();
        b.degree = point.degree;
        b.counts = point.counts;
        result.boundaries.push_back(std::move(b));
        low = alpha;
    }
    result.intervals.push_back({{low, std::nullopt}, gaps.back()});
    for (const RangeInterval &r : result.intervals)
        if (r.counts.right == 0 && r.counts.imaginary == 0)
            result.stable.push_back(r.interval);
    return result;
}

namespace {

ParametricPolynomial withoutLeadingZeros(ParametricPolynomial p) {
    for (QPoly &q : p.coefficients)
        while (!q.empty() && q.back() == 0)
            q.pop_back();
    while (!p.coefficients.empty() && p.coefficients.front().empty())
        p.coefficients.erase(p.coefficients.begin());
    return p;
}

// The degree of D at a value of the parameter: its leading coefficients that vanish there drop.
int degreeAt(const ParametricPolynomial &d, const AlgebraicReal &value) {
    int degree = d.degree();
    for (const QPoly &c : d.coefficients) {
        if (degree == 0 || !vanishesAt(exact::fromRational(c), value))
            break;
        --degree;
    }
    return degree;
}

DiscreteCounts discreteCounts(const RangeCounts &w, int n, int wDegree, int dDegree) {
    // W = (1 - w)^(n - deg D) W' with W' of degree deg D - (roots at -1): the roots w = 1 are
    // D's roots gone to infinity, the missing degree of W its roots at z = -1. A D that is
    // constant there (or zero) has no roots.
    if (dDegree <= 0)
        return {};
    return {w.left, w.imaginary + (n - wDegree), w.right - (n - dDegree)};
}

} // namespace

ParametricPolynomial wTransform(const ParametricPolynomial &input) {
    const ParametricPolynomial d = withoutLeadingZeros(input);
    const int n = d.degree();
    ParametricPolynomial w;
    w.parameter = d.parameter;
    w.coefficients.assign(std::max(n + 1, 0), QPoly{});
    for (int k = 0; k <= n; ++k) {
        const QPoly &c = d.coefficients[n - k]; // the coefficient of z^k
        if (c.empty())
            continue;
        // (1 + w)^k (1 - w)^(n - k), ascending in w.
        std::vector<mpz_class> b{1};
        for (int i = 0; i < n; ++i) {
            const int s = i < k ? 1 : -1;
            b.push_back(0);
            for (std::size_t j = b.size() - 1; j > 0; --j)
                b[j] += s * b[j - 1];
        }
        for (int j = 0; j <= n; ++j) {
            if (b[j] == 0)
                continue;
            QPoly &target = w.coefficients[n - j];
            if (target.size() < c.size())
                target.resize(c.size(), 0);
            for (std::size_t i = 0; i < c.size(); ++i)
                target[i] += c[i] * b[j];
        }
    }
    return withoutLeadingZeros(std::move(w));
}

DiscreteRangeResult discreteStableRange(const ParametricPolynomial &characteristic) {
    const ParametricPolynomial d = withoutLeadingZeros(characteristic);
    const int n = d.degree();
    if (n < 1)
        throw ParseError("Характеристический полином не зависит от переменной z", "");
    DiscreteRangeResult result;
    result.parameter = characteristic.parameter;
    result.characteristic = d;
    result.w = wTransform(d);
    if (result.w.degree() < 1) {
        bool anyParameter = false;
        for (const QPoly &c : d.coefficients)
            anyParameter = anyParameter || c.size() > 1;
        if (anyParameter)
            throw ParseError("Все корни D(z) при любом значении параметра равны -1", "");
    }
    const RangeResult w = stableRange(result.w);
    const int wDegree = result.w.degree(); // below n where z = -1 is a root for every value

    // The values where D's own degree drops, ascending; each becomes a boundary.
    std::vector<AlgebraicReal> drops;
    if (const ZPoly lead = exact::fromRational(d.coefficients.front()); exact::degree(lead) >= 1)
        drops = realRoots(lead);
    std::size_t nextDrop = 0;

    auto addBoundary = [&](const AlgebraicReal &value, const RangeCounts &counts, int degreeOfW,
                           const std::vector<BoundaryKind> &kinds,
                           const std::vector<AlgebraicReal> &omegas) {
        DiscreteRangeBoundary b;
        b.value = value;
        b.degree = degreeAt(d, value);
        for (BoundaryKind k : kinds)
            if (k == BoundaryKind::Aperiodic)
                b.kinds.push_back(DiscreteBoundaryKind::AtOne);
        if (!omegas.empty())
            b.kinds.push_back(DiscreteBoundaryKind::Oscillatory);
        if (degreeOfW < wDegree)
            b.kinds.push_back(DiscreteBoundaryKind::AtMinusOne);
        if (b.degree < n)
            b.kinds.push_back(DiscreteBoundaryKind::Degree);
        b.tanHalfThetas = omegas;
        for (const AlgebraicReal &omega : omegas)
            b.thetas.push_back(2 * std::atan(nearestDouble(omega)));
        b.counts = discreteCounts(counts, n, degreeOfW, b.degree);
        result.boundaries.push_back(std::move(b));
    };

    std::optional<AlgebraicReal> low;
    for (std::size_t i = 0; i < w.intervals.size(); ++i) {
        const RangeInterval &interval = w.intervals[i];
        const DiscreteCounts inside = discreteCounts(interval.counts, n, wDegree, n);
        const std::optional<AlgebraicReal> &high = interval.interval.high;
        // Degree drops strictly inside this interval of W.
        while (nextDrop < drops.size() && (!high || compare(drops[nextDrop], *high) < 0)) {
            const AlgebraicReal &drop = drops[nextDrop++];
            result.intervals.push_back({{low, drop}, inside});
            addBoundary(drop, interval.counts, wDegree, {}, {});
            low = drop;
        }
        result.intervals.push_back({{low, high}, inside});
        if (i < w.boundaries.size()) {
            const RangeBoundary &b = w.boundaries[i];
            if (nextDrop < drops.size() && compare(drops[nextDrop], b.value) == 0)
                ++nextDrop;
            addBoundary(b.value, b.counts, b.degree, b.kinds, b.omegas);
            low = b.value;
        }
    }
    for (const DiscreteRangeInterval &r : result.intervals)
        if (r.counts.onCircle == 0 && r.counts.outside == 0)
            result.stable.push_back(r.interval);
    return result;
}

} // namespace stability
