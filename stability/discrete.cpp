#include "stability/discrete.h"

#include "stability/counts.h"
#include "stability/formula.h"
#include "stability/hurwitz.h"
#include "stability/mikhailov.h"
#include "stability/roundedmath.h"
#include "stability/routh.h"
#include "stability/zpoly.h"

#include "platform/core/plural.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace stability {

using namespace exact;

namespace {

std::string roots(int count) {
    return platform::Counted(count, "корень", "корня", "корней");
}

std::string replaced(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// W(w) = (1 - w)^n D((1 + w)/(1 - w)) ascending, by Horner in z: A0 = a0,
// Ak = (1 + w)·A(k-1) + ak·(1 - w)^k.
QPoly wTransform(const std::vector<mpq_class> &a) {
    const std::size_t n = a.size() - 1;
    QPoly acc{a[0]};
    QPoly power{1}; // (1 - w)^k
    acc.reserve(n + 1);
    power.reserve(n + 1);
    for (std::size_t k = 1; k <= n; ++k) {
        acc.push_back(0);
        for (std::size_t i = acc.size() - 1; i > 0; --i)
            acc[i] += acc[i - 1];
        power.push_back(0);
        for (std::size_t i = power.size() - 1; i > 0; --i)
            power[i] -= power[i - 1];
        for (std::size_t i = 0; i < power.size(); ++i)
            acc[i] += a[k] * power[i];
    }
    while (acc.size() > 1 && acc.back() == 0)
        acc.pop_back();
    return acc;
}

// ---- the hodograph ----

// The root in the isolating interval to about double precision by bisection in long double: the
// place of a mark on the figure, where an exact refinement of every crossing of a degree-40
// curve would cost more than the rest of the analysis.
double approximateRoot(const ZPoly &p, const Interval &interval) {
    if (interval.lo == interval.hi)
        return interval.lo.get_d();
    long top = 0;
    for (const mpz_class &c : p)
        top = std::max(top, static_cast<long>(mpz_sizeinbase(c.get_mpz_t(), 2)));
    std::vector<long double> c;
    for (const mpz_class &z : p) {
        long exponent = 0;
        const double mantissa = mpz_get_d_2exp(&exponent, z.get_mpz_t());
        c.push_back(std::ldexp(static_cast<long double>(mantissa), exponent - top));
    }
    auto sign = [&](long double x) {
        long double acc = 0;
        for (auto k = c.rbegin(); k != c.rend(); ++k)
            acc = acc * x + *k;
        return acc > 0 ? 1 : acc < 0 ? -1 : 0;
    };
    long double lo = interval.lo.get_d(), hi = interval.hi.get_d();
    const int low = sign(lo);
    for (int step = 0; step < 70; ++step) {
        const long double mid = (lo + hi) / 2;
        if (mid <= lo || mid >= hi)
            break;
        const int s = sign(mid);
        if (s == 0)
            return static_cast<double>(mid);
        (s == low ? lo : hi) = mid;
    }
    return static_cast<double>((lo + hi) / 2);
}

// (1 + jt)^n W(jt) = G(jt) with G(p) = (1 + p)^n W(p), t = tan(θ/2): the argument of D(e^jθ)
// (the factor (1 + t²)^n is positive), t from 0 to infinity for θ from 0 to π. As for the
// Mikhailov hodograph, G(jt) = u(t²) + j·t·v(t²), so the crossings are the positive roots of u
// and v in s = t², of degrees n and n - 1. The curve starts and ends on the real axis (D(1) and
// D(-1) are real; at a root ±1 the lowest or highest term of G decides); divided by the common
// factor of u and v it no longer meets the origin and crosses one axis at a time.
DiscreteHodograph hodograph(const ZPoly &w, int n, int sign) {
    ZPoly binomials{sign};
    for (int k = 1; k <= n; ++k)
        binomials.push_back(binomials.back() * (n - k + 1) / k);
    const ZPoly g = multiply(binomials, w);
    const ZPoly u = evenPart(g), v = oddPart(g);

    DiscreteHodograph h;
    h.expectedQuarterTurns = 2 * n;
    if (u.empty() || v.empty())
        return h; // never for a polynomial of positive degree: D(e^jθ) is not real throughout
    const MikhailovResult walk = quadrantWalk(u, v, [](const ZPoly &part, const Interval &x) {
        return 2 * std::atan(std::sqrt(approximateRoot(part, x)));
    });
    h.quadrants = walk.quadrants;
    h.quarterTurns = walk.quarterTurns;
    for (const MikhailovCrossing &c : walk.crossings)
        h.crossings.push_back({c.omega, c.reZero, c.imZero});
    return h;
}

// ---- the counts and their texts ----

std::string pointText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", std::fabs(value) < 1e-12 ? 0.0 : value);
    return buffer;
}

// "z = 1 кратности 2, z = -3/5±4/5j кратности 2, z = ≈0.6±0.8j кратности 3, z = -1 кратности 2"
// and the number of distinct multiple roots; empty when every root on the circle is simple.
std::string multipleNote(const Counts &c, int atMinusOne, int &distinct) {
    std::string out;
    distinct = 0;
    auto add = [&](const std::string &item, int count) {
        out += (out.empty() ? "" : ", ") + item;
        distinct += count;
    };
    if (c.zero >= 2)
        add("z = 1 кратности " + std::to_string(c.zero), 1);
    for (const MultipleAxisRoot &r : c.multipleImaginary) {
        // w = ±jω is z = (1 - ω² ± 2ωj)/(1 + ω²).
        std::string z;
        if (r.exactInteger) {
            const mpz_class omega(static_cast<long>(std::lround(r.omega)));
            const mpq_class re(1 - omega * omega, 1 + omega * omega);
            const mpq_class im(2 * omega, 1 + omega * omega);
            z = (re == 0 ? "" : ExactText(re)) + "±" + ExactText(im) + "j";
        } else {
            const double re = (1 - r.omega * r.omega) / (1 + r.omega * r.omega);
            const double im = 2 * r.omega / (1 + r.omega * r.omega);
            z = "≈" + (std::fabs(re) < 1e-12 ? "" : pointText(re)) + "±" + pointText(im) + "j";
        }
        add("z = " + z + " кратности " + std::to_string(r.multiplicity), 2);
    }
    if (atMinusOne >= 2)
        add("z = -1 кратности " + std::to_string(atMinusOne), 1);
    return out;
}

std::string reasonText(const DiscreteAnalysis &a, const std::string &multiple, int distinct) {
    if (a.stable)
        return "Все корни внутри единичной окружности: система устойчива.";
    if (a.outside == 0 && multiple.empty())
        return "На единичной окружности " + roots(a.onCircle) +
               ", вне её нет: система на границе устойчивости.";
    if (a.outside == 0)
        return std::string(distinct == 1 ? "Кратный корень" : "Кратные корни") +
               " на единичной окружности (" + multiple + "): система неустойчива.";
    if (a.onCircle == 0)
        return roots(a.outside) + " вне единичной окружности: система неустойчива.";
    return roots(a.outside) + " вне единичной окружности и " + std::to_string(a.onCircle) +
           " на ней" + (multiple.empty() ? "" : ", среди них кратные (" + multiple + ")") +
           ": система неустойчива.";
}

std::string statementText(const DiscreteAnalysis &a) {
    const int n = a.degree;
    std::string s = "Подстановка z = (1 + w)/(1 - w) переводит круг |z| < 1 в левую полуплоскость: "
                    "корни W(w) слева от мнимой оси — это корни D(z) внутри единичной окружности, "
                    "на мнимой оси — на ней, справа — вне её.";
    if (a.atOne > 0)
        s += " Корень z = 1 переходит в w = 0.";
    if (a.atMinusOne == n)
        return s + " W(w) — постоянная: все корни D(z) равны -1 (z = -1 кратности " +
               std::to_string(n) +
               "), они уходят в бесконечность; критерии Гурвица и Рауса к W(w) не "
               "применяются.";
    if (a.atMinusOne > 0)
        s += " Степень W(w) на " + std::to_string(a.atMinusOne) +
             " меньше степени D(z): корень z = -1 кратности " + std::to_string(a.atMinusOne) +
             " уходит в бесконечность и считается на окружности.";
    return s;
}

void spectralRadius(DiscreteAnalysis &a) {
    double top = 0, topBound = 0, reach = 0;
    for (const Root &r : a.roots) {
        const double modulus = roundedHypot(r.re, r.im);
        if (std::isnan(modulus))
            continue;
        reach = std::max(reach, modulus + r.errorBound);
        if (modulus >= top) {
            topBound = modulus > top ? r.errorBound : std::max(topBound, r.errorBound);
            top = modulus;
        }
    }
    a.spectralRadius = top;
    // The largest true modulus lies in [top - topBound, reach]; hypot's own rounding on top.
    a.spectralRadiusBound =
        std::max(topBound, reach - top) + top * 2 * std::numeric_limits<double>::epsilon();
}

} // namespace

