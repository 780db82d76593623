/*
 * Turns the text of a transfer function W = N/D into integer polynomials and evaluates it on the
 * imaginary axis with proven signs and bounds. parseTransfer builds N, D, their reduced pair and D
 * + N; frequencyParts derives from the reduced pair the real polynomials in ω that describe W(iω).
 * Their positive roots come from positiveRealRoots as algebraic numbers, at which signAt, ratioAt
 * and argumentDegrees evaluate further polynomials. These three refine the number passed to them
 * in place, so later calls start from a narrower interval. Balls do the numeric work, and exact
 * arithmetic settles the signs they leave open.
 */
#include "stability/transfer.h"

#include "stability/arbball.h"
#include "stability/counts.h"
#include "stability/formula.h"

#include <arb.h>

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
    // The formula stores its coefficients from the highest power down, so index k lands at size -
    // 1 - k. Leading zeros may remain; parseTransfer trims them.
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

// PolynomialText writes the variable as p, which is then replaced by the formula's own letter.
// Constants and the empty polynomial go through ExactText instead.
std::string polynomialText(const ZPoly &p, char variable) {
    std::string s = degree(p) <= 0 ? ExactText(p.empty() ? mpq_class(0) : mpq_class(p[0]))
                                   : PolynomialText(descending(p));
    if (variable != 'p')
        std::replace(s.begin(), s.end(), 'p', variable);
    return s;
}

// Exact: a finite x is m * 2^e with integer m, as 0.75 = 3 * 2^-2. An infinity or NaN has no such
// form and must not get here.
mpq_class toRational(const arf_t x) {
    fmpz_t m, e;
    fmpz_init(m);
    fmpz_init(e);
    arf_get_fmpz_2exp(m, e, x);
    mpz_class man;
    fmpz_get_mpz(man.get_mpz_t(), m);
    const long exponent = fmpz_get_si(e);
    fmpz_clear(m);
    fmpz_clear(e);
    mpq_class q(man);
    if (exponent >= 0)
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
    else
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
    return q;
}

// The ball holding [a.lo, a.hi].
void ballOf(arb_t out, const AlgebraicReal &a, slong prec) {
    // Each end becomes a ball holding its own rounding error, and the union covers both and all
    // between them, so the enclosure survives the conversion.
    fmpq_t q;
    fmpq_init(q);
    Ball lo, hi;
    fmpq_set_mpq(q, a.lo.get_mpq_t());
    arb_set_fmpq(lo.get(), q, prec);
    fmpq_set_mpq(q, a.hi.get_mpq_t());
    arb_set_fmpq(hi.get(), q, prec);
    arb_union(out, lo.get(), hi.get(), prec);
    fmpq_clear(q);
}

// The precision that keeps `bits` of the values: the coefficients' size and the degree's share.
slong precisionFor(const ZPoly &p, long bits) {
    long size = 0;
    for (const mpz_class &c : p)
        size = std::max<long>(size, static_cast<long>(mpz_sizeinbase(c.get_mpz_t(), 2)));
    // For three coefficients of at most 5 bits and bits = 32 this is 32 + 5 + 24 + 32 = 93.
    return static_cast<slong>(bits + size + 8 * static_cast<long>(p.size()) + 32);
}

// The sign of p on the ball of a at `bits`, 0 when the ball does not decide it.
int ballSign(const ZPoly &p, const AlgebraicReal &a, long bits) {
    // A 0 means undecided, not that p vanishes: the caller must refine further or prove the zero
    // algebraically.
    const slong prec = precisionFor(p, bits);
    Ball x, v;
    ballOf(x.get(), a, prec);
    evaluate(v.get(), p, x.get(), prec);
    if (arb_is_positive(v.get()))
        return 1;
    if (arb_is_negative(v.get()))
        return -1;
    return 0;
}

} // namespace

// GMP's rational arithmetic and comparisons expect lowest terms and a positive denominator, which
// the two-argument constructor does not establish. b must not be 0.
mpq_class fraction(const mpz_class &a, const mpz_class &b) {
    mpq_class q(a, b);
    q.canonicalize();
    return q;
}

double nearest(const mpq_class &q) {
    const double d = q.get_d(); // towards zero, within one unit in the last place
    if (d == 0 && q == 0)
        return 0;
    // The nearest double is d or its neighbour away from zero. For 1/10 truncation gives the
    // double just below, and the neighbour above is closer. A tie keeps d.
    const double away = std::nextafter(d, q > 0 ? INFINITY : -INFINITY);
    // An infinity cannot be converted to a rational, so this test must come before the comparison;
    // at the end of the double range d stays.
    if (!std::isfinite(away))
        return d;
    return abs(mpq_class(away) - q) < abs(mpq_class(d) - q) ? away : d;
}

