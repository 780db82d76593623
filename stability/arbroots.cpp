#include "stability/arbroots.h"

#include "stability/aberth.h"

#include <acb.h>
#include <acb_poly.h>
#include <arb.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace stability::exact {

namespace {

// Each root is refined until its ball is this many bits finer than the root, so that the double
// shown is off by little more than its own rounding.
constexpr slong kAccuracyBits = 64;
// A shown component is within 2^-41 |root| of the root's, so the root within 2^-40 < 1e-12 |root|.
constexpr slong kComponentBits = 41;
constexpr slong kFirstPrecision = 96;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTrueMin = std::numeric_limits<double>::denorm_min();

// Owners of FLINT and Arb values.
template <class T, void (*Init)(T *), void (*Clear)(T *)> class Owned {
public:
    Owned() { Init(m_value); }
    ~Owned() { Clear(m_value); }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    T *get() { return m_value; }

private:
    T m_value[1];
};
using FmpzPoly = Owned<fmpz_poly_struct, fmpz_poly_init, fmpz_poly_clear>;
using Factors = Owned<fmpz_poly_factor_struct, fmpz_poly_factor_init, fmpz_poly_factor_clear>;
using AcbPoly = Owned<acb_poly_struct, acb_poly_init, acb_poly_clear>;
using Acb = Owned<acb_struct, acb_init, acb_clear>;
using Arf = Owned<arf_struct, arf_init, arf_clear>;
using Mag = Owned<mag_struct, mag_init, mag_clear>;
using Fmpz = Owned<fmpz, fmpz_init, fmpz_clear>;

class AcbVector {
public:
    explicit AcbVector(slong n)
        : m_data(_acb_vec_init(n))
        , m_size(n) {}
    ~AcbVector() { _acb_vec_clear(m_data, m_size); }
    AcbVector(const AcbVector &) = delete;
    AcbVector &operator=(const AcbVector &) = delete;
    acb_ptr get() { return m_data; }

private:
    acb_ptr m_data;
    slong m_size;
};

// Aberth's iteration in long double brings every root of a well-conditioned polynomial to about
// its own precision in microseconds, where Durand-Kerner in Arb from a fixed start needs a hundred
// multiprecision sweeps. It runs on f(2^s x), s putting the roots' geometric mean near 1, so that
// coefficients far apart in size stay in range. False when some approximation is not finite.
bool seed(acb_ptr roots, const fmpz_poly_struct *f) {
    const slong m = fmpz_poly_degree(f);
    const fmpz *c = f->coeffs;
    auto bits = [](const fmpz *z) { return static_cast<slong>(fmpz_bits(z)); };
    const slong s = (bits(c) - bits(c + m)) / m;
    slong top = LONG_MIN;
    for (slong k = 0; k <= m; ++k)
        if (!fmpz_is_zero(c + k))
            top = std::max(top, bits(c + k) + s * k);
    std::vector<long double> a(static_cast<std::size_t>(m) + 1, 0.0L);
    for (slong k = 0; k <= m; ++k) {
        if (fmpz_is_zero(c + k))
            continue;
        slong e = 0;
        const double mantissa = fmpz_get_d_2exp(&e, c + k);
        a[k] = std::ldexp(static_cast<long double>(mantissa), static_cast<int>(e + s * k - top));
    }
    if (a[0] == 0 || a[m] == 0)
        return false;
    const std::vector<LComplex> z = aberth(a);
    for (slong i = 0; i < m; ++i) {
        const long double parts[2] = {z[i].real(), z[i].imag()};
        arb_struct *targets[2] = {acb_realref(roots + i), acb_imagref(roots + i)};
        for (int j = 0; j < 2; ++j) {
            if (!std::isfinite(parts[j]))
                return false;
            int e = 0;
            const long double fraction = std::frexp(parts[j], &e);
            arf_set_d(arb_midref(targets[j]), static_cast<double>(fraction));
            arf_mul_2exp_si(arb_midref(targets[j]), arb_midref(targets[j]), e + s);
            mag_zero(arb_radref(targets[j]));
        }
    }
    return true;
}

// Durand-Kerner at prec from the approximations in roots (from Arb's own start when unseeded),
// at most `iterations` sweeps; true when every ball is proven to hold exactly one root and those
// meeting the real line are proven to hold real roots; their imaginary parts are then exactly 0.
bool isolate(acb_ptr roots, const fmpz_poly_struct *f, bool seeded, slong iterations, slong prec) {
    const slong m = fmpz_poly_degree(f);
    AcbPoly c;
    acb_poly_set_fmpz_poly(c.get(), f, prec);
    if (acb_poly_find_roots(roots, c.get(), seeded ? roots : nullptr, iterations, prec) < m ||
        !acb_poly_validate_real_roots(roots, c.get(), prec))
        return false;
    for (slong i = 0; i < m; ++i)
        if (arb_contains_zero(acb_imagref(roots + i)))
            arb_zero(acb_imagref(roots + i));
    return true;
}

// Durand-Kerner converges only linearly towards a cluster of close roots (halving the error per
// sweep), so roots 10^-1000 apart would take thousands of sweeps. Instead each cluster (k balls
// that meet) is solved apart: around a centre c, f(c + y) has the cluster's roots as its k
// smallest, of size 2^e read off the Newton polygon of its lowest coefficients, and the truncation
// g0 + ... + gk y^k, scaled by 2^e, gives them to the relative accuracy |y| / (distance to the
// other roots). Moving c to their mean and repeating converges quadratically; the precision is
// doubled while the truncation's roots cannot be told apart. Returns the precision the separated
// roots need: the evaluation near a k-fold cluster cancels about k times the binary orders between
// the cluster's spread and its centre, and the roots are wanted to kAccuracyBits beyond.
slong separateClusters(acb_ptr roots, const fmpz_poly_struct *f, slong prec) {
    const slong m = fmpz_poly_degree(f);
    std::vector<slong> group(static_cast<std::size_t>(m));
    for (slong i = 0; i < m; ++i)
        group[i] = i;
    auto find = [&](slong i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    for (slong i = 0; i < m; ++i)
        for (slong j = i + 1; j < m; ++j)
            if (acb_overlaps(roots + i, roots + j))
                group[find(i)] = find(j);
    auto order = [](const acb_struct *z) {
        return std::max(arf_abs_bound_lt_2exp_si(arb_midref(acb_realref(z))),
                        arf_abs_bound_lt_2exp_si(arb_midref(acb_imagref(z))));
    };
    auto exactPoint = [](acb_struct *z) {
        mag_zero(arb_radref(acb_realref(z)));
        mag_zero(arb_radref(acb_imagref(z)));
    };
    slong needed = 0;
    AcbPoly exact, shifted, truncated;
    for (slong g = 0; g < m; ++g) {
        std::vector<slong> members;
        for (slong i = 0; i < m; ++i)
            if (find(i) == g)
                members.push_back(i);
        const slong k = static_cast<slong>(members.size());
        if (k < 2 || k == m)
            continue;
        Acb centre;
        for (slong i : members)
            acb_add(centre.get(), centre.get(), roots + i, prec);
        acb_div_si(centre.get(), centre.get(), k, prec);
        exactPoint(centre.get());
        AcbVector u(k);
        Acb step;
        slong lastStep = LONG_MAX; // the order of the previous Newton step at this precision
        for (slong p = prec, round = 0; round < 200 && p <= (prec << 12); ++round) {
            acb_poly_set_fmpz_poly(exact.get(), f, p);
            acb_poly_taylor_shift(shifted.get(), exact.get(), centre.get(), p);
            const acb_struct *g = shifted.get()->coeffs;
            if (acb_contains_zero(g + k)) {
                p *= 2;
                continue;
            }
            // The mean of the truncation's roots, -g(k-1) / (k gk): Newton's step for the centre.
            acb_div(step.get(), g + k - 1, g + k, p);
            acb_div_si(step.get(), step.get(), -k, p);
            slong e = LONG_MIN;
            for (slong j = 0; j + 1 < k; ++j)
                if (!acb_contains_zero(g + j))
                    e = std::max(e, (order(g + j) - order(g + k)) / (k - j) + 1);
            // Steps that stop shrinking are the noise of this precision.
            const bool moved = !acb_contains_zero(step.get()) && order(step.get()) < lastStep - 1;
            if (moved && (e == LONG_MIN || order(step.get()) >= e - 16)) {
                lastStep = order(step.get());
                acb_add(centre.get(), centre.get(), step.get(), p);
                exactPoint(centre.get());
                continue;
            }
            if (e == LONG_MIN) {
                p *= 2; // the cluster is not yet seen at this precision
                lastStep = LONG_MAX;
                continue;
            }
            acb_poly_fit_length(truncated.get(), k + 1);
            for (slong j = 0; j <= k; ++j)
                acb_mul_2exp_si(truncated.get()->coeffs + j, g + j, e * j);
            _acb_poly_set_length(truncated.get(), k + 1);
            _acb_poly_normalise(truncated.get());
            if (acb_poly_find_roots(u.get(), truncated.get(), nullptr, 0, p) < k) {
                p *= 2;
                lastStep = LONG_MAX;
                continue;
            }
            for (slong t = 0; t < k; ++t) {
                acb_struct *z = roots + members[t];
                acb_mul_2exp_si(z, u.get() + t, e);
                acb_add(z, z, centre.get(), p);
                exactPoint(z);
            }
            needed = std::max(needed, k * (order(centre.get()) - e) + 2 * kAccuracyBits);
            break;
        }
    }
    return needed;
}

// Refines the roots of the square-free f (f(0) != 0) at rising precision until show(roots, prec)
// accepts them: all isolated, the real ones with an exact zero imaginary part.
template <class Show> void solve(const fmpz_poly_struct *f, Show show) {
    const slong m = fmpz_poly_degree(f);
    AcbVector roots(m);
    if (m == 1) {
        Fmpz numerator;
        fmpz_neg(numerator.get(), f->coeffs);
        for (slong prec = kFirstPrecision;; prec *= 2) {
            arb_fmpz_div_fmpz(acb_realref(roots.get()), numerator.get(), f->coeffs + 1, prec);
            arb_zero(acb_imagref(roots.get()));
            if (show(roots.get(), prec))
                return;
        }
    }
    bool seeded = seed(roots.get(), f);
    // From good seeds a few sweeps reach any precision; a pass that does not isolate every root
    // has clusters, which are separated before the next pass.
    slong iterations = seeded ? 24 : std::min<slong>(4 * m + 64, kFirstPrecision);
    for (slong prec = kFirstPrecision;;) {
        if (isolate(roots.get(), f, seeded, iterations, prec) && show(roots.get(), prec))
            return;
        // The next pass goes on from this one's approximations, or from Arb's own start where
        // they broke down (coinciding seeds make Durand-Kerner divide by zero).
        seeded = true;
        for (slong i = 0; i < m && seeded; ++i)
            seeded = arf_is_finite(arb_midref(acb_realref(roots.get() + i))) &&
                     arf_is_finite(arb_midref(acb_imagref(roots.get() + i)));
        slong next = 2 * prec;
        if (seeded) {
            next = std::max(prec + prec / 2, separateClusters(roots.get(), f, prec));
            iterations = 8;
        }
        prec = next;
    }
}

// An upper bound of m as a double.
double upperDouble(mag_struct *m) {
    if (mag_is_zero(m))
        return 0;
    Arf a;
    arf_set_mag(a.get(), m);
    if (arf_cmpabs_2exp_si(a.get(), -1074) < 0)
        return kTrueMin;
    return arf_get_d(a.get(), ARF_RND_UP);
}

// x rounded to long double, never to 0 when x is not.
long double toLongDouble(const arf_struct *x) {
    if (arf_is_zero(x))
        return 0;
    Arf rounded;
    arf_set_round(rounded.get(), x, 63, ARF_RND_NEAR);
    Fmpz mantissa, exponent;
    arf_get_fmpz_2exp(mantissa.get(), exponent.get(), rounded.get());
    const slong e = fmpz_fits_si(exponent.get())   ? fmpz_get_si(exponent.get())
                    : fmpz_sgn(exponent.get()) > 0 ? LONG_MAX
                                                   : LONG_MIN;
    const long double v =
        std::ldexp(static_cast<long double>(fmpz_get_si(mantissa.get())),
                   static_cast<int>(std::clamp<slong>(e, INT_MIN / 2, INT_MAX / 2)));
    return v != 0 ? v : std::copysign(std::numeric_limits<long double>::denorm_min(), v);
}

// The double shown for the component c of a root, its error bound in error; NaN where no double
// is within limit of c. That is the case beyond DBL_MAX, and below the normal range once the
// spacing of the subnormals is too coarse for the root's size; a nonzero component is never shown
// as 0 (that would put the root on an axis): the smallest subnormal with its sign stands instead.
double showComponent(const arb_struct *c, const arf_struct *limit, mag_struct *error) {
    mag_zero(error);
    if (arb_is_zero(c))
        return 0;
    const arf_struct *mid = arb_midref(c);
    double x = arf_get_d(mid, ARF_RND_NEAR);
    if (!std::isfinite(x))
        return kNaN;
    if (x == 0)
        x = std::copysign(kTrueMin, arf_sgn(mid));
    Arf shown, difference;
    arf_set_d(shown.get(), x);
    arf_sub(difference.get(), mid, shown.get(), ARF_PREC_EXACT, ARF_RND_DOWN);
    arf_get_mag(error, difference.get());
    mag_add(error, error, arb_radref(c));
    Arf e;
    arf_set_mag(e.get(), error);
    return arf_cmp(e.get(), limit) <= 0 ? x : kNaN;
}

IsolatedRoot showRoot(const acb_struct *z, int multiplicity) {
    Arf limit;
    acb_get_abs_lbound_arf(limit.get(), z, 64);
    arf_mul_2exp_si(limit.get(), limit.get(), -kComponentBits);
    Mag reError, imError, bound;
    IsolatedRoot r;
    r.root.multiplicity = multiplicity;
    r.root.re = showComponent(acb_realref(z), limit.get(), reError.get());
    r.root.im = showComponent(acb_imagref(z), limit.get(), imError.get());
    r.reKey = std::isnan(r.root.re) ? toLongDouble(arb_midref(acb_realref(z))) : r.root.re;
    r.imKey = std::isnan(r.root.im) ? toLongDouble(arb_midref(acb_imagref(z))) : r.root.im;
    if (std::isnan(r.root.re) || std::isnan(r.root.im)) {
        r.root.errorBound = kInfinity;
    } else {
        mag_hypot(bound.get(), reError.get(), imError.get());
        r.root.errorBound = upperDouble(bound.get());
    }
    return r;
}

// A root ready to be shown: fine enough, and each component either exactly 0 or of known sign.
bool decided(const acb_struct *z) {
    const arb_struct *re = acb_realref(z), *im = acb_imagref(z);
    return acb_rel_accuracy_bits(z) >= kAccuracyBits &&
           (arb_is_zero(re) || !arb_contains_zero(re)) &&
           (arb_is_zero(im) || !arb_contains_zero(im));
}

// Shows z and, for a nonreal z, its conjugate.
void showWithConjugate(acb_struct *z, int multiplicity, std::vector<IsolatedRoot> &out) {
    out.push_back(showRoot(z, multiplicity));
    if (!arb_is_zero(acb_imagref(z))) {
        acb_conj(z, z);
        out.push_back(showRoot(z, multiplicity));
        acb_conj(z, z);
    }
}

// The roots of the square-free p with none on the imaginary axis.
void offAxisRoots(const fmpz_poly_struct *p, int multiplicity, std::vector<IsolatedRoot> &out) {
    const slong m = fmpz_poly_degree(p);
    solve(p, [&](acb_ptr roots, slong) {
        for (slong i = 0; i < m; ++i)
            if (!decided(roots + i) || arb_contains_zero(acb_realref(roots + i)))
                return false;
        for (slong i = 0; i < m; ++i)
            if (!arb_is_negative(acb_imagref(roots + i)))
                showWithConjugate(roots + i, multiplicity, out);
        return true;
    });
}

// The roots of the square-free even e = F(x^2): for each root t of F, +-sqrt(t), on the imaginary
// axis exactly when t < 0.
void symmetricRoots(const fmpz_poly_struct *e, int multiplicity, std::vector<IsolatedRoot> &out) {
    FmpzPoly f;
    for (slong k = 0; 2 * k <= fmpz_poly_degree(e); ++k)
        fmpz_poly_set_coeff_fmpz(f.get(), k, e->coeffs + 2 * k);
    const slong m = fmpz_poly_degree(f.get());
    solve(f.get(), [&](acb_ptr t, slong prec) {
        AcbVector w(m);
        for (slong i = 0; i < m; ++i) {
            acb_struct *wi = w.get() + i;
            const arb_struct *re = acb_realref(t + i), *im = acb_imagref(t + i);
            if (arb_is_zero(im)) {
                if (arb_contains_zero(re))
                    return false;
                const bool negative = arb_is_negative(re);
                arb_abs(acb_realref(wi), re);
                arb_sqrt(acb_realref(wi), acb_realref(wi), prec);
                if (negative)
                    arb_swap(acb_realref(wi), acb_imagref(wi));
            } else if (arb_is_positive(im)) {
                acb_sqrt(wi, t + i, prec);
            }
            if (!decided(wi))
                return false;
        }
        for (slong i = 0; i < m; ++i) {
            if (arb_is_negative(acb_imagref(t + i)))
                continue; // its partner above the axis gives all four roots
            acb_struct *wi = w.get() + i;
            showWithConjugate(wi, multiplicity, out); // sqrt(t) and its conjugate, or +-jy
            if (!arb_is_zero(acb_realref(wi))) {
                acb_neg(wi, wi);
                showWithConjugate(wi, multiplicity, out);
            }
        }
        return true;
    });
}

// The roots of one square-free factor p (p(0) != 0): those symmetric about the origin, the
// imaginary ones among them, form the even factor gcd(p(x), p(-x)), solved through x^2; the rest
// has no root on the imaginary axis, so that the sign of each real part is decided.
void factorRoots(const fmpz_poly_struct *p, int multiplicity, std::vector<IsolatedRoot> &out) {
    FmpzPoly reflected, e;
    fmpz_poly_set(reflected.get(), p);
    for (slong k = 1; k <= fmpz_poly_degree(p); k += 2)
        fmpz_neg(reflected.get()->coeffs + k, reflected.get()->coeffs + k);
    fmpz_poly_gcd(e.get(), p, reflected.get());
    if (fmpz_poly_degree(e.get()) <= 0) {
        offAxisRoots(p, multiplicity, out);
        return;
    }
    FmpzPoly rest;
    fmpz_poly_div(rest.get(), p, e.get());
    if (fmpz_poly_degree(rest.get()) > 0)
        offAxisRoots(rest.get(), multiplicity, out);
    symmetricRoots(e.get(), multiplicity, out);
}

} // namespace

std::vector<IsolatedRoot> nonzeroRoots(const ZPoly &p) {
    FmpzPoly poly;
    for (std::size_t k = 0; k < p.size(); ++k)
        fmpz_poly_set_coeff_mpz(poly.get(), static_cast<slong>(k), p[k].get_mpz_t());
    // FLINT's square-free factorisation is several times faster than Yun's over our own gcd on
    // high powers such as (x + 1)^40.
    Factors factors;
    fmpz_poly_factor_squarefree(factors.get(), poly.get());
    std::vector<IsolatedRoot> roots;
    for (slong i = 0; i < factors.get()->num; ++i)
        factorRoots(factors.get()->p + i, static_cast<int>(factors.get()->exp[i]), roots);
    return roots;
}

} // namespace stability::exact
