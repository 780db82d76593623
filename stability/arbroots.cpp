#include "stability/arbroots.h"

#include "stability/aberth.h"

#include <acb.h>
#include <acb_poly.h>
#include <arb.h>
#include <arb_poly.h>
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
using ArbPoly = Owned<arb_poly_struct, arb_poly_init, arb_poly_clear>;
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

class MagVector {
public:
    explicit MagVector(slong n)
        : m_data(_mag_vec_init(n))
        , m_size(n) {}
    ~MagVector() { _mag_vec_clear(m_data, m_size); }
    MagVector(const MagVector &) = delete;
    MagVector &operator=(const MagVector &) = delete;
    mag_ptr get() { return m_data; }

private:
    mag_ptr m_data;
    slong m_size;
};

// The midpoint of z alone.
void exactPoint(acb_struct *z) {
    mag_zero(arb_radref(acb_realref(z)));
    mag_zero(arb_radref(acb_imagref(z)));
}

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
    std::vector<LComplex> z;
    if constexpr (kSoftLongDouble) {
        // Coefficients below double's range are dropped there, and the ends must stay.
        const std::vector<double> rounded(a.begin(), a.end());
        if (rounded[0] != 0 && rounded[m] != 0) {
            for (const std::complex<double> &x : aberth(rounded)) {
                if (!std::isfinite(x.real()) || !std::isfinite(x.imag())) {
                    z.clear();
                    break;
                }
                z.emplace_back(x);
            }
        }
        z = z.empty() ? aberth(a) : newtonStep(a, std::move(z));
    } else {
        z = aberth(a);
    }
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

// The coefficients of y^0 ... y^(count-1) in f(c + y): Horner's scheme carried count levels deep,
// n count products where the whole Taylor shift takes n^2 / 2.
void lowTaylorCoefficients(acb_ptr g, slong count, const fmpz_poly_struct *f, const acb_t c,
                           slong prec) {
    Acb a;
    for (slong j = 0; j < count; ++j)
        acb_zero(g + j);
    for (slong i = fmpz_poly_degree(f); i >= 0; --i) {
        for (slong j = count - 1; j >= 1; --j) {
            acb_mul(g + j, g + j, c, prec);
            acb_add(g + j, g + j, g + j - 1, prec);
        }
        acb_set_round_fmpz(a.get(), f->coeffs + i, prec);
        acb_mul(g, g, c, prec);
        acb_add(g, g, a.get(), prec);
    }
}

// Durand-Kerner converges only linearly towards a cluster of close roots (halving the error per
// sweep), so roots 10^-1000 apart would take thousands of sweeps. Instead each cluster (k balls
// that meet) is solved apart: around a centre c, f(c + y) has the cluster's roots as its k
// smallest, of size 2^e read off the Newton polygon of its lowest coefficients, and the truncation
// g0 + ... + gk y^k, scaled by 2^e, gives them to the relative accuracy |y| / (distance to the
// other roots). Moving c to their mean and repeating converges quadratically; the precision is
// doubled while the truncation's roots cannot be told apart. The members' midpoints become the
// new approximations, and nearReal[t] says whether the t-th one's ball met the real line. Returns
// the precision the separated roots need: the evaluation near a k-fold cluster cancels about k
// times the binary orders between the cluster's spread and its centre, and the roots are wanted
// to kAccuracyBits beyond; 0 when the cluster could not be separated.
slong separateGroup(acb_ptr roots, const std::vector<slong> &members, const fmpz_poly_struct *f,
                    slong prec, std::vector<char> &nearReal) {
    auto order = [](const acb_struct *z) {
        return std::max(arf_abs_bound_lt_2exp_si(arb_midref(acb_realref(z))),
                        arf_abs_bound_lt_2exp_si(arb_midref(acb_imagref(z))));
    };
    const slong k = static_cast<slong>(members.size());
    nearReal.assign(static_cast<std::size_t>(k), 0);
    AcbVector shifted(k + 1);
    AcbPoly truncated;
    Acb centre;
    for (slong i : members)
        acb_add(centre.get(), centre.get(), roots + i, prec);
    acb_div_si(centre.get(), centre.get(), k, prec);
    exactPoint(centre.get());
    AcbVector u(k);
    Acb step;
    slong lastStep = LONG_MAX; // the order of the previous Newton step at this precision
    for (slong p = prec, round = 0; round < 200 && p <= (prec << 12); ++round) {
        lowTaylorCoefficients(shifted.get(), k + 1, f, centre.get(), p);
        const acb_struct *g = shifted.get();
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
        // The truncation holds the roots only to about their spread over the distance to the
        // others, and Newton's steps at the roots' precision give the rest: a modest precision
        // suffices where its roots can be told apart, and beyond the accuracy of its coefficients
        // more cannot help.
        slong top = p;
        for (slong j = 0; j < truncated.get()->length; ++j) {
            // Exact coefficients report the largest accuracy there is: no margin to add then.
            const slong accuracy = acb_rel_accuracy_bits(truncated.get()->coeffs + j);
            if (accuracy < top - 16)
                top = accuracy + 16;
        }
        slong found = 0;
        for (slong q = std::min<slong>(p, 4 * kAccuracyBits);; q = std::min(2 * q, p)) {
            found = acb_poly_find_roots(u.get(), truncated.get(), nullptr, 0, q);
            if (found == k || q >= top)
                break;
        }
        if (found < k) {
            p *= 2;
            lastStep = LONG_MAX;
            continue;
        }
        for (slong t = 0; t < k; ++t) {
            acb_struct *z = roots + members[t];
            acb_mul_2exp_si(z, u.get() + t, e);
            Mag offset, im;
            acb_get_mag(offset.get(), z);
            // Precise enough to keep the root's offset from the centre, 2^-e times finer.
            acb_add(z, z, centre.get(), p + std::max<slong>(0, order(centre.get()) - e));
            exactPoint(z);
            // Real, as far as this precision tells, when its imaginary part is far below its
            // offset from the centre.
            arf_get_mag(im.get(), arb_midref(acb_imagref(z)));
            mag_mul_2exp_si(im.get(), im.get(), 32);
            nearReal[t] = mag_cmp(im.get(), offset.get()) < 0;
        }
        return std::max(p, k * (order(centre.get()) - e) + 2 * kAccuracyBits);
    }
    return 0;
}

