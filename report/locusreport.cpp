/*
 * Renders a computed root locus twice, as Russian prose and as one JSON object. Both renderers
 * read the same LocusResult in the same order: the polynomials, poles and zeros first, then
 * asymptotes, breakaway points, axis crossings and branch angles. The prose rounds roots and
 * angles for reading, while the JSON passes doubles through json::number and exact values through
 * algebraicJson. Neither changes the result it is given.
 */
#include "report/locusreport.h"

#include "platform/core/plural.h"
#include "report/algebraicjson.h"
#include "report/jsonparts.h"
#include "report/texts.h"
#include "stability/roundedmath.h"

#include <cmath>

namespace report {
namespace {

// The modulus goes to rootNumber with each part, so a part can be judged against the size of the
// whole root. Whether an imaginary part is written depends on its text, not on the double: "0"
// means none. Part texts "-1" and "-2" give "-1 - j2"; "0" and "-2" give "-j2".
std::string rootText(const stability::Root &r) {
    const double modulus = stability::roundedHypot(r.re, r.im);
    std::string s = rootNumber(r.re, modulus);
    const std::string im = rootNumber(r.im, modulus);
    if (im != "0") {
        if (s == "0")
            s = im.front() == '-' ? "-j" + im.substr(1) : "j" + im;
        else
            s += im.front() == '-' ? " - j" + im.substr(1) : " + j" + im;
    }
    if (r.multiplicity > 1)
        s += " (кратность " + std::to_string(r.multiplicity) + ")";
    return s;
}

std::string rootsLine(const std::vector<stability::Root> &roots) {
    if (roots.empty())
        return "нет";
    std::string s;
    for (const stability::Root &r : roots)
        s += (s.empty() ? "" : "; ") + rootText(r);
    return s;
}

// Tiny angles become plain 0 before formatting, since "%.6g" would show them as "-1e-12" and
// negative zero as "-0".
std::string degreesText(double degrees) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g°", std::fabs(degrees) < 5e-10 ? 0.0 : degrees);
    return buffer;
}

std::string rootJson(const stability::Root &r) {
    return "[" + json::number(r.re) + ", " + json::number(r.im) + ", " +
           std::to_string(r.multiplicity) + "]";
}

// The angle keeps its full precision here; the snapping to 0 in degreesText applies to the prose
// alone.
std::string anglesJson(const std::vector<stability::BranchAngle> &angles) {
    return json::list(angles, [](const stability::BranchAngle &a) {
        return "{\"at\": [" + json::number(a.re) + ", " + json::number(a.im) +
               "], \"angle_deg\": " + json::number(a.degrees) + "}";
    });
}

// The temporary root is given multiplicity 1 so that rootText adds no multiplicity note.
std::string anglesLines(const std::vector<stability::BranchAngle> &angles) {
    std::string s;
    for (const stability::BranchAngle &a : angles)
        s += "  в " + rootText({a.re, a.im, 1, 0}) + ": " + degreesText(a.degrees) + "\n";
    return s;
}

} // namespace

// Works on finished text by turning each 'x' into 'p', so the text from polynomialInX must use
// that letter for nothing but the variable.
std::string polynomialInP(const stability::exact::ZPoly &p) {
    std::string s = stability::polynomialInX(p);
    for (char &c : s)
        if (c == 'x')
            c = 'p';
    return s;
}

std::string numberText(const stability::AlgebraicReal &a) {
    const std::string exact = stability::algebraicText(a);
    // A rational is complete as it stands and a text starting with "≈" already shows digits, so
    // neither gets a second approximation. Comparing rfind(…, 0) with 0 tests the start of the
    // text only.
    if (a.isRational() || exact.rfind("≈", 0) == 0)
        return exact;
    return exact + " ≈ " + stability::digits(a, 6);
}

