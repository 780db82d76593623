/*
 * Formats a finished analysis of D(z) in two ways: as a Russian text and as one JSON object. The
 * text is a chain of sections, w-transform, Jury table, hodograph and roots, which helpers build
 * as strings and DiscreteReport joins under a heading and above the verdict. Counts, verdict and
 * notes are taken from the analysis as they stand; the modulus of a root is worked out here for
 * display. Nothing is kept between calls, so the two entry points can be called in either order.
 */
#include "report/discretereport.h"

#include "figures/core/stabilityfigures.h"
#include "report/jsonparts.h"
#include "report/texts.h"
#include "stability/roundedmath.h"

#include <cmath>

namespace report {
namespace {

using stability::DiscreteAnalysis;
using stability::ExactText;

stability::Polynomial wPolynomial(const DiscreteAnalysis &a) {
    return stability::Polynomial{a.wCoefficients};
}

// Everything after the statement reads a.w, so it is printed just when wAnalysed is set.
// DiscreteJson follows the same flag and gives empty lists instead.
std::string wSection(const DiscreteAnalysis &a) {
    std::string r =
        "w-преобразование z = (1 + w)/(1 - w): W(w) = (1 - w)^" + std::to_string(a.degree) +
        "·D((1 + w)/(1 - w)) = " + stability::PolynomialTextIn(wPolynomial(a), 'w') + "\n";
    r += a.wStatement + "\n";
    if (!a.wAnalysed)
        return r;
    if (!a.wNote.empty())
        r += a.wNote + "\n";
    r += "Миноры Гурвица W(w):\n";
    // The vector counts from 0 and the minors from 1, so element 0 is printed as minor 1.
    for (size_t k = 0; k < a.w.hurwitzMinors.size(); ++k)
        r += "  " + minorLine(int(k) + 1, a.w.hurwitzMinors[k]) + "\n";
    r += "Таблица Рауса W(w):\n";
    std::vector<std::vector<std::string>> table;
    for (size_t k = 0; k < a.w.routh.rows.size(); ++k) {
        // The label list may be shorter than the table; a row without a label gets an empty cell,
        // not a read past the end. The bar is a cell of its own, so the bars line up as a column.
        std::vector<std::string> row{k < a.w.routh.powers.size() ? a.w.routh.powers[k] : "", "|"};
        row.insert(row.end(), a.w.routh.rows[k].begin(), a.w.routh.rows[k].end());
        table.push_back(std::move(row));
    }
    r += alignedRows(table);
    for (const stability::RouthSpecial &s : a.w.routh.special)
        r += "  " + routhSpecialText(a.w.routh, s) + "\n";
    r += "Перемен знака в первом столбце: " + std::to_string(a.w.routh.signChanges) + "\n";
    if (!a.w.routh.decisive)
        r += "  " + a.w.routh.note + "\n";
    // Since w = (z - 1)/(z + 1), the left half-plane is the inside of the unit circle: z = 0.5
    // gives w = -1/3. A root z = -1 has no finite w, and each such root lowers the degree of W by
    // one.
    r += "Корни W(w): слева от мнимой оси " + std::to_string(a.w.left) + ", на ней " +
         std::to_string(a.w.imaginary) + ", справа " + std::to_string(a.w.right) + "\n";
    return r;
}

std::string jurySection(const DiscreteAnalysis &a) {
    std::string r = "Таблица Джури";
    // Changing the sign of D(z) flips its coefficients but moves no root, so the verdict still
    // holds for D(z). The mark explains why the rows differ in sign from the polynomial at the top
    // of the report.
    if (a.negated)
        r += " (для −D(z))";
    r += ":\n";
    std::vector<std::vector<std::string>> rows;
    for (size_t k = 0; k < a.jury.rows.size(); ++k) {
        std::vector<std::string> row{std::to_string(k + 1), "|"};
        for (const mpq_class &x : a.jury.rows[k])
            row.push_back(ExactText(x));
        rows.push_back(std::move(row));
    }
    r += alignedRows(rows);
    // The usual Jury table has 2n - 3 rows for degree n: five for degree 4, seven for degree 5.
    // Degree 5 is therefore the first where the remark on the seventh row applies. Dividing by a
    // modulus, a positive number, keeps the signs.
    if (a.degree >= 5)
        r += "  Строки с седьмой разделены на модуль первого элемента строки двумя парами выше "
             "(деление точное): знаки и условия те же.\n";
    if (!a.jury.note.empty())
        r += "  " + a.jury.note + "\n";
    r += "Условия Джури:\n";
    for (const stability::JuryCondition &c : a.jury.conditions)
        r += "  " + c.text + " — " + (c.holds ? "выполнено" : "не выполнено") + "\n";
    r += a.jury.conclusion + "\n";
    return r;
}

// With all n roots inside the circle, D(e^jθ) turns through n·π as θ goes from 0 to π, which is 2n
// quarter turns: six for degree 3. The line shows the actual turn beside the expected one, so a
// shortfall is visible at once.
std::string hodographLine(const DiscreteAnalysis &a) {
    const stability::DiscreteHodograph &h = a.hodograph;
    std::string r = "Дискретный годограф D(e^jθ), θ от 0 до π: ";
    // A curve that stays on the axes, such as a constant D, has no quadrant to list and gets a
    // sentence instead.
    r += h.quadrants.empty() ? "кривая не проходит ни одного квадранта"
                             : "квадранты " + figures::QuadrantSequence(h.quadrants);
    r += "; поворот " + std::to_string(h.quarterTurns) + "·π/2, у устойчивой системы степени " +
         std::to_string(a.degree) + " — " + std::to_string(h.expectedQuarterTurns) + "·π/2\n";
    return r;
}

std::string rootsSection(const DiscreteAnalysis &a) {
    std::string r = "Корни:\n";
    std::vector<std::vector<std::string>> rows{{"Re", "Im", "|z|", "Кратность", "Погрешность"}};
    for (const stability::Root &root : a.roots) {
        // The modulus is both a column and the scale handed to rootNumber with each part. The
        // counts under the table come from the analysis, not from comparing these rounded moduli
        // with 1.
        const double modulus = stability::roundedHypot(root.re, root.im);
        rows.push_back({rootNumber(root.re, modulus, root.errorBound),
                        rootNumber(root.im, modulus, root.errorBound), rootNumber(modulus),
                        std::to_string(root.multiplicity), boundText(root.errorBound)});
    }
    r += alignedRows(rows);
    r += "Внутри единичной окружности: " + std::to_string(a.inside) +
         ", на окружности: " + std::to_string(a.onCircle) +
         ", вне её: " + std::to_string(a.outside) + "\n";
    r += "Спектральный радиус: " + rootNumber(a.spectralRadius) + " (погрешность " +
         boundText(a.spectralRadiusBound) + ")\n";
    return r;
}

} // namespace

// p must be the polynomial that a was made from; nothing here checks it. Each section ends its own
// last line, so the extra newline added after it makes the blank line between sections.
std::string DiscreteReport(const stability::Polynomial &p, const DiscreteAnalysis &a,
                           const std::string &closedLoopNote) {
    std::string r = "Полином: D(z) = " + stability::PolynomialTextIn(p, 'z') + "\n";
    if (!closedLoopNote.empty())
        r += closedLoopNote + "\n";
    if (!a.leadNote.empty())
        r += a.leadNote + "\n";
    r += "Степень: " + std::to_string(a.degree) + "\n\n";
    r += wSection(a) + "\n";
    r += jurySection(a) + "\n";
    r += hodographLine(a) + "\n";
    r += rootsSection(a) + "\n";
    r += "Вывод: система " + verdictWord(a.verdict) + ".\n";
    r += a.reason + "\n";
    return r;
}

// Commas stand in front of each key after the first, so a new key can be put anywhere below
// "degree" in the same form.
std::string DiscreteJson(const stability::Polynomial &p, const DiscreteAnalysis &a) {
    std::string j = "{";
    j += "\"degree\": " + std::to_string(a.degree);
    j += ", \"coefficients\": " + json::exactTexts(p.coefficients);
    // Starting from a std::string keeps + a string join even where the right side is a plain
    // character pointer.
    j += std::string(", \"negated\": ") + json::boolean(a.negated);
    j += ", \"inside\": " + std::to_string(a.inside);
    j += ", \"on_circle\": " + std::to_string(a.onCircle);
    j += ", \"outside\": " + std::to_string(a.outside);
    j += ", \"at_one\": " + std::to_string(a.atOne);
    j += ", \"at_minus_one\": " + std::to_string(a.atMinusOne);
    j += std::string(", \"stable\": ") + json::boolean(a.stable);
    j += std::string(", \"verdict\": \"") + json::verdictName(a.verdict) + "\"";
    j += ", \"reason\": " + json::string(a.reason);
    j += ", \"w_polynomial\": " + json::exactTexts(a.wCoefficients);
    // Without an analysis of W the key stays, with an empty list, so the object has the same keys
    // for every polynomial.
    j += ", \"w_hurwitz_minors\": " +
         json::exactTexts(a.wAnalysed ? a.w.hurwitzMinors : std::vector<mpq_class>{});
    j += ", \"w_routh\": " +
         json::list(
             a.wAnalysed ? a.w.routh.rows : std::vector<std::vector<std::string>>{},
             [](const std::vector<std::string> &row) { return json::list(row, json::string); });
    j += ", \"jury\": " + json::list(a.jury.rows, json::exactTexts);
    j += ", \"jury_conditions\": " +
         json::list(a.jury.conditions, [](const stability::JuryCondition &c) {
             return "{\"text\": " + json::string(c.text) +
                    ", \"holds\": " + json::boolean(c.holds) + "}";
         });
    j += std::string(", \"jury_all_hold\": ") + json::boolean(a.jury.allHold);
    // A negative index means that no row is singular and is written as null.
    j += ", \"jury_singular_row\": " +
         (a.jury.singularRow < 0 ? std::string("null") : std::to_string(a.jury.singularRow));
    j += ", \"hodograph_quadrants\": " +
         json::list(a.hodograph.quadrants, [](int q) { return std::to_string(q); });
    j += ", \"hodograph_quarter_turns\": " + std::to_string(a.hodograph.quarterTurns);
    j += ", \"hodograph_expected_quarter_turns\": " +
         std::to_string(a.hodograph.expectedQuarterTurns);
    // Each root is a bare array, so its meaning rests on the order: real part, imaginary part,
    // multiplicity, error bound.
    j += ", \"roots\": " + json::list(a.roots, [](const stability::Root &r) {
             return "[" + json::number(r.re) + ", " + json::number(r.im) + ", " +
                    std::to_string(r.multiplicity) + ", " + json::number(r.errorBound) + "]";
         });
    j += ", \"spectral_radius\": " + json::number(a.spectralRadius);
    j += ", \"spectral_radius_bound\": " + json::number(a.spectralRadiusBound);
    return j + "}";
}

} // namespace report