// The balls that meet, as groups of indices.
std::vector<std::vector<slong>> overlappingGroups(acb_srcptr roots, slong m) {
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
    std::vector<std::vector<slong>> groups(static_cast<std::size_t>(m));
    for (slong i = 0; i < m; ++i)
        groups[find(i)].push_back(i);
    std::erase_if(groups, [](const std::vector<slong> &g) { return g.size() < 2; });
    return groups;
}

// The clusters of the balls in roots separated in place (separateGroup); the precision they need.
slong separateClusters(acb_ptr roots, const fmpz_poly_struct *f, slong prec) {
    const slong m = fmpz_poly_degree(f);
    slong needed = 0;
    std::vector<char> nearReal;
    for (const std::vector<slong> &members : overlappingGroups(roots, m))
        if (static_cast<slong>(members.size()) < m)
            needed = std::max(needed, separateGroup(roots, members, f, prec, nearReal));
    return needed;
}

// f(z) and f'(z) at prec, in real arithmetic when z is real.
void evaluate(acb_t y, acb_t dy, const fmpz_poly_struct *f, const acb_t z, slong prec) {
    if (arb_is_zero(acb_imagref(z))) {
        ArbPoly q;
        arb_poly_set_fmpz_poly(q.get(), f, prec);
        arb_poly_evaluate2(acb_realref(y), acb_realref(dy), q.get(), acb_realref(z), prec);
        arb_zero(acb_imagref(y));
        arb_zero(acb_imagref(dy));
        return;
    }
    AcbPoly q;
    acb_poly_set_fmpz_poly(q.get(), f, prec);
    acb_poly_evaluate2(y, dy, q.get(), z, prec);
}

// One root refined alone: its exact centre, the precision its evaluation needs, and the radius of
// a disc around the centre proven to hold a root.
struct Approach {
    slong prec = kFirstPrecision;
    bool real = false;        // the centre kept on the real line
    bool complexOnly = false; // the last separation saw a nonreal root here
    bool ok = false;          // radius is proven and within the goal
    bool pending = false;     // the disc still meets an axis: refined again, not a cluster
    slong finer = 0;          // bits asked beyond the accuracy while the disc meets an axis
};

// The precision beyond which a root is left to the sweeps over all roots.
constexpr slong kMaxPrecision = slong(1) << 22;

