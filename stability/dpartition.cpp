#include "stability/dpartition.h"

#include "stability/counts.h"
#include "stability/elimination.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace stability {

namespace {

using exact::QPoly;
using exact::ZPoly;

PartitionCounts countsOf(const ZPoly &d) {
    const int n = exact::degree(d);
    if (n <= 0)
        return {};
    const Counts c = exact::exactCounts(d);
    return {c.right, c.imaginary, n - c.right - c.imaginary};
}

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

const mpz_class &at(const ZPoly &p, std::size_t i) {
    static const mpz_class zero = 0;
    return i < p.size() ? p[i] : zero;
}

// "3ω^4 - ω^2 + 1" for a polynomial in x = ω².
std::string omegaText(const ZPoly &p) {
    if (p.empty())
        return "0";
    std::string s;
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
        if (magnitude != 1 || k == 0)
            s += magnitude.get_str();
        if (k == 1)
            s += "ω^2";
        else if (k > 1)
            s += "ω^" + std::to_string(2 * k);
    }
    return s;
}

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
    if (den.back() < 0)
        for (ZPoly *p : {&num, &den})
            for (mpz_class &c : *p)
                c = -c;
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
    ParameterPolynomial p;
    if (c0 != 0)
        p.terms[{0, 0}] = mpq_class(c0);
    if (ca != 0)
        p.terms[{1, 0}] = mpq_class(ca);
    if (cb != 0)
        p.terms[{0, 1}] = mpq_class(cb);
    return parameterPolynomialText(p, {a, b}) + " = 0";
}

// The rational with the smallest denominator in the open interval (lo, hi), lo < hi.
mpq_class simplestBetween(const mpq_class &lo, const mpq_class &hi) {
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
    if (fl == 0)
        return a + 1 / simplestBetween(1 / fh, mpq_class(1) + (1 / fh) * 2);
    mpq_class r = a + 1 / simplestBetween(1 / fh, 1 / fl);
    r.canonicalize();
    return r;
}

} // namespace

OneParameterPartition oneParameterPartition(const LinearFamily &family) {
    OneParameterPartition r;
    r.family = family;
    r.crossings = axisCrossings(family);
    std::vector<AlgebraicReal> cuts;
    for (const AxisCrossing &c : r.crossings)
        cuts.push_back(c.gain);
    const int nd = exact::degree(family.d), nn = exact::degree(family.n);
    if (nd == nn) {
        mpq_class k(-family.d.back(), family.n.back());
        k.canonicalize();
        cuts.push_back(algebraicFromRational(k));
    } else if (nn > nd) {
        cuts.push_back(algebraicFromRational(0));
    }
    std::sort(cuts.begin(), cuts.end(),
              [](const AlgebraicReal &a, const AlgebraicReal &b) { return compare(a, b) < 0; });
    for (AlgebraicReal &c : cuts)
        if (r.cuts.empty() || compare(r.cuts.back(), c) != 0)
            r.cuts.push_back(std::move(c));
    for (std::size_t i = 0; i <= r.cuts.size(); ++i) {
        RealSegment s;
        mpq_class sample = 0;
        if (i > 0)
            s.low = r.cuts[i - 1];
        if (i < r.cuts.size())
            s.high = r.cuts[i];
        if (s.low && s.high)
            sample = rationalBetween(*s.low, *s.high);
        else if (s.low)
            sample = s.low->hi + 1;
        else if (s.high)
            sample = s.high->lo - 1;
        s.counts = countsOf(linearAt(family, sample));
        r.segments.push_back(std::move(s));
    }
    return r;
}

