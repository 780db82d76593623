/*
 * Formats finished D-partitions, along one parameter or over the plane of two, and the root counts
 * at a single point of that plane, as Russian text or JSON. Each partition has a text and a JSON
 * function that take the same data and formula, and its discrete flag switches the wording from
 * half-planes to the unit circle. The partition counts keep one layout for both cases: right,
 * imaginary and left are then read as outside, on and inside the circle. Point results come from
 * two different analysis types, so they have separate functions instead of a flag.
 */
#include "report/dpartitionreport.h"

#include "report/algebraicjson.h"
#include "report/jsonparts.h"
#include "report/locusreport.h"
#include "report/texts.h"

#include "platform/core/plural.h"

#include <cmath>

namespace report {
namespace {

// For a discrete system the counts belong to W(w), whose right half-plane is the outside of the
// circle, so c.right is printed first in both wordings. The stable mark needs no roots on the
// right and none on the boundary: counts 0, 0, 3 get it, counts 0, 1, 2 do not.
std::string countsText(const stability::PartitionCounts &c, bool discrete = false) {
    std::string s = discrete
                        ? "вне " + std::to_string(c.right) + ", на окружности " +
                              std::to_string(c.imaginary) + ", внутри " + std::to_string(c.left)
                        : "справа " + std::to_string(c.right) + ", на мнимой оси " +
                              std::to_string(c.imaginary) + ", слева " + std::to_string(c.left);
    if (c.right == 0 && c.imaginary == 0)
        s += " — устойчива";
    return s;
}

// The keys of the discrete analysis on the circle, or of the half-planes.
std::string countsFields(const stability::PartitionCounts &c, bool discrete) {
    if (discrete)
        return "\"inside\": " + std::to_string(c.left) +
               ", \"on_circle\": " + std::to_string(c.imaginary) +
               ", \"outside\": " + std::to_string(c.right);
    return "\"right\": " + std::to_string(c.right) +
           ", \"imaginary\": " + std::to_string(c.imaginary) +
           ", \"left\": " + std::to_string(c.left);
}

// Returns bare fields without braces, because the callers put them into an object that already
// holds the ends of a segment or a sample point. The test for "stable" must stay the same as in
// countsText, or the two outputs would disagree.
std::string countsJson(const stability::PartitionCounts &c, bool discrete = false) {
    return countsFields(c, discrete) +
           ", \"stable\": " + (c.right == 0 && c.imaginary == 0 ? "true" : "false");
}

// Replaces each letter x in the finished text, so "x^2 - 11" becomes "w^2 - 11". This works
// because x occurs there just as the variable; text that also holds parameter names must not go
// through here.
std::string polynomialIn(const stability::exact::ZPoly &p, char variable) {
    std::string s = stability::polynomialInX(p);
    for (char &c : s)
        if (c == 'x')
            c = variable;
    return s;
}

// The entry c[i][j] belongs to the first parameter to the power i times the second to the power j:
// with parameters a and b, c[1][0] = 2 and c[0][1] = -3 stand for 2a - 3b. Zero entries are left
// out, so the term map holds nonzero terms alone. The coefficients keep their order, which carries
// the powers of the variable.
std::string twoParameterText(const stability::TwoParameterPolynomial &t, char variable) {
    stability::FormulaPolynomial f;
    for (const auto &c : t.coefficients) {
        stability::ParameterPolynomial p;
        for (std::size_t i = 0; i < c.size(); ++i)
            for (std::size_t j = 0; j < c[i].size(); ++j)
                if (c[i][j] != 0)
                    p.terms[{static_cast<int>(i), static_cast<int>(j)}] = c[i][j];
        f.coefficients.push_back(std::move(p));
    }
    return stability::formulaPolynomialText(f, variable, {t.first, t.second});
}

// An empty end means that the segment is unbounded on that side. The caller passes the text, since
// the missing value cannot tell minus from plus infinity.
std::string endText(const std::optional<stability::AlgebraicReal> &a, const char *infinite) {
    return a ? numberText(*a) : infinite;
}

// These words are values in the JSON output, so changing one breaks its readers. With no default
// label, a compiler that warns about switches can point out a kind added later.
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

// In the discrete case z = (1 + jω)/(1 - jω) ties the boundaries to points of the circle: ω = 0 is
// z = 1, ω = 1 is z = j, and ω = ∞ is z = -1. That is why a vanishing leading coefficient of W
// means a root at z = -1.
const char *kindText(stability::PartitionBoundary::Kind k, bool discrete) {
    using Kind = stability::PartitionBoundary::Kind;
    switch (k) {
    case Kind::Oscillatory:
        return discrete ? "пара корней z = e^(±jθ), ω = tg(θ/2)" : "ω > 0 (пара корней ±jω)";
    case Kind::Singular:
        return "особая прямая";
    case Kind::FreeTerm:
        return discrete ? "θ = 0 (корень z = 1)" : "ω = 0 (свободный член, корень p = 0)";
    case Kind::Leading:
        return discrete ? "θ = π (корень z = -1, степень W падает)" : "ω = ∞ (старший коэффициент)";
    }
    return "";
}

} // namespace

// In the discrete case d.family holds the parts of W(w) and d.zFamily those of D(z), and both are
// printed. Otherwise d.family holds the parts of D(p) and zFamily is not read.
std::string OnePartitionReport(const stability::OneParameterPartition &d,
                               const std::string &formula) {
    const std::string &k = d.family.parameter;
    const bool z = d.discrete;
    std::string s = "D-разбиение по параметру " + k +
                    (z ? " для дискретной системы (единичная окружность): " : ": ") + formula +
                    "\n";
    if (z) {
        s += "  D(z) = D0(z) + " + k + "·D1(z), D0(z) = " + polynomialIn(d.zFamily.d, 'z') +
             ", D1(z) = " + polynomialIn(d.zFamily.n, 'z') + "\n";
        s += "  w-преобразование z = (1 + w)/(1 - w): W(w) = W0(w) + " + k +
             "·W1(w), W0(w) = " + polynomialIn(d.family.d, 'w') +
             ", W1(w) = " + polynomialIn(d.family.n, 'w') +
             "; корни W слева — корни D внутри круга, z = e^(jθ) — это w = jω, ω = tg(θ/2).\n";
    } else {
        s += "  D(p) = D0(p) + " + k + "·D1(p), D0(p) = " + polynomialInP(d.family.d) +
             ", D1(p) = " + polynomialInP(d.family.n) + "\n";
    }
    // The curve is the equation D0 + K·D1 = 0 solved for K. For D0 = p + 1 and D1 = 1 it is K = -1
    // - jω, a line going down as ω grows. Its left side is K > -1, and there the root p = -1 - K
    // is indeed negative.
    s += z ? "Кривая " + k +
                 "(e^(jθ)) = −D0(e^(jθ))/D1(e^(jθ)), θ от −π до π; штриховка слева по ходу роста "
                 "θ: при сдвиге " +
                 k + " в ту сторону корень с окружности уходит внутрь.\n"
           : "Кривая " + k +
                 "(jω) = −D0(jω)/D1(jω), ω от −∞ до +∞; штриховка слева по ходу роста ω: "
                 "при сдвиге " +
                 k + " в ту сторону корень с мнимой оси уходит влево.\n";
    if (d.crossings.empty()) {
        s += "Вещественную ось кривая не пересекает.\n";
    } else {
        s += "Пересечения вещественной оси:\n";
        for (const stability::AxisCrossing &c : d.crossings) {
            s += "  " + equalsText(k, numberText(c.gain)) + ", " +
                 equalsText("ω", numberText(c.omega));
            if (z) {
                char theta[48];
                // The angle is a rounded aid beside ω, which is printed from its algebraic value:
                // ω = 1 gives 2·arctg 1 ≈ 1.5708. The fixed text takes 23 bytes in UTF-8 and the
                // number at most 13, so 48 bytes are enough with the closing zero.
                std::snprintf(theta, sizeof theta, ", θ = 2·arctg ω ≈ %.6g",
                              2 * std::atan(stability::nearestDouble(c.omega)));
                s += theta;
            }
            s += "\n";
        }
    }
    s += "Отрезки вещественной оси " + k +
         (z ? " (корни вне единичной окружности, на ней, внутри):\n"
            : " (корни справа, на мнимой оси, слева):\n");
    // Collects the stable segments while all of them are being printed, for the closing sentence.
    std::string stable;
    for (const stability::RealSegment &seg : d.segments) {
        const std::string interval =
            "(" + endText(seg.low, "−∞") + "; " + endText(seg.high, "+∞") + ")";
        s += "  " + interval + ": D(" + std::to_string(seg.counts.right) + "), " +
             countsText(seg.counts, z) + "\n";
        // The same test as in countsText, so a segment marked stable in the list is also part of
        // the final set. If (−∞; −1) has one root on the right and (−1; +∞) has none there or on
        // the boundary, just the second interval is kept.
        if (seg.counts.right == 0 && seg.counts.imaginary == 0)
            stable += (stable.empty() ? "" : " ∪ ") + interval;
    }
    s += stable.empty() ? "Ни при каком вещественном " + k + " система не устойчива.\n"
                        : "Система устойчива при " + k + " ∈ " + stable + ".\n";
    return s;
}

// Takes the same partition as OnePartitionReport but gives the numbers as algebraic objects, with
// their exact intervals, instead of display text.
std::string OnePartitionJson(const stability::OneParameterPartition &d,
                             const std::string &formula) {
    const bool z = d.discrete;
    std::string j = "{\"formula\": " + json::string(formula);
    j += ", \"parameter\": " + json::string(d.family.parameter);
    j += std::string(", \"discrete\": ") + (z ? "true" : "false");
    // Present for a discrete system alone: a pair, first the part without the parameter, then the
    // part multiplied by it.
    if (z)
        j += ", \"w_polynomial\": [" + json::string(polynomialIn(d.family.d, 'w')) + ", " +
             json::string(polynomialIn(d.family.n, 'w')) + "]";
    j += ", \"crossings\": " + json::list(d.crossings, [](const stability::AxisCrossing &c) {
             return "{\"K\": " + algebraicJson(c.gain) + ", \"omega\": " + algebraicJson(c.omega) +
                    "}";
         });
    j += ", \"segments\": " + json::list(d.segments, [&](const stability::RealSegment &s) {
             // An end at infinity becomes null. Low is always the left end and high the right one,
             // so null needs no sign.
             return "{\"low\": " + (s.low ? algebraicJson(*s.low) : std::string("null")) +
                    ", \"high\": " + (s.high ? algebraicJson(*s.high) : std::string("null")) +
                    ", " + countsJson(s.counts, z) + "}";
         });
    return j + "}";
}

// d.polynomial is in the variable p, or in w for a discrete system, so the w-form printed below is
// the polynomial that the conditions and boundaries are about.
std::string TwoPartitionReport(const stability::TwoParameterPartition &d,
                               const std::string &formula) {
    const std::string &a = d.polynomial.first, &b = d.polynomial.second;
    const bool z = d.discrete;
    std::string s = "D-разбиение по параметрам " + a + " и " + b +
                    (z ? " для дискретной системы (единичная окружность): " : ": ") + formula +
                    "\n";
    if (z)
        s += "w-преобразование z = (1 + w)/(1 - w): W(w) = " + twoParameterText(d.polynomial, 'w') +
             "; корни W слева — корни D внутри круга, z = e^(jθ) — это w = jω, ω = tg(θ/2).\n";
    s += z ? "Условия устойчивости (критерий Гурвица для W(w)):"
           : "Условия устойчивости (критерий Гурвица):";
    // An empty list means that the conditions restrict nothing, so a sentence says so instead of
    // leaving the heading bare.
    if (d.conditions.empty())
        s += " выполнены при любых " + a + " и " + b;
    for (std::size_t i = 0; i < d.conditions.size(); ++i)
        s += (i ? "; " : " ") + d.conditions[i];
    // The conditions are written without a line end, so the leading newline here closes their
    // line.
    s += "\nГраницы D-разбиения:\n";
    for (const stability::PartitionBoundary &bd : d.boundaries)
        s += "  " + std::string(kindText(bd.kind, z)) + ": " + bd.text + "\n";
    // Russian needs three noun forms after a number, as for 1, 2 and 5, and Counted chooses among
    // those passed.
    s += platform::Counted(static_cast<long long>(d.regions.size()), "область", "области",
                           "областей") +
         (z ? " (точка внутри: корни вне единичной окружности, на ней, внутри):\n"
            : " (точка внутри: корни справа, на мнимой оси, слева):\n");
    // One inner point stands for its whole region: the counts can change just where a boundary is
    // crossed. D(n) repeats the number of roots on the right, or outside the circle.
    for (const stability::PartitionRegion &r : d.regions)
        s += "  (" + stability::ExactText(r.a) + "; " + stability::ExactText(r.b) + "): D(" +
             std::to_string(r.counts.right) + "), " + countsText(r.counts, z) + "\n";
    return s;
}

// The parameters are listed first, then second, and each sample point below gives its coordinates
// in that same order.
std::string TwoPartitionJson(const stability::TwoParameterPartition &d,
                             const std::string &formula) {
    const bool z = d.discrete;
    std::string j = "{\"formula\": " + json::string(formula);
    j += ", \"parameters\": [" + json::string(d.polynomial.first) + ", " +
         json::string(d.polynomial.second) + "]";
    j += std::string(", \"discrete\": ") + (z ? "true" : "false");
    if (z)
        j += ", \"w_polynomial\": " + json::string(twoParameterText(d.polynomial, 'w'));
    j += ", \"stability_conditions\": " + json::list(d.conditions, json::string);
    j +=
        ", \"boundaries\": " + json::list(d.boundaries, [&](const stability::PartitionBoundary &b) {
            std::string o = "{\"kind\": " + json::string(kindName(b.kind)) +
                            ", \"text\": " + json::string(b.text);
            // A boundary takes one of three shapes. The equation is tested first, so an
            // oscillatory boundary that has one is marked as a curve and gets no parametric texts.
            // Otherwise an oscillatory boundary has two keys named after the parameters, such as
            // "K" and "T", and the remaining kinds give three line coefficients in the order c0,
            // ca, cb.
            if (!b.equation.empty())
                o += ", \"curve\": true"; // D not affine: the text holds its equation
            else if (b.kind == stability::PartitionBoundary::Kind::Oscillatory)
                o += ", " + json::string(d.polynomial.first) + ": " + json::string(b.aText) + ", " +
                     json::string(d.polynomial.second) + ": " + json::string(b.bText);
            else
                o += ", \"line\": [" + json::number(b.c0) + ", " + json::number(b.ca) + ", " +
                     json::number(b.cb) + "]";
            return o + "}";
        });
    j += ", \"regions\": " + json::list(d.regions, [&](const stability::PartitionRegion &r) {
             return "{\"sample\": [" + json::string(stability::ExactText(r.a)) + ", " +
                    json::string(stability::ExactText(r.b)) + "], " + countsJson(r.counts, z) + "}";
         });
    // The order is left, right, bottom, top: both horizontal limits come before the vertical ones.
    j += ", \"view\": [" + json::number(d.left) + ", " + json::number(d.right) + ", " +
         json::number(d.bottom) + ", " + json::number(d.top) + "]";
    return j + "}";
}

// The analysis must already be that of the polynomial with a put for t.first and b for t.second.
// Nothing is substituted here; t gives just the names.
std::string PointReport(const stability::TwoParameterPolynomial &t, const mpq_class &a,
                        const mpq_class &b, const stability::Analysis &an) {
    return "При " + t.first + " = " + stability::ExactText(a) + ", " + t.second + " = " +
           stability::ExactText(b) + ": корней справа " + std::to_string(an.right) +
           ", на мнимой оси " + std::to_string(an.imaginary) + ", слева " +
           std::to_string(an.left) + ". " + an.reason + "\n";
}

// Uses the same keys as a region of a continuous partition, so a reader can handle both alike.
// Here "stable" is the analysis's own flag, not a test of the counts as in countsJson.
std::string PointJson(const stability::Analysis &an) {
    return "{\"right\": " + std::to_string(an.right) +
           ", \"imaginary\": " + std::to_string(an.imaginary) +
           ", \"left\": " + std::to_string(an.left) +
           ", \"stable\": " + (an.stable ? "true" : "false") + "}";
}

// The counts come from an analysis of D(z) itself, so inside comes first and no translation from
// half-planes is needed, unlike in countsText.
std::string DiscretePointReport(const stability::TwoParameterPolynomial &t, const mpq_class &a,
                                const mpq_class &b, const stability::DiscreteAnalysis &an) {
    return "При " + t.first + " = " + stability::ExactText(a) + ", " + t.second + " = " +
           stability::ExactText(b) + ": корней внутри единичной окружности " +
           std::to_string(an.inside) + ", на ней " + std::to_string(an.onCircle) + ", вне её " +
           std::to_string(an.outside) + ". " + an.reason + "\n";
}

// The keys match those of countsFields for a discrete partition, so a point and a region can be
// compared field by field.
std::string DiscretePointJson(const stability::DiscreteAnalysis &an) {
    return "{\"inside\": " + std::to_string(an.inside) +
           ", \"on_circle\": " + std::to_string(an.onCircle) +
           ", \"outside\": " + std::to_string(an.outside) +
           ", \"stable\": " + (an.stable ? "true" : "false") + "}";
}

} // namespace report
