#pragma once

// The root locus of D(p) + K·N(p) as the Russian report and the JSON object of
// "zelmar-cli locus".

#include "stability/locus.h"

#include <string>

namespace report {

// "p^3 + 6p^2 + 8p" for an integer polynomial in p, ascending powers.
std::string polynomialInP(const stability::exact::ZPoly &p);
// An exact number with its digits: "48", "2√2 ≈ 2.82843", "≈3.0792014358 (корень …)".
std::string numberText(const stability::AlgebraicReal &a);

std::string LocusReport(const stability::LocusResult &locus, const std::string &formula);
std::string LocusJson(const stability::LocusResult &locus, const std::string &formula);

} // namespace report
