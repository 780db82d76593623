#include "stability/algebraic.h"

#include "stability/polynomial.h"

#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace stability {

using namespace exact;

namespace {

// Factoring over Z (Zassenhaus with van Hoeij's lattice step) is fast for the degrees and sizes
// of the parameter analyses; beyond these the square-free part alone is kept, which is still
// exact, only without recognising rational and square-root roots inside a larger factor.
constexpr int kMaxFactorDegree = 160;
constexpr long kMaxFactorBits = 1L << 16;

ZPoly linearFor(const mpq_class &value) {
    // den * x - num
    return normalized(ZPoly{-value.get_num(), value.get_den()});
}

// The sign of a.poly just right of a.lo (a.lo is not a root); the root is where the sign changes.
int signAtLow(const AlgebraicReal &a) {
    return signAt(a.poly, a.lo);
}

// Halves the interval; a midpoint that is the root makes the number rational.
void bisect(AlgebraicReal &a, int lowSign) {
    const mpq_class mid = (a.lo + a.hi) / 2;
    const int s = signAt(a.poly, mid);
    if (s == 0) {
        a.poly = linearFor(mid);
        a.lo = a.hi = mid;
    } else if (s == lowSign) {
        a.lo = mid;
    } else {
        a.hi = mid;
    }
}

mpq_class absLowerBound(const AlgebraicReal &a) {
    if (a.lo >= 0)
        return a.lo;
    if (a.hi <= 0)
        return -a.hi;
    return 0;
}

AlgebraicReal negated(const AlgebraicReal &a) {
    AlgebraicReal r;
    r.poly = normalized(reflect(a.poly));
    r.lo = -a.hi;
    r.hi = -a.lo;
    return r;
}

// Narrows a positive a until hi - lo <= lo * 2^-bits (so lo > 0).
void refineRelative(AlgebraicReal &a, long bits) {
    if (a.isRational())
        return;
    const int lowSign = signAtLow(a);
    if (a.lo < 0) {
        // Split at 0 exactly: a > 0, so the root lies in (0, hi).
        if (signAt(a.poly, mpq_class(0)) == 0)
            throw std::logic_error("refineRelative: not positive");
        a.lo = 0;
    }
    while (!a.isRational()) {
        mpq_class allowed = a.lo;
        mpq_div_2exp(allowed.get_mpq_t(), allowed.get_mpq_t(), static_cast<mp_bitcnt_t>(bits));
        if (a.lo > 0 && a.hi - a.lo <= allowed)
            return;
        bisect(a, lowSign);
    }
}

mpz_class tenTo(long k) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, static_cast<unsigned long>(k));
    return r;
}

mpq_class powerOfTen(long e) {
    return e >= 0 ? mpq_class(tenTo(e)) : mpq_class(mpz_class(1), tenTo(-e));
}

mpz_class floorOf(const mpq_class &q) {
    mpz_class r;
    mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return r;
}

// For a positive a: the decimal exponent E with 10^E <= a < 10^(E+1) and the integer m of
// `significant` digits with a * 10^(significant-1-E) rounded to nearest (ties away from zero),
// decided exactly.
void roundPositive(AlgebraicReal a, int significant, mpz_class &m, long &e) {
    // An estimate from the binary sizes, then exact corrections.
    const mpq_class probe = a.isRational() ? a.lo : (a.lo + a.hi) / 2;
    const long bits = static_cast<long>(mpz_sizeinbase(probe.get_num_mpz_t(), 2)) -
                      static_cast<long>(mpz_sizeinbase(probe.get_den_mpz_t(), 2));
    e = static_cast<long>(std::floor(static_cast<double>(bits) * 0.30102999566398119521));
    while (compare(a, powerOfTen(e)) < 0)
        --e;
    while (compare(a, powerOfTen(e + 1)) >= 0)
        ++e;
    const mpq_class scale = powerOfTen(significant - 1 - e);
    const mpq_class half(1, 2);
    if (a.isRational()) {
        m = floorOf(a.lo * scale + half);
    } else {
        const int lowSign = signAtLow(a);
        while (!a.isRational() && floorOf(a.hi * scale + half) - floorOf(a.lo * scale + half) > 1)
            bisect(a, lowSign);
        if (a.isRational()) {
            m = floorOf(a.lo * scale + half);
        } else {
            m = floorOf(a.lo * scale + half);
            if (floorOf(a.hi * scale + half) != m) {
                // One rounding boundary t inside the interval: the root's side of it decides.
                const mpq_class t = (mpq_class(m) + half) / scale;
                if (compare(a, t) >= 0)
                    m += 1;
            }
        }
    }
    if (m == tenTo(significant)) {
        m = tenTo(significant - 1);
        ++e;
    }
}

