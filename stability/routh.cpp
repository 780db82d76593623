#include "stability/routh.h"

#include "stability/zpoly.h"

#include <algorithm>
#include <cstdint>

namespace stability::exact {

namespace {

// An entry in lowest terms, num/den, polynomials in ε with integer coefficients, lowest power
// first; den's highest coefficient positive. Only the texts need it.
struct RatFunc {
    ZPoly num, den{1};
    bool isZero() const { return num.empty(); }
    bool isConstant() const { return degree(num) <= 0 && degree(den) == 0; }
};

mpz_class content(const ZPoly &p) {
    mpz_class g = 0;
    for (const mpz_class &c : p)
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
    return g;
}

// The integer gcd of the coefficients of both, from den's (mostly small) side, ending at 1.
mpz_class commonContent(const ZPoly &num, const mpz_class &denContent) {
    mpz_class g = denContent;
    for (const mpz_class &c : num) {
        if (g == 1)
            break;
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
    }
    return g;
}

// denContent: that of den where the caller has it (a row shares its den), else 0.
RatFunc lowestTerms(ZPoly num, ZPoly den, mpz_class denContent = 0) {
    if (num.empty())
        return {};
    if (degree(num) > 0 && degree(den) > 0 && !coprimeModular(num, den)) {
        denContent = 0;
        const mpz_class cn = content(num), cd = content(den);
        ZPoly pn = primitive(num), pd = primitive(den), qn, qd;
        gcdWithCofactors(pn, pd, qn, qd);
        for (mpz_class &x : qn)
            x *= cn;
        for (mpz_class &x : qd)
            x *= cd;
        num = std::move(qn);
        den = std::move(qd);
    }
    if (denContent == 0)
        denContent = content(den);
    mpz_class c = commonContent(num, denContent);
    if (den.back() < 0)
        c = -c;
    if (c != 1) {
        for (mpz_class &x : num)
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), c.get_mpz_t());
        for (mpz_class &x : den)
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), c.get_mpz_t());
    }
    return {std::move(num), std::move(den)};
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
    if (f.isConstant())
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
        std::string factor;
        bool negative = false;
        if (c.isConstant()) {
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

int lowestSign(const ZPoly &p) {
    for (const mpz_class &c : p)
        if (c != 0)
            return sgn(c);
    return 0;
}

// A row of the table as polynomials in ε: entry j is entries[j] / scale.
struct Row {
    std::vector<ZPoly> entries;
    ZPoly scale{1};
};

ZPoly crossTerm(const ZPoly &a, const ZPoly &b, const ZPoly &c, const ZPoly &d) {
    ZPoly r = multiply(a, b);
    const ZPoly s = multiply(c, d);
    if (r.size() < s.size())
        r.resize(s.size(), 0);
    for (std::size_t k = 0; k < s.size(); ++k)
        r[k] -= s[k];
    trim(r);
    return r;
}

// p at a fixed point modulo a prime: a check of a quotient that costs nothing next to it.
std::uint64_t residue(const ZPoly &p) {
    constexpr std::uint64_t prime = 2147483647, point = 1234567;
    std::uint64_t r = 0;
    for (std::size_t k = p.size(); k-- > 0;)
        r = (r * point + mpz_fdiv_ui(p[k].get_mpz_t(), prime)) % prime;
    return r;
}

// p / h where the identity makes it exact: the quotient from the top terms alone, its exactness
// confirmed modulo a prime (a failure leaves the row undivided, never wrong).
bool exactQuotient(const ZPoly &p, const ZPoly &h, std::uint64_t rh, ZPoly &q) {
    constexpr std::uint64_t prime = 2147483647;
    if (p.empty()) {
        q.clear();
        return true;
    }
    const int dh = degree(h), dq = degree(p) - dh;
    if (dq < 0)
        return false;
    ZPoly r(p.begin() + dh, p.end()); // r[i] stands for p[i + dh]
    q.assign(dq + 1, 0);
    for (int k = dq; k >= 0; --k) {
        if (!mpz_divisible_p(r[k].get_mpz_t(), h.back().get_mpz_t()))
            return false;
        mpz_divexact(q[k].get_mpz_t(), r[k].get_mpz_t(), h.back().get_mpz_t());
        for (int j = std::max(0, dh - k); j < dh; ++j)
            mpz_submul(r[k - dh + j].get_mpz_t(), q[k].get_mpz_t(), h[j].get_mpz_t());
    }
    trim(q);
    return residue(q) * rh % prime == residue(p);
}

// Exact division of every entry and the scale by h, or false (and nothing changed) where one
// does not divide.
bool divideRow(Row &row, const ZPoly &h) {
    if (degree(h) == 0 && abs(h[0]) == 1) {
        // Values are the same either way; the sign keeps the rows the minors.
        if (h[0] < 0) {
            for (mpz_class &x : row.scale)
                x = -x;
            for (ZPoly &e : row.entries)
                for (mpz_class &x : e)
                    x = -x;
        }
        return true;
    }
    const std::uint64_t rh = residue(h);
    std::vector<ZPoly> quotients(row.entries.size());
    ZPoly scale;
    if (!exactQuotient(row.scale, h, rh, scale))
        return false;
    for (std::size_t j = 0; j < row.entries.size(); ++j)
        if (!exactQuotient(row.entries[j], h, rh, quotients[j]))
            return false;
    row.entries = std::move(quotients);
    row.scale = std::move(scale);
    return true;
}

// The common integer factor and power of ε of a row, which no later exact division expects.
void removeContent(Row &row) {
    mpz_class g = content(row.scale);
    int low = lowestIndex(row.scale);
    for (const ZPoly &e : row.entries) {
        if (e.empty())
            continue;
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), content(e).get_mpz_t());
        low = std::min(low, lowestIndex(e));
    }
    for (ZPoly *p : {&row.scale}) {
        *p = shiftDown(*p, low);
        for (mpz_class &x : *p)
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
    }
    for (ZPoly &e : row.entries) {
        if (e.empty())
            continue;
        e = shiftDown(e, low);
        for (mpz_class &x : e)
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
    }
}