// Newton's steps from the exact centre z at the root's own precision, raised whenever the
// evaluation's error would hide the step. Every step proves a disc: some root of f lies within
// m |f(z) / f'(z)| of z, since f'/f is the sum of 1 / (z - root). True once that radius is within
// goal. Real centres stay real, so that their discs, once isolated, hold a real root.
bool newton(acb_t z, mag_t radius, Approach &a, const mag_t goal, const fmpz_poly_struct *f) {
    const slong m = fmpz_poly_degree(f);
    Acb y, dy, step;
    Mag upper, lower, noise, last, quarter;
    mag_inf(last.get());
    mag_mul_2exp_si(quarter.get(), goal, -2);
    if (mag_is_zero(goal))
        return false;
    // The centre itself has to be held to the goal.
    {
        Mag size;
        acb_get_mag(size.get(), z);
        const double need = mag_get_d_log2_approx(size.get()) - mag_get_d_log2_approx(goal);
        a.prec = std::max<slong>(a.prec, static_cast<slong>(need) + 32);
    }
    for (int slow = 0, iteration = 0; iteration < 200 && a.prec <= kMaxPrecision; ++iteration) {
        evaluate(y.get(), dy.get(), f, z, a.prec);
        if (acb_contains_zero(dy.get())) {
            mag_inf(radius);
            a.prec *= 2;
            if (++slow > 3)
                return false;
            continue;
        }
        acb_get_mag(upper.get(), y.get());
        acb_get_mag_lower(lower.get(), dy.get());
        mag_div(radius, upper.get(), lower.get());
        mag_mul_ui(radius, radius, static_cast<ulong>(m));
        if (mag_cmp(radius, goal) <= 0)
            return true;
        mag_hypot(noise.get(), arb_radref(acb_realref(y.get())), arb_radref(acb_imagref(y.get())));
        mag_div(noise.get(), noise.get(), lower.get());
        mag_mul_ui(noise.get(), noise.get(), static_cast<ulong>(m));
        if (mag_cmp(noise.get(), quarter.get()) > 0) {
            const double more =
                mag_get_d_log2_approx(noise.get()) - mag_get_d_log2_approx(quarter.get());
            a.prec += std::max<slong>(static_cast<slong>(more) + 16, a.prec / 4);
            continue;
        }
        acb_div(step.get(), y.get(), dy.get(), a.prec);
        Mag size;
        acb_get_mag(size.get(), step.get());
        // Far from the root Newton's steps shrink slowly or not at all: not this root's basin.
        Mag half;
        mag_mul_2exp_si(half.get(), last.get(), -1);
        if (mag_cmp(size.get(), half.get()) > 0 && ++slow > 8)
            return false;
        mag_set(last.get(), size.get());
        acb_sub(z, z, step.get(), a.prec);
        exactPoint(z);
        if (a.real)
            arb_zero(acb_imagref(z));
    }
    return false;
}

// |z - w| from below.
void distanceLower(mag_t d, const acb_t z, const acb_t w) {
    Acb difference;
    acb_sub(difference.get(), z, w, 64); // exact centres: the difference rounded once
    acb_get_mag_lower(d, difference.get());
}

