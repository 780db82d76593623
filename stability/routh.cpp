#include "stability/routh.h"

#include "stability/zpoly.h"

#include <algorithm>

namespace stability::exact {

namespace {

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

} // namespace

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

} // namespace stability::exact
