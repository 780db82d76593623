#pragma once

// The JSON object of one exact real algebraic number, shared by every command that prints a
// boundary value or a frequency.

#include "stability/algebraic.h"

#include <string>

namespace report {

// {"value": the nearest double (null beyond the double range), "digits": 30 significant digits
// correctly rounded, "exact": "p/q" for a rational or null, "polynomial": the square-free
// integer polynomial in x ("x^2 - 11"), "interval": ["lo", "hi"] as exact rational texts holding
// the number alone (both the value for a rational)}.
std::string algebraicJson(const stability::AlgebraicReal &a);

} // namespace report
