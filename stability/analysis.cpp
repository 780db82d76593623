#include "stability/analysis.h"

#include "stability/roots.h"
#include "stability/zpoly.h"

#include <algorithm>
#include <cmath>

namespace stability {

using namespace exact;

namespace {

mpz_class determinant(std::vector<std::vector<mpz_class>> m) {
    const int n = static_cast<int>(m.size());
    mpz_class prev = 1;
    int sign = 1;
    for (int k = 0; k < n; ++k) {
        if (m[k][k] == 0) {
            int r = k + 1;
            while (r < n && m[r][k] == 0)
                ++r;
            if (r == n)
                return 0;
            std::swap(m[k], m[r]);
            sign = -sign;
        }
        for (int i = k + 1; i < n; ++i) {
            for (int j = k + 1; j < n; ++j) {
                m[i][j] = m[i][j] * m[k][k] - m[i][k] * m[k][j];
                mpz_divexact(m[i][j].get_mpz_t(), m[i][j].get_mpz_t(), prev.get_mpz_t());
            }
        }
        prev = m[k][k];
    }
    return sign * prev;
}

mpz_class power(const mpz_class &base, int exponent) {
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(exponent));
    return r;
}

// Fraction-free elimination without pivoting leaves each leading minor on the diagonal. Where a
// minor is zero it steps over a block instead: the smallest r for which the next r x r block has
// a nonzero determinant, each entry below then updated by Sylvester's identity,
// det [[B, c], [r, s]] = det(B) s - r adj(B) c, divided by the last nonzero minor to the r-th.
std::vector<mpz_class> leadingMinors(std::vector<std::vector<mpz_class>> m) {
    const int n = static_cast<int>(m.size());
    std::vector<mpz_class> minors(n, 0);
    mpz_class prev = 1;
    int k = 0;
    while (k < n) {
        int r = 0;
        mpz_class blockDet;
        for (int size = 1; k + size <= n; ++size) {
            std::vector<std::vector<mpz_class>> block(size);
            for (int i = 0; i < size; ++i)
                block[i].assign(m[k + i].begin() + k, m[k + i].begin() + k + size);
            blockDet = determinant(std::move(block));
            mpz_class minor = blockDet;
            if (size > 1)
                mpz_divexact(minor.get_mpz_t(), minor.get_mpz_t(),
                             power(prev, size - 1).get_mpz_t());
            minors[k + size - 1] = minor;
            if (minor != 0) {
                r = size;
                break;
            }
        }
        if (r == 0)
            break; // every later minor is zero
        const int next = k + r;
        const mpz_class divisor = power(prev, r);
        if (r == 1) {
            for (int i = next; i < n; ++i)
                for (int j = next; j < n; ++j) {
                    m[i][j] = m[i][j] * m[k][k] - m[i][k] * m[k][j];
                    mpz_divexact(m[i][j].get_mpz_t(), m[i][j].get_mpz_t(), divisor.get_mpz_t());
                }
        } else {
            // Fraction-free elimination of the block's r columns, pivoting among the block's own
            // rows only (that just flips the sign), leaves the bordered determinants below.
            std::vector<int> rows;
            for (int i = k; i < n; ++i)
                rows.push_back(i);
            int sign = 1;
            mpz_class local = 1;
            for (int t = 0; t < r; ++t) {
                int q = t;
                while (m[rows[q]][k + t] == 0)
                    ++q; // det(B) != 0 guarantees a pivot among the block rows
                if (q != t) {
                    std::swap(rows[q], rows[t]);
                    sign = -sign;
                }
                const std::vector<mpz_class> &pivotRow = m[rows[t]];
                for (std::size_t u = t + 1; u < rows.size(); ++u) {
                    std::vector<mpz_class> &row = m[rows[u]];
                    for (int j = k + t + 1; j < n; ++j) {
                        row[j] = row[j] * pivotRow[k + t] - row[k + t] * pivotRow[j];
                        mpz_divexact(row[j].get_mpz_t(), row[j].get_mpz_t(), local.get_mpz_t());
                    }
                }
                local = pivotRow[k + t];
            }
            // The lower rows never moved: rows[u] == k + u for u >= r.
            for (int i = next; i < n; ++i)
                for (int j = next; j < n; ++j) {
                    if (sign < 0)
                        m[i][j] = -m[i][j];
                    mpz_divexact(m[i][j].get_mpz_t(), m[i][j].get_mpz_t(), divisor.get_mpz_t());
                }
        }
        prev = minors[next - 1];
        k = next;
    }
    return minors;
}

void hurwitz(const Polynomial &p, Analysis &a) {
    const int n = p.degree();
    mpz_class common = 1;
    for (const mpq_class &c : p.coefficients)
        mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), c.get_den_mpz_t());
    auto coefficient = [&](int k) { return (k < 0 || k > n) ? mpq_class(0) : p.coefficients[k]; };
    a.hurwitzMatrix.assign(n, std::vector<mpq_class>(n));
    std::vector<std::vector<mpz_class>> scaled(n, std::vector<mpz_class>(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            a.hurwitzMatrix[i][j] = coefficient(2 * j - i + 1);
            const mpq_class s = a.hurwitzMatrix[i][j] * common;
            scaled[i][j] = s.get_num();
        }
    }
    const std::vector<mpz_class> minors = leadingMinors(scaled);
    a.hurwitzMinors.clear();
    mpz_class power = 1;
    for (int k = 0; k < n; ++k) {
        power *= common;
        mpq_class m(minors[k], power);
        m.canonicalize();
        a.hurwitzMinors.push_back(m);
    }
}

