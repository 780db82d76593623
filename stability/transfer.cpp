#include "stability/transfer.h"

#include "stability/counts.h"
#include "stability/formula.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace stability {

using namespace exact;

namespace {

// The polynomial of the formula with numbers only, ascending; the parameter error names the
// first parameter left.
QPoly numbersOnly(const FormulaPolynomial &p, const Formula &formula) {
    QPoly out(p.coefficients.size());
    for (std::size_t k = 0; k < p.coefficients.size(); ++k) {
        mpq_class value;
        if (!p.coefficients[k].isConstant(&value)) {
            for (const auto &[exponents, v] : p.coefficients[k].terms)
                for (std::size_t i = 0; i < exponents.size(); ++i)
                    if (exponents[i] != 0)
                        throw ParseError("В формуле остался параметр " + formula.parameters[i] +
                                             ": " + formula.text,
                                         formula.parameters[i]);
        }
        out[p.coefficients.size() - 1 - k] = value;
    }
    return out;
}

// The descending coefficients of an ascending polynomial, for the texts.
Polynomial descending(const ZPoly &p) {
    Polynomial out;
    for (auto it = p.rbegin(); it != p.rend(); ++it)
        out.coefficients.emplace_back(*it);
    return out;
}

std::string polynomialText(const ZPoly &p, char variable) {
    std::string s = degree(p) <= 0 ? ExactText(p.empty() ? mpq_class(0) : mpq_class(p[0]))
                                   : PolynomialText(descending(p));
    if (variable != 'p')
        std::replace(s.begin(), s.end(), 'p', variable);
    return s;
}

// Closed rational intervals for the values of polynomials at an algebraic point.
struct QInterval {
    mpq_class lo, hi;
};

QInterval multiply(const QInterval &a, const QInterval &b) {
    const mpq_class p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    return {*std::min_element(p, p + 4), *std::max_element(p, p + 4)};
}

QInterval evaluate(const ZPoly &p, const QInterval &x) {
    QInterval r{0, 0};
    for (auto it = p.rbegin(); it != p.rend(); ++it) {
        r = multiply(r, x);
        r.lo += *it;
        r.hi += *it;
    }
    return r;
}

double downward(const mpq_class &q) {
    const double d = q.get_d();
    return mpq_class(d) > q ? std::nextafter(d, -INFINITY) : d;
}

double upward(const mpq_class &q) {
    const double d = q.get_d();
    return mpq_class(d) < q ? std::nextafter(d, INFINITY) : d;
}

bool containsZero(const QInterval &i) {
    return i.lo <= 0 && i.hi >= 0;
}

QInterval pointOf(const AlgebraicReal &a) {
    return {a.lo, a.hi};
}

} // namespace

mpq_class fraction(const mpz_class &a, const mpz_class &b) {
    mpq_class q(a, b);
    q.canonicalize();
    return q;
}

double nearest(const mpq_class &q) {
    const double d = q.get_d(); // towards zero, within one unit in the last place
    if (d == 0 && q == 0)
        return 0;
    const double away = std::nextafter(d, q > 0 ? INFINITY : -INFINITY);
    if (!std::isfinite(away))
        return d;
    return abs(mpq_class(away) - q) < abs(mpq_class(d) - q) ? away : d;
}

