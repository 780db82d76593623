/*
 * Renders the stable range of one parameter as Russian prose and as JSON, for continuous and
 * discrete systems. The two prose reports write their own header and share one template for the
 * body; overloads of the count, kind and boundary helpers, picked by argument type, supply what
 * differs. The JSON helpers return fragments rather than whole objects, so the order in which they
 * are joined matters. Stability of an interval is read off its root counts.
 */
#include "report/rangereport.h"

#include "report/algebraicjson.h"
#include "report/jsonparts.h"
#include "report/texts.h"

#include <cstdio>

namespace report {
namespace {

// An array and not a char, because this minus takes several bytes in UTF-8.
const char kMinus[] = "−";

// algebraicText with the sign written as the reports write it: "−6", "≈−1.2599210499 (…)".
std::string valueText(const stability::AlgebraicReal &a) {
    std::string s = stability::algebraicText(a);
    const std::string approx = "≈";
    // The sign stands either first or right after a leading "≈", so the offset is 0 or the byte
    // length of that mark. Thus "-6" is changed at 0 and "≈-1.26" just behind the mark. Only this
    // one character is replaced; a minus further inside the text stays as it is.
    const std::size_t at = s.rfind(approx, 0) == 0 ? approx.size() : 0;
    if (s.size() > at && s[at] == '-')
        s.replace(at, 1, kMinus);
    return s;
}

std::string valuesText(const std::vector<stability::AlgebraicReal> &values) {
    std::string s;
    for (const stability::AlgebraicReal &v : values)
        s += (s.empty() ? "" : ", ") + valueText(v);
    return s;
}

// A missing end means the interval is unbounded on that side and becomes null.
std::string endJson(const std::optional<stability::AlgebraicReal> &end) {
    return end ? algebraicJson(*end) : "null";
}

// Leaves the object open: the caller appends "}" at once, or countsJson first and then "}".
// Closing the brace here would break the interval lists, which put the counts into the same
// object.
std::string intervalJson(const stability::ParameterInterval &i) {
    return "{\"low\": " + endJson(i.low) + ", \"high\": " + endJson(i.high);
}

// This and the discrete overload share a name so that the templates below can call countsText on
// either kind of counts.
std::string countsText(const stability::RangeCounts &c) {
    return "корней справа " + std::to_string(c.right) + ", на мнимой оси " +
           std::to_string(c.imaginary) + ", слева " + std::to_string(c.left);
}

std::string countsText(const stability::DiscreteCounts &c) {
    return "корней внутри единичной окружности " + std::to_string(c.inside) + ", на ней " +
           std::to_string(c.onCircle) + ", вне её " + std::to_string(c.outside);
}

// Starts with a comma because it continues an object that already has a member; it can't be the
// first thing after "{".
std::string countsJson(const stability::RangeCounts &c) {
    return ", \"right\": " + std::to_string(c.right) +
           ", \"imaginary\": " + std::to_string(c.imaginary) +
           ", \"left\": " + std::to_string(c.left);
}

std::string countsJson(const stability::DiscreteCounts &c) {
    return ", \"inside\": " + std::to_string(c.inside) +
           ", \"on_circle\": " + std::to_string(c.onCircle) +
           ", \"outside\": " + std::to_string(c.outside);
}

const char *kindName(stability::BoundaryKind k) {
    switch (k) {
    case stability::BoundaryKind::Aperiodic:
        return "aperiodic";
    case stability::BoundaryKind::Oscillatory:
        return "oscillatory";
    case stability::BoundaryKind::Degree:
        return "degree";
    }
    // Reached only by a value outside the enumerators. There is no default case, so a compiler can
    // warn when a new kind is not handled.
    return "";
}

const char *kindName(stability::DiscreteBoundaryKind k) {
    switch (k) {
    case stability::DiscreteBoundaryKind::AtOne:
        return "z_equals_1";
    case stability::DiscreteBoundaryKind::AtMinusOne:
        return "z_equals_minus_1";
    case stability::DiscreteBoundaryKind::Oscillatory:
        return "oscillatory";
    case stability::DiscreteBoundaryKind::Degree:
        return "degree";
    }
    return "";
}

// Inside the lambda the type of k selects the kindName overload, so one template serves both
// enumerations.
template <class Kind> std::string kindsJson(const std::vector<Kind> &kinds) {
    return json::list(kinds, [](Kind k) { return json::string(kindName(k)); });
}

// One boundary value can have several kinds at once; their descriptions follow the order of
// b.kinds with "; " between them. The separator depends on s being empty, so each case must append
// some text.
std::string boundaryText(const stability::RangeBoundary &b) {
    std::string s;
    for (stability::BoundaryKind k : b.kinds) {
        s += s.empty() ? "" : "; ";
        switch (k) {
        case stability::BoundaryKind::Aperiodic:
            s += "апериодическая граница, корень p = 0";
            break;
        case stability::BoundaryKind::Oscillatory:
            // A single frequency goes through equalsText, while several share one "ω = ": values 1
            // and 2 give "ω = 1, 2".
            s += "колебательная граница, корни ±jω, " +
                 (b.omegas.size() == 1 ? equalsText("ω", valueText(b.omegas[0]))
                                       : "ω = " + valuesText(b.omegas));
            break;
        case stability::BoundaryKind::Degree:
            s += "старший коэффициент равен нулю, степень понижается до " +
                 std::to_string(b.degree) + ", значение исключено";
            break;
        }
    }
    return s;
}

// Always marked "≈", since the angle is a double cut to ten significant digits; the exact
// counterpart is the tangent of its half, printed beside it.
std::string thetaText(double theta) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "θ ≈ %.10g", theta);
    return buffer;
}

