#include "stability/analysis.h"

#include "stability/counts.h"
#include "stability/hurwitz.h"
#include "stability/mikhailov.h"
#include "stability/routh.h"
#include "stability/zpoly.h"

namespace stability {

using namespace exact;

namespace {

ZPoly ascending(const Polynomial &p) {
    QPoly q(p.coefficients.rbegin(), p.coefficients.rend());
    return fromRational(q);
}

// 1 корень, 2 корня, 5 корней.
std::string roots(int count) {
    const int tens = count % 100, units = count % 10;
    const char *word = (units == 1 && tens != 11)                               ? "корень"
                       : (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) ? "корня"
                                                                                : "корней";
    return std::to_string(count) + " " + word;
}

std::string zeroNote(int imaginary, int zero) {
    if (zero == 0)
        return "";
    if (zero == imaginary)
        return zero == 1 ? " (нулевой)" : " (все нулевые)";
    const bool singular = zero % 10 == 1 && zero % 100 != 11;
    return " (из них " + std::to_string(zero) + (singular ? " нулевой)" : " нулевых)");
}

std::string reasonText(const Analysis &a) {
    if (a.right == 0 && a.imaginary == 0)
        return "Все корни в левой полуплоскости: система устойчива.";
    if (a.right == 0)
        return "На мнимой оси " + roots(a.imaginary) + zeroNote(a.imaginary, a.zeroRoots) +
               ", в правой полуплоскости нет: система на границе устойчивости.";
    if (a.imaginary == 0)
        return roots(a.right) + " в правой полуплоскости: система неустойчива.";
    return roots(a.right) + " в правой полуплоскости и " + std::to_string(a.imaginary) +
           " на мнимой оси" + zeroNote(a.imaginary, a.zeroRoots) + ": система неустойчива.";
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
    // The table first: where its ε entries outgrow the bound, the error comes without the wait.
    routh(p, a.routh);
    hurwitz(p, a);
    const Counts c = exactCounts(d);
    a.right = c.right;
    a.imaginary = c.imaginary;
    a.zeroRoots = c.zero;
    a.left = a.degree - a.right - a.imaginary;
    a.stable = a.right == 0 && a.imaginary == 0;
    a.verdict = a.stable ? Verdict::Stable : a.right == 0 ? Verdict::Boundary : Verdict::Unstable;
    a.reason = reasonText(a);
    a.routh.decisive = a.routh.right == a.right && a.routh.imaginary == a.imaginary;
    if (!a.routh.decisive)
        a.routh.note = "Таблица Рауса здесь не решает задачу: число корней найдено точным методом.";
    mikhailov(d, a);
    a.roots = allRoots(d, c.zero);
    return a;
}

} // namespace stability