// Throws ParseError for a negative delay, a leftover parameter, a zero numerator, a W without the
// variable, a numerator of higher degree than the denominator, or D + N = 0. The delay is only
// stored; the polynomials do not contain it.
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
    // The factor must be common to both: scaling N and D apart would change the gain. For N = 1/2
    // and D = p/3 + 1 it is 6, giving 3 and 2p + 6.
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
        // For N = 2p + 2 and D = p^2 + 4p + 3 the common factor is p + 1 and the primitive
        // quotients are 1 and p + 3. The leading coefficients give the ratio 2, so the reduced
        // pair is 2 and p + 3.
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
    // Built from the unreduced pair, so a factor common to N and D stays in D + N and its roots
    // are not lost. The leading terms can cancel, as in (1 - p) + (p + 1) = 2, hence the trim.
    w.characteristic = w.denominator;
    w.characteristic.resize(std::max(w.denominator.size(), w.numerator.size()), 0);
    for (std::size_t k = 0; k < w.numerator.size(); ++k)
        w.characteristic[k] += w.numerator[k];
    trim(w.characteristic);
    if (w.characteristic.empty())
        throw ParseError("Характеристический полином D + N равен нулю: " + text, "");
    return w;
}

// Splits p(iω) = re(ω) + i im(ω). The powers of i run 1, i, -1, -i, so even k goes to re, odd k to
// im, and k % 4 of 2 or 3 flips the sign. For s^2 + 2s + 3, re = 3 - ω^2 and im = 2ω.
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

// Multiplying by the conjugate of D gives W(iω) = (u + i v) / d2 without the delay, and |W|^2 = n2
// / d2. For 1/(s + 1): u = 1, v = -ω, d2 = 1 + ω^2, n2 = 1.
FrequencyParts frequencyParts(const TransferFunction &w) {
    ZPoly nr, ni, dr, di;
    splitOnAxis(w.reducedNumerator, nr, ni);
    splitOnAxis(w.reducedDenominator, dr, di);
    FrequencyParts f;
    f.u = add(multiply(nr, dr), multiply(ni, di));
    f.v = subtract(multiply(ni, dr), multiply(nr, di));
    f.d2 = add(multiply(dr, dr), multiply(di, di));
    f.n2 = add(multiply(nr, nr), multiply(ni, ni));
    return f;
}

// The sign of p at a: balls first, then a proof of zero by gcd, then balls of growing precision.
// The order matters, since no ball can confirm an exact zero.
int signAt(const ZPoly &p, AlgebraicReal &a) {
    if (p.empty())
        return 0;
    if (a.isRational())
        return exact::signAt(p, a.lo);
    // Most values are far from zero: a ball decides them without any exact arithmetic.
    for (long bits = 32; bits <= 128; bits *= 2) {
        refine(a, bits);
        if (const int s = ballSign(p, a, bits))
            return s;
    }
    // a is the only root of a.poly in its interval, and g divides a.poly. A sign change of g
    // between the ends therefore puts a root of g, and so of p, at a itself.
    const ZPoly g = exact::gcd(primitive(p), a.poly);
    if (degree(g) >= 1 && exact::signAt(g, a.lo) * exact::signAt(g, a.hi) < 0)
        return 0;
    // p(a) is nonzero by now, so a narrow enough ball excludes zero and the loop ends. Refinement
    // may also hit the root exactly, and then the rational value decides.
    for (long bits = 256;; bits *= 2) {
        refine(a, bits);
        if (a.isRational())
            return exact::signAt(p, a.lo);
        if (const int s = ballSign(p, a, bits))
            return s;
    }
}