std::string boundaryText(const stability::DiscreteRangeBoundary &b) {
    std::string s;
    for (stability::DiscreteBoundaryKind k : b.kinds) {
        s += s.empty() ? "" : "; ";
        switch (k) {
        case stability::DiscreteBoundaryKind::AtOne:
            s += "корень z = 1";
            break;
        case stability::DiscreteBoundaryKind::AtMinusOne:
            s += "корень z = −1";
            break;
        case stability::DiscreteBoundaryKind::Oscillatory:
            s += "колебательная граница, корни e^(±jθ),";
            // The two vectors run in parallel: tanHalfThetas[i] belongs to thetas[i] and is read
            // without a check, so it must be at least as long. The index also places the commas,
            // which makes the first angle follow the heading's comma directly.
            for (std::size_t i = 0; i < b.thetas.size(); ++i)
                s += std::string(i ? "," : "") + " " + thetaText(b.thetas[i]) + " (" +
                     equalsText("tg(θ/2)", valueText(b.tanHalfThetas[i])) + ")";
            break;
        case stability::DiscreteBoundaryKind::Degree:
            s += "старший коэффициент равен нулю, степень понижается до " +
                 std::to_string(b.degree) + ", значение исключено";
            break;
        }
    }
    return s;
}

// The last parameter is a plain function, which decays to a pointer, so the caller passes the
// stability test that fits its interval type. The counts member likewise picks its countsText
// overload.
template <class Interval>
std::string intervalLines(const std::vector<Interval> &intervals, const std::string &parameter,
                          bool stable(const Interval &)) {
    std::string s;
    for (const Interval &i : intervals)
        s += "  " + parameterIntervalText(i.interval, parameter) + ": " + countsText(i.counts) +
             (stable(i) ? " — устойчива" : "") + "\n";
    return s;
}

// Asymptotic stability needs every root strictly to the left, so one root on the imaginary axis is
// enough to refuse the mark.
bool stableInterval(const stability::RangeInterval &i) {
    return i.counts.right == 0 && i.counts.imaginary == 0;
}

// The discrete counterpart: the unit circle takes the place of the imaginary axis, and a root on
// it also rules stability out.
bool stableDiscreteInterval(const stability::DiscreteRangeInterval &i) {
    return i.counts.onCircle == 0 && i.counts.outside == 0;
}

} // namespace

std::string parameterIntervalText(const stability::ParameterInterval &i,
                                  const std::string &parameter) {
    // Both ends are tested first, so the later branches deal with exactly one known end, and the
    // last return with none. The inequalities are strict: an end is a boundary value and doesn't
    // belong to the interval. With low 0 and high 20 the text is "0 < K < 20"; with low 3 alone,
    // "K > 3".
    if (i.low && i.high)
        return valueText(*i.low) + " < " + parameter + " < " + valueText(*i.high);
    if (i.low)
        return parameter + " > " + valueText(*i.low);
    if (i.high)
        return parameter + " < " + valueText(*i.high);
    return "любом " + parameter;
}

std::string stableSetSentence(const std::vector<stability::ParameterInterval> &stable,
                              const std::string &parameter) {
    if (stable.empty())
        return "Система неустойчива ни при каком " + parameter + ".";
    std::string s = "Система устойчива при ";
    // Intervals are joined in the order given, without sorting or merging, so the caller must
    // supply them separate and in order.
    for (std::size_t i = 0; i < stable.size(); ++i)
        s += (i ? " или " : "") + parameterIntervalText(stable[i], parameter);
    return s + ".";
}

namespace {

// The stable set, the boundaries with their kinds and counts, and the intervals between them:
// the same for a continuous and a discrete system.
template <class Result, class Stable>
std::string rangeBody(const Result &r, const std::string &k, Stable stable) {
    std::string s = stableSetSentence(r.stable, k) + "\n\n";
    // Without a boundary the counts can't change with the parameter; the interval section below is
    // printed all the same.
    if (r.boundaries.empty()) {
        s += "Границ нет: числа корней одни и те же при любом " + k + ".\n";
    } else {
        s += "Границы:\n";
        // The type of b decides which boundaryText and countsText are called, so a new result type
        // needs both overloads, visible at this point or found through its namespace.
        for (const auto &b : r.boundaries)
            s += "  " + equalsText(k, valueText(b.value)) + ": " + boundaryText(b) + "; " +
                 countsText(b.counts) + "\n";
    }
    return s + "\nМежду границами:\n" + intervalLines(r.intervals, k, stable);
}

} // namespace

