/*
 * Turns the characteristic polynomial of a parsed formula into dense coefficient tables over one
 * or two named parameters, and evaluates those tables exactly at rational values. Both conversions
 * go the same way: settle the names, find their positions in the formula's parameter list, refuse
 * any other parameter still in use, then place each term by its exponents. The powers of p run
 * from the highest down, while powers of a parameter ascend. The plane point parser stands apart
 * and works on text only.
 */
#include "stability/parametric.h"

#include "platform/core/plural.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace stability {

namespace {

// The position found here also indexes the exponent list of every term.
int indexOf(const Formula &f, const std::string &name) {
    const auto it = std::find(f.parameters.begin(), f.parameters.end(), name);
    if (it == f.parameters.end())
        throw ParseError("В формуле нет параметра " + name + ": " + f.characteristicText, name);
    return static_cast<int>(it - f.parameters.begin());
}

// Throws when a parameter other than the kept ones occurs in the characteristic polynomial.
void checkOnly(const Formula &f, const std::vector<int> &kept) {
    // Looks at the exponents, not at the parameter list, so a listed parameter whose exponent is 0
    // in every term is accepted.
    for (const ParameterPolynomial &c : f.characteristic.coefficients)
        for (const auto &[exponents, value] : c.terms)
            for (std::size_t i = 0; i < exponents.size(); ++i)
                if (exponents[i] != 0 &&
                    std::find(kept.begin(), kept.end(), static_cast<int>(i)) == kept.end())
                    throw ParseError("В формуле остался параметр " + f.parameters[i] + ": " +
                                         f.characteristicText,
                                     f.parameters[i]);
}

// Goes by the parameter list, so even a parameter that no term uses any more makes the choice
// ambiguous.
std::string onlyParameter(const Formula &f) {
    if (f.parameters.empty())
        throw ParseError("В формуле нет параметра: " + f.characteristicText, "");
    if (f.parameters.size() > 1)
        throw ParseError("В формуле несколько параметров (" + f.parameters[0] + ", " +
                             f.parameters[1] + "); укажите, какой из них меняется",
                         "");
    return f.parameters[0];
}

// The highest power comes first, so [0, 0, 3, 1] becomes [3, 1]; a polynomial of zeros only
// becomes empty.
void trimLeading(std::vector<mpq_class> &p) {
    const auto first = std::find_if(p.begin(), p.end(), [](const mpq_class &c) { return c != 0; });
    p.erase(p.begin(), first);
}

// Horner's scheme from the highest power, which is stored last: [6, 1] at 2 gives 1, then 1·2 + 6
// = 8. An empty polynomial gives 0.
mpq_class evaluate(const exact::QPoly &q, const mpq_class &x) {
    mpq_class r = 0;
    for (auto it = q.rbegin(); it != q.rend(); ++it)
        r = r * x + *it;
    return r;
}

} // namespace

std::vector<mpq_class> ParametricPolynomial::at(const mpq_class &value) const {
    std::vector<mpq_class> out;
    out.reserve(coefficients.size());
    for (const exact::QPoly &c : coefficients)
        out.push_back(evaluate(c, value));
    // For Kp^2 + p + 1 at K = 0 the values are [0, 1, 1], and the result is [1, 1], of degree 1.
    trimLeading(out);
    return out;
}

ParametricPolynomial toParametric(const Formula &formula, const std::string &name) {
    const std::string parameter = name.empty() ? onlyParameter(formula) : name;
    const int index = indexOf(formula, parameter);
    // Must come before the loop, which reads a single exponent: a term K·T would otherwise be
    // added to the coefficient of K.
    checkOnly(formula, {index});
    ParametricPolynomial out;
    out.parameter = parameter;
    for (const ParameterPolynomial &c : formula.characteristic.coefficients) {
        exact::QPoly q;
        for (const auto &[exponents, value] : c.terms) {
            const std::size_t power = static_cast<std::size_t>(exponents[index]);
            if (q.size() <= power)
                q.resize(power + 1, mpq_class(0));
            q[power] += value;
        }
        // A coefficient without terms is stored as an empty polynomial, not skipped, because its
        // place tells the power of p.
        out.coefficients.push_back(std::move(q));
    }
    return out;
}

