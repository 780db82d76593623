#pragma once

// The Russian texts of an analysis that the command line's report and the lab's panes share, so
// both explain a special Routh row or a minor's sign in the same words.

#include "stability/analysis.h"

#include <limits>
#include <string>
#include <vector>

namespace report {

// "> 0", "< 0" or "= 0".
std::string signText(const mpq_class &value);

// "Δ3 = 8 > 0".
std::string minorLine(int order, const mpq_class &value);

// Why a Routh row was replaced: "Строка p^2: первый элемент равен нулю, заменён на ε; знаки
// ниже — при ε → +0." or the zero row with its auxiliary polynomial.
std::string routhSpecialText(const stability::RouthTable &table,
                             const stability::RouthSpecial &special);

// "name = value", or "name ≈ 1.2599210499 (корень …)" where the value is an approximation
// ("≈1.2599210499 (корень …)"), so that no "= ≈" stands in a report.
std::string equalsText(const std::string &name, const std::string &value);

// "устойчива", "на границе устойчивости", "неустойчива".
std::string verdictWord(stability::Verdict verdict);

// A root's coordinate as text with up to 12 significant digits. A coordinate below 1e-14 of the
// root's modulus and within the root's error bound is rounding noise (a root on an axis) and
// shows as "0"; one the bound proves nonzero keeps its digits (-1 ± 1e-150j is a complex pair).
// One that no double holds (NaN) shows as "вне диапазона", an infinite one as "-∞" or "∞".
std::string rootNumber(double value, double modulus = 0,
                       double bound = std::numeric_limits<double>::infinity());

// A root's proven error bound: "0" when the root is exact, else "≤ 2.2e-16" with two digits rounded
// up, so the text still bounds the error; "∞" for an infinite bound (a root out of range).
std::string boundText(double bound);

// Rows of texts laid out in right-aligned columns, one line per row, with `indent` in front; widths
// count characters, not bytes (ε).
std::string alignedRows(const std::vector<std::vector<std::string>> &rows,
                        const std::string &indent = "  ");

// Characters of a UTF-8 text.
size_t textWidth(const std::string &utf8);

} // namespace report