std::string RangeReport(const stability::RangeResult &r, const std::string &closedLoopNote) {
    // A reference into r, not a copy, so r must outlive its use here.
    const std::string &k = r.parameter;
    std::string s =
        "Характеристический полином: " + stability::parametricText(r.characteristic) + "\n";
    if (!closedLoopNote.empty())
        s += closedLoopNote + "\n";
    s += "Параметр: " + k + "\n\n";
    return s + rangeBody(r, k, stableInterval);
}

std::string RangeJson(const stability::RangeResult &r, const std::string &closedLoopNote) {
    std::string j = "{\"parameter\": " + json::string(r.parameter);
    j += ", \"discrete\": false";
    j += ", \"characteristic\": " + json::string(stability::parametricText(r.characteristic));
    // Where the prose omits an empty note, the JSON keeps the key and writes null.
    j += ", \"closed_loop_note\": " +
         (closedLoopNote.empty() ? std::string("null") : json::string(closedLoopNote));
    j += ", \"stable\": " + json::list(r.stable, [](const stability::ParameterInterval &i) {
             return intervalJson(i) + "}";
         });
    j += ", \"intervals\": " + json::list(r.intervals, [](const stability::RangeInterval &i) {
             return intervalJson(i.interval) + countsJson(i.counts) + "}";
         });
    // "omega" holds the optional single value and "omegas" the whole list; they come from separate
    // fields, and nothing here checks that they agree. countsJson goes last, as it brings its own
    // leading comma.
    j += ", \"boundaries\": " + json::list(r.boundaries, [](const stability::RangeBoundary &b) {
             return "{\"value\": " + algebraicJson(b.value) + ", \"kinds\": " + kindsJson(b.kinds) +
                    ", \"omega\": " + (b.omega ? algebraicJson(*b.omega) : "null") +
                    ", \"omegas\": " + json::list(b.omegas, algebraicJson) +
                    ", \"degree\": " + std::to_string(b.degree) + countsJson(b.counts) + "}";
         });
    return j + "}";
}

std::string DiscreteRangeReport(const stability::DiscreteRangeResult &r,
                                const std::string &closedLoopNote) {
    const std::string &k = r.parameter;
    std::string s = "Характеристический полином дискретной системы: D(z) = " +
                    stability::parametricText(r.characteristic, 'z') + "\n";
    if (!closedLoopNote.empty())
        s += closedLoopNote + "\n";
    // This substitution maps the inside of the unit circle to the left half-plane of w, so a root
    // z = e^(jθ) becomes w = j·tg(θ/2). That is why the boundaries carry the half-angle tangent
    // next to θ.
    s += "После подстановки z = (1 + w)/(1 - w): W(w) = " + stability::parametricText(r.w, 'w') +
         "\n";
    s += "Параметр: " + k + "\n\n";
    return s + rangeBody(r, k, stableDiscreteInterval);
}

std::string DiscreteRangeJson(const stability::DiscreteRangeResult &r,
                              const std::string &closedLoopNote) {
    std::string j = "{\"parameter\": " + json::string(r.parameter);
    j += ", \"discrete\": true";
    j += ", \"characteristic\": " + json::string(stability::parametricText(r.characteristic, 'z'));
    j += ", \"closed_loop_note\": " +
         (closedLoopNote.empty() ? std::string("null") : json::string(closedLoopNote));
    j += ", \"w_polynomial\": " + json::string(stability::parametricText(r.w, 'w'));
    j += ", \"stable\": " + json::list(r.stable, [](const stability::ParameterInterval &i) {
             return intervalJson(i) + "}";
         });
    j += ", \"intervals\": " +
         json::list(r.intervals, [](const stability::DiscreteRangeInterval &i) {
             return intervalJson(i.interval) + countsJson(i.counts) + "}";
         });
    // "theta" and "tan_half_theta" repeat the first entries of the lists that follow, or are null
    // when their list is empty. Each tests its own vector before calling front(), which has no
    // meaning on an empty one.
    j += ", \"boundaries\": " +
         json::list(r.boundaries, [](const stability::DiscreteRangeBoundary &b) {
             return "{\"value\": " + algebraicJson(b.value) + ", \"kinds\": " + kindsJson(b.kinds) +
                    ", \"theta\": " + (b.thetas.empty() ? "null" : json::number(b.thetas.front())) +
                    ", \"tan_half_theta\": " +
                    (b.tanHalfThetas.empty() ? "null" : algebraicJson(b.tanHalfThetas.front())) +
                    ", \"thetas\": " + json::list(b.thetas, json::number) +
                    ", \"tan_half_thetas\": " + json::list(b.tanHalfThetas, algebraicJson) +
                    ", \"degree\": " + std::to_string(b.degree) + countsJson(b.counts) + "}";
         });
    return j + "}";
}

} // namespace report