std::string parametricText(const ParametricPolynomial &p, char variable) {
    FormulaPolynomial f;
    for (const exact::QPoly &c : p.coefficients) {
        ParameterPolynomial q;
        // Each key is an exponent list of length one, matching the single name passed to the
        // formatter below.
        for (std::size_t k = 0; k < c.size(); ++k)
            if (c[k] != 0)
                q.terms[{static_cast<int>(k)}] = c[k];
        f.coefficients.push_back(std::move(q));
    }
    return formulaPolynomialText(f, variable, {p.parameter});
}

std::vector<mpq_class> TwoParameterPolynomial::at(const mpq_class &a, const mpq_class &b) const {
    std::vector<mpq_class> out;
    out.reserve(coefficients.size());
    for (const auto &c : coefficients) {
        mpq_class value = 0;
        // Horner in a over the rows, each row first evaluated in b. For 6 + 2ab, rows {6, 0} and
        // {0, 2}, at a = 2, b = 3: the last row gives 6, then 6·2 + 6 = 18.
        for (auto row = c.rbegin(); row != c.rend(); ++row)
            value = value * a + evaluate(*row, b);
        out.push_back(value);
    }
    trimLeading(out);
    return out;
}

TwoParameterPolynomial toTwoParameter(const Formula &formula, const std::string &first,
                                      const std::string &second) {
    std::string a = first, b = second;
    // One empty name is enough for both to come from the formula, which must then list exactly
    // two.
    if (a.empty() || b.empty()) {
        if (formula.parameters.size() != 2)
            throw ParseError(
                "Нужна формула с двумя параметрами, а в ней " +
                    platform::Counted(static_cast<long long>(formula.parameters.size()), "параметр",
                                      "параметра", "параметров") +
                    ": " + formula.characteristicText,
                "");
        a = formula.parameters[0];
        b = formula.parameters[1];
    }
    // With equal names one exponent would serve as row and column at once, and K^2 would be
    // evaluated as K^4.
    if (a == b)
        throw ParseError("Параметры должны быть разными: " + a, a);
    const int ia = indexOf(formula, a), ib = indexOf(formula, b);
    checkOnly(formula, {ia, ib});
    TwoParameterPolynomial out;
    out.first = a;
    out.second = b;
    for (const ParameterPolynomial &c : formula.characteristic.coefficients) {
        std::vector<std::vector<mpq_class>> grid;
        // The width is found before any row is made, so that all rows get the same length. Terms b
        // and a^2 give three rows of two columns, the middle one zero.
        std::size_t columns = 0;
        for (const auto &[exponents, value] : c.terms)
            columns = std::max(columns, static_cast<std::size_t>(exponents[ib]) + 1);
        for (const auto &[exponents, value] : c.terms) {
            const std::size_t i = static_cast<std::size_t>(exponents[ia]);
            if (grid.size() <= i)
                grid.resize(i + 1, std::vector<mpq_class>(columns, mpq_class(0)));
            grid[i][static_cast<std::size_t>(exponents[ib])] += value;
        }
        out.coefficients.push_back(std::move(grid));
    }
    return out;
}

namespace {

// Cuts at the first mark only, and neither half may be empty. Blanks are kept and values are not
// checked as numbers.
std::pair<std::string, std::string> splitAt(const std::string &text, char mark) {
    const auto at = text.find(mark);
    if (at == std::string::npos || at == 0 || at + 1 == text.size())
        throw std::invalid_argument("--at задаёт точку как A=a,B=b");
    return {text.substr(0, at), text.substr(at + 1)};
}

} // namespace

PlanePoint parsePlanePoint(const std::string &text, const std::string &first,
                           const std::string &second) {
    const auto [left, right] = splitAt(text, ',');
    const auto [nameA, valueA] = splitAt(left, '=');
    const auto [nameB, valueB] = splitAt(right, '=');
    PlanePoint p{first, second, {}, {}};
    if (p.first.empty()) {
        p.first = nameA;
        p.second = nameB;
    }
    if (nameA == p.first && nameB == p.second) {
        p.a = valueA;
        p.b = valueB;
    } else if (nameA == p.second && nameB == p.first) {
        // The point names the parameters in reverse, so the values swap: "T=2,K=5" for first K and
        // second T gives a = 5, b = 2.
        p.a = valueB;
        p.b = valueA;
    } else {
        throw std::invalid_argument("--at должен назвать параметры " + p.first + " и " + p.second);
    }
    return p;
}

} // namespace stability
