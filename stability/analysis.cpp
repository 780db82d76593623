/*
 * Turns one polynomial into a complete stability report: it bounds the size of the integer
 * coefficients, builds the Hurwitz and Routh results, then counts the roots exactly and derives
 * the verdict and its Russian explanation from those counts. The tables work on a copy with a
 * positive leading coefficient, while the counts, hodograph and roots use the integer form of the
 * input. The exact counts have the last word: the Routh result is only compared with them. The
 * root list is computed near the end because the stability degree and the oscillation index read
 * it.
 */
#include "stability/analysis.h"

#include "stability/counts.h"
#include "stability/hurwitz.h"
#include "stability/mikhailov.h"
#include "stability/roots.h"
#include "stability/routh.h"
#include "stability/stabilitydegree.h"
#include "stability/zpoly.h"

#include "platform/core/plural.h"

#include <cstdio>

namespace stability {

using namespace exact;

namespace {

// The input stores the highest power first, so reverse iterators put the constant term at index 0,
// as ZPoly expects.
ZPoly ascending(const Polynomial &p) {
    QPoly q(p.coefficients.rbegin(), p.coefficients.rend());
    return fromRational(q);
}

std::string roots(int count) {
    return platform::Counted(count, "корень", "корня", "корней");
}

// The imaginary count includes the roots at zero. With 4 roots on the axis, 2 of them zero, the
// note is " (из них 2 нулевых)"; with equal counts it says that all are zero. The leading space
// lets callers append it directly.
std::string zeroNote(int imaginary, int zero) {
    if (zero == 0)
        return "";
    if (zero == imaginary)
        return zero == 1 ? " (нулевой)" : " (все нулевые)";
    return " (из них " + std::to_string(zero) + " " +
           platform::PluralForm(zero, "нулевой", "нулевых", "нулевых") + ")";
}

// "0 кратности 2, ±1j кратности 2, ≈±1.41421j кратности 3"; empty when every root on the axis is
// simple.
std::string multipleNote(const Counts &c) {
    std::string out;
    if (c.zero >= 2)
        out = "0 кратности " + std::to_string(c.zero);
    // Each entry stands for a conjugate pair, hence the ± sign; ≈ marks a frequency that the six
    // printed digits may only approximate.
    for (const MultipleAxisRoot &r : c.multipleImaginary) {
        char omega[32];
        std::snprintf(omega, sizeof omega, "%.6g", r.omega);
        out += (out.empty() ? "" : ", ") + std::string(r.exactInteger ? "±" : "≈±") + omega +
               "j кратности " + std::to_string(r.multiplicity);
    }
    return out;
}

std::string reasonText(const Analysis &a, const Counts &c) {
    if (a.right == 0 && a.imaginary == 0)
        return "Все корни в левой полуплоскости: система устойчива.";
    const std::string multiple = multipleNote(c);
    const std::string axis = zeroNote(a.imaginary, a.zeroRoots) +
                             (multiple.empty() ? "" : ", среди них кратные (" + multiple + ")");
    // The order of the cases matters: the stable case has already returned, so right == 0 means
    // roots on the axis, and the next branch is reached only when some of them are multiple.
    if (a.right == 0 && multiple.empty())
        return "На мнимой оси " + roots(a.imaginary) + axis +
               ", в правой полуплоскости нет: система на границе устойчивости.";
    if (a.right == 0)
        return "На мнимой оси " + roots(a.imaginary) + axis + ": система неустойчива.";
    if (a.imaginary == 0)
        return roots(a.right) + " в правой полуплоскости: система неустойчива.";
    return roots(a.right) + " в правой полуплоскости и " + std::to_string(a.imaginary) +
           " на мнимой оси" + axis + ": система неустойчива.";
}

} // namespace

Analysis Analyze(const Polynomial &input) {
    const Polynomial p = Polynomial::fromCoefficients(input.coefficients);
    const ZPoly d = ascending(p);
    if (const long bits = bitCount(d); bits > kMaxExactBits)
        throw TooLargeError("Коэффициенты слишком велики для точного расчёта: приведённые к "
                            "взаимно простым целым, они занимают " +
                            std::to_string(bits) + " двоичных разрядов, допустимо не более " +
                            std::to_string(kMaxExactBits) +
                            ". Уменьшите разброс порядков коэффициентов или длину дробей");
    Analysis a;
    a.degree = p.degree();
    // -D has the roots of D; the Hurwitz and Routh conditions are stated for a0 > 0.
    Polynomial positive = p;
    // Only the two tables take the negated copy; d keeps its sign, since negation moves no root.
    if (p.coefficients[0] < 0) {
        a.negated = true;
        a.leadNote = "Старший коэффициент отрицателен: анализируется −D(p) с теми же корнями.";
        for (mpq_class &c : positive.coefficients)
            c = -c;
    }
    // The table first: where its ε entries outgrow the bound, the error comes without the wait.
    IntegerTable table = integerTable(positive);
    a.routh = routh(positive, table);
    HurwitzResult h = hurwitz(positive, table);
    a.hurwitzMatrix = std::move(h.matrix);
    a.hurwitzMinors = std::move(h.minors);
    const Counts c = exactCounts(d);
    a.right = c.right;
    a.imaginary = c.imaginary;
    a.zeroRoots = c.zero;
    // Holds because the counts include multiplicity: (p + 1)(p^2 + 1) has degree 3, none right and
    // 2 on the axis, which leaves 1.
    a.left = a.degree - a.right - a.imaginary;
    a.stable = a.right == 0 && a.imaginary == 0;
    // A multiple root on the axis makes the free motion grow (t sin t, t): unstable.
    const bool multiple = c.zero >= 2 || !c.multipleImaginary.empty();
    a.verdict = a.stable                    ? Verdict::Stable
                : a.right == 0 && !multiple ? Verdict::Boundary
                                            : Verdict::Unstable;
    a.reason = reasonText(a, c);
    a.routh.decisive = a.routh.right == a.right && a.routh.imaginary == a.imaginary;
    if (!a.routh.decisive)
        a.routh.note = "Таблица Рауса здесь не решает задачу: число корней найдено точным методом.";
    MikhailovResult m = mikhailov(d);
    a.mikhailovQuadrants = std::move(m.quadrants);
    a.mikhailovQuarterTurns = m.quarterTurns;
    a.mikhailovCrossings = std::move(m.crossings);
    a.roots = allRoots(d, c.zero);
    a.stabilityDegree = stabilityDegree(d, c.zero, c, a.roots);
    a.oscillationIndex = oscillationIndex(c, a.roots);
    return a;
}

} // namespace stability
