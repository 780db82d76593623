#include "report/stabilityreport.h"

#include "figures/core/stabilityfigures.h"
#include "report/texts.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace report {
namespace {

std::string jsonString(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

// The shortest text that reads back as the same double; JSON has neither infinity nor NaN, so a
// root's part beyond the double range, and its infinite bound, are null.
std::string jsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class T, class F> std::string jsonList(const std::vector<T> &items, F &&each) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ", ";
        out += each(items[i]);
    }
    return out + "]";
}

std::string jsonTexts(const std::vector<std::string> &texts) {
    return jsonList(texts, jsonString);
}

std::string exactTexts(const std::vector<mpq_class> &values) {
    return jsonList(values, [](const mpq_class &q) { return jsonString(stability::ExactText(q)); });
}

const char *kindName(stability::RouthSpecial::Kind kind) {
    return kind == stability::RouthSpecial::Kind::Epsilon ? "epsilon" : "zero_row";
}

const char *verdictName(stability::Verdict v) {
    switch (v) {
    case stability::Verdict::Stable:
        return "stable";
    case stability::Verdict::Boundary:
        return "boundary";
    case stability::Verdict::Unstable:
        return "unstable";
    }
    return "";
}

} // namespace

std::string StabilityReport(const stability::Polynomial &p, const stability::Analysis &a) {
    std::string r;
    r += "Полином: " + stability::PolynomialText(p) + "\n";
    // The Hurwitz and Routh data below are then those of -D(p).
    if (!a.leadNote.empty())
        r += a.leadNote + "\n";
    r += "Степень: " + std::to_string(a.degree) + "\n\n";

    r += "Матрица Гурвица:\n";
    std::vector<std::vector<std::string>> matrix;
    for (const auto &row : a.hurwitzMatrix) {
        std::vector<std::string> texts;
        for (const mpq_class &q : row)
            texts.push_back(stability::ExactText(q));
        matrix.push_back(std::move(texts));
    }
    r += alignedRows(matrix);
    r += "Миноры Гурвица:\n";
    for (size_t k = 0; k < a.hurwitzMinors.size(); ++k)
        r += "  " + report::minorLine(int(k) + 1, a.hurwitzMinors[k]) + "\n";

    r += "\nТаблица Рауса:\n";
    std::vector<std::vector<std::string>> table;
    for (size_t k = 0; k < a.routh.rows.size(); ++k) {
        std::vector<std::string> row{k < a.routh.powers.size() ? a.routh.powers[k] : "", "|"};
        row.insert(row.end(), a.routh.rows[k].begin(), a.routh.rows[k].end());
        table.push_back(std::move(row));
    }
    r += alignedRows(table);
    for (const stability::RouthSpecial &s : a.routh.special)
        r += "  " + report::routhSpecialText(a.routh, s) + "\n";
    r += "Перемен знака в первом столбце: " + std::to_string(a.routh.signChanges) + "\n";
    if (!a.routh.decisive)
        r += "  " + a.routh.note + "\n";

    r += "\nКорни:\n";
    std::vector<std::vector<std::string>> roots{{"Re", "Im", "Кратность", "Погрешность"}};
    for (const stability::Root &root : a.roots)
        roots.push_back({report::rootNumber(root.re, std::hypot(root.re, root.im)),
                         report::rootNumber(root.im, std::hypot(root.re, root.im)),
                         std::to_string(root.multiplicity), report::boundText(root.errorBound)});
    r += alignedRows(roots);
    r += "Справа от мнимой оси: " + std::to_string(a.right) +
         ", на мнимой оси: " + std::to_string(a.imaginary) + ", слева: " + std::to_string(a.left) +
         "\n";

    r += "\nГодограф Михайлова: ";
    if (a.mikhailovQuadrants.empty())
        r += "кривая не проходит ни одного квадранта";
    else
        r += "квадранты " + figures::QuadrantSequence(a.mikhailovQuadrants);
    r += "; поворот " + std::to_string(a.mikhailovQuarterTurns) + "·π/2 при степени " +
         std::to_string(a.degree) + "\n";

    r += "\nВывод: система " + report::verdictWord(a.verdict) + ".\n";
    r += a.reason + "\n";
    return r;
}

std::string StabilityJson(const stability::Polynomial &p, const stability::Analysis &a) {
    std::string j = "{";
    j += "\"degree\": " + std::to_string(a.degree);
    j += ", \"coefficients\": " + exactTexts(p.coefficients);
    j += std::string(", \"negated\": ") + (a.negated ? "true" : "false");
    j += ", \"hurwitz_matrix\": " +
         jsonList(a.hurwitzMatrix,
                  [](const std::vector<mpq_class> &row) { return exactTexts(row); });
    j += ", \"hurwitz_minors\": " + exactTexts(a.hurwitzMinors);
    j += ", \"routh_powers\": " + jsonTexts(a.routh.powers);
    j += ", \"routh\": " + jsonList(a.routh.rows, jsonTexts);
    j += ", \"routh_special\": " + jsonList(a.routh.special, [](const stability::RouthSpecial &s) {
             return "{\"row\": " + std::to_string(s.row) + ", \"kind\": \"" + kindName(s.kind) +
                    "\"}";
         });
    j += ", \"right\": " + std::to_string(a.right);
    j += ", \"imaginary\": " + std::to_string(a.imaginary);
    j += ", \"left\": " + std::to_string(a.left);
    j += std::string(", \"stable\": ") + (a.stable ? "true" : "false");
    j += std::string(", \"verdict\": \"") + verdictName(a.verdict) + "\"";
    j += ", \"reason\": " + jsonString(a.reason);
    j += ", \"mikhailov_quadrants\": " +
         jsonList(a.mikhailovQuadrants, [](int q) { return std::to_string(q); });
    j += ", \"roots\": " + jsonList(a.roots, [](const stability::Root &r) {
             return std::string("[").append(jsonNumber(r.re)) + ", " + jsonNumber(r.im) + ", " +
                    std::to_string(r.multiplicity) + ", " + jsonNumber(r.errorBound) + "]";
         });
    return j + "}";
}

} // namespace report