PartitionCurve partitionCurve(const LinearFamily &f, std::complex<double> centre, double radius,
                              double step) {
    double scale = 0;
    for (const AxisCrossing &c : axisCrossings(f))
        scale = std::max(scale, nearestDouble(c.omega));
    if (!(scale > 0))
        scale = 1;
    auto kAt = [&](double theta) {
        const long double w = scale * std::tan(static_cast<long double>(theta));
        const std::complex<long double> jw(0, w);
        const std::complex<long double> k = -valueAt(f.d, jw) / valueAt(f.n, jw);
        return std::complex<double>(static_cast<double>(k.real()), static_cast<double>(k.imag()));
    };
    const double far = 4 * (radius + std::abs(centre));
    const double end = std::atan(1.0) * 2 * (1 - 1e-9);
    std::map<double, std::complex<double>> samples;
    const int initial = 64;
    for (int i = 0; i <= initial; ++i) {
        const double t = end * i / initial;
        samples[t] = kAt(t);
    }
    std::vector<std::pair<double, double>> pending;
    for (auto it = samples.begin(); std::next(it) != samples.end(); ++it)
        pending.push_back({it->first, std::next(it)->first});
    while (!pending.empty() && samples.size() < 8000) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        const std::complex<double> ka = samples[a], kb = samples[b];
        const bool near = std::abs(ka - centre) < far || std::abs(kb - centre) < far;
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
        if (it->first == 0)
            continue;
        c.points.push_back(std::conj(it->second));
        c.omegas.push_back(-scale * std::tan(it->first));
    }
    for (const auto &[t, k] : samples) {
        c.points.push_back(k);
        c.omegas.push_back(scale * std::tan(t));
    }
    for (std::complex<double> &z : c.points)
        if (!(std::abs(z - centre) < 1e3 * far))
            z = {NAN, NAN};
    return c;
}

PartitionCounts countsAt(const TwoParameterPolynomial &polynomial, const mpq_class &a,
                         const mpq_class &b) {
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

std::pair<double, double> boundaryPoint(const PartitionBoundary &b, double omega) {
    const double x = omega * omega;
    const double den = evaluate(b.denominator, x);
    if (den == 0)
        return {NAN, NAN};
    return {evaluate(b.aNumerator, x) / den, evaluate(b.bNumerator, x) / den};
}

namespace {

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
    mpz_class common = 1;
    for (const QPoly *q : {&p0, &pa, &pb})
        for (const mpq_class &x : *q)
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), x.get_den_mpz_t());
    AffineParts parts;
    for (const auto &[from, to] :
         {std::pair{&p0, &parts.p0}, std::pair{&pa, &parts.pa}, std::pair{&pb, &parts.pb}}) {
        for (const mpq_class &x : *from)
            to->push_back(mpq_class(x * common).get_num());
        exact::trim(*to);
    }
    return parts;
}

// The Hurwitz minors of the affine family as polynomials in A and B, by their values on an
// integer grid: Δk has degree at most k in each parameter.
std::vector<std::map<std::pair<int, int>, mpq_class>> hurwitzMinors(const AffineParts &parts, int n,
                                                                    int sign) {
    auto coefficient = [&](int k, const mpq_class &a, const mpq_class &b) -> mpq_class {
        if (k < 0 || k > n)
            return 0;
        const std::size_t power = n - k;
        return sign * (mpq_class(at(parts.p0, power)) + a * mpq_class(at(parts.pa, power)) +
                       b * mpq_class(at(parts.pb, power)));
    };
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
    std::vector<std::map<std::pair<int, int>, mpq_class>> minors;
    for (int order = 1; order < n; ++order) {
        // For each a = 0..order the polynomial in B, then each B-coefficient in A.
        std::vector<QPoly> inB;
        for (int a = 0; a <= order; ++a) {
            std::vector<mpq_class> values;
            for (int b = 0; b <= order; ++b)
                values.push_back(minorAt(order, a, b));
            inB.push_back(interpolate(values));
        }
        std::map<std::pair<int, int>, mpq_class> poly;
        for (int j = 0; j <= order; ++j) {
            std::vector<mpq_class> values;
            for (int a = 0; a <= order; ++a)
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

std::string conditionText(const std::map<std::pair<int, int>, mpq_class> &terms,
                          const TwoParameterPolynomial &t) {
    ParameterPolynomial p;
    mpz_class common = 0;
    for (const auto &[e, c] : terms)
        p.terms[{e.first, e.second}] = c;
    // A positive factor does not change the sign: the integer primitive form reads best.
    mpz_class den = 1, num = 0;
    for (const auto &[e, c] : p.terms) {
        mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), c.get_den_mpz_t());
    }
    for (auto &[e, c] : p.terms) {
        c *= den;
        mpz_gcd(num.get_mpz_t(), num.get_mpz_t(), c.get_num_mpz_t());
    }
    if (num > 1)
        for (auto &[e, c] : p.terms)
            c /= num;
    (void)common;
    return parameterPolynomialText(p, {t.first, t.second}) + " > 0";
}

} // namespace