DiscreteAnalysis AnalyzeDiscrete(const Polynomial &input) {
    const Polynomial p = Polynomial::fromCoefficients(input.coefficients);
    const int n = p.degree();
    // The sizes of D are checked, with the stability analysis's own message, before any work.
    Analysis ofD = Analyze(p);

    DiscreteAnalysis a;
    a.degree = n;
    Polynomial positive = p;
    if (p.coefficients[0] < 0) {
        a.negated = true;
        a.leadNote = "Старший коэффициент отрицателен: анализируется −D(z) с теми же корнями.";
        for (mpq_class &c : positive.coefficients)
            c = -c;
    }

    const QPoly w = wTransform(positive.coefficients);
    const ZPoly wz = fromRational(w);
    a.wCoefficients.assign(w.rbegin(), w.rend());
    a.atMinusOne = n - (static_cast<int>(w.size()) - 1);
    if (const long bits = bitCount(wz); bits > kMaxExactBits)
        throw TooLargeError("Коэффициенты полинома W(w) после w-преобразования слишком велики для "
                            "точного расчёта: приведённые к взаимно простым целым, они занимают " +
                            std::to_string(bits) + " двоичных разрядов, допустимо не более " +
                            std::to_string(kMaxExactBits) +
                            ". Уменьшите разброс порядков коэффициентов или длину дробей");

    a.jury = juryTable(positive.coefficients);
    a.hodograph = hodograph(wz, n, a.negated ? -1 : 1);

    Counts counts;
    if (a.atMinusOne < n) {
        Polynomial wPolynomial{a.wCoefficients};
        if (wPolynomial.coefficients[0] < 0) {
            a.wNote = "Старший коэффициент W(w) отрицателен: анализируется −W(w) с теми же "
                      "корнями.";
            for (mpq_class &c : wPolynomial.coefficients)
                c = -c;
        }
        // The steps of Analyze that the report shows; W's own roots and hodograph are not
        // wanted, and finding its roots would cost more than the rest of the analysis.
        IntegerTable table = integerTable(wPolynomial);
        a.w.routh = routh(wPolynomial, table);
        HurwitzResult hurwitzResult = hurwitz(wPolynomial, table);
        a.w.hurwitzMatrix = std::move(hurwitzResult.matrix);
        a.w.hurwitzMinors = std::move(hurwitzResult.minors);
        counts = exactCounts(wz);
        a.w.degree = wPolynomial.degree();
        a.w.right = counts.right;
        a.w.imaginary = counts.imaginary;
        a.w.zeroRoots = counts.zero;
        a.w.left = a.w.degree - counts.right - counts.imaginary;
        a.w.stable = a.w.right == 0 && a.w.imaginary == 0;
        a.w.routh.decisive = a.w.routh.right == a.w.right && a.w.routh.imaginary == a.w.imaginary;
        if (!a.w.routh.decisive)
            a.w.routh.note =
                "Таблица Рауса здесь не решает задачу: число корней найдено точным методом.";
        a.wAnalysed = true;
        for (std::string &power : a.w.routh.powers)
            power = replaced(power, 'p', 'w');
        for (RouthSpecial &special : a.w.routh.special)
            special.auxiliary = replaced(special.auxiliary, 'p', 'w');
        a.inside = a.w.left;
        a.outside = a.w.right;
        a.onCircle = a.w.imaginary;
        a.atOne = a.w.zeroRoots;
    }
    a.onCircle += a.atMinusOne;
    a.stable = a.inside == n;
    int distinct = 0;
    const std::string multiple = multipleNote(counts, a.atMinusOne, distinct);
    a.verdict = a.stable                             ? Verdict::Stable
                : a.outside == 0 && multiple.empty() ? Verdict::Boundary
                                                     : Verdict::Unstable;
    a.reason = reasonText(a, multiple, distinct);
    a.wStatement = statementText(a);

    a.roots = std::move(ofD.roots);
    spectralRadius(a);
    return a;
}