// Every root refined on its own from the approximations of a failed Durand-Kerner pass (roots):
// Newton's steps at that root's precision and the inclusion disc of each, proven apart from the
// others' discs, so that each holds exactly one root. Only the members of a cluster of close roots
// need the high precision of their spread; the others need their own size and kAccuracyBits. The
// discs are put into roots as balls before show(roots, prec) sees them; false when some root is
// left to the sweeps over all roots.
template <class Show>
bool refineEach(acb_ptr roots, const fmpz_poly_struct *f, bool decideRealParts, Show show) {
    const slong m = fmpz_poly_degree(f);
    AcbVector centres(m);
    MagVector radii(m);
    std::vector<Approach> a(static_cast<std::size_t>(m));
    for (slong i = 0; i < m; ++i) {
        acb_set(centres.get() + i, roots + i);
        exactPoint(centres.get() + i);
        if (arb_contains_zero(acb_imagref(roots + i))) {
            a[i].real = true;
            arb_zero(acb_imagref(centres.get() + i));
        }
    }
    std::vector<char> nearReal;
    auto separate = [&](const std::vector<slong> &members, slong prec) {
        const slong needed = separateGroup(centres.get(), members, f, prec, nearReal);
        if (needed == 0)
            return false;
        for (std::size_t t = 0; t < members.size(); ++t) {
            Approach &b = a[members[t]];
            b.prec = std::max(b.prec, needed);
            b.real = nearReal[t] != 0;
            b.complexOnly = !b.real;
            b.ok = false;
            if (b.real)
                arb_zero(acb_imagref(centres.get() + members[t]));
        }
        return true;
    };
    for (const std::vector<slong> &members : overlappingGroups(roots, m))
        if (static_cast<slong>(members.size()) == m || !separate(members, kFirstPrecision))
            return false;
    slong tighter = 0; // extra bits asked when show refuses discs that met every goal
    Mag goal, bound, d;
    for (int round = 0; round < 24; ++round) {
        // The goal of each disc: kAccuracyBits finer than its root, a quarter of the way to the
        // nearest other centre, and clear of the axes it must not meet.
        for (slong i = 0; i < m; ++i) {
            acb_struct *z = centres.get() + i;
            Approach &b = a[i];
            if (!b.real && !b.complexOnly) {
                // A centre converging onto the real line is tried on it.
                Arf re, im;
                arf_abs(re.get(), arb_midref(acb_realref(z)));
                arf_abs(im.get(), arb_midref(acb_imagref(z)));
                arf_mul_2exp_si(re.get(), re.get(), -kAccuracyBits);
                if (arf_cmp(im.get(), re.get()) < 0) {
                    b.real = true;
                    b.ok = false;
                    arb_zero(acb_imagref(z));
                }
            }
            acb_get_mag_lower(goal.get(), z);
            mag_mul_2exp_si(goal.get(), goal.get(), -(kAccuracyBits + 8 + tighter + b.finer));
            for (slong j = 0; j < m; ++j) {
                if (j == i)
                    continue;
                distanceLower(d.get(), z, centres.get() + j);
                mag_mul_2exp_si(d.get(), d.get(), -2);
                mag_min(goal.get(), goal.get(), d.get());
            }
            auto mustAvoid = [&](int part) { return part == 1 ? !b.real : decideRealParts; };
            auto component = [&](int part) {
                return arb_midref(part == 0 ? acb_realref(z) : acb_imagref(z));
            };
            for (int part = 0; part < 2; ++part) {
                // A component still 0 is left to the check after the steps.
                if (!mustAvoid(part) || arf_is_zero(component(part)))
                    continue;
                arf_get_mag_lower(d.get(), component(part));
                mag_mul_2exp_si(d.get(), d.get(), -1);
                mag_min(goal.get(), goal.get(), d.get());
            }
            if (b.ok && mag_cmp(radii.get() + i, goal.get()) <= 0)
                continue;
            b.ok = newton(z, radii.get() + i, b, goal.get(), f);
            // A disc that still meets an axis it must avoid is refined again, to the goal its
            // new centre sets.
            b.pending = false;
            for (int part = 0; part < 2 && b.ok; ++part) {
                arf_get_mag_lower(d.get(), component(part));
                if (mustAvoid(part) && mag_cmp(d.get(), radii.get() + i) <= 0)
                    b.ok = false, b.pending = true, b.finer = std::max<slong>(64, 2 * b.finer);
            }
            if (!b.ok && b.prec > kMaxPrecision)
                return false;
        }
        // Discs that meet, and roots whose Newton failed together with the nearest centre, are
        // clusters still to be separated.
        std::vector<slong> group(static_cast<std::size_t>(m));
        for (slong i = 0; i < m; ++i)
            group[i] = i;
        auto find = [&](slong i) {
            while (group[i] != i)
                i = group[i] = group[group[i]];
            return i;
        };
        bool apart = true;
        for (slong i = 0; i < m; ++i) {
            slong nearest = -1;
            Mag best;
            mag_inf(best.get());
            for (slong j = 0; j < m; ++j) {
                if (j == i)
                    continue;
                distanceLower(d.get(), centres.get() + i, centres.get() + j);
                if (a[i].ok && a[j].ok) {
                    mag_add(bound.get(), radii.get() + i, radii.get() + j);
                    if (mag_cmp(d.get(), bound.get()) > 0)
                        continue;
                    group[find(i)] = find(j);
                    apart = false;
                } else if (!a[i].ok && !a[j].pending && mag_cmp(d.get(), best.get()) < 0) {
                    mag_set(best.get(), d.get());
                    nearest = j;
                }
            }
            if (a[i].pending) {
                apart = false;
                continue;
            }
            if (!a[i].ok) {
                apart = false;
                if (nearest >= 0)
                    group[find(i)] = find(nearest);
            }
        }
        if (apart) {
            slong prec = kFirstPrecision;
            for (slong i = 0; i < m; ++i) {
                acb_struct *r = roots + i;
                acb_set(r, centres.get() + i);
                mag_set(arb_radref(acb_realref(r)), radii.get() + i);
                if (!a[i].real)
                    mag_set(arb_radref(acb_imagref(r)), radii.get() + i);
                prec = std::max(prec, a[i].prec);
            }
            if (show(roots, prec))
                return true;
            tighter += 32;
            continue;
        }
        std::vector<std::vector<slong>> groups(static_cast<std::size_t>(m));
        for (slong i = 0; i < m; ++i)
            groups[find(i)].push_back(i);
        for (const std::vector<slong> &members : groups) {
            if (members.size() < 2)
                continue;
            if (static_cast<slong>(members.size()) == m)
                return false;
            slong prec = kFirstPrecision;
            for (slong i : members)
                prec = std::max(prec, a[i].prec);
            if (!separate(members, prec))
                return false;
        }
    }
    return false;
}

