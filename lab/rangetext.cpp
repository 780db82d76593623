/*
 * Puts a computed parameter range into Russian words. The functions build on one another: the
 * verdict wraps the stable set, the set joins interval texts, and boundary and interval lines
 * share the wording of the counts. Parameter values and frequencies are formatted by
 * report::numberText, so they look alike in each line.
 */
#include "lab/rangetext.h"

#include "report/locusreport.h"

namespace lab {
namespace {

// Roots on the imaginary axis rule out stability just as those on the right do: right 0, imaginary
// 2 is not stable.
bool stable(const stability::RangeCounts &c) {
    return c.right == 0 && c.imaginary == 0;
}

const char *kindText(stability::BoundaryKind k) {
    switch (k) {
    case stability::BoundaryKind::Aperiodic:
        return "апериодическая (корень p = 0)";
    case stability::BoundaryKind::Oscillatory:
        return "колебательная (пара корней ±jω)";
    case stability::BoundaryKind::Degree:
        return "степень понижается (корень уходит в бесконечность)";
    }
    // A kind that matches no case gives an empty text. Without a default label a compiler can warn
    // about an enumerator left out of the switch.
    return "";
}

} // namespace

std::string countsText(const stability::RangeCounts &c) {
    return "справа " + std::to_string(c.right) + ", на мнимой оси " + std::to_string(c.imaginary) +
           ", слева " + std::to_string(c.left);
}

std::string intervalText(const stability::ParameterInterval &i) {
    // A missing end means infinity: no low and a high of −1 give «(−∞; −1)». The brackets are
    // round at finite ends too.
    return "(" + (i.low ? report::numberText(*i.low) : std::string("−∞")) + "; " +
           (i.high ? report::numberText(*i.high) : std::string("+∞")) + ")";
}

std::string stableSetText(const stability::RangeResult &r) {
    if (r.stable.empty())
        return "ни при каком " + r.parameter;
    std::string s = r.parameter + " ∈ ";
    for (std::size_t i = 0; i < r.stable.size(); ++i)
        s += (i ? " ∪ " : "") + intervalText(r.stable[i]);
    return s;
}

std::string rangeVerdictText(const stability::RangeResult &r) {
    // The empty set is caught before stableSetText(), whose «ни при каком» would not fit after
    // «при».
    if (r.stable.empty())
        return "Ни при каком " + r.parameter + " система не устойчива.";
    return "Система устойчива при " + stableSetText(r) + ".";
}

std::vector<std::string> boundaryLines(const stability::RangeResult &r) {
    std::vector<std::string> lines;
    for (const stability::RangeBoundary &b : r.boundaries) {
        std::string kinds;
        // One value can be a boundary of several kinds at once; they are joined with «и».
        for (stability::BoundaryKind k : b.kinds)
            kinds += (kinds.empty() ? "" : " и ") + std::string(kindText(k));
        std::string s = r.parameter + " = " + report::numberText(b.value) + ": " + kinds;
        // Without frequencies the ω part is left out and the counts follow the kinds directly.
        if (!b.omegas.empty()) {
            s += ", ω = ";
            for (std::size_t i = 0; i < b.omegas.size(); ++i)
                s += (i ? "; " : "") + report::numberText(b.omegas[i]);
        }
        s += "; " + countsText(b.counts);
        lines.push_back(s);
    }
    return lines;
}

std::vector<std::string> intervalLines(const stability::RangeResult &r) {
    std::vector<std::string> lines;
    for (const stability::RangeInterval &i : r.intervals)
        lines.push_back(intervalText(i.interval) + ": " + countsText(i.counts) +
                        (stable(i.counts) ? " — устойчива" : ""));
    return lines;
}

} // namespace lab