std::string formatDigits(bool negative, const mpz_class &m, long e, int significant) {
    std::string d = m.get_str();
    while (d.size() > 1 && d.back() == '0')
        d.pop_back();
    std::string out = negative ? "-" : "";
    if (e >= -4 && e < significant) {
        if (e >= 0) {
            const std::size_t intDigits = static_cast<std::size_t>(e) + 1;
            if (d.size() <= intDigits) {
                out += d + std::string(intDigits - d.size(), '0');
            } else {
                out += d.substr(0, intDigits) + "." + d.substr(intDigits);
            }
        } else {
            out += "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
        }
        return out;
    }
    out += d.substr(0, 1);
    if (d.size() > 1)
        out += "." + d.substr(1);
    out += e < 0 ? "e-" : "e+";
    out += std::to_string(e < 0 ? -e : e);
    return out;
}

std::string polynomialText(const ZPoly &p, const char *minus) {
    if (p.empty())
        return "0";
    std::string out;
    for (int k = degree(p); k >= 0; --k) {
        const mpz_class &c = p[static_cast<std::size_t>(k)];
        if (c == 0)
            continue;
        const bool negative = c < 0;
        if (out.empty())
            out += negative ? minus : "";
        else
            out += negative ? std::string(" ") + minus + " " : std::string(" + ");
        const mpz_class magnitude = abs(c);
        if (magnitude != 1 || k == 0)
            out += magnitude.get_str();
        if (k >= 1)
            out += "x";
        if (k >= 2)
            out += "^" + std::to_string(k);
    }
    return out;
}

// n = k^2 * f with f free of the squares of primes below 10^6 (and f itself not a square): the
// whole square-free decomposition whenever n < 10^18.
void splitSquare(mpz_class n, mpz_class &k, mpz_class &f) {
    k = 1;
    for (unsigned long prime = 2; prime < 1000000; prime += (prime == 2 ? 1 : 2)) {
        const unsigned long pp = prime * prime;
        if (mpz_cmp_ui(n.get_mpz_t(), pp) < 0)
            break;
        while (mpz_divisible_ui_p(n.get_mpz_t(), pp)) {
            mpz_divexact_ui(n.get_mpz_t(), n.get_mpz_t(), pp);
            k *= prime;
        }
    }
    if (mpz_perfect_square_p(n.get_mpz_t())) {
        mpz_class r;
        mpz_sqrt(r.get_mpz_t(), n.get_mpz_t());
        k *= r;
        n = 1;
    }
    f = n;
}

// "√11", "2√2", "√6/2", "-3√2/4" for a root of a*x^2 + c (a > 0, c < 0); "" when the numbers are
// too long to read.
std::string squareRootText(const AlgebraicReal &a) {
    const mpz_class &c = a.poly[0], &lead = a.poly[2];
    // x^2 = -c/lead = n/m; sqrt(n/m) = sqrt(n*m)/m = (k/m) sqrt(f).
    mpq_class r(-c, lead);
    r.canonicalize();
    const mpz_class nm = r.get_num() * r.get_den();
    if (mpz_sizeinbase(nm.get_mpz_t(), 10) > 18)
        return "";
    mpz_class k, f;
    splitSquare(nm, k, f);
    mpq_class coefficient(k, r.get_den());
    coefficient.canonicalize();
    std::string out = sign(a) < 0 ? "-" : "";
    if (f == 1)
        return out + ExactText(coefficient);
    if (coefficient.get_num() != 1)
        out += coefficient.get_num().get_str();
    out += "√" + f.get_str();
    if (coefficient.get_den() != 1)
        out += "/" + coefficient.get_den().get_str();
    return out;
}

bool isDoubleEven(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return (bits & 1) == 0;
}

} // namespace