template <class Show, bool Shifted = false>
void solve(const fmpz_poly_struct *f, bool decideRealParts, Show show);

// The precision from which one cluster of all the roots is taken to its mean instead.
constexpr slong kShiftPrecision = 4096;

// When all m roots of f form one cluster about their mean c = -a(m-1) / (m am), q = m am: the
// integer g(t) = q^m f((t - a(m-1)) / q), whose roots t = q p + a(m-1) are the same cluster taken
// to the origin, where it is no longer ill-conditioned (every root of f about -1 with a spread of
// 1e-150 needs precisions beyond a million bits in place, a few hundred there). Its roots are
// mapped back and shown as f's.
// The real parts' signs are f's to decide, through show: g's roots may lie on its own axis.
template <class Show> void solveAboutTheMean(const fmpz_poly_struct *f, Show show) {
    const slong m = fmpz_poly_degree(f);
    const fmpz *lead = f->coeffs + m, *next = f->coeffs + m - 1;
    Fmpz q, power;
    fmpz_mul_si(q.get(), lead, m);
    FmpzPoly scaled, g;
    fmpz_one(power.get());
    for (slong i = m; i >= 0; --i) {
        Fmpz c;
        fmpz_mul(c.get(), f->coeffs + i, power.get());
        fmpz_poly_set_coeff_fmpz(scaled.get(), i, c.get());
        fmpz_mul(power.get(), power.get(), q.get());
    }
    Fmpz shift;
    fmpz_neg(shift.get(), next);
    // scaled(u) = q^m f(u / q); g(t) = scaled(t - a(m-1)).
    fmpz_poly_taylor_shift(g.get(), scaled.get(), shift.get());
    const slong extra = fmpz_bits(next) + fmpz_bits(q.get()) + 2 * kAccuracyBits;
    auto mapped = [&](acb_ptr t, slong prec) {
        const slong p = prec + extra;
        AcbVector roots(m);
        for (slong i = 0; i < m; ++i) {
            acb_sub_fmpz(roots.get() + i, t + i, next, p);
            acb_div_fmpz(roots.get() + i, roots.get() + i, q.get(), p);
        }
        return show(roots.get(), p);
    };
    solve<decltype(mapped), true>(g.get(), false, mapped);
}

// Refines the roots of the square-free f (f(0) != 0) at rising precision until show(roots, prec)
// accepts them: all isolated, the real ones with an exact zero imaginary part. When the first pass
// does not, each root is refined on its own; sweeps over all roots at rising precision remain for
// what that leaves, and where all of them still form one cluster at kShiftPrecision, they are
// solved about their mean. Shifted marks a polynomial already taken there.
template <class Show, bool Shifted>
void solve(const fmpz_poly_struct *f, bool decideRealParts, Show show) {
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
    auto finite = [&] {
        for (slong i = 0; i < m; ++i)
            if (!arf_is_finite(arb_midref(acb_realref(roots.get() + i))) ||
                !arf_is_finite(arb_midref(acb_imagref(roots.get() + i))))
                return false;
        return true;
    };
    for (slong prec = kFirstPrecision, pass = 0;; ++pass) {
        if (isolate(roots.get(), f, seeded, iterations, prec) && show(roots.get(), prec))
            return;
        // The next pass goes on from this one's approximations, or from Arb's own start where
        // they broke down (coinciding seeds make Durand-Kerner divide by zero).
        seeded = finite();
        if (pass == 0 && seeded) {
            AcbVector copy(m);
            _acb_vec_set(copy.get(), roots.get(), m);
            if (refineEach(copy.get(), f, decideRealParts, show))
                return;
        }
        if constexpr (!Shifted) {
            if (seeded && prec >= kShiftPrecision && !fmpz_is_zero(f->coeffs + m - 1)) {
                const std::vector<std::vector<slong>> groups = overlappingGroups(roots.get(), m);
                if (groups.size() == 1 && static_cast<slong>(groups[0].size()) == m) {
                    solveAboutTheMean(f, show);
                    return;
                }
            }
        }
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
    solve(p, true, [&](acb_ptr roots, slong) {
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
    solve(f.get(), false, [&](acb_ptr t, slong prec) {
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