TransferFunction parseTransfer(const std::string &text, const mpq_class &delay) {
    if (delay < 0)
        throw ParseError("Запаздывание не может быть отрицательным: " + ExactText(delay),
                         ExactText(delay));
    const Formula formula = ParseFormula(text);
    TransferFunction w;
    w.text = text;
    w.variable = formula.variable;
    w.delay = delay;
    QPoly n = numbersOnly(formula.numerator, formula);
    QPoly d = formula.openLoop ? numbersOnly(formula.denominator, formula) : QPoly{1};
    // One common positive factor clears every denominator and keeps N/D.
    mpz_class scale = 1;
    for (const QPoly *poly : {&n, &d})
        for (const mpq_class &c : *poly)
            mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), c.get_den().get_mpz_t());
    for (const mpq_class &c : n)
        w.numerator.push_back(mpz_class(c * scale));
    for (const mpq_class &c : d)
        w.denominator.push_back(mpz_class(c * scale));
    trim(w.numerator);
    trim(w.denominator);
    mpz_class content = 0;
    for (const ZPoly *poly : {&w.numerator, &w.denominator})
        for (const mpz_class &c : *poly)
            mpz_gcd(content.get_mpz_t(), content.get_mpz_t(), c.get_mpz_t());
    if (content > 1)
        for (ZPoly *poly : {&w.numerator, &w.denominator})
            for (mpz_class &c : *poly)
                c /= content;
    if (w.numerator.empty())
        throw ParseError("Числитель передаточной функции равен нулю: " + text, "");
    w.numeratorText = polynomialText(w.numerator, w.variable);
    w.denominatorText = polynomialText(w.denominator, w.variable);
    if (degree(w.denominator) < 1 && degree(w.numerator) < 1)
        throw ParseError(
            "Передаточная функция не зависит от " + std::string(1, w.variable) + ": " + text, "");
    if (degree(w.numerator) > degree(w.denominator))
        throw ParseError("Степень числителя больше степени знаменателя: " + w.numeratorText +
                             " и " + w.denominatorText,
                         "");
    if (degree(w.numerator) < 1) {
        w.common = ZPoly{1};
        w.reducedNumerator = w.numerator;
        w.reducedDenominator = w.denominator;
    } else {
        w.common = exact::gcd(primitive(w.numerator), primitive(w.denominator));
        if (degree(w.common) >= 1) {
            w.reducedNumerator = divideExact(w.numerator, w.common);
            w.reducedDenominator = divideExact(w.denominator, w.common);
            // divideExact keeps the quotients primitive: restore the ratio N/D.
            const mpq_class ratio = fraction(w.numerator.back() * w.reducedDenominator.back(),
                                             w.denominator.back() * w.reducedNumerator.back());
            ZPoly &scaled = w.reducedNumerator;
            for (mpz_class &c : scaled)
                c *= ratio.get_num();
            for (mpz_class &c : w.reducedDenominator)
                c *= ratio.get_den();
        } else {
            w.common = ZPoly{1};
            w.reducedNumerator = w.numerator;
            w.reducedDenominator = w.denominator;
        }
    }
    w.characteristic = w.denominator;
    w.characteristic.resize(std::max(w.denominator.size(), w.numerator.size()), 0);
    for (std::size_t k = 0; k < w.numerator.size(); ++k)
        w.characteristic[k] += w.numerator[k];
    trim(w.characteristic);
    if (w.characteristic.empty())
        throw ParseError("Характеристический полином D + N равен нулю: " + text, "");
    return w;
}

void splitOnAxis(const ZPoly &p, ZPoly &re, ZPoly &im) {
    re.assign(p.size(), 0);
    im.assign(p.size(), 0);
    for (std::size_t k = 0; k < p.size(); ++k) {
        const bool negative = (k % 4) >= 2;
        (k % 2 == 0 ? re : im)[k] = negative ? mpz_class(-p[k]) : p[k];
    }
    trim(re);
    trim(im);
}

FrequencyParts frequencyParts(const TransferFunction &w) {
    ZPoly nr, ni, dr, di;
    splitOnAxis(w.reducedNumerator, nr, ni);
    splitOnAxis(w.reducedDenominator, dr, di);
    auto sum = [](ZPoly a, const ZPoly &b, int sign) {
        a.resize(std::max(a.size(), b.size()), 0);
        for (std::size_t k = 0; k < b.size(); ++k)
            a[k] += sign * b[k];
        trim(a);
        return a;
    };
    FrequencyParts f;
    f.u = sum(multiply(nr, dr), multiply(ni, di), 1);
    f.v = sum(multiply(ni, dr), multiply(nr, di), -1);
    f.d2 = sum(multiply(dr, dr), multiply(di, di), 1);
    f.n2 = sum(multiply(nr, nr), multiply(ni, ni), 1);
    return f;
}

