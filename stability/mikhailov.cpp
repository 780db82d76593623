#include "stability/mikhailov.h"

#include "stability/polish.h"

#include <cmath>
#include <complex>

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

// A root of u (part 0), v (part 1) or both (part 2), isolated in [lo, hi] (lo == hi: exact).
struct Crossing {
    Interval at;
    int part = 0;
    const ZPoly *poly = nullptr;
};

// Halves the interval of a crossing that is not exact.
void narrow(Crossing &c) {
    Interval &i = c.at;
    if (i.lo == i.hi)
        return;
    mpq_class m = (i.lo + i.hi) / 2;
    const int s = signAt(*c.poly, m);
    if (s == 0)
        i.lo = i.hi = m;
    else
        (s == signAt(*c.poly, i.lo) ? i.lo : i.hi) = std::move(m);
}

// The positive roots of the three coprime square-free parts in one ascending list, the intervals
// of neighbours narrowed until they are apart (the roots are distinct, so it ends).
std::vector<Crossing> merged(const ZPoly (&parts)[3]) {
    std::vector<Crossing> all;
    for (int k = 0; k < 3; ++k)
        if (degree(parts[k]) > 0)
            for (const Interval &i : positiveRoots(parts[k]))
                all.push_back({i, k, &parts[k]});
    auto byLow = [](const Crossing &x, const Crossing &y) { return x.at.lo < y.at.lo; };
    std::sort(all.begin(), all.end(), byLow);
    for (bool apart = false; !apart;) {
        apart = true;
        for (std::size_t k = 0; k + 1 < all.size(); ++k) {
            if (all[k].at.hi < all[k + 1].at.lo)
                continue;
            apart = false;
            narrow(all[k]);
            narrow(all[k + 1]);
        }
        std::sort(all.begin(), all.end(), byLow);
    }
    return all;
}

} // namespace

MikhailovResult mikhailov(const ZPoly &d) {
    // U(w) = u(w^2), V(w) = w v(w^2): the positive roots in x = w^2 keep their order.
    const ZPoly u = evenPart(d), v = oddPart(d);

    if (u.empty() || v.empty()) {
        // D odd or even: the curve lies on an axis and runs through the origin at the roots of
        // its one part; it turns by nothing once those passages are left out.
        MikhailovResult a;
        const ZPoly &w = u.empty() ? v : u;
        const ZPoly s = squareFreePart(shiftDown(w, lowestIndex(w)));
        if (degree(s) > 0)
            for (const Interval &i : positiveRoots(s))
                a.crossings.push_back({std::sqrt(rootNear(s, i)), true, true});
        return a;
    }
    return quadrantWalk(
        u, v, [](const ZPoly &part, const Interval &x) { return std::sqrt(rootNear(part, x)); });
}

MikhailovResult quadrantWalk(const ZPoly &u, const ZPoly &v, CrossingPlace place) {
    MikhailovResult a;
    const int au = lowestIndex(u), av = lowestIndex(v);
    const ZPoly u0 = shiftDown(u, au), v0 = shiftDown(v, av);
    const ZPoly us = squareFreePart(u0), vs = squareFreePart(v0);
    const ZPoly g = gcd(us, vs);
    // The curve divided by the common factor of U and V no longer meets the origin.
    const ZPoly common = (us == u0 && vs == v0) ? g : gcd(u0, v0);
    const ZPoly parts[3] = {degree(g) > 0 ? divideExact(us, g) : us,
                            degree(g) > 0 ? divideExact(vs, g) : vs, g};

    // The signs of U, V and the common factor just after w = 0, between the crossings, and
    // towards infinity.
    struct Signs {
        int u, v, c;
    };
    std::vector<Signs> samples{{lowestSign(u), lowestSign(v), lowestSign(common)}};
    const std::vector<Crossing> crossings = merged(parts);
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const Crossing &x = crossings[k];
        a.crossings.push_back({place(*x.poly, x.at), x.part != 1, x.part != 0});
        if (k + 1 == crossings.size())
            break;
        const mpq_class between =
            x.at.lo != x.at.hi ? x.at.hi : mpq_class((x.at.hi + crossings[k + 1].at.lo) / 2);
        samples.push_back({signAt(u, between), signAt(v, between), signAt(common, between)});
    }
    if (!crossings.empty())
        samples.push_back(
            {signAtInfinity(u, true), signAtInfinity(v, true), signAtInfinity(common, true)});

    // U = u(w²) against V = w·v(w²): the lower power near 0 and the higher one at infinity lead.
    const int commonAtZero = lowestSign(common);
    int position = au <= av ? (sgn(u0[0]) * commonAtZero > 0 ? 0 : 4)
                            : (sgn(v0[0]) * commonAtZero > 0 ? 2 : 6);
    const int commonLead = sgn(common.back());
    const int end = degree(u) > degree(v) ? (sgn(u.back()) * commonLead > 0 ? 0 : 4)
                                          : (sgn(v.back()) * commonLead > 0 ? 2 : 6);
    int eighths = 0;
    int lastReduced = 0;
    for (const auto &[su, sv, sc] : samples) {
        const int q = quadrantOf(su, sv);
        if (a.quadrants.empty() || a.quadrants.back() != q)
            a.quadrants.push_back(q);
        const int reducedQ = quadrantOf(su * sc, sv * sc);
        if (reducedQ != lastReduced) {
            const int centre = 2 * reducedQ - 1;
            eighths += octantStep(position, centre);
            position = centre;
            lastReduced = reducedQ;
        }
    }
    eighths += octantStep(position, end);
    a.quarterTurns = eighths / 2;
    return a;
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