DiscreteInput ParseDiscrete(const std::vector<std::string> &words) {
    std::string joined;
    for (const std::string &word : words)
        joined += (joined.empty() ? "" : " ") + word;
    if (!looksLikeFormula(joined))
        return {ParsePolynomial(words), ""};
    const Formula f = ParseFormula(joined);
    if (f.characteristic.degree() >= 1 && f.variable != 'z') {
        const std::string variable(1, f.variable);
        throw ParseError("Характеристический полином дискретной системы записывается в "
                         "переменной z, а в формуле \"" +
                             joined + "\" переменная " + variable,
                         variable);
    }
    return {toPolynomial(f), f.closedLoopNote};
}

std::string PolynomialTextIn(const Polynomial &p, char variable) {
    return replaced(PolynomialText(p), 'p', variable);
}

std::complex<double> DiscreteHodographPoint(const Polynomial &p, double theta) {
    std::complex<long double> acc = 0;
    const std::complex<long double> z(std::cos(static_cast<long double>(theta)),
                                      std::sin(static_cast<long double>(theta)));
    for (const mpq_class &c : p.coefficients)
        acc = acc * z + static_cast<long double>(c.get_d());
    return {static_cast<double>(acc.real()), static_cast<double>(acc.imag())};
}

} // namespace stability
