/*
 * Renders a finished stability analysis as a Russian report and as a JSON object. Both take the
 * polynomial and its Analysis side by side and never compare them, so the caller must pass a
 * matching pair. The report follows the order of a hand calculation: Hurwitz matrix and minors,
 * Routh table, roots, quality measures, Mikhailov curve, verdict. The number helpers before it tie
 * the digits shown to the proven error, so that a printed value doesn't claim more than is known.
 */
#include "report/stabilityreport.h"

#include "figures/core/stabilityfigures.h"
#include "report/algebraicjson.h"
#include "report/jsonparts.h"
#include "report/texts.h"
#include "stability/roundedmath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace report {
namespace {

// Also serves as the element function for the Routh rows, where it turns each inner vector into a
// nested array.
std::string jsonTexts(const std::vector<std::string> &texts) {
    return json::list(texts, json::string);
}

const char *kindName(stability::RouthSpecial::Kind kind) {
    return kind == stability::RouthSpecial::Kind::Epsilon ? "epsilon" : "zero_row";
}

// The number object of algebraicjson.h; an enclosure has "polynomial": null, "digits": null and the
// proven interval, an end null where unbounded.
std::string degreeOfStabilityJson(const stability::StabilityDegree &s) {
    if (s.exact)
        return algebraicJson(*s.exact);
    auto end = [](const std::optional<mpq_class> &x) {
        return x ? json::string(stability::ExactText(*x)) : std::string("null");
    };
    // The sum and the halving are exact; only the result is converted to double, so 1/2 and 3/4
    // give 0.625. With either end missing the value is NaN, which json::number writes as null.
    const double middle = s.lo && s.hi ? mpq_class((*s.lo + *s.hi) / 2).get_d() : NAN;
    return "{\"value\": " + json::number(middle) +
           ", \"digits\": null, \"exact\": null, \"polynomial\": null, \"interval\": [" +
           end(s.lo) + ", " + end(s.hi) + "]}";
}

const char *oscillationKindName(stability::OscillationIndex::Kind kind) {
    switch (kind) {
    case stability::OscillationIndex::Kind::Finite:
        return "finite";
    case stability::OscillationIndex::Kind::Infinite:
        return "infinite";
    case stability::OscillationIndex::Kind::Undefined:
        return "undefined";
    }
    return "";
}

// A value with as many significant digits (1 to `most`) as its bound leaves right; one where the
// bound leaves none (an infinite bound included).
std::string boundedNumber(double value, double bound, int most) {
    // A zero bound or a zero value leaves nothing to compare, and the full `most` digits are kept.
    int shown = most;
    if (bound > 0 && value != 0) {
        const double ratio = std::fabs(value) / bound;
        // The decimal logarithm of value/bound counts the digits the error leaves alone: 1.234
        // with bound 0.01 has ratio 123.4, so two digits, "1.2". Below 10 the logarithm would give
        // 0 or less, hence the fixed 1. The minimum is taken before the cast because an infinite
        // ratio can't be converted to int.
        shown = ratio >= 10
                    ? static_cast<int>(std::min<double>(std::floor(std::log10(ratio)), most))
                    : 1;
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", shown, value);
    return buffer;
}

// "0.5857864376 ± 1.1e-12": the midpoint of [lo, hi] and a radius that also covers the digits
// left out, rounded up.
std::string enclosureText(const mpq_class &lo, const mpq_class &hi) {
    // The midpoint is rounded to a double and so may lie off centre; the radius is therefore the
    // larger of the two distances to the ends. It only decides how many digits are shown, and the
    // printed bound is worked out afresh below.
    const double middle = mpq_class((lo + hi) / 2).get_d();
    const double radius = std::max(mpq_class(hi - middle).get_d(), mpq_class(middle - lo).get_d());
    std::string shown = boundedNumber(middle, radius, 12);
    // The decimal shown is within half a unit in the last place of the double strtod reads.
    const double read = std::strtod(shown.c_str(), nullptr);
    // The distances are measured from the number a reader sees, in exact arithmetic. For [0.5,
    // 0.75] the middle 0.625 with radius 0.125 is shown as "0.6", so the far end is about 0.15
    // away, not 0.125. One spacing of doubles at that size is added for the gap between the
    // decimal and its double.
    const mpq_class written(read), ulp(std::nextafter(std::fabs(read), HUGE_VAL) - std::fabs(read));
    const mpq_class far = std::max(mpq_class(hi - written), mpq_class(written - lo)) + ulp;
    // Conversion of a rational to double cuts towards zero, so the next double up is taken;
    // otherwise the bound could come out slightly too small.
    const double cover = std::nextafter(far.get_d(), HUGE_VAL);
    std::string bound = boundText(cover);
    // boundText may put "≤ " in front, which would read wrongly after "±". The length is taken
    // from the string since the sign has several bytes.
    if (bound.rfind("≤ ", 0) == 0)
        bound = bound.substr(std::string("≤ ").size());
    return shown + " ± " + bound;
}

} // namespace

std::string stabilityDegreeLine(const stability::Analysis &a) {
    const stability::StabilityDegree &s = a.stabilityDegree;
    const std::string head = "Степень устойчивости η";
    // An exact value is preferred over an enclosure whenever there is one.
    if (s.exact) {
        const std::string text = stability::algebraicText(*s.exact);
        // A polynomial of many terms is no reading matter: its degree, and the whole in the JSON.
        const std::string approx = "≈";
        // The limit is in bytes, not characters, so "√" or Cyrillic letters use it up faster.
        if (text.size() <= 160)
            return head +
                   (text.rfind(approx, 0) == 0 ? " ≈ " + text.substr(approx.size()) : " = " + text);
        // For an overlong exact value eleven digits stand in; a rational ends there, and an
        // irrational root also names the degree of its polynomial.
        const std::string value = head + " ≈ " + stability::digits(*s.exact, 11);
        if (s.exact->isRational())
            return value;
        return value + " (корень полинома степени " +
               std::to_string(stability::exact::degree(s.exact->poly)) + ")";
    }
    // An enclosure needs both ends: with one missing there is no midpoint to show.
    if (!s.lo || !s.hi)
        return head + " не вычислена: корень вне диапазона чисел double";
    return head + " ≈ " + enclosureText(*s.lo, *s.hi) + " (оценка по границам погрешности корней)";
}

std::string oscillationLine(const stability::Analysis &a) {
    const stability::OscillationIndex &o = a.oscillationIndex;
    switch (o.kind) {
    case stability::OscillationIndex::Kind::Finite:
        // Zero is handled first because the next test, bound < value, could never hold for it.
        // That test is written negated so that an infinite or NaN bound also lands in the unproven
        // branch, where a bound of 0 is passed to get three digits regardless.
        if (o.value == 0)
            return "Колебательность μ = 0";
        // A real part within its own error bound leaves μ without an upper bound.
        if (!(o.errorBound < o.value))
            return "Колебательность μ ≈ " + boundedNumber(o.value, 0, 3) +
                   " (не доказано: вещественная часть корня в пределах её погрешности)";
        // The bound is now known to be smaller than the value, so at least the leading digit has
        // some support; up to ten are shown.
        return "Колебательность μ = " + boundedNumber(o.value, o.errorBound, 10);
    case stability::OscillationIndex::Kind::Infinite:
        return "Колебательность μ = ∞: корни на мнимой оси, колебания не затухают";
    case stability::OscillationIndex::Kind::Undefined:
        break;
    }
    // Roots on the right are checked first; the range of double is named only when there are none.
    return a.right > 0 ? "Колебательность не определена: есть корни в правой полуплоскости"
                       : "Колебательность не определена: корень вне диапазона чисел double";
}

std::string StabilityReport(const stability::Polynomial &p, const stability::Analysis &a) {
    std::string r;
    r += "Полином: " + stability::PolynomialText(p) + "\n";
    // The Hurwitz and Routh data below are then those of -D(p).
    if (!a.leadNote.empty())
        r += a.leadNote + "\n";
    r += "Степень: " + std::to_string(a.degree) + "\n\n";

    r += "Матрица Гурвица:\n";
    // Cells are gathered as text for the whole matrix before alignedRows is called, since a
    // column's width depends on all its rows.
    std::vector<std::vector<std::string>> matrix;
    for (const auto &row : a.hurwitzMatrix) {
        std::vector<std::string> texts;
        for (const mpq_class &q : row)
            texts.push_back(stability::ExactText(q));
        matrix.push_back(std::move(texts));
    }
    r += alignedRows(matrix);
    r += "Миноры Гурвица:\n";
    // Minors are stored from index 0 but numbered from 1, by their order.
    for (size_t k = 0; k < a.hurwitzMinors.size(); ++k)
        r += "  " + report::minorLine(int(k) + 1, a.hurwitzMinors[k]) + "\n";

    r += "\nТаблица Рауса:\n";
    std::vector<std::vector<std::string>> table;
    // Each row gets its power label and a "|" cell in front, so that the bar lines up as a column
    // of its own. If there are fewer labels than rows, the label stays empty instead of being read
    // past the end.
    for (size_t k = 0; k < a.routh.rows.size(); ++k) {
        std::vector<std::string> row{k < a.routh.powers.size() ? a.routh.powers[k] : "", "|"};
        row.insert(row.end(), a.routh.rows[k].begin(), a.routh.rows[k].end());
        table.push_back(std::move(row));
    }
    r += alignedRows(table);
    for (const stability::RouthSpecial &s : a.routh.special)
        r += "  " + report::routhSpecialText(a.routh, s) + "\n";
    r += "Перемен знака в первом столбце: " + std::to_string(a.routh.signChanges) + "\n";
    // The note is printed only when the table alone doesn't settle the matter.
    if (!a.routh.decisive)
        r += "  " + a.routh.note + "\n";

    r += "\nКорни:\n";
    // The headings are the first row of the same table, so they are aligned together with the
    // numbers.
    std::vector<std::vector<std::string>> roots{{"Re", "Im", "Кратность", "Погрешность"}};
    for (const stability::Root &root : a.roots) {
        // Both parts are formatted against the root's modulus and its error bound, which lets
        // rootNumber weigh a small part by the size and accuracy of the whole root.
        const double modulus = stability::roundedHypot(root.re, root.im);
        roots.push_back({report::rootNumber(root.re, modulus, root.errorBound),
                         report::rootNumber(root.im, modulus, root.errorBound),
                         std::to_string(root.multiplicity), report::boundText(root.errorBound)});
    }
    r += alignedRows(roots);
    r += "Справа от мнимой оси: " + std::to_string(a.right) +
         ", на мнимой оси: " + std::to_string(a.imaginary) + ", слева: " + std::to_string(a.left) +
         "\n";
    r += stabilityDegreeLine(a) + "\n";
    r += oscillationLine(a) + "\n";

    r += "\nГодограф Михайлова: ";
    if (a.mikhailovQuadrants.empty())
        r += "кривая не проходит ни одного квадранта";
    else
        r += "квадранты " + figures::QuadrantSequence(a.mikhailovQuadrants);
    // The turn is counted in quarter turns and set beside the degree because, by Mikhailov's
    // criterion, a stable polynomial of degree n turns through n·π/2; for degree 3 that is 3·π/2.
    r += "; поворот " + std::to_string(a.mikhailovQuarterTurns) + "·π/2 при степени " +
         std::to_string(a.degree) + "\n";

    r += "\nВывод: система " + report::verdictWord(a.verdict) + ".\n";
    r += a.reason + "\n";
    return r;
}

std::string StabilityJson(const stability::Polynomial &p, const stability::Analysis &a) {
    std::string j = "{";
    j += "\"degree\": " + std::to_string(a.degree);
    // Coefficients come from p as exact strings, while "negated" and the matrices come from the
    // analysis; a reader needs that flag to relate the two.
    j += ", \"coefficients\": " + json::exactTexts(p.coefficients);
    j += std::string(", \"negated\": ") + (a.negated ? "true" : "false");
    j += ", \"hurwitz_matrix\": " +
         json::list(a.hurwitzMatrix,
                    [](const std::vector<mpq_class> &row) { return json::exactTexts(row); });
    j += ", \"hurwitz_minors\": " + json::exactTexts(a.hurwitzMinors);
    j += ", \"routh_powers\": " + jsonTexts(a.routh.powers);
    j += ", \"routh\": " + json::list(a.routh.rows, jsonTexts);
    // The kind is quoted by hand: kindName returns fixed words with nothing to escape.
    j +=
        ", \"routh_special\": " + json::list(a.routh.special, [](const stability::RouthSpecial &s) {
            return "{\"row\": " + std::to_string(s.row) + ", \"kind\": \"" + kindName(s.kind) +
                   "\"}";
        });
    j += ", \"right\": " + std::to_string(a.right);
    j += ", \"imaginary\": " + std::to_string(a.imaginary);
    j += ", \"left\": " + std::to_string(a.left);
    j += ", \"degree_of_stability\": " + degreeOfStabilityJson(a.stabilityDegree);
    // Null covers both the infinite and the undefined case, and the kind written next tells them
    // apart.
    j += ", \"oscillation_index\": " +
         (a.oscillationIndex.kind == stability::OscillationIndex::Kind::Finite
              ? json::number(a.oscillationIndex.value)
              : std::string("null"));
    j += std::string(", \"oscillation_index_kind\": \"") +
         oscillationKindName(a.oscillationIndex.kind) + "\"";
    j += std::string(", \"stable\": ") + (a.stable ? "true" : "false");
    j += std::string(", \"verdict\": \"") + json::verdictName(a.verdict) + "\"";
    j += ", \"reason\": " + json::string(a.reason);
    j += ", \"mikhailov_quadrants\": " +
         json::list(a.mikhailovQuadrants, [](int q) { return std::to_string(q); });
    // Four numbers per root: real part, imaginary part, multiplicity, error bound. An infinite
    // bound turns into null, so readers must accept null in the last place.
    j += ", \"roots\": " + json::list(a.roots, [](const stability::Root &r) {
             return std::string("[").append(json::number(r.re)) + ", " + json::number(r.im) + ", " +
                    std::to_string(r.multiplicity) + ", " + json::number(r.errorBound) + "]";
         });
    return j + "}";
}

} // namespace report