TwoParameterPartition twoParameterPartition(const TwoParameterPolynomial &polynomial) {
    TwoParameterPartition r;
    r.polynomial = polynomial;
    r.parts = affineParts(polynomial);
    const AffineParts &s = r.parts;
    const int n = polynomial.degree();
    const std::string &an = polynomial.first, &bn = polynomial.second;

    // Conditions: with a constant leading coefficient its sign is taken out.
    const bool leadConstant = at(s.pa, n) == 0 && at(s.pb, n) == 0;
    const int sign = leadConstant && at(s.p0, n) < 0 ? -1 : 1;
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
    const ZPoly r0 = exact::evenPart(s.p0), i0 = exact::oddPart(s.p0), r1 = exact::evenPart(s.pa),
                i1 = exact::oddPart(s.pa), r2 = exact::evenPart(s.pb), i2 = exact::oddPart(s.pb);
    ZPoly det = exact::subtract(exact::multiply(r1, i2), exact::multiply(r2, i1));
    ZPoly aNum = exact::subtract(exact::multiply(r2, i0), exact::multiply(r0, i2));
    ZPoly bNum = exact::subtract(exact::multiply(r0, i1), exact::multiply(r1, i0));
    // The line c0 + ca·A + cb·B = 0 at x = ω², its coefficients the part that holds A and B there.
    auto addSingular = [&](double xd, const ZPoly &p0, const ZPoly &pa, const ZPoly &pb) {
        PartitionBoundary line;
        line.kind = PartitionBoundary::Kind::Singular;
        line.c0 = evaluate(p0, xd);
        line.ca = evaluate(pa, xd);
        line.cb = evaluate(pb, xd);
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%.6g + %.6g·%s + %.6g·%s = 0 при ω = %.6g", line.c0,
                      line.ca, an.c_str(), line.cb, bn.c_str(), std::sqrt(xd));
        line.text = buffer;
        r.boundaries.push_back(std::move(line));
    };
    if (!det.empty()) {
        ZPoly g = exact::gcd(det, exact::gcd(aNum.empty() ? det : aNum, bNum.empty() ? det : bNum));
        if (exact::degree(g) > 0 || (exact::degree(g) == 0 && g[0] != 1)) {
            ZPoly q;
            if (exact::divides(g, det, &q))
                det = q;
            if (!aNum.empty() && exact::divides(g, aNum, &q))
                aNum = q;
            if (!bNum.empty() && exact::divides(g, bNum, &q))
                bNum = q;
        }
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
        if (exact::degree(det) >= 1)
            for (const AlgebraicReal &x : realRoots(det)) {
                if (stability::sign(x) <= 0)
                    continue;
                const double xd = nearestDouble(x);
                const bool real = evaluate(r1, xd) != 0 || evaluate(r2, xd) != 0;
                addSingular(xd, real ? r0 : i0, real ? r1 : i1, real ? r2 : i2);
            }
    }
    // Both parameters only in the real (or only in the imaginary) part: the other part fixes
    // the frequencies, and each gives a line.
    const bool onlyImaginary = r1.empty() && r2.empty(), onlyReal = i1.empty() && i2.empty();
    if (det.empty() && (onlyImaginary || onlyReal)) {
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

    // The box: the boundary points within a few times the distance of the nearest one from the
    // origin, so the bend of a curve that runs off along the axes is shown.
    std::vector<std::pair<double, double>> points;
    for (const PartitionBoundary &b : r.boundaries)
        if (b.kind == PartitionBoundary::Kind::Oscillatory)
            for (int i = 1; i < 2000; ++i) {
                const double w = std::tan(i * std::atan(1.0) * 2 / 2000);
                const auto [a, bb] = boundaryPoint(b, w);
                if (std::isfinite(a) && std::isfinite(bb))
                    points.push_back({a, bb});
            }
        else if (b.ca != 0 || b.cb != 0) {
            const double norm = b.ca * b.ca + b.cb * b.cb;
            points.push_back({-b.c0 * b.ca / norm, -b.c0 * b.cb / norm});
        }
    double nearest = 1e300;
    for (const auto &[a, bb] : points)
        nearest = std::min(nearest, std::hypot(a, bb));
    const double reach = points.empty() ? 10.0 : 6 * std::max(nearest, 0.5);
    r.left = r.bottom = -0.1 * reach;
    r.right = r.top = 0.1 * reach;
    for (const auto &[a, bb] : points)
        if (std::hypot(a, bb) <= reach) {
            r.left = std::min(r.left, a);
            r.right = std::max(r.right, a);
            r.bottom = std::min(r.bottom, bb);
            r.top = std::max(r.top, bb);
        }
    const double padX = 0.15 * (r.right - r.left), padY = 0.15 * (r.top - r.bottom);
    r.left -= padX;
    r.right += padX;
    r.bottom -= padY;
    r.top += padY;

    // Regions: the connected parts of a grid of cells with the same exact counts.
    r.columns = r.rows = 48;
    std::vector<PartitionCounts> counts(r.columns * r.rows);
    // The simplest rational in the middle half of a cell, so the samples read well.
    auto centre = [&](int c, int row) {
        const double w = (r.right - r.left) / r.columns, h = (r.top - r.bottom) / r.rows;
        const double x = r.left + (c + 0.5) * w, y = r.bottom + (row + 0.5) * h;
        return std::pair<mpq_class, mpq_class>(
            simplestBetween(mpq_class(x - w / 4), mpq_class(x + w / 4)),
            simplestBetween(mpq_class(y - h / 4), mpq_class(y + h / 4)));
    };
    for (int row = 0; row < r.rows; ++row)
        for (int c = 0; c < r.columns; ++c) {
            const auto [a, b] = centre(c, row);
            const std::vector<mpq_class> descending = polynomial.at(a, b);
            const QPoly ascending(descending.rbegin(), descending.rend());
            ZPoly d = exact::fromRational(ascending);
            exact::trim(d);
            counts[row * r.columns + c] = countsOf(d);
        }
    r.cells.assign(counts.size(), -1);
    for (std::size_t start = 0; start < counts.size(); ++start) {
        if (r.cells[start] >= 0)
            continue;
        const int index = static_cast<int>(r.regions.size());
        std::vector<std::size_t> stack{start}, members;
        r.cells[start] = index;
        while (!stack.empty()) {
            const std::size_t cell = stack.back();
            stack.pop_back();
            members.push_back(cell);
            const int c = static_cast<int>(cell) % r.columns,
                      row = static_cast<int>(cell) / r.columns;
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto &st : steps) {
                const int nc = c + st[0], nr = row + st[1];
                if (nc < 0 || nr < 0 || nc >= r.columns || nr >= r.rows)
                    continue;
                const std::size_t next = nr * r.columns + nc;
                if (r.cells[next] < 0 && counts[next] == counts[start]) {
                    r.cells[next] = index;
                    stack.push_back(next);
                }
            }
        }
        // The member nearest the members' mean.
        double mx = 0, my = 0;
        for (std::size_t m : members) {
            mx += static_cast<double>(m % r.columns);
            my += static_cast<double>(m / r.columns);
        }
        mx /= members.size();
        my /= members.size();
        std::size_t best = members.front();
        double bestDistance = 1e300;
        for (std::size_t m : members) {
            const double dx = m % r.columns - mx, dy = m / r.columns - my;
            if (dx * dx + dy * dy < bestDistance) {
                bestDistance = dx * dx + dy * dy;
                best = m;
            }
        }
        const auto [a, b] =
            centre(static_cast<int>(best % r.columns), static_cast<int>(best / r.columns));
        r.regions.push_back({a, b, counts[start]});
    }
    return r;
}

} // namespace stability
