#pragma once

// The five calculators of the windows, for field texts given as plain strings. Each runs the
// window's own steps through the same window-free code: every text read with ReadCoefficient in
// the order the window reads its fields (A0 first), then the window's result function. The texts
// therefore match the windows' for the same field texts and decimal separator.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Calculator {
    const char *name;      // the command's word: g3, g4, g5, k2, vish
    const char *fieldList; // the field captions in reading order, for the help text
    int fields;
    std::string (*compute)(const std::vector<std::string> &texts);
};

// Null for a word that names no calculator.
const Calculator *findCalculator(std::string_view name);
const std::vector<Calculator> &calculators();

// The result text for the field texts (A0 first, exactly calc.fields of them), with the held
// decimal separator. Throws platform::Error with the message the window's handler would get.
std::string CalculatorResult(const Calculator &calc, const std::vector<std::string> &texts);

} // namespace cli
