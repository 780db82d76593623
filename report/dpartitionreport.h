#pragma once

// The D-partition as the Russian report and the JSON object of "zelmar-cli dpartition": along
// one parameter (the curve K(jω) and the real segments) or in the plane of two, and the counts at
// one point of that plane.

#include "stability/analysis.h"
#include "stability/discrete.h"
#include "stability/dpartition.h"

#include <string>

namespace report {

std::string OnePartitionReport(const stability::OneParameterPartition &d,
                               const std::string &formula);
std::string OnePartitionJson(const stability::OneParameterPartition &d, const std::string &formula);
std::string TwoPartitionReport(const stability::TwoParameterPartition &d,
                               const std::string &formula);
std::string TwoPartitionJson(const stability::TwoParameterPartition &d, const std::string &formula);

// At (a, b): the analysis of the substituted polynomial, as "stability" would judge it.
std::string PointReport(const stability::TwoParameterPolynomial &t, const mpq_class &a,
                        const mpq_class &b, const stability::Analysis &analysis);
std::string PointJson(const stability::Analysis &analysis);
// The same for D(z): as "discrete" would judge it, the counts on the unit circle.
std::string DiscretePointReport(const stability::TwoParameterPolynomial &t, const mpq_class &a,
                                const mpq_class &b, const stability::DiscreteAnalysis &analysis);
std::string DiscretePointJson(const stability::DiscreteAnalysis &analysis);

} // namespace report
