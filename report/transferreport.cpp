/*
 * Writes the finished Nyquist, margin and Bode results of an open loop as Russian text or as a
 * JSON object. Each public function appends to one string from top to bottom, so the order of
 * statements is the order of the output. Small helpers choose how a frequency is written: exactly
 * as an algebraic number, as a proven enclosure, or as infinity. The verdicts are taken from the
 * result structures; only the presentation, such as halves, signs and missing values, is decided
 * here. The Bode functions also need the margins result, which supplies the crossing frequencies
 * and margins.
 */
#include "report/transferreport.h"

#include "report/algebraicjson.h"
#include "report/jsonparts.h"
#include "report/texts.h"
#include "stability/roundedmath.h"

#include <cmath>
#include <cstdio>

namespace report {
namespace {

using stability::AlgebraicReal;
using stability::Enclosure;

// {"value", "interval": [lo, hi]} of a proven enclosure.
std::string enclosureJson(const Enclosure &e) {
    return "{\"value\": " + json::number(e.value) + ", \"interval\": [" + json::number(e.lo) +
           ", " + json::number(e.hi) + "]}";
}

// The tests run in order of precedence: an infinite frequency becomes null whatever the other
// fields hold, an enclosure comes next, and the algebraic number is used only when neither
// applies. omegaText follows the same order for the reports.
std::string omegaJson(const AlgebraicReal &omega, const std::optional<Enclosure> &enclosure,
                      bool infinite) {
    if (infinite)
        return "null";
    if (enclosure)
        return enclosureJson(*enclosure);
    return algebraicJson(omega);
}

// Writes only the central value and drops the interval ends; an absent value becomes null.
std::string optionalJson(const std::optional<Enclosure> &e) {
    return e ? json::number(e->value) : "null";
}

// Six significant digits for the report: "3", "9.54243", "0.759581".
std::string num(double value, int digits = 6) {
    // Flushes tiny values to a plain zero, which also turns a negative zero into "0" rather than
    // "-0".
    if (std::fabs(value) < 1e-300)
        value = 0;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

// An enclosure is printed with 12 digits for the value but 16 for its ends, so that a narrow
// interval stays visible. An exact frequency goes through equalsText, which picks "=" or "≈" from
// the text itself.
std::string omegaText(const AlgebraicReal &omega, const std::optional<Enclosure> &enclosure,
                      bool infinite) {
    if (infinite)
        return "ω → ∞";
    if (enclosure)
        return "ω ≈ " + num(enclosure->value, 12) + " (доказано: ω ∈ [" + num(enclosure->lo, 16) +
               ", " + num(enclosure->hi, 16) + "])";
    return equalsText("ω", stability::algebraicText(omega));
}

// The common opening of the Nyquist and margins reports: the open loop, the closed-loop equation
// and a note on common factors. The Bode report writes its own first line instead.
std::string header(const stability::TransferFunction &w) {
    std::string r = "Разомкнутая система: " + stability::transferText(w) + "\n";
    std::string c = stability::PolynomialText([&] {
        // The characteristic polynomial's coefficients are copied last to first, because
        // Polynomial takes them in the opposite order to the one stored in the transfer function.
        stability::Polynomial p;
        for (auto it = w.characteristic.rbegin(); it != w.characteristic.rend(); ++it)
            p.coefficients.emplace_back(*it);
        return p;
    }());
    // The polynomial text is written in p, so the letter is swapped for the transfer function's
    // own variable. This is done on c alone, before it is joined to the report, so that other text
    // containing a p is left untouched.
    if (w.variable != 'p')
        for (char &ch : c)
            if (ch == 'p')
                ch = w.variable;
    // With a delay the closed-loop equation has an exponential term and is no polynomial, so the
    // text in c is not printed.
    if (w.hasDelay())
        r +=
            "Замкнутая система с единичной отрицательной обратной связью: D(p) + N(p)·e^(-τp) = 0, "
            "уравнение трансцендентное\n";
    else
        r += "Замкнутая система с единичной отрицательной обратной связью: D + N = " + c + "\n";
    // A factor common to N and D also divides D + K·N for every K, so its roots cannot be moved by
    // the gain. Degree 0 is a mere constant and has no roots to report.
    if (stability::exact::degree(w.common) >= 1)
        r += "Числитель и знаменатель имеют общий множитель степени " +
             std::to_string(stability::exact::degree(w.common)) +
             ": его корни остаются корнями замкнутой системы при любом усилении.\n";
    return r;
}

std::string closedVerdict(bool stable) {
    return stable ? "устойчива" : "неустойчива";
}

} // namespace

// Keeps half-integers exact by working on the doubled integer: 4 gives "2", 3 gives "3/2" and -1
// gives "-1/2". The remainder of a negative odd number is -1 in C++, so the test is against 0 and
// not against 1.
std::string halvesText(int twice) {
    if (twice % 2 == 0)
        return std::to_string(twice / 2);
    return std::to_string(twice) + "/2";
}

// Goes from the open-loop poles through the curve and its crossings to the criterion, then to the
// check by roots, and ends with the verdict. The criterion may be undetermined and the root check
// unavailable, so each has its own branch.
std::string NyquistReport(const stability::TransferFunction &w, const stability::NyquistResult &n) {
    std::string r = header(w);
    r += "\nПолюсы разомкнутой системы: справа от мнимой оси " + std::to_string(n.openLoop.right) +
         ", на мнимой оси " + std::to_string(n.openLoop.imaginary) + " (из них нулевых " +
         std::to_string(n.openLoop.zero) + "); астатизм ν = " + std::to_string(n.astatism) + ".\n";
    r += "Амплитудно-фазовая характеристика W(jω), ω от 0 до ∞";
    std::vector<std::string> arcs;
    // The pole at zero adds 90° of arc per unit of astatism, so ν = 2 gives 180°. Each other axis
    // pole adds 180° per unit of m, as the loop below writes.
    if (n.astatism > 0)
        arcs.push_back("дугой бесконечного радиуса на " + std::to_string(90 * n.astatism) +
                       "° по часовой стрелке при ω = 0");
    for (const auto &[pole, m] : n.axisPoles)
        arcs.push_back("дугой на " + std::to_string(180 * m) + "° у полюса " +
                       omegaText(pole, std::nullopt, false));
    // The arcs are collected first because the lead-in word belongs only to the first one and the
    // rest are joined by semicolons. With no arcs the sentence simply goes on.
    for (std::size_t i = 0; i < arcs.size(); ++i)
        r += (i == 0 ? ", дополнена " : "; ") + arcs[i];
    if (w.hasDelay())
        r += "; с запаздыванием переходы найдены на участке, где |W(jω)| ≥ 1, каждый доказан "
             "интервальной арифметикой";
    r += ".\n\nПереходы через вещественную ось левее точки −1:\n";
    if (n.crossings.empty())
        r += "  нет\n";
    for (const stability::NyquistCrossing &c : n.crossings) {
        r += "  " + omegaText(c.omega, c.omegaEnclosure, c.omegaInfinite) + ": ";
        // A crossing on an arc of infinite radius has no finite real part, so the place is named
        // instead of a number.
        r += c.atInfinity ? "на дуге бесконечного радиуса" : "Re W = " + num(c.re);
        // This leaves a bracket open that the next line closes. Direction 1 with half set gives ",
        // сверху вниз (+1/2, начало или конец на оси)"; a negative direction without half ends in
        // "(−1)".
        r += c.direction > 0 ? ", сверху вниз (+" : ", снизу вверх (−";
        r += c.half ? "1/2, начало или конец на оси)" : "1)";
        r += "\n";
    }
    // The number of right poles P is passed to halvesText undivided, since the function itself
    // halves its argument: P = 1 prints "P/2 = 1/2".
    r += "Положительных минус отрицательных: " + halvesText(n.transitionsTwice) +
         "; P/2 = " + halvesText(n.openLoop.right) + ".\n\n";
    // Without a determined criterion the stored reason is printed, and neither nyquistStable nor
    // nyquistRight is shown.
    if (!n.determined) {
        r += "Критерий Найквиста: " + n.undeterminedReason + ".\n";
    } else {
        // Comparing the doubled transitions with P is the same as comparing n₊ − n₋ with P/2, but
        // stays in integers. For P = 2 and no transitions it prints "0 ≠ P/2", and the printed
        // formula gives 2 − 2·0 = 2 right roots.
        r += "Критерий Найквиста: замкнутая система " + closedVerdict(n.nyquistStable) + " (" +
             halvesText(n.transitionsTwice) +
             (n.transitionsTwice == n.openLoop.right ? " = " : " ≠ ") +
             "P/2); корней справа P − 2·(n₊ − n₋) = " + std::to_string(n.nyquistRight) + ".\n";
    }
    if (n.exactAvailable) {
        r += "Проверка по корням D + N: справа " + std::to_string(n.closedLoop.right) +
             ", на мнимой оси " + std::to_string(n.closedLoop.imaginary);
        // Agreement is mentioned only if the criterion gave an answer to compare with; otherwise
        // the sentence just ends.
        r +=
            n.determined ? (n.agrees ? " — совпадает.\n" : " — РАСХОЖДЕНИЕ с критерием.\n") : ".\n";
    } else {
        r += "С запаздыванием характеристическое уравнение трансцендентно: вывод делается по "
             "критерию Найквиста.\n";
    }
    // The conclusion uses closedLoopStable, which is a separate field from the criterion's own
    // nyquistStable.
    r += "\nВывод: замкнутая система " + closedVerdict(n.closedLoopStable) + ".\n";
    return r;
}

// Builds the object by hand: the first field opens the brace, and each later one brings its own
// leading comma. A new field must keep to this pattern to leave the JSON valid.
std::string NyquistJson(const stability::TransferFunction &w, const stability::NyquistResult &n) {
    std::string j = "{\"transfer_function\": " + json::string(stability::transferText(w));
    j += ", \"delay\": " + json::string(stability::ExactText(w.delay));
    j += ", \"open_loop_right\": " + std::to_string(n.openLoop.right);
    j += ", \"open_loop_imaginary\": " + std::to_string(n.openLoop.imaginary);
    j += ", \"astatism\": " + std::to_string(n.astatism);
    j += ", \"crossings\": " + json::list(n.crossings, [](const stability::NyquistCrossing &c) {
             return "{\"omega\": " + omegaJson(c.omega, c.omegaEnclosure, c.omegaInfinite) +
                    ", \"re\": " + (c.atInfinity ? std::string("null") : json::number(c.re)) +
                    ", \"direction\": " + std::to_string(c.direction) +
                    ", \"half\": " + json::boolean(c.half) +
                    ", \"at_infinity\": " + json::boolean(c.atInfinity) + "}";
         });
    // Dividing by 2.0 keeps the halves, so 1 becomes 0.5; integer division would lose them.
    j += ", \"transitions\": " + json::number(n.transitionsTwice / 2.0);
    j += std::string(", \"determined\": ") + json::boolean(n.determined);
    // The exact root count has priority, the criterion's count stands in for it, and null means
    // that neither is available. Readers who need the criterion's own figure find it in
    // "nyquist_right".
    j += ", \"closed_loop_right\": " +
         (n.exactAvailable ? std::to_string(n.closedLoop.right)
                           : (n.determined ? std::to_string(n.nyquistRight) : "null"));
    // The count on the imaginary axis comes only from the exact roots, so there is no fallback to
    // the criterion here.
    j += ", \"closed_loop_imaginary\": " +
         (n.exactAvailable ? std::to_string(n.closedLoop.imaginary) : std::string("null"));
    j += ", \"nyquist_right\": " + (n.determined ? std::to_string(n.nyquistRight) : "null");
    j += std::string(", \"agrees\": ") + json::boolean(n.agrees);
    j += std::string(", \"closed_loop_stable\": ") + json::boolean(n.closedLoopStable);
    return j + "}";
}

// Lists the crossings that the margins come from before the margins themselves. The same gain
// margins are worded differently for a stable and an unstable closed loop.
std::string MarginsReport(const stability::TransferFunction &w, const stability::MarginsResult &m) {
    std::string r = header(w);
    r += "\nЗамкнутая система " + closedVerdict(m.closedLoopStable);
    r += m.closedLoopStable ? ".\n"
                            : ": запасы ниже показывают, насколько она далека от устойчивости.\n";
    r += "\nПересечения отрицательной вещественной полуоси (Im W = 0, Re W < 0):\n";
    // A curve lying wholly on the real axis is not described as having no crossings, even if the
    // list is empty.
    if (m.realAxis)
        r += "  АФХ лежит на вещественной оси\n";
    else if (m.phaseCrossings.empty())
        r += "  нет\n";
    for (const stability::PhaseCrossing &c : m.phaseCrossings)
        r += "  " + omegaText(c.omega, c.omegaEnclosure, c.omegaInfinite) +
             ": |W| = " + num(c.magnitude.value) + ", запас " + num(c.gainMargin.value) + " (" +
             num(c.gainMarginDb, 4) + " дБ), " +
             (c.upper ? "при увеличении усиления" : "при уменьшении усиления") + "\n";
    r += "Запас устойчивости по амплитуде: ";
    // Dereferences the optional without a test, so callers must check that the margin is present,
    // as the uses below do.
    auto factor = [](const std::optional<Enclosure> &e) {
        return num(e->value) + " (" + num(stability::roundedDecibels(e->value), 4) + " дБ)";
    };
    // For a stable loop a missing margin means that the gain may change in that direction without
    // limit. For an unstable one the same fields tell where stability begins, and it is out of
    // reach only if both are missing.
    if (m.closedLoopStable) {
        r += "при увеличении усиления " +
             (m.gainMarginUpper ? factor(m.gainMarginUpper) : std::string("не ограничен"));
        r += ", при уменьшении " +
             (m.gainMarginLower ? factor(m.gainMarginLower) : std::string("не ограничен")) + ".\n";
    } else {
        r += "система неустойчива; устойчивость ";
        if (!m.gainMarginUpper && !m.gainMarginLower)
            r += "не достигается изменением усиления.\n";
        else {
            if (m.gainMarginUpper)
                r += "при усилении в " + factor(m.gainMarginUpper) + " раза и больше";
            if (m.gainMarginUpper && m.gainMarginLower)
                r += " или ";
            if (m.gainMarginLower)
                r += "при ослаблении до " + factor(m.gainMarginLower) + " и меньше";
            r += ".\n";
        }
    }
    // A missing lower end is written as 0 and a missing upper end is left out. The intervals up to
    // 2 and from 5 give "0 < K < 2; 5 < K.".
    if (!m.stableGains.empty()) {
        r += "Устойчивые значения множителя K при K·W(p):";
        for (const stability::StableGainInterval &i : m.stableGains)
            r += " " + (i.low ? num(i.low->value) : std::string("0")) + " < K" +
                 (i.high ? " < " + num(i.high->value) : std::string()) + ";";
        // Replaces the last interval's semicolon by a full stop. The list is not empty here, so
        // the last character is that semicolon.
        r.back() = '.';
        r += "\n";
    } else if (!m.realAxis) {
        // With the curve on the real axis an empty interval list is passed over in silence instead
        // of being read as "no stable K".
        r += "Ни при каком K > 0 замкнутая система не устойчива.\n";
    }

    r += "\nЧастоты среза (|W(jω)| = 1):\n";
    if (m.unitMagnitude)
        r += "  |W(jω)| = 1 при всех ω\n";
    else if (m.gainCrossings.empty())
        r += "  нет\n";
    for (const stability::GainCrossing &g : m.gainCrossings)
        r += "  " + omegaText(g.omega, g.omegaEnclosure, false) + ": φ = " + num(g.phaseDegrees) +
             "°, запас по фазе " + num(g.phaseMarginDeg) + "°\n";
    r += "Запас устойчивости по фазе: " +
         (m.phaseMarginDeg ? num(*m.phaseMarginDeg) + "°"
                           : std::string("не определён (нет частоты среза)")) +
         "\n";
    r += "Запас по запаздыванию: ";
    // A finite margin is tried first, then the unbounded case; what is left is worded by the
    // stability of the loop. If the loop already has a delay, the margin is marked as coming on
    // top of it.
    if (m.delayMargin)
        r += num(*m.delayMargin) + " с" + (w.hasDelay() ? " сверх заданного" : "") + "\n";
    else if (m.delayUnbounded)
        r += "не ограничен (|W(jω)| < 1 при всех ω)\n";
    else
        r += m.closedLoopStable ? "не определён\n" : "нет (система неустойчива)\n";
    return r;
}

// Holds the same crossings and margins as MarginsReport, but leaves their wording to the reader: a
// missing margin is null for stable and unstable loops alike, so "closed_loop_stable" is needed to
// interpret it.
std::string MarginsJson(const stability::TransferFunction &w, const stability::MarginsResult &m) {
    std::string j = "{\"transfer_function\": " + json::string(stability::transferText(w));
    j += ", \"delay\": " + json::string(stability::ExactText(w.delay));
    j += ", \"phase_crossings\": " +
         json::list(m.phaseCrossings, [](const stability::PhaseCrossing &c) {
             return "{\"omega\": " + omegaJson(c.omega, c.omegaEnclosure, c.omegaInfinite) +
                    ", \"magnitude\": " + json::number(c.magnitude.value) +
                    ", \"gain_margin\": " + json::number(c.gainMargin.value) +
                    ", \"gain_margin_db\": " + json::number(c.gainMarginDb) + ", \"kind\": \"" +
                    (c.upper ? "upper" : "lower") + "\"}";
         });
    j += ", \"gain_crossings\": " +
         json::list(m.gainCrossings, [](const stability::GainCrossing &g) {
             return "{\"omega\": " + omegaJson(g.omega, g.omegaEnclosure, false) +
                    ", \"phase_deg\": " + json::number(g.phaseDegrees) +
                    ", \"phase_margin_deg\": " + json::number(g.phaseMarginDeg) + "}";
         });
    j += ", \"gain_margin_upper\": " + optionalJson(m.gainMarginUpper);
    j += ", \"gain_margin_lower\": " + optionalJson(m.gainMarginLower);
    // Each interval is a pair whose missing lower end becomes 0 and missing upper end null, so [0,
    // null] covers every positive K.
    j += ", \"stable_gains\": " +
         json::list(m.stableGains, [](const stability::StableGainInterval &i) {
             return "[" + (i.low ? json::number(i.low->value) : std::string("0")) + ", " +
                    optionalJson(i.high) + "]";
         });
    j += ", \"phase_margin_deg\": " + (m.phaseMarginDeg ? json::number(*m.phaseMarginDeg) : "null");
    j += ", \"delay_margin\": " + (m.delayMargin ? json::number(*m.delayMargin) : "null");
    j += std::string(", \"delay_unbounded\": ") + json::boolean(m.delayUnbounded);
    j += std::string(", \"closed_loop_stable\": ") + json::boolean(m.closedLoopStable);
    return j + "}";
}

// Describes the low-frequency asymptote first, then the corners that bend it, and finally the
// crossings and margins taken from m.
std::string BodeReport(const stability::TransferFunction &w, const stability::BodeResult &b,
                       const stability::MarginsResult &m) {
    std::string r = "Разомкнутая система: " + stability::transferText(w) + "\n";
    r += "\nЛАЧХ L(ω) = 20 lg |W(jω)|, ЛФЧХ φ(ω) = arg W(jω) без скачков на 360°.\n";
    // The sign of the slope is written as a separate word, so the number after it must be
    // absolute. A gain of 20 dB with slope -20 reads "20 дБ − 20·lg ω дБ", while the slope itself
    // is then repeated with its own sign.
    r += "Астатизм ν = " + std::to_string(b.astatism) + ", k = " + stability::ExactText(b.gain) +
         ": низкочастотная асимптота " + num(b.lowGainDb, 5) + " дБ " +
         (b.lowSlope < 0 ? "− " : "+ ") + std::to_string(std::abs(b.lowSlope)) +
         "·lg ω дБ, "
         "наклон " +
         std::to_string(b.lowSlope) + " дБ/дек; φ(0) = " + num(b.phaseAtZero) + "°.\n";
    r += "\nЧастоты сопряжения асимптотической ЛАЧХ:\n";
    if (b.corners.empty())
        r += "  нет\n";
    for (const stability::BodeCorner &c : b.corners) {
        // The algebraic frequency is used only if the corner is marked exact; otherwise the centre
        // of its enclosure is shown.
        r += "  " + (c.exact ? omegaText(c.omega, std::nullopt, false)
                             : "ω ≈ " + num(c.omegaEnclosure.value, 10));
        r += std::string(c.numerator ? ": числитель, " : ": знаменатель, ") + c.factor;
        if (c.multiplicity > 1)
            r += " (кратность " + std::to_string(c.multiplicity) + ")";
        // A complex pair is described by its damping, any other corner by the time constant 1/ω: a
        // corner at ω = 4 gives T = 0.25.
        if (c.complexPair)
            r += ", ζ = " + num(c.damping, 4);
        else
            r += ", T = " + num(1 / c.omegaEnclosure.value);
        // to_string writes a minus but no plus, so a rising slope gets its sign here: 20 becomes
        // "+20" and -40 stays "-40".
        r += "; наклон " + std::string(c.slopeChange > 0 ? "+" : "") +
             std::to_string(c.slopeChange) + " дБ/дек\n";
    }
    r += "Показано от ω = " + num(b.omegaLow) + " до " + num(b.omegaHigh) + ".\n";
    r += "\nЧастоты среза (L = 0):";
    // This line needs plain numbers, so a frequency without an enclosure is converted from its
    // algebraic form to a double.
    for (const stability::GainCrossing &g : m.gainCrossings)
        r += " " +
             num(g.omegaEnclosure ? g.omegaEnclosure->value : stability::nearestDouble(g.omega)) +
             " (φ = " + num(g.phaseDegrees) + "°)";
    r += m.gainCrossings.empty() ? " нет\n" : "\n";
    r += "Частоты, где φ = −180° (mod 360°):";
    // The level at such a crossing is the gain margin with the opposite sign: a margin of 6 dB
    // means L = -6 dB.
    for (const stability::PhaseCrossing &c : m.phaseCrossings)
        r += " " +
             (c.omegaInfinite ? std::string("∞")
                              : num(c.omegaEnclosure ? c.omegaEnclosure->value
                                                     : stability::nearestDouble(c.omega))) +
             " (L = " + num(-c.gainMarginDb, 4) + " дБ)";
    r += m.phaseCrossings.empty() ? " нет\n" : "\n";
    r += "Запас по амплитуде: " +
         (m.gainMarginUpper ? num(stability::roundedDecibels(m.gainMarginUpper->value), 4) + " дБ"
                            : std::string("не ограничен")) +
         "; запас по фазе: " +
         (m.phaseMarginDeg ? num(*m.phaseMarginDeg) + "°" : std::string("не определён")) + ".\n";
    return r;
}

// The corners and the asymptote come from b and both crossing lists from m, so the two results
// must belong to the same w.
std::string BodeJson(const stability::TransferFunction &w, const stability::BodeResult &b,
                     const stability::MarginsResult &m) {
    std::string j = "{\"transfer_function\": " + json::string(stability::transferText(w));
    j += ", \"delay\": " + json::string(stability::ExactText(w.delay));
    // A corner's "omega" has two shapes: the algebraic number object if it is exact, or a value
    // with its interval if not.
    j += ", \"corners\": " + json::list(b.corners, [](const stability::BodeCorner &c) {
             return "{\"omega\": " +
                    (c.exact ? algebraicJson(c.omega) : enclosureJson(c.omegaEnclosure)) +
                    ", \"slope_change_db_per_decade\": " + std::to_string(c.slopeChange) +
                    ", \"factor\": " + json::string(c.factor) +
                    ", \"numerator\": " + json::boolean(c.numerator) +
                    ", \"multiplicity\": " + std::to_string(c.multiplicity) +
                    ", \"damping\": " + json::number(c.damping) + "}";
         });
    j += ", \"low_frequency\": {\"gain_db\": " + json::number(b.lowGainDb) +
         ", \"slope_db_per_decade\": " + std::to_string(b.lowSlope) +
         ", \"gain\": " + json::string(stability::ExactText(b.gain)) +
         ", \"astatism\": " + std::to_string(b.astatism) + "}";
    j += ", \"phase_at_zero_deg\": " + json::number(b.phaseAtZero);
    // The frequency range is written as a pair, low end first.
    j += ", \"omega_range\": [" + json::number(b.omegaLow) + ", " + json::number(b.omegaHigh) + "]";
    j += ", \"gain_crossings\": " +
         json::list(m.gainCrossings, [](const stability::GainCrossing &g) {
             return "{\"omega\": " + omegaJson(g.omega, g.omegaEnclosure, false) +
                    ", \"phase_margin_deg\": " + json::number(g.phaseMarginDeg) + "}";
         });
    j += ", \"phase_crossings\": " +
         json::list(m.phaseCrossings, [](const stability::PhaseCrossing &c) {
             return "{\"omega\": " + omegaJson(c.omega, c.omegaEnclosure, c.omegaInfinite) +
                    ", \"gain_margin_db\": " + json::number(c.gainMarginDb) + "}";
         });
    return j + "}";
}

} // namespace report