int signAt(const ZPoly &p, AlgebraicReal &a) {
    if (p.empty())
        return 0;
    if (a.isRational())
        return exact::signAt(p, a.lo);
    const ZPoly g = exact::gcd(primitive(p), a.poly);
    if (degree(g) >= 1 && exact::signAt(g, a.lo) * exact::signAt(g, a.hi) < 0)
        return 0;
    // p has no root at a: narrow a until p has none in its closed interval either.
    const Sturm sturm(squareFreePart(primitive(p)));
    for (long bits = 8;
         !a.isRational() && (sturm.countIn(a.lo, a.hi) > 0 || exact::signAt(p, a.lo) == 0);
         bits *= 2)
        refine(a, bits);
    if (a.isRational())
        return exact::signAt(p, a.lo);
    return exact::signAt(p, a.hi);
}

std::vector<AlgebraicReal> positiveRealRoots(const ZPoly &p) {
    std::vector<AlgebraicReal> out;
    for (AlgebraicReal &r : realRoots(p))
        if (sign(r) > 0)
            out.push_back(std::move(r));
    return out;
}

Enclosure ratioAt(const ZPoly &p, const ZPoly &q, AlgebraicReal &omega, long bits) {
    for (long precision = bits;; precision *= 2) {
        refine(omega, precision);
        const QInterval x = pointOf(omega);
        const QInterval a = evaluate(p, x), b = evaluate(q, x);
        if (containsZero(b)) {
            if (omega.isRational())
                throw std::domain_error("ratioAt: division by zero");
            continue;
        }
        const QInterval inverse{1 / b.hi, 1 / b.lo};
        const QInterval r = multiply(a, inverse);
        const mpq_class width = r.hi - r.lo;
        mpq_class allowed = abs(r.lo) > abs(r.hi) ? mpq_class(abs(r.lo)) : mpq_class(abs(r.hi));
        mpq_div_2exp(allowed.get_mpq_t(), allowed.get_mpq_t(), static_cast<mp_bitcnt_t>(bits));
        if (width > allowed && !omega.isRational() && precision < 64 * bits)
            continue;
        Enclosure e;
        e.lo = downward(r.lo);
        e.hi = upward(r.hi);
        e.value = nearest((r.lo + r.hi) / 2);
        e.lower = r.lo;
        e.upper = r.hi;
        return e;
    }
}

double argumentDegrees(const ZPoly &u, const ZPoly &v, AlgebraicReal &omega) {
    refine(omega, 96);
    const QInterval x = pointOf(omega);
    const QInterval a = evaluate(u, x), b = evaluate(v, x);
    const double re = nearest((a.lo + a.hi) / 2);
    const double im = nearest((b.lo + b.hi) / 2);
    double degrees = std::atan2(im, re) * 180.0 / std::numbers::pi;
    if (degrees <= -180.0)
        degrees += 360.0;
    return degrees;
}

Counts openLoopCounts(const TransferFunction &w) {
    return exactCounts(w.denominator);
}

std::string transferText(const TransferFunction &w) {
    const char v = w.variable;
    auto wrapped = [](const std::string &s, bool needsBrackets) {
        return needsBrackets ? "(" + s + ")" : s;
    };
    const bool numeratorSum = w.numeratorText.find_first_of("+-", 1) != std::string::npos;
    const bool denominatorPlain = degree(w.denominator) < 1;
    std::string s = "W(" + std::string(1, v) + ") = ";
    if (denominatorPlain)
        s += w.numeratorText;
    else
        s += wrapped(w.numeratorText, numeratorSum) + "/(" + w.denominatorText + ")";
    if (w.hasDelay()) {
        const std::string tau = ExactText(w.delay);
        s += " · e^(-" + (w.delay == 1 ? "" : (w.delay.get_den() == 1 ? tau : "(" + tau + ")·")) +
             std::string(1, v) + ")";
    }
    return s;
}

} // namespace stability
