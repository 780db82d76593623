#include "report/dpartitionreport.h"

#include "report/algebraicjson.h"
#include "report/jsonparts.h"
#include "report/locusreport.h"

namespace report {
namespace {

std::string countsText(const stability::PartitionCounts &c) {
    std::string s = "справа " + std::to_string(c.right) + ", на мнимой оси " +
                    std::to_string(c.imaginary) + ", слева " + std::to_string(c.left);
    if (c.right == 0 && c.imaginary == 0)
        s += " — устойчива";
    return s;
}

std::string countsJson(const stability::PartitionCounts &c) {
    return "\"right\": " + std::to_string(c.right) +
           ", \"imaginary\": " + std::to_string(c.imaginary) +
           ", \"left\": " + std::to_string(c.left) +
           ", \"stable\": " + (c.right == 0 && c.imaginary == 0 ? "true" : "false");
}

std::string endText(const std::optional<stability::AlgebraicReal> &a, const char *infinite) {
    return a ? numberText(*a) : infinite;
}

const char *kindName(stability::PartitionBoundary::Kind k) {
    using Kind = stability::PartitionBoundary::Kind;
    switch (k) {
    case Kind::Oscillatory:
        return "oscillatory";
    case Kind::Singular:
        return "singular";
    case Kind::FreeTerm:
        return "free_term";
    case Kind::Leading:
        return "leading";
    }
    return "";
}

const char *kindText(stability::PartitionBoundary::Kind k) {
    using Kind = stability::PartitionBoundary::Kind;
    switch (k) {
    case Kind::Oscillatory:
        return "ω > 0 (пара корней ±jω)";
    case Kind::Singular:
        return "особая прямая";
    case Kind::FreeTerm:
        return "ω = 0 (свободный член, корень p = 0)";
    case Kind::Leading:
        return "ω = ∞ (старший коэффициент)";
    }
    return "";
}

} // namespace

std::string OnePartitionReport(const stability::OneParameterPartition &d,
                               const std::string &formula) {
    const std::string &k = d.family.parameter;
    std::string s = "D-разбиение по параметру " + k + ": " + formula + "\n";
    s += "  D(p) = D0(p) + " + k + "·D1(p), D0(p) = " + polynomialInP(d.family.d) +
         ", D1(p) = " + polynomialInP(d.family.n) + "\n";
    s += "Кривая " + k +
         "(jω) = −D0(jω)/D1(jω), ω от −∞ до +∞; штриховка слева по ходу роста ω: "
         "при сдвиге " +
         k + " в ту сторону корень с мнимой оси уходит влево.\n";
    if (d.crossings.empty()) {
        s += "Вещественную ось кривая не пересекает.\n";
    } else {
        s += "Пересечения вещественной оси:\n";
        for (const stability::AxisCrossing &c : d.crossings)
            s += "  " + k + " = " + numberText(c.gain) + ", ω = " + numberText(c.omega) + "\n";
    }
    s += "Отрезки вещественной оси " + k + " (корни справа, на мнимой оси, слева):\n";
    std::string stable;
    for (const stability::RealSegment &seg : d.segments) {
        const std::string interval =
            "(" + endText(seg.low, "−∞") + "; " + endText(seg.high, "+∞") + ")";
        s += "  " + interval + ": D(" + std::to_string(seg.counts.right) + "), " +
             countsText(seg.counts) + "\n";
        if (seg.counts.right == 0 && seg.counts.imaginary == 0)
            stable += (stable.empty() ? "" : " ∪ ") + interval;
    }
    s += stable.empty() ? "Ни при каком вещественном " + k + " система не устойчива.\n"
                        : "Система устойчива при " + k + " ∈ " + stable + ".\n";
    return s;
}

std::string OnePartitionJson(const stability::OneParameterPartition &d,
                             const std::string &formula) {
    std::string j = "{\"formula\": " + json::string(formula);
    j += ", \"parameter\": " + json::string(d.family.parameter);
    j += ", \"crossings\": " + json::list(d.crossings, [](const stability::AxisCrossing &c) {
             return "{\"K\": " + algebraicJson(c.gain) + ", \"omega\": " + algebraicJson(c.omega) +
                    "}";
         });
    j += ", \"segments\": " + json::list(d.segments, [](const stability::RealSegment &s) {
             return "{\"low\": " + (s.low ? algebraicJson(*s.low) : std::string("null")) +
                    ", \"high\": " + (s.high ? algebraicJson(*s.high) : std::string("null")) +
                    ", " + countsJson(s.counts) + "}";
         });
    return j + "}";
}

std::string TwoPartitionReport(const stability::TwoParameterPartition &d,
                               const std::string &formula) {
    const std::string &a = d.polynomial.first, &b = d.polynomial.second;
    std::string s = "D-разбиение по параметрам " + a + " и " + b + ": " + formula + "\n";
    s += "Условия устойчивости (критерий Гурвица):";
    if (d.conditions.empty())
        s += " выполнены при любых " + a + " и " + b;
    for (std::size_t i = 0; i < d.conditions.size(); ++i)
        s += (i ? "; " : " ") + d.conditions[i];
    s += "\nГраницы D-разбиения:\n";
    for (const stability::PartitionBoundary &bd : d.boundaries)
        s += "  " + std::string(kindText(bd.kind)) + ": " + bd.text + "\n";
    s += "Области (точка внутри: корни справа, на мнимой оси, слева):\n";
    for (const stability::PartitionRegion &r : d.regions)
        s += "  (" + stability::ExactText(r.a) + "; " + stability::ExactText(r.b) +
             "): " + countsText(r.counts) + "\n";
    return s;
}

std::string TwoPartitionJson(const stability::TwoParameterPartition &d,
                             const std::string &formula) {
    std::string j = "{\"formula\": " + json::string(formula);
    j += ", \"parameters\": [" + json::string(d.polynomial.first) + ", " +
         json::string(d.polynomial.second) + "]";
    j += ", \"stability_conditions\": " + json::list(d.conditions, json::string);
    j +=
        ", \"boundaries\": " + json::list(d.boundaries, [&](const stability::PartitionBoundary &b) {
            std::string o = "{\"kind\": " + json::string(kindName(b.kind)) +
                            ", \"text\": " + json::string(b.text);
            if (b.kind == stability::PartitionBoundary::Kind::Oscillatory)
                o += ", " + json::string(d.polynomial.first) + ": " + json::string(b.aText) + ", " +
                     json::string(d.polynomial.second) + ": " + json::string(b.bText);
            else
                o += ", \"line\": [" + json::number(b.c0) + ", " + json::number(b.ca) + ", " +
                     json::number(b.cb) + "]";
            return o + "}";
        });
    j += ", \"regions\": " + json::list(d.regions, [](const stability::PartitionRegion &r) {
             return "{\"sample\": [" + json::string(stability::ExactText(r.a)) + ", " +
                    json::string(stability::ExactText(r.b)) +
                    "], \"right\": " + std::to_string(r.counts.right) +
                    ", \"imaginary\": " + std::to_string(r.counts.imaginary) +
                    ", \"left\": " + std::to_string(r.counts.left) + "}";
         });
    j += ", \"view\": [" + json::number(d.left) + ", " + json::number(d.right) + ", " +
         json::number(d.bottom) + ", " + json::number(d.top) + "]";
    return j + "}";
}

std::string PointReport(const stability::TwoParameterPolynomial &t, const mpq_class &a,
                        const mpq_class &b, const stability::Analysis &an) {
    return "При " + t.first + " = " + stability::ExactText(a) + ", " + t.second + " = " +
           stability::ExactText(b) + ": корней справа " + std::to_string(an.right) +
           ", на мнимой оси " + std::to_string(an.imaginary) + ", слева " +
           std::to_string(an.left) + ". " + an.reason + "\n";
}

std::string PointJson(const stability::Analysis &an) {
    return "{\"right\": " + std::to_string(an.right) +
           ", \"imaginary\": " + std::to_string(an.imaginary) +
           ", \"left\": " + std::to_string(an.left) +
           ", \"stable\": " + (an.stable ? "true" : "false") + "}";
}

} // namespace report