// num/den, polynomials in ε with integer coefficients, lowest power first, reduced.
struct RatFunc {
    ZPoly num, den{1};

    static RatFunc constant(const mpq_class &q) {
        RatFunc f;
        if (q != 0)
            f.num = {q.get_num()};
        f.den = {q.get_den()};
        return f;
    }
    static RatFunc epsilon() { return RatFunc{{0, 1}, {1}}; }
    bool isZero() const { return num.empty(); }
};

mpz_class content(const ZPoly &p) {
    mpz_class g = 0;
    for (const mpz_class &c : p)
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
    return g;
}

// Lowest terms. `hint` is a likely common factor: in the cross rule the denominator of the
// entry two rows up cancels (Sylvester's identity), so trying it first and then proving the rest
// coprime modulo a prime mostly spares the full polynomial gcd.
RatFunc reduced(ZPoly num, ZPoly den, const std::vector<const ZPoly *> &hints = {}) {
    trim(num);
    trim(den);
    if (num.empty())
        return RatFunc{{}, {1}};
    if (degree(num) > 0 && degree(den) > 0) {
        const mpz_class cn = content(num), cd = content(den);
        ZPoly pn = primitive(num), pd = primitive(den), qn, qd;
        for (const ZPoly *hint : hints) {
            if (degree(*hint) <= 0)
                continue;
            const ZPoly h = primitive(*hint);
            while (degree(pn) >= degree(h) && degree(pd) >= degree(h) && divides(h, pd, &qd) &&
                   divides(h, pn, &qn)) {
                pn = std::move(qn);
                pd = std::move(qd);
            }
        }
        if (degree(pn) > 0 && degree(pd) > 0 && !coprimeModular(pn, pd)) {
            gcdWithCofactors(pn, pd, qn, qd);
            pn = std::move(qn);
            pd = std::move(qd);
        }
        for (mpz_class &x : pn)
            x *= cn;
        for (mpz_class &x : pd)
            x *= cd;
        num = std::move(pn);
        den = std::move(pd);
    }
    mpz_class c = gcd(content(num), content(den));
    if (den.back() < 0)
        c = -c;
    for (mpz_class &x : num)
        mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), c.get_mpz_t());
    for (mpz_class &x : den)
        mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), c.get_mpz_t());
    return RatFunc{std::move(num), std::move(den)};
}

ZPoly subtract(ZPoly a, const ZPoly &b) {
    if (a.size() < b.size())
        a.resize(b.size(), 0);
    for (std::size_t k = 0; k < b.size(); ++k)
        a[k] -= b[k];
    trim(a);
    return a;
}

// (a*b - c*d) / e, the Routh cross rule.
RatFunc crossRule(const RatFunc &a, const RatFunc &b, const RatFunc &c, const RatFunc &d,
                  const RatFunc &e) {
    const ZPoly n1 = multiply(a.num, b.num), d1 = multiply(a.den, b.den);
    const ZPoly n2 = multiply(c.num, d.num), d2 = multiply(c.den, d.den);
    const ZPoly num = subtract(multiply(n1, d2), multiply(n2, d1));
    return reduced(multiply(num, e.den), multiply(multiply(d1, d2), e.num),
                   {&c.den, &a.num, &a.den, &c.num, &b.den, &d.den});
}

