#include "stability/jury.h"

#include "platform/core/plural.h"

#include <algorithm>

namespace stability {

namespace {

// The fact the condition reads, with the true relation: "D(1) = 9/100 > 0", "D(1) = 0".
std::string signFact(const std::string &name, const mpq_class &value) {
    const int s = sgn(value);
    return name + " = " + ExactText(value) + (s > 0 ? " > 0" : s < 0 ? " < 0" : "");
}

// "|b2| = 15 > |b0| = 3", "|b2| = |b0| = 3", "|a3| = 2 > a0 = 1".
std::string comparison(const std::string &left, const mpq_class &x, const std::string &right,
                       const mpq_class &y) {
    if (x == y)
        return left + " = " + right + " = " + ExactText(y);
    return left + " = " + ExactText(x) + (x < y ? " < " : " > ") + right + " = " + ExactText(y);
}

// D at x, the coefficients a0 first.
mpq_class valueAt(const std::vector<mpq_class> &a, const mpq_class &x) {
    mpq_class acc = 0;
    for (const mpq_class &c : a)
        acc = acc * x + c;
    return acc;
}

// The name of the entry k of reduced row r (1 for b): "b2", or "x2" past the alphabet.
std::string entryName(int r, int k) {
    std::string name(1, r <= 25 ? char('a' + r) : 'x');
    name += std::to_string(k);
    return name;
}

std::vector<mpq_class> reversed(const std::vector<mpq_class> &row) {
    return {row.rbegin(), row.rend()};
}

} // namespace

JuryTable juryTable(const std::vector<mpq_class> &a) {
    const int n = static_cast<int>(a.size()) - 1;
    JuryTable t;

    const mpq_class atOne = valueAt(a, 1);
    const mpq_class atMinusOne = (n % 2 == 0 ? 1 : -1) * valueAt(a, -1);
    t.conditions.push_back({signFact("D(1)", atOne), atOne > 0});
    t.conditions.push_back(
        {signFact("(-1)^" + std::to_string(n) + "·D(-1)", atMinusOne), atMinusOne > 0});
    const mpq_class last = abs(a[n]);
    t.conditions.push_back(
        {comparison("|a" + std::to_string(n) + "|", last, "a0", a[0]), last < a[0]});

    // The rows are built for c·D with coprime integer coefficients, c > 0, where every division is
    // exact in the integers; the reduced row j of c·D is c^(2j) times that of D.
    mpz_class common = 1;
    for (const mpq_class &x : a)
        mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), x.get_den_mpz_t());
    std::vector<mpz_class> row; // an … a0, as printed: row[0] is the entry of the highest index
    mpz_class content = 0;
    for (auto x = a.rbegin(); x != a.rend(); ++x) {
        row.push_back(x->get_num() * (common / x->get_den()));
        mpz_gcd(content.get_mpz_t(), content.get_mpz_t(), row.back().get_mpz_t());
    }
    for (mpz_class &x : row)
        mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), content.get_mpz_t());
    const mpq_class scale(common, content); // c
    mpq_class rowScale = scale;             // c^(2j) for the row in hand (c for the first)
    const bool integral = scale == 1;
    auto place = [&](const std::vector<mpz_class> &r) {
        std::vector<mpq_class> shown(r.size());
        for (std::size_t i = 0; i < r.size(); ++i) {
            shown[i] = r[i];
            if (!integral) {
                shown[i] /= rowScale;
            }
        }
        t.rows.push_back(shown);
        if (r.size() >= 4)
            t.rows.push_back(reversed(shown));
        return shown;
    };
    place(row);

    std::vector<mpz_class> twoAbove, above; // the reduced rows above, for the division
    for (int level = 1; row.size() > 3; ++level) {
        const std::size_t m = row.size() - 1;
        std::vector<mpz_class> next(m);
        // next[j] is entry k = m-1-j: | r0  r(k+1) ; rm  r(m-1-k) | with r = row.
        for (std::size_t j = 0; j < m; ++j)
            next[j] = row[0] * row[j] - row[m] * row[m - j];
        if (level >= 3) {
            const mpz_class divisor = abs(twoAbove[0]);
            for (mpz_class &x : next)
                mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), divisor.get_mpz_t());
        }
        rowScale = level == 1 ? mpq_class(scale * scale) : mpq_class(rowScale * scale * scale);
        twoAbove = std::move(above);
        above = next;
        row = std::move(next);
        const std::size_t number = t.rows.size() + 1;
        const std::vector<mpq_class> shown = place(row);

        const int top = static_cast<int>(m) - 1;
        const mpq_class first = abs(shown.front()), lastEntry = abs(shown.back());
        std::string text =
            level <= 25 ? comparison("|" + entryName(level, top) + "|", first,
                                     "|" + entryName(level, 0) + "|", lastEntry)
                        : "строка " + std::to_string(number) + ": " +
                              comparison("|первый элемент|", first, "|последний|", lastEntry);
        t.conditions.push_back({std::move(text), first > lastEntry});
        if (row.front() == 0 && row.size() > 3) {
            t.singularRow = static_cast<int>(t.rows.size()) - 2;
            t.note = "Строка " + std::to_string(t.singularRow + 1) +
                     ": первый элемент равен нулю (особый случай), таблица дальше не строится. "
                     "Её условие не выполнено, так что не все корни внутри единичной "
                     "окружности; сколько их на окружности и вне её, дают точные подсчёты.";
            break;
        }
    }

    const auto failed = std::count_if(t.conditions.begin(), t.conditions.end(),
                                      [](const JuryCondition &c) { return !c.holds; });
    t.allHold = failed == 0;
    if (t.allHold) {
        t.conclusion = "Все условия Джури выполнены: все корни внутри единичной окружности.";
    } else {
        const auto first = std::find_if(t.conditions.begin(), t.conditions.end(),
                                        [](const JuryCondition &c) { return !c.holds; });
        t.conclusion =
            "Не выполнено условие " + first->text +
            (failed > 1
                 ? " (и ещё " + platform::Counted(failed - 1, "условие", "условия", "условий") + ")"
                 : "") +
            ": не все корни внутри единичной окружности.";
    }
    return t;
}

} // namespace stability