namespace {

// A rational r with r² <= x (below = true) or r² >= x, within 2^-k of √x.
mpq_class squareRootBound(const mpq_class &x, long k, bool below) {
    // √x ≈ isqrt(x · 4^k) / 2^k.
    mpq_class scaled = x;
    mpq_mul_2exp(scaled.get_mpq_t(), scaled.get_mpq_t(), static_cast<mp_bitcnt_t>(2 * k));
    // For x = 2 and k = 8 the scaled value is 131072, whose integer root is 362: the bounds are
    // 362/256 = 1.4140625 and 363/256 = 1.41796875. x must not be negative.
    mpz_class floor = scaled.get_num() / scaled.get_den();
    mpz_class root;
    mpz_sqrt(root.get_mpz_t(), floor.get_mpz_t());
    if (!below)
        root += 1;
    mpq_class r(root);
    mpq_div_2exp(r.get_mpq_t(), r.get_mpq_t(), static_cast<mp_bitcnt_t>(k));
    return r;
}

// ω = √ξ for a positive root ξ of f: a root of f(ω²) in an interval whose squares stay inside
// the one that isolates ξ, so it isolates ω among the roots of f(ω²).
AlgebraicReal squareRoot(AlgebraicReal xi) {
    // f2(ω) = f(ω^2): coefficient k moves to power 2k and the odd powers stay zero.
    ZPoly f2(2 * xi.poly.size() - 1, 0);
    for (std::size_t k = 0; k < xi.poly.size(); ++k)
        f2[2 * k] = xi.poly[k];
    if (xi.isRational()) {
        const mpq_class &q = xi.lo;
        mpz_class n, d;
        // In lowest terms a fraction is the square of a rational exactly when its numerator and
        // denominator are both perfect squares, so 4/9 gives the rational 2/3.
        if (mpz_perfect_square_p(q.get_num_mpz_t()) && mpz_perfect_square_p(q.get_den_mpz_t())) {
            mpz_sqrt(n.get_mpz_t(), q.get_num_mpz_t());
            mpz_sqrt(d.get_mpz_t(), q.get_den_mpz_t());
            return algebraicFromRational(mpq_class(n, d));
        }
        // den·ω² - num has the roots ±√ξ only: any interval of positive numbers around it.
        return AlgebraicReal{f2, squareRootBound(q, 8, true), squareRootBound(q, 8, false)};
    }
    // Both ends must first move strictly inside the original interval. That leaves room for the
    // outward rounding of the square roots below; with an end unmoved, the test on the squares
    // could fail at every k.
    const mpq_class outerLo = xi.lo, outerHi = xi.hi;
    for (long bits = 8; xi.lo == outerLo || xi.hi == outerHi; bits *= 2) {
        refine(xi, bits);
        if (xi.isRational())
            return squareRoot(xi);
    }
    for (long k = 8;; k *= 2) {
        const mpq_class a = squareRootBound(xi.lo, k, true), b = squareRootBound(xi.hi, k, false);
        if (a * a > outerLo && b * b < outerHi)
            return AlgebraicReal{f2, a, b};
    }
}

// The positive roots of p, each with its irreducible factor (the square-free part beyond the
// sizes where factoring is cheap), isolated by Descartes' rule: no Sturm chain, no negative root.
std::vector<AlgebraicReal> positiveRootsOf(const ZPoly &input) {
    // Dividing out the power of the variable removes the roots at zero. The square-free part lets
    // each root appear once, whatever its multiplicity in the input.
    ZPoly p = shiftDown(input, lowestIndex(input));
    const ZPoly squareFree = primitive(squareFreePart(p));
    if (degree(squareFree) < 1)
        return {};
    std::vector<AlgebraicReal> out;
    for (ZPoly g : integerFactors(squareFree)) {
        g = primitive(g);
        if (degree(g) < 1)
            continue;
        if (g.back() < 0)
            for (mpz_class &c : g)
                c = -c;
        if (degree(g) == 1) {
            const mpq_class r = fraction(-g[0], g[1]);
            if (r > 0)
                out.push_back(algebraicFromRational(r));
            continue;
        }
        for (const Interval &i : exact::positiveRoots(g))
            out.push_back(i.lo == i.hi ? algebraicFromRational(i.lo)
                                       : AlgebraicReal{g, i.lo, i.hi});
    }
    // The roots arrive factor by factor, so they are ordered only within a factor until this exact
    // comparison merges them.
    std::sort(out.begin(), out.end(),
              [](const AlgebraicReal &a, const AlgebraicReal &b) { return compare(a, b) < 0; });
    return out;
}

} // namespace

// Positive roots in ascending order, without multiplicity. The shift comes before the parity test,
// so an odd polynomial such as ω^3 - ω also takes the short way, as ω^2 - 1.
std::vector<AlgebraicReal> positiveRealRoots(const ZPoly &p) {
    const ZPoly q = shiftDown(p, lowestIndex(p));
    bool even = true;
    for (std::size_t k = 1; k < q.size(); k += 2)
        even = even && q[k] == 0;
    std::vector<AlgebraicReal> out;
    if (even && degree(q) >= 2) {
        // q(ω) = f(ω²): the roots of f, of half the degree, and their square roots.
        ZPoly f;
        // ω^4 - 5ω^2 + 4 becomes ξ^2 - 5ξ + 4 with roots 1 and 4, hence ω = 1 and 2. The square
        // root is increasing, so the order holds.
        for (std::size_t k = 0; k < q.size(); k += 2)
            f.push_back(q[k]);
        for (AlgebraicReal &xi : positiveRootsOf(f))
            out.push_back(squareRoot(std::move(xi)));
        return out;
    }
    return positiveRootsOf(p);
}

