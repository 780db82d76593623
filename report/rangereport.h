#pragma once

// The exact stable range of one parameter as the Russian report and the JSON object of
// "zelmar-cli range": the stable set as inequalities, every boundary with its kind and counts,
// and the counts on each interval between them.

#include "stability/range.h"

#include <string>

namespace report {

// "0 < K < 20", "K > 3", "K < −6", "любом K": one interval as an inequality, Unicode minus.
std::string parameterIntervalText(const stability::ParameterInterval &interval,
                                  const std::string &parameter);
// The whole stable set: «Система устойчива при 0 < K < 20.», «… при K < −6 или K > 3.»,
// «Система неустойчива ни при каком K.», «Система устойчива при любом K.»
std::string stableSetSentence(const std::vector<stability::ParameterInterval> &stable,
                              const std::string &parameter);

// closedLoopNote: the formula's sentence on D + N for an open loop, else empty.
std::string RangeReport(const stability::RangeResult &range, const std::string &closedLoopNote);
std::string RangeJson(const stability::RangeResult &range, const std::string &closedLoopNote);

std::string DiscreteRangeReport(const stability::DiscreteRangeResult &range,
                                const std::string &closedLoopNote);
std::string DiscreteRangeJson(const stability::DiscreteRangeResult &range,
                              const std::string &closedLoopNote);

} // namespace report