std::string LocusReport(const stability::LocusResult &r, const std::string &formula) {
    const std::string &k = r.family.parameter;
    std::string s = "Корневой годограф: " + formula + "\n";
    s += "Характеристическое уравнение D(p) + " + k + "·N(p) = 0, " + k +
         (r.negative ? " от −∞ до 0" : " от 0 до +∞") + "\n";
    s += "  D(p) = " + polynomialInP(r.family.d) + "\n";
    s += "  N(p) = " + polynomialInP(r.family.n) + "\n";
    s += "Полюсы разомкнутой системы (корни D): " + rootsLine(r.poles) + "\n";
    s += "Нули (корни N): " + rootsLine(r.zeros) + "\n";
    if (r.asymptotes) {
        const int count = static_cast<int>(r.asymptotes->degrees.size());
        s += "Асимптоты: " +
             platform::Counted(count, "ветвь уходит", "ветви уходят", "ветвей уходят") +
             " в бесконечность; центр " + equalsText("σ", numberText(r.asymptotes->centre)) +
             ", углы";
        for (double a : r.asymptotes->degrees)
            s += " " + degreesText(a);
        s += "\n";
    } else {
        s += "Асимптот нет: степени D и N равны или степень N больше.\n";
    }
    if (r.breakaway.empty()) {
        s += "Точек отрыва и входа на вещественной оси нет.\n";
    } else {
        s += "Точки отрыва и входа на вещественной оси (N′D − ND′ = 0):\n";
        for (const stability::GainPoint &b : r.breakaway)
            s += "  " + equalsText("p", numberText(b.point)) + ", " +
                 equalsText(k, numberText(b.gain)) + "\n";
    }
    if (r.crossings.empty()) {
        s += "Мнимую ось ветви не пересекают.\n";
    } else {
        s += "Пересечения мнимой оси:\n";
        for (const stability::AxisCrossing &c : r.crossings)
            s += "  " + equalsText(k, numberText(c.gain)) + ", " +
                 equalsText("ω", numberText(c.omega)) + "\n";
    }
    // Branch angles have no "none" sentence: with an empty list the heading is left out too,
    // unlike the sections above.
    if (!r.departure.empty())
        s += "Углы выхода из комплексных полюсов:\n" + anglesLines(r.departure);
    if (!r.arrival.empty())
        s += "Углы входа в комплексные нули:\n" + anglesLines(r.arrival);
    return s;
}

std::string LocusJson(const stability::LocusResult &r, const std::string &formula) {
    std::string j = "{\"formula\": " + json::string(formula);
    j += ", \"parameter\": " + json::string(r.family.parameter);
    j += std::string(", \"negative\": ") + (r.negative ? "true" : "false");
    j += ", \"d\": " + json::string(polynomialInP(r.family.d));
    j += ", \"n\": " + json::string(polynomialInP(r.family.n));
    j += ", \"poles\": " + json::list(r.poles, rootJson);
    j += ", \"zeros\": " + json::list(r.zeros, rootJson);
    // The key is written even without asymptotes, with null as its value, so readers can rely on
    // it being there.
    j += ", \"asymptotes\": ";
    if (r.asymptotes)
        j += "{\"center\": " + algebraicJson(r.asymptotes->centre) +
             ", \"angles_deg\": " + json::list(r.asymptotes->degrees, json::number) + "}";
    else
        j += "null";
    // The gain's key is "K" whatever the parameter is called; the real name is in "parameter". An
    // empty list is written as [].
    j += ", \"breakaway\": " + json::list(r.breakaway, [](const stability::GainPoint &b) {
             return "{\"point\": " + algebraicJson(b.point) + ", \"K\": " + algebraicJson(b.gain) +
                    "}";
         });
    j += ", \"crossings\": " + json::list(r.crossings, [](const stability::AxisCrossing &c) {
             return "{\"K\": " + algebraicJson(c.gain) + ", \"omega\": " + algebraicJson(c.omega) +
                    "}";
         });
    j += ", \"departure_deg\": " + anglesJson(r.departure);
    j += ", \"arrival_deg\": " + anglesJson(r.arrival);
    return j + "}";
}

} // namespace report