std::vector<ZPoly> integerFactors(const ZPoly &squareFree) {
    if (degree(squareFree) > kMaxFactorDegree || bitCount(squareFree) > kMaxFactorBits)
        return {squareFree};
    fmpz_poly_t f;
    fmpz_poly_init(f);
    for (std::size_t i = 0; i < squareFree.size(); ++i)
        fmpz_poly_set_coeff_mpz(f, static_cast<slong>(i), squareFree[i].get_mpz_t());
    fmpz_poly_factor_t fac;
    fmpz_poly_factor_init(fac);
    fmpz_poly_factor(fac, f);
    std::vector<ZPoly> out;
    for (slong i = 0; i < fac->num; ++i) {
        const fmpz_poly_struct *g = fac->p + i;
        ZPoly z(static_cast<std::size_t>(fmpz_poly_length(g)));
        for (slong k = 0; k < fmpz_poly_length(g); ++k)
            fmpz_poly_get_coeff_mpz(z[static_cast<std::size_t>(k)].get_mpz_t(), g, k);
        out.push_back(normalized(std::move(z)));
    }
    fmpz_poly_factor_clear(fac);
    fmpz_poly_clear(f);
    return out;
}

AlgebraicReal algebraicFromRational(const mpq_class &value) {
    mpq_class v = value;
    v.canonicalize();
    return AlgebraicReal{linearFor(v), v, v};
}

std::vector<AlgebraicReal> realRoots(const ZPoly &input) {
    ZPoly p = input;
    trim(p);
    if (p.empty())
        throw std::invalid_argument("realRoots: the zero polynomial");
    std::vector<AlgebraicReal> roots;
    const int low = lowestIndex(p);
    if (low > 0) {
        roots.push_back(algebraicFromRational(0));
        p = shiftDown(p, low);
    }
    if (degree(p) >= 1) {
        for (const ZPoly &factor : integerFactors(normalized(squareFreePart(p)))) {
            if (degree(factor) < 1)
                continue;
            if (degree(factor) == 1) {
                roots.push_back(algebraicFromRational(mpq_class(-factor[0], factor[1])));
                continue;
            }
            // Descartes' rule on each half-line: no Sturm chain, whose evaluations at the
            // bisection points cost seconds where the roots spread over many orders.
            for (const Interval &i : positiveRoots(reflect(factor)))
                roots.push_back(AlgebraicReal{factor, -i.hi, -i.lo});
            for (const Interval &i : positiveRoots(factor))
                roots.push_back(AlgebraicReal{factor, i.lo, i.hi});
        }
    }
    // Roots of distinct factors differ, so the exact comparison always decides.
    std::sort(roots.begin(), roots.end(),
              [](const AlgebraicReal &a, const AlgebraicReal &b) { return compare(a, b) < 0; });
    return roots;
}

int compare(const AlgebraicReal &a, const mpq_class &b) {
    if (a.isRational())
        return cmp(a.lo, b) < 0 ? -1 : (cmp(a.lo, b) > 0 ? 1 : 0);
    if (b <= a.lo)
        return 1;
    if (b >= a.hi)
        return -1;
    const int sb = signAt(a.poly, b);
    if (sb == 0)
        return 0;
    // The only root in (lo, hi) lies where the sign changes.
    return signAtLow(a) != sb ? -1 : 1;
}

int compare(const AlgebraicReal &first, const AlgebraicReal &second) {
    if (first.isRational())
        return -compare(second, first.lo);
    if (second.isRational())
        return compare(first, second.lo);
    AlgebraicReal a = first, b = second;
    if (a.hi <= b.lo)
        return -1;
    if (b.hi <= a.lo)
        return 1;
    // Overlapping: equal exactly when a common factor has its root in the overlap.
    const ZPoly g = gcd(a.poly, b.poly);
    if (degree(g) >= 1) {
        const mpq_class lo = std::max(a.lo, b.lo), hi = std::min(a.hi, b.hi);
        if (Sturm(g).countIn(lo, hi) > 0)
            return 0;
    }
    const int sa = signAtLow(a), sb = signAtLow(b);
    while (true) {
        if (a.hi - a.lo >= b.hi - b.lo)
            bisect(a, sa);
        else
            bisect(b, sb);
        if (a.isRational() || b.isRational())
            return compare(a, b);
        if (a.hi <= b.lo)
            return -1;
        if (b.hi <= a.lo)
            return 1;
    }
}

int sign(const AlgebraicReal &a) {
    return compare(a, mpq_class(0));
}

void refine(AlgebraicReal &a, long bits) {
    if (a.isRational())
        return;
    const int lowSign = signAtLow(a);
    while (!a.isRational()) {
        mpq_class allowed = std::max(mpq_class(1), absLowerBound(a));
        mpq_div_2exp(allowed.get_mpq_t(), allowed.get_mpq_t(), static_cast<mp_bitcnt_t>(bits));
        if (a.hi - a.lo <= allowed)
            return;
        bisect(a, lowSign);
    }
}