// The ε entries grow in degree and size from row to row; their multiplications cost about their
// size times their degree.
void chargeEpsilonWork(const Row &row, long &work) {
    long bits = bitCount(row.scale);
    int d = degree(row.scale);
    for (const ZPoly &e : row.entries) {
        bits += bitCount(e);
        d = std::max(d, degree(e));
    }
    if (d <= 0)
        return;
    work += bits * (d + 1);
    if (work > kMaxEpsilonWork)
        throw TooLargeError("Таблица Рауса с ε слишком громоздка для точного расчёта: выражения "
                            "от ε превысили " +
                            std::to_string(kMaxEpsilonWork) +
                            " двоичных разрядов (с учётом степени ε). Уменьшите разброс "
                            "коэффициентов");
}

// The table with its special rows, as polynomials in ε. Fraction-free: from the last restart (a
// row replaced by ε or by the auxiliary derivative, or row 1) on, the row three up divides each
// new row's cross terms exactly (Sylvester's identity), so the rows grow only as minors do.
RouthTable specialTable(const Polynomial &p, IntegerTable &start) {
    const int n = p.degree();
    RouthTable t;
    std::vector<Row> rows(n + 1);
    for (int k = 0; k <= 1; ++k)
        for (const mpz_class &c : start.rows[k])
            rows[k].entries.push_back(c == 0 ? ZPoly{} : ZPoly{c});
    auto entry = [&](int k, std::size_t j) -> const ZPoly & {
        static const ZPoly zero;
        return j < rows[k].entries.size() ? rows[k].entries[j] : zero;
    };
    int firstZeroRow = -1, restart = 1;
    long epsilonWork = 0;
    bool fractionFree = true;
    for (int k = 1; k <= n; ++k) {
        Row &row = rows[k];
        if (k >= 2) {
            const Row &a = rows[k - 1], &b = rows[k - 2];
            const std::size_t size = static_cast<std::size_t>((n - k) / 2 + 1);
            row.entries.resize(size);
            for (std::size_t j = 0; j < size; ++j)
                row.entries[j] =
                    crossTerm(a.entries[0], entry(k - 2, j + 1), b.entries[0], entry(k - 1, j + 1));
            row.scale = multiply(b.scale, a.entries[0]);
            // Where the identity should have divided and did not, the common factors go; from
            // the cases tried it never happens.
            if (k - 3 >= restart && !divideRow(row, rows[k - 3].entries[0])) {
                removeContent(row);
                fractionFree = false;
            }
            chargeEpsilonWork(row, epsilonWork);
        }
        const bool allZero = std::all_of(row.entries.begin(), row.entries.end(),
                                         [](const ZPoly &e) { return e.empty(); });
        if (allZero) {
            const int top = n - k + 1;
            const Row &above = rows[k - 1];
            std::vector<RatFunc> aux;
            for (const ZPoly &e : above.entries)
                aux.push_back(lowestTerms(e, multiply(above.scale, {start.scale})));
            t.special.push_back({k, RouthSpecial::Kind::ZeroRow, auxiliaryText(aux, top)});
            for (std::size_t j = 0; j < row.entries.size(); ++j) {
                row.entries[j] = above.entries[j];
                for (mpz_class &c : row.entries[j])
                    c *= top - 2 * static_cast<int>(j);
            }
            row.scale = above.scale;
            restart = k;
            if (firstZeroRow < 0)
                firstZeroRow = k;
        }
        if (row.entries[0].empty()) {
            row.entries[0] = multiply(row.scale, {0, start.scale});
            t.special.push_back({k, RouthSpecial::Kind::Epsilon, {}});
            restart = k;
        }
    }

    if (fractionFree && t.special.size() == 1 && t.special[0].row == 1 &&
        t.special[0].kind == RouthSpecial::Kind::Epsilon)
        for (int k = 1; k <= n; ++k)
            start.minors.push_back(rows[k].entries[0][0]);
    for (int k = 0; k <= n; ++k) {
        t.powers.push_back(std::string("p^").append(std::to_string(n - k)));
        std::vector<std::string> texts;
        const ZPoly scale = multiply(rows[k].scale, {start.scale});
        const mpz_class scaleContent = content(scale);
        for (const ZPoly &e : rows[k].entries)
            texts.push_back(text(lowestTerms(e, scale, scaleContent)));
        t.rows.push_back(std::move(texts));
        t.firstColumnSigns.push_back(lowestSign(rows[k].entries[0]) * lowestSign(rows[k].scale));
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
    return t;
}

} // namespace

