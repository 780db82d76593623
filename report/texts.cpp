/*
 * Turns analysis values into short Russian phrases, numbers and aligned tables. The functions keep
 * no shared state and return new strings. Sign texts rest on the exact rational value, while root
 * coordinates and error bounds are doubles and need care with NaN, infinity and rounding. The
 * table layout relies on the character count, since the texts mix ASCII with multibyte letters.
 */
#include "report/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace report {

std::string signText(const mpq_class &value) {
    const int s = sgn(value);
    return s > 0 ? "> 0" : s < 0 ? "< 0" : "= 0";
}

std::string minorLine(int order, const mpq_class &value) {
    const std::string line = "Δ" + std::to_string(order) + " = " + stability::ExactText(value);
    // A zero minor gets no sign suffix, so the line reads "Δ2 = 0" and not "Δ2 = 0 = 0".
    return sgn(value) == 0 ? line : line + " " + signText(value);
}

std::string routhSpecialText(const stability::RouthTable &table,
                             const stability::RouthSpecial &special) {
    // A row index outside the table's powers is printed as a plain number instead of being used as
    // a subscript.
    const std::string power = special.row >= 0 && special.row < int(table.powers.size())
                                  ? table.powers[special.row]
                                  : std::to_string(special.row);
    if (special.kind == stability::RouthSpecial::Kind::Epsilon)
        return "Строка " + power +
               ": первый элемент равен нулю, заменён на малое ε > 0; знаки строк ниже взяты "
               "при ε → +0.";
    return "Строка " + power +
           ": вся строка нулевая; записаны коэффициенты производной вспомогательного полинома " +
           special.auxiliary + " (его корни симметричны относительно начала координат).";
}

std::string equalsText(const std::string &name, const std::string &value) {
    const std::string approx = "≈";
    // rfind with position 0 tests only the prefix. The sign is cut by its byte length, as it takes
    // several bytes in UTF-8.
    if (value.rfind(approx, 0) == 0)
        return name + " ≈ " + value.substr(approx.size());
    return name + " = " + value;
}

std::string verdictWord(stability::Verdict verdict) {
    switch (verdict) {
    case stability::Verdict::Stable:
        return "устойчива";
    case stability::Verdict::Boundary:
        return "на границе устойчивости";
    case stability::Verdict::Unstable:
        return "неустойчива";
    }
    return "";
}

std::string rootNumber(double value, double modulus, double bound) {
    if (std::isnan(value))
        return "вне диапазона";
    if (std::isinf(value))
        return value < 0 ? "-∞" : "∞";
    // Both limits must hold: 1e-17 with modulus 1 shows as "0" under a bound of 1e-16, but keeps
    // its digits under 1e-18. With the default modulus 0 only an exact zero matches.
    if (value == 0 || (std::fabs(value) < 1e-14 * modulus && std::fabs(value) <= bound))
        return "0";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.12g", value);
    return buffer;
}

std::string boundText(double bound) {
    if (bound == 0)
        return "0";
    // The negated comparison also catches NaN, which would otherwise reach the rounding loop.
    if (!(bound > 0) || std::isinf(bound))
        return "∞";
    // Two digits, rounded up: a bound written smaller than it is would no longer hold.
    char buffer[40];
    double shown = bound;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::snprintf(buffer, sizeof buffer, "%.2g", shown);
        const double written = std::strtod(buffer, nullptr);
        if (written >= bound)
            break;
        // Adds one unit of the second digit: 2.21e-16 is first written as 2.2e-16, which is too
        // small, so 1e-17 is added and the next pass writes 2.3e-16.
        shown = written + std::pow(10.0, std::floor(std::log10(written)) - 1);
    }
    return std::string("≤ ") + buffer;
}

size_t textWidth(const std::string &utf8) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes of "ε"
    // count as one character.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string alignedRows(const std::vector<std::vector<std::string>> &rows,
                        const std::string &indent) {
    std::vector<size_t> widths;
    for (const auto &row : rows)
        for (size_t i = 0; i < row.size(); ++i) {
            // Rows may differ in length; the width list grows to the longest one.
            if (widths.size() <= i)
                widths.push_back(0);
            widths[i] = std::max(widths[i], textWidth(row[i]));
        }
    std::string out;
    for (const auto &row : rows) {
        std::string line = indent;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i)
                line += "  ";
            // The unsigned subtraction cannot wrap, because widths[i] is the maximum over this
            // column, this cell included.
            line += std::string(widths[i] - textWidth(row[i]), ' ') + row[i];
        }
        out += line + "\n";
    }
    return out;
}

} // namespace report