int limitSign(const RatFunc &f) {
    auto lowest = [](const ZPoly &p) {
        for (const mpz_class &c : p)
            if (c != 0)
                return sgn(c);
        return 0;
    };
    return lowest(f.num) * lowest(f.den);
}

int termCount(const ZPoly &p) {
    return static_cast<int>(
        std::count_if(p.begin(), p.end(), [](const mpz_class &c) { return c != 0; }));
}

std::string epsilonPolyText(const ZPoly &p) {
    std::string out;
    for (int k = degree(p); k >= 0; --k) {
        if (p[k] == 0)
            continue;
        const mpz_class m = abs(p[k]);
        if (out.empty())
            out += p[k] < 0 ? "-" : "";
        else
            out += p[k] < 0 ? " - " : " + ";
        if (k == 0 || m != 1)
            out += m.get_str();
        if (k >= 1)
            out += "ε";
        if (k >= 2)
            out.append("^").append(std::to_string(k));
    }
    return out;
}

std::string text(const RatFunc &f) {
    if (f.isZero())
        return "0";
    if (degree(f.num) == 0 && degree(f.den) == 0)
        return ExactText(mpq_class(f.num[0], f.den[0]));
    std::string num = epsilonPolyText(f.num);
    if (f.den.size() == 1 && f.den[0] == 1)
        return num;
    if (termCount(f.num) > 1)
        num = "(" + num + ")";
    std::string den = epsilonPolyText(f.den);
    const bool bare = termCount(f.den) == 1 && (degree(f.den) == 0 || f.den.back() == 1);
    return num + "/" + (bare ? den : "(" + den + ")");
}

std::string powerText(int k) {
    return k == 0   ? std::string()
           : k == 1 ? std::string("p")
                    : std::string("p^").append(std::to_string(k));
}

// The auxiliary polynomial from a row whose entries stand at powers top, top-2, ...
std::string auxiliaryText(const std::vector<RatFunc> &row, int top) {
    std::string out;
    for (std::size_t j = 0; j < row.size(); ++j) {
        const RatFunc &c = row[j];
        if (c.isZero())
            continue;
        const int power = top - 2 * static_cast<int>(j);
        const bool constant = degree(c.num) == 0 && degree(c.den) == 0;
        std::string factor;
        bool negative = false;
        if (constant) {
            mpq_class q(c.num[0], c.den[0]);
            negative = q < 0;
            if (power == 0 || abs(q) != 1) {
                factor = ExactText(abs(q));
                if (power > 0 && q.get_den() != 1)
                    factor += " ";
            }
        } else {
            factor = "(" + text(c) + ")";
        }
        factor += powerText(power);
        if (out.empty())
            out += negative ? "-" : "";
        else
            out += negative ? " - " : " + ";
        out += factor;
    }
    return out;
}

long bitCount(const ZPoly &p) {
    long bits = 0;
    for (const mpz_class &c : p)
        bits += static_cast<long>(mpz_sizeinbase(c.get_mpz_t(), 2));
    return bits;
}

// The ε entries grow in degree and size from row to row; their multiplications and gcds cost
// about their size times their degree.
void chargeEpsilonWork(const RatFunc &f, long &work) {
    const int d = std::max(degree(f.num), degree(f.den));
    if (d <= 0)
        return;
    work += (bitCount(f.num) + bitCount(f.den)) * (d + 1);
    if (work > kMaxEpsilonWork)
        throw TooLargeError("Таблица Рауса с ε слишком громоздка для точного расчёта: выражения "
                            "от ε превысили " +
                            std::to_string(kMaxEpsilonWork) +
                            " двоичных разрядов (с учётом степени ε). Уменьшите разброс "
                            "коэффициентов");
}

