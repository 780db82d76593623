#include "stability/mikhailov.h"

#include "stability/roots.h"

#include <cmath>

namespace stability::exact {

namespace {

int quadrantOf(int su, int sv) {
    if (su > 0)
        return sv > 0 ? 1 : 4;
    return sv > 0 ? 2 : 3;
}

int lowestSign(const ZPoly &p) {
    return sgn(p[lowestIndex(p)]);
}

// Octant position (units of 45 degrees) steps between neighbours on the circle.
int octantStep(int from, int to) {
    const int d = ((to - from) % 8 + 8) % 8;
    return d <= 4 ? d : d - 8;
}

// The double nearest sqrt(x) for the root x of the square-free s inside i.
double crossingOmega(const ZPoly &s, const Interval &i) {
    return std::sqrt(solveInside(s, derivative(s), i, mpq_class((i.lo + i.hi) / 2).get_d()));
}

} // namespace

void mikhailov(const ZPoly &d, Analysis &a) {
    // U(w) = u(w^2), V(w) = w v(w^2): the positive roots in x = w^2 keep their order.
    ZPoly u, v;
    for (std::size_t m = 0; m < d.size(); ++m) {
        const bool flip = (m / 2) % 2 == 1;
        const mpz_class c = flip ? mpz_class(-d[m]) : d[m];
        (m % 2 == 0 ? u : v).push_back(c);
    }
    trim(u);
    trim(v);
    a.mikhailovQuadrants.clear();
    a.mikhailovCrossings.clear();
    a.mikhailovQuarterTurns = 0;

    if (u.empty() || v.empty()) {
        // D odd or even: the curve lies on an axis and runs through the origin at the roots of
        // its one part; it turns by nothing once those passages are left out.
        const ZPoly &w = u.empty() ? v : u;
        const ZPoly s = squareFreePart(shiftDown(w, lowestIndex(w)));
        if (degree(s) > 0) {
            const Sturm sturm(s);
            for (const Interval &i : isolateRoots(sturm, rootLowerBound(s), rootUpperBound(s)))
                a.mikhailovCrossings.push_back({crossingOmega(s, i), true, true});
        }
        return;
    }

    const int au = lowestIndex(u), av = lowestIndex(v);
    const ZPoly u0 = shiftDown(u, au), v0 = shiftDown(v, av);
    const ZPoly us = squareFreePart(u0), vs = squareFreePart(v0);
    const ZPoly s = multiply(us, divideExact(vs, gcd(us, vs)));
    // The curve divided by the common factor of U and V no longer meets the origin.
    const ZPoly common = gcd(u0, v0);

    std::vector<mpq_class> samples;
    if (degree(s) > 0) {
        const mpq_class lower = rootLowerBound(s), upper = rootUpperBound(s);
        const std::vector<Interval> roots = isolateRoots(Sturm(s), lower, upper);
        samples.push_back(lower);
        for (std::size_t k = 0; k + 1 < roots.size(); ++k)
            samples.push_back(roots[k].hi);
        samples.push_back(upper);
        for (const Interval &i : roots)
            a.mikhailovCrossings.push_back({crossingOmega(s, i),
                                            signAt(us, i.lo) != signAt(us, i.hi),
                                            signAt(vs, i.lo) != signAt(vs, i.hi)});
    } else {
        samples.push_back(1);
    }

    const int commonAtZero = lowestSign(common);
    int position = au <= av ? (sgn(u0[0]) * commonAtZero > 0 ? 0 : 4)
                            : (sgn(v0[0]) * commonAtZero > 0 ? 2 : 6);
    const int commonLead = sgn(common.back());
    const int end = degree(u) > degree(v) ? (sgn(u.back()) * commonLead > 0 ? 0 : 4)
                                          : (sgn(v.back()) * commonLead > 0 ? 2 : 6);
    int eighths = 0;
    int lastReduced = 0;
    for (const mpq_class &x : samples) {
        const int su = signAt(u, x), sv = signAt(v, x), sc = signAt(common, x);
        const int q = quadrantOf(su, sv);
        if (a.mikhailovQuadrants.empty() || a.mikhailovQuadrants.back() != q)
            a.mikhailovQuadrants.push_back(q);
        const int reducedQ = quadrantOf(su * sc, sv * sc);
        if (reducedQ != lastReduced) {
            const int centre = 2 * reducedQ - 1;
            eighths += octantStep(position, centre);
            position = centre;
            lastReduced = reducedQ;
        }
    }
    eighths += octantStep(position, end);
    a.mikhailovQuarterTurns = eighths / 2;
}

} // namespace stability::exact

namespace stability {

std::complex<double> MikhailovPoint(const Polynomial &p, double omega) {
    std::complex<long double> acc = 0;
    const std::complex<long double> z(0, omega);
    for (const mpq_class &c : p.coefficients)
        acc = acc * z + static_cast<long double>(c.get_d());
    return {static_cast<double>(acc.real()), static_cast<double>(acc.imag())};
}

} // namespace stability