namespace {

// The simplest rational (smallest denominator, then numerator) in the open interval (lo, hi),
// hi infinite when `unbounded`; 0 <= lo.
mpq_class simplestNonNegative(const mpq_class &lo, const mpq_class &hi, bool unbounded) {
    const mpz_class whole = floorOf(lo);
    const mpq_class next(whole + 1);
    if (unbounded || next < hi)
        return next;
    // lo and hi lie in [whole, whole + 1]: x = whole + 1/y with y in (1/(hi - whole), 1/(lo -
    // whole)).
    const mpq_class fracHi = hi - whole, fracLo = lo - whole;
    const bool yUnbounded = fracLo == 0;
    const mpq_class y =
        simplestNonNegative(1 / fracHi, yUnbounded ? mpq_class(0) : 1 / fracLo, yUnbounded);
    return mpq_class(whole) + 1 / y;
}

mpq_class simplestBetween(const mpq_class &lo, const mpq_class &hi) {
    if (lo < 0 && hi > 0)
        return 0;
    if (hi <= 0)
        return -simplestNonNegative(-hi, -lo, false);
    return simplestNonNegative(lo, hi, false);
}

} // namespace

mpq_class rationalBetween(const AlgebraicReal &first, const AlgebraicReal &second) {
    AlgebraicReal a = first, b = second;
    const int sa = a.isRational() ? 0 : signAtLow(a), sb = b.isRational() ? 0 : signAtLow(b);
    // Open ends of irrationals lie strictly between; a rational end is the number itself.
    while (!(a.hi < b.lo)) {
        if (!a.isRational() && (b.isRational() || a.hi - a.lo >= b.hi - b.lo))
            bisect(a, sa);
        else if (!b.isRational())
            bisect(b, sb);
        else
            break; // both rational and not ordered: a >= b
    }
    // Narrow both well inside the gap, so the simplest rational of (a.hi, b.lo) is nearly that
    // of (a, b): 3/2 between √2 and √3, rather than whatever the first separation left.
    const mpq_class gap = (b.lo - a.hi) / 16;
    while (!a.isRational() && a.hi - a.lo > gap)
        bisect(a, sa);
    while (!b.isRational() && b.hi - b.lo > gap)
        bisect(b, sb);
    return simplestBetween(a.hi, b.lo);
}

double nearestDouble(const AlgebraicReal &value) {
    const int s = sign(value);
    if (s == 0)
        return 0.0;
    AlgebraicReal a = s < 0 ? negated(value) : value;
    refineRelative(a, 64);
    // Beyond DBL_MAX + half an ulp everything rounds to infinity (a tie too: DBL_MAX is odd).
    mpq_class overflow(DBL_MAX);
    overflow += mpq_class(std::ldexp(1.0, 970));
    double result;
    if (compare(a, overflow) >= 0) {
        result = HUGE_VAL;
    } else {
        double low = mpq_get_d(a.lo.get_mpq_t()); // truncated towards zero
        if (std::isinf(low))
            low = DBL_MAX;
        while (low > 0 && compare(a, mpq_class(low)) < 0)
            low = std::nextafter(low, 0.0);
        while (low < DBL_MAX && compare(a, mpq_class(std::nextafter(low, HUGE_VAL))) >= 0)
            low = std::nextafter(low, HUGE_VAL);
        if (low == DBL_MAX) {
            result = low;
        } else {
            const double high = std::nextafter(low, HUGE_VAL);
            const int c = compare(a, (mpq_class(low) + mpq_class(high)) / 2);
            result = c < 0 ? low : (c > 0 ? high : (isDoubleEven(low) ? low : high));
        }
    }
    return s < 0 ? -result : result;
}

std::string digits(const AlgebraicReal &value, int significant) {
    if (significant < 1)
        significant = 1;
    const int s = sign(value);
    if (s == 0)
        return "0";
    AlgebraicReal a = s < 0 ? negated(value) : value;
    refineRelative(a, 16);
    mpz_class m;
    long e = 0;
    roundPositive(a, significant, m, e);
    return formatDigits(s < 0, m, e, significant);
}

std::string polynomialInX(const ZPoly &p) {
    return polynomialText(p, "-");
}

std::string algebraicText(const AlgebraicReal &a) {
    if (a.isRational())
        return ExactText(a.lo);
    if (degree(a.poly) == 2 && a.poly[1] == 0 && a.poly[0] * a.poly[2] < 0) {
        const std::string root = squareRootText(a);
        if (!root.empty())
            return root;
    }
    return "≈" + digits(a, 11) + " (корень " + polynomialText(a.poly, "−") + ")";
}

} // namespace stability
