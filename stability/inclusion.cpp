/*
 * Turns approximate roots held as doubles into discs that contain the true ones, storing each
 * radius in the root's bound. The radii come from the polynomial's values and high-precision
 * products of root differences, and are rounded outward. inclusionHolds computes them and then
 * tests the discs for separation; when it returns false the bounds stay stored, so widenClusters
 * can enlarge the discs that overlap. widenClusters only reads bounds, so they must have been
 * computed first.
 */
#include "stability/inclusion.h"
#include "stability/polish.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace stability::exact {

void computeBounds(const ZPoly &p, std::vector<NumericRoot> &roots) {
    const int d = degree(p);
    // The inclusion needs every approximation; one beyond the double range voids them all.
    for (const NumericRoot &r : roots) {
        if (!std::isfinite(r.re) || !std::isfinite(r.im)) {
            for (NumericRoot &q : roots)
                q.bound = std::numeric_limits<double>::infinity();
            return;
        }
    }
    // The denominator is accumulated as the complex number pr + j·pi, starting from the real
    // leading coefficient.
    const mpf_class lead(p.back(), kPrecision);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const ExactValue f = evaluate(p, roots[i].re, roots[i].im);
        mpf_class pr(lead, kPrecision), pi(0, kPrecision);
        for (std::size_t j = 0; j < roots.size(); ++j) {
            if (j == i)
                continue;
            const mpf_class dr = mpf_class(roots[i].re, kPrecision) - roots[j].re;
            const mpf_class di = mpf_class(roots[i].im, kPrecision) - roots[j].im;
            const mpf_class nr = pr * dr - pi * di;
            pi = pr * di + pi * dr;
            pr = nr;
        }
        const mpf_class num = f.re * f.re + f.im * f.im;
        const mpf_class den = pr * pr + pi * pi;
        // Two coinciding approximations make the product zero, and the quotient then gives no
        // finite radius.
        if (den == 0) {
            roots[i].bound = std::numeric_limits<double>::infinity();
            continue;
        }
        const mpf_class w = sqrt(num / den) * d;
        // get_d truncates, so the factor and the step upward keep the stored radius from falling
        // below the computed one.
        roots[i].bound = std::nextafter(w.get_d() * (1 + 1e-12), 1e308);
        if (num == 0)
            roots[i].bound = 0;
        else if (roots[i].bound == 0)
            roots[i].bound = std::numeric_limits<double>::denorm_min();
    }
}

namespace {

bool discsMeet(const NumericRoot &a, const NumericRoot &b) {
    // Discs that merely touch count as meeting.
    return std::hypot(a.re - b.re, a.im - b.im) <= a.bound + b.bound;
}

} // namespace

void widenClusters(std::vector<NumericRoot> &roots) {
    const std::size_t n = roots.size();
    std::vector<std::size_t> component(n);
    std::iota(component.begin(), component.end(), 0);
    auto find = [&](std::size_t i) {
        while (component[i] != i)
            i = component[i] = component[component[i]];
        return i;
    };
    bool any = false;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (discsMeet(roots[i], roots[j])) {
                component[find(i)] = find(j);
                any = true;
            }
    if (!any)
        return;
    // The new radii go to a separate vector because each one reads the old bounds of its
    // neighbours. Discs of radius 0.6 around 0 and 1 meet (1 <= 1.2), and each grows to 1 + 0.6 =
    // 1.6.
    std::vector<double> widened(n);
    for (std::size_t i = 0; i < n; ++i) {
        widened[i] = roots[i].bound;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i && find(i) == find(j))
                widened[i] = std::max(
                    widened[i], std::hypot(roots[i].re - roots[j].re, roots[i].im - roots[j].im) +
                                    roots[j].bound);
    }
    for (std::size_t i = 0; i < n; ++i)
        roots[i].bound = std::nextafter(widened[i], std::numeric_limits<double>::infinity());
}

bool inclusionHolds(const ZPoly &p, std::vector<NumericRoot> &roots) {
    computeBounds(p, roots);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (!std::isfinite(roots[i].bound))
            return false;
        for (std::size_t j = i + 1; j < roots.size(); ++j)
            if (discsMeet(roots[i], roots[j]))
                return false;
    }
    return true;
}

} // namespace stability::exact