IntegerTable integerTable(const Polynomial &p) {
    const int n = p.degree();
    IntegerTable t;
    t.scale = 1;
    for (const mpq_class &c : p.coefficients)
        mpz_lcm(t.scale.get_mpz_t(), t.scale.get_mpz_t(), c.get_den_mpz_t());
    t.rows.resize(n + 1);
    for (int k = 0; k <= n; ++k)
        t.rows[k].resize((n - k) / 2 + 1);
    for (int i = 0; i <= n; ++i) {
        mpz_class &c = t.rows[i % 2][i / 2];
        mpz_divexact(c.get_mpz_t(), t.scale.get_mpz_t(), p.coefficients[i].get_den_mpz_t());
        c *= p.coefficients[i].get_num();
    }
    t.regular = t.rows[1][0] != 0;
    for (int k = 2; k <= n && t.regular; ++k) {
        const std::vector<mpz_class> &a = t.rows[k - 1], &b = t.rows[k - 2];
        for (std::size_t j = 0; j < t.rows[k].size(); ++j) {
            mpz_class &x = t.rows[k][j];
            if (j + 1 < b.size())
                x = a[0] * b[j + 1];
            if (j + 1 < a.size())
                mpz_submul(x.get_mpz_t(), b[0].get_mpz_t(), a[j + 1].get_mpz_t());
            if (k >= 4)
                mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), t.rows[k - 3][0].get_mpz_t());
        }
        t.regular = t.rows[k][0] != 0;
    }
    if (t.regular)
        for (int k = 1; k <= n; ++k)
            t.minors.push_back(t.rows[k][0]);
    return t;
}

RouthTable routh(const Polynomial &p) {
    IntegerTable table = integerTable(p);
    return routh(p, table);
}

RouthTable routh(const Polynomial &p, IntegerTable &table) {
    if (!table.regular)
        return specialTable(p, table);
    // Row k of the textbook's table is row k of the integer one over scale * (first entry of
    // row k - 1), rows 0 and 1 over scale alone. The entries of a row share that denominator d,
    // so one gcd of d with the product of the entries modulo d tells which primes may cancel;
    // mostly none, and then no entry needs a gcd of its own.
    const int n = p.degree();
    RouthTable t;
    mpz_class d, product, g, x, den;
    for (int k = 0; k <= n; ++k) {
        t.powers.push_back(std::string("p^").append(std::to_string(n - k)));
        d = table.scale;
        if (k >= 2)
            d *= table.rows[k - 1][0];
        const int flip = sgn(d);
        d = abs(d);
        // Entries that d divides (the last one of every other row is an times d) are integers.
        product = 1;
        std::vector<bool> integral;
        for (const mpz_class &a : table.rows[k]) {
            mpz_mod(x.get_mpz_t(), a.get_mpz_t(), d.get_mpz_t());
            integral.push_back(x == 0);
            if (x != 0) {
                mpz_mul(product.get_mpz_t(), product.get_mpz_t(), x.get_mpz_t());
                mpz_mod(product.get_mpz_t(), product.get_mpz_t(), d.get_mpz_t());
            }
        }
        mpz_gcd(g.get_mpz_t(), product.get_mpz_t(), d.get_mpz_t());
        const std::string dText = d == 1 ? std::string() : "/" + d.get_str();
        std::vector<std::string> texts;
        texts.reserve(table.rows[k].size());
        for (std::size_t j = 0; j < table.rows[k].size(); ++j) {
            const mpz_class &a = table.rows[k][j];
            x = flip < 0 ? mpz_class(-a) : a;
            if (integral[j]) {
                mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), d.get_mpz_t());
                texts.push_back(x.get_str());
                continue;
            }
            if (g == 1) {
                texts.push_back(x.get_str() + dText);
                continue;
            }
            mpz_class common;
            mpz_gcd(common.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), common.get_mpz_t());
            mpz_divexact(den.get_mpz_t(), d.get_mpz_t(), common.get_mpz_t());
            texts.push_back(den == 1 ? x.get_str() : x.get_str() + "/" + den.get_str());
        }
        t.rows.push_back(std::move(texts));
        t.firstColumnSigns.push_back(sgn(table.rows[k][0]) * flip);
    }
    for (int k = 1; k <= n; ++k)
        if (t.firstColumnSigns[k] != t.firstColumnSigns[k - 1])
            ++t.signChanges;
    t.right = t.signChanges;
    t.left = n - t.right;
    return t;
}

} // namespace stability::exact
