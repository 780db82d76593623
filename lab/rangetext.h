#pragma once

// The stable range of one parameter in words, line by line: where the system is stable, each
// boundary with its kinds, frequencies and counts, and the counts on every interval between.

#include "stability/range.h"

#include <string>
#include <vector>

namespace lab {

// "K ∈ (0; 48)", "K ∈ (−∞; −1) ∪ (2; +∞)"; «ни при каком K» when never stable.
std::string stableSetText(const stability::RangeResult &r);
// «Система устойчива при K ∈ (0; 48).» or «Ни при каком K система не устойчива.»
std::string rangeVerdictText(const stability::RangeResult &r);
// «K = 48: колебательная граница, ω = 2√2 ≈ 2.82843; справа 0, на мнимой оси 2, слева 1»
std::vector<std::string> boundaryLines(const stability::RangeResult &r);
// «(0; 48): справа 0, на мнимой оси 0, слева 3 — устойчива»
std::vector<std::string> intervalLines(const stability::RangeResult &r);
// "(0; 48)"
std::string intervalText(const stability::ParameterInterval &i);
// "справа 0, на мнимой оси 2, слева 1"
std::string countsText(const stability::RangeCounts &c);

} // namespace lab
