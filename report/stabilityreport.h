#pragma once

// The analysis of one polynomial as the Russian report and the JSON object that zelmar-cli
// prints; Qt-free, so every front end prints the same texts.

#include "stability/analysis.h"

#include <string>

namespace report {

std::string StabilityReport(const stability::Polynomial &p, const stability::Analysis &a);
std::string StabilityJson(const stability::Polynomial &p, const stability::Analysis &a);

// The report's lines of the root estimates, for every front end: "Степень устойчивости η = 1",
// "… η = √2/2", "… η ≈ 0.58578643763 (корень x^2 − 4x + 2)", beyond the exact bounds "… η ≈
// 0.123456789012 ± 1.1e-12 (оценка по границам погрешности корней)"; "Колебательность μ = 2",
// "Колебательность μ = ∞: корни на мнимой оси, колебания не затухают", "Колебательность не
// определена: есть корни в правой полуплоскости".
std::string stabilityDegreeLine(const stability::Analysis &a);
std::string oscillationLine(const stability::Analysis &a);

} // namespace report