void routh(const Polynomial &p, RouthTable &t) {
    const int n = p.degree();
    std::vector<std::vector<RatFunc>> rows(n + 1);
    for (int k = 0; k <= n; ++k)
        rows[k].resize((n - k) / 2 + 1);
    for (int i = 0; i <= n; ++i)
        rows[i % 2][i / 2] = RatFunc::constant(p.coefficients[i]);
    auto at = [&](int k, std::size_t j) { return j < rows[k].size() ? rows[k][j] : RatFunc{}; };
    int firstZeroRow = -1;
    long epsilonWork = 0;
    for (int k = 1; k <= n; ++k) {
        if (k >= 2) {
            for (std::size_t j = 0; j < rows[k].size(); ++j) {
                rows[k][j] = crossRule(rows[k - 1][0], at(k - 2, j + 1), rows[k - 2][0],
                                       at(k - 1, j + 1), rows[k - 1][0]);
                chargeEpsilonWork(rows[k][j], epsilonWork);
            }
        }
        const bool allZero = std::all_of(rows[k].begin(), rows[k].end(),
                                         [](const RatFunc &f) { return f.isZero(); });
        if (allZero) {
            const int top = n - k + 1;
            RouthSpecial s{k, RouthSpecial::Kind::ZeroRow, auxiliaryText(rows[k - 1], top)};
            for (std::size_t j = 0; j < rows[k].size(); ++j) {
                RatFunc f = rows[k - 1][j];
                for (mpz_class &c : f.num)
                    c *= top - 2 * static_cast<int>(j);
                rows[k][j] = reduced(f.num, f.den);
            }
            t.special.push_back(std::move(s));
            if (firstZeroRow < 0)
                firstZeroRow = k;
        }
        if (rows[k][0].isZero()) {
            rows[k][0] = RatFunc::epsilon();
            t.special.push_back({k, RouthSpecial::Kind::Epsilon, {}});
        }
    }

    t.powers.clear();
    t.rows.assign(n + 1, {});
    t.firstColumnSigns.clear();
    for (int k = 0; k <= n; ++k) {
        t.powers.push_back(std::string("p^").append(std::to_string(n - k)));
        for (const RatFunc &f : rows[k])
            t.rows[k].push_back(text(f));
        t.firstColumnSigns.push_back(limitSign(rows[k][0]));
    }
    auto changes = [&](int from) {
        int count = 0;
        for (int k = from + 1; k <= n; ++k)
            if (t.firstColumnSigns[k] != t.firstColumnSigns[k - 1])
                ++count;
        return count;
    };
    t.signChanges = changes(0);
    t.right = t.signChanges;
    t.imaginary = firstZeroRow < 0 ? 0 : (n - firstZeroRow + 1) - 2 * changes(firstZeroRow - 1);
    t.left = n - t.right - t.imaginary;
}

struct Counts {
    int right = 0, imaginary = 0, zero = 0;
};

ZPoly ascending(const Polynomial &p) {
    QPoly q(p.coefficients.rbegin(), p.coefficients.rend());
    return fromRational(q);
}

Counts exactCounts(const ZPoly &d) {
    Counts c;
    while (d[c.zero] == 0)
        ++c.zero;
    const ZPoly d1(d.begin() + c.zero, d.end());
    // The roots symmetric about the origin, the imaginary ones among them, form an even factor.
    const ZPoly e = gcd(d1, reflect(d1));
    const ZPoly r = divideExact(d1, e);
    const int m = degree(r);
    if (m > 0) {
        // Ind (b0 w^(m-1) - b1 w^(m-3) + ...) / (a0 w^m - a1 w^(m-2) + ...) = m - 2 * right.
        ZPoly den(m + 1, 0), num(m, 0);
        for (int i = 0; i <= m; ++i) {
            const mpz_class &coef = r[m - i];
            const int t = i / 2;
            const mpz_class signedCoef = (t % 2 == 0) ? coef : mpz_class(-coef);
            if (i % 2 == 0)
                den[m - i] = signedCoef;
            else
                num[m - i] = signedCoef;
        }
        trim(num);
        trim(den);
        c.right += (m - cauchyIndex(num, den)) / 2;
    }
    ZPoly f;
    for (std::size_t k = 0; k < e.size(); k += 2)
        f.push_back(e[k]);
    trim(f);
    int negative = 0;
    const std::vector<ZPoly> factors = squareFreeFactors(f);
    for (std::size_t i = 0; i < factors.size(); ++i)
        negative += static_cast<int>(i + 1) * Sturm(factors[i]).countNegative();
    c.imaginary = c.zero + 2 * negative;
    c.right += degree(f) - negative;
    return c;
}

int quadrantOf(int su, int sv) {
    if (su > 0)
        return sv > 0 ? 1 : 4;
    return sv > 0 ? 2 : 3;
}