// Encloses p(ω)/q(ω), doubling the precision until about `bits` of the ratio are certain. q must
// not vanish at ω: the denominator's ball would contain zero at each precision.
Enclosure ratioAt(const ZPoly &p, const ZPoly &q, AlgebraicReal &omega, long bits) {
    for (long precision = bits;; precision *= 2) {
        refine(omega, precision);
        const slong prec = std::max(precisionFor(p, precision), precisionFor(q, precision));
        Ball x, a, b, r;
        ballOf(x.get(), omega, prec);
        evaluate(a.get(), p, x.get(), prec);
        evaluate(b.get(), q, x.get(), prec);
        if (arb_contains_zero(b.get())) {
            if (omega.isRational())
                throw std::domain_error("ratioAt: division by zero");
            continue;
        }
        arb_div(r.get(), a.get(), b.get(), prec);
        // Another pass is made only while it can help. A ratio that may be zero has no relative
        // accuracy to reach, a rational ω is accepted at once, and the precision stops growing at
        // 64 * bits; the enclosure then holds but may be wider than asked.
        if (arb_rel_accuracy_bits(r.get()) < bits && !omega.isRational() && precision < 64 * bits &&
            !arb_contains_zero(r.get()))
            continue;
        Enclosure e;
        arf_t lo, hi;
        arf_init(lo);
        arf_init(hi);
        // The ends are rounded outward here and again in the conversion to double, so both the
        // rational pair and the double pair enclose the ratio. Only `value`, the midpoint, is
        // rounded to nearest.
        arb_get_lbound_arf(lo, r.get(), prec);
        arb_get_ubound_arf(hi, r.get(), prec);
        e.lower = toRational(lo);
        e.upper = toRational(hi);
        e.lo = arf_get_d(lo, ARF_RND_FLOOR);
        e.hi = arf_get_d(hi, ARF_RND_CEIL);
        e.value = arf_get_d(arb_midref(r.get()), ARF_RND_NEAR);
        arf_clear(lo);
        arf_clear(hi);
        return e;
    }
}

// The angle of u + i v in degrees, which is that of W(iω) without its delay when u and v come from
// frequencyParts, because d2 is positive there. It is the midpoint of one evaluation and carries
// no error bound.
double argumentDegrees(const ZPoly &u, const ZPoly &v, AlgebraicReal &omega) {
    refine(omega, 96);
    const slong prec = std::max(precisionFor(u, 96), precisionFor(v, 96));
    Ball x, a, b, angle;
    ballOf(x.get(), omega, prec);
    evaluate(a.get(), u, x.get(), prec);
    evaluate(b.get(), v, x.get(), prec);
    arb_atan2(angle.get(), b.get(), a.get(), prec);
    double degrees = arf_get_d(arb_midref(angle.get()), ARF_RND_NEAR) * 180.0 / std::numbers::pi;
    // Folds -180 onto 180, so the result lies in (-180, 180].
    if (degrees <= -180.0)
        degrees += 360.0;
    return degrees;
}

// Counts over the unreduced denominator, so poles cancelled by the numerator are included.
Counts openLoopCounts(const TransferFunction &w) {
    return exactCounts(w.denominator);
}

std::string transferText(const TransferFunction &w) {
    const char v = w.variable;
    auto wrapped = [](const std::string &s, bool needsBrackets) {
        return needsBrackets ? "(" + s + ")" : s;
    };
    // The search starts at index 1 so that a leading minus alone does not call for brackets: -2p
    // stays bare, p + 1 is wrapped.
    const bool numeratorSum = w.numeratorText.find_first_of("+-", 1) != std::string::npos;
    const bool denominatorPlain = degree(w.denominator) < 1;
    std::string s = "W(" + std::string(1, v) + ") = ";
    if (denominatorPlain)
        s += w.numeratorText;
    else
        s += wrapped(w.numeratorText, numeratorSum) + "/(" + w.denominatorText + ")";
    if (w.hasDelay()) {
        const std::string tau = ExactText(w.delay);
        // A delay of 1 is left out, an integer stands directly before the variable, as in e^(-2p),
        // and a fraction gets brackets and a dot.
        s += " · e^(-" + (w.delay == 1 ? "" : (w.delay.get_den() == 1 ? tau : "(" + tau + ")·")) +
             std::string(1, v) + ")";
    }
    return s;
}

} // namespace stability