int lowestIndex(const ZPoly &p) {
    int k = 0;
    while (p[k] == 0)
        ++k;
    return k;
}

ZPoly shiftDown(const ZPoly &p, int k) {
    return ZPoly(p.begin() + k, p.end());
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

std::vector<Root> allRoots(const ZPoly &d, int zeroRoots) {
    std::vector<Root> roots;
    if (zeroRoots > 0)
        roots.push_back({0, 0, zeroRoots, 0});
    const std::vector<ZPoly> factors = squareFreeFactors(shiftDown(d, zeroRoots));
    for (std::size_t i = 0; i < factors.size(); ++i)
        for (const NumericRoot &r : squareFreeRoots(factors[i]))
            roots.push_back({r.re, r.im, static_cast<int>(i + 1), r.bound});
    std::sort(roots.begin(), roots.end(), [](const Root &x, const Root &y) {
        return x.re != y.re ? x.re < y.re : x.im < y.im;
    });
    return roots;
}

// 1 корень, 2 корня, 5 корней.
std::string roots(int count) {
    const int tens = count % 100, units = count % 10;
    const char *word = (units == 1 && tens != 11)                               ? "корень"
                       : (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) ? "корня"
                                                                                : "корней";
    return std::to_string(count) + " " + word;
}

std::string zeroNote(int imaginary, int zero) {
    if (zero == 0)
        return "";
    if (zero == imaginary)
        return zero == 1 ? " (нулевой)" : " (все нулевые)";
    const bool singular = zero % 10 == 1 && zero % 100 != 11;
    return " (из них " + std::to_string(zero) + (singular ? " нулевой)" : " нулевых)");
}

std::string reasonText(const Analysis &a) {
    if (a.right == 0 && a.imaginary == 0)
        return "Все корни в левой полуплоскости: система устойчива.";
    if (a.right == 0)
        return "На мнимой оси " + roots(a.imaginary) + zeroNote(a.imaginary, a.zeroRoots) +
               ", в правой полуплоскости нет: система на границе устойчивости.";
    if (a.imaginary == 0)
        return roots(a.right) + " в правой полуплоскости: система неустойчива.";
    return roots(a.right) + " в правой полуплоскости и " + std::to_string(a.imaginary) +
           " на мнимой оси" + zeroNote(a.imaginary, a.zeroRoots) + ": система неустойчива.";
}

} // namespace

Analysis Analyze(const Polynomial &input) {
    const Polynomial p = Polynomial::fromCoefficients(input.coefficients);
    const ZPoly d = ascending(p);
    if (const long bits = bitCount(d); bits > kMaxExactBits)
        throw TooLargeError("Коэффициенты слишком велики для точного расчёта: приведённые к "
                            "взаимно простым целым, они занимают " +
                            std::to_string(bits) + " двоичных разрядов, допустимо не более " +
                            std::to_string(kMaxExactBits) +
                            ". Уменьшите разброс порядков коэффициентов или длину дробей");
    Analysis a;
    a.degree = p.degree();
    // The table first: where its ε entries outgrow the bound, the error comes without the wait.
    routh(p, a.routh);
    hurwitz(p, a);
    const Counts c = exactCounts(d);
    a.right = c.right;
    a.imaginary = c.imaginary;
    a.zeroRoots = c.zero;
    a.left = a.degree - a.right - a.imaginary;
    a.stable = a.right == 0 && a.imaginary == 0;
    a.verdict = a.stable ? Verdict::Stable : a.right == 0 ? Verdict::Boundary : Verdict::Unstable;
    a.reason = reasonText(a);
    a.routh.decisive = a.routh.right == a.right && a.routh.imaginary == a.imaginary;
    if (!a.routh.decisive)
        a.routh.note = "Таблица Рауса здесь не решает задачу: число корней найдено точным методом.";
    mikhailov(d, a);
    a.roots = allRoots(d, c.zero);
    return a;
}

std::complex<double> MikhailovPoint(const Polynomial &p, double omega) {
    std::complex<long double> acc = 0;
    const std::complex<long double> z(0, omega);
    for (const mpq_class &c : p.coefficients)
        acc = acc * z + static_cast<long double>(c.get_d());
    return {static_cast<double>(acc.real()), static_cast<double>(acc.imag())};
}

} // namespace stability
