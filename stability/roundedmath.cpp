/*
 * Computes magnitude, decibels and angle in wider arithmetic from FLINT's arf and from MPFR, and
 * narrows to double only at the end. Inputs outside a function's ordinary domain go to the C
 * library instead, for its infinities and NaN.
 */
#include "stability/roundedmath.h"

#include <arf.h>
#include <mpfr.h>

#include <cmath>

namespace stability {

double roundedHypot(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::hypot(x, y); // inf wins over NaN, as the standard has it
    arf_t a, b, sum;
    arf_init(a);
    arf_init(b);
    arf_init(sum);
    arf_set_d(a, x);
    arf_set_d(b, y);
    // The squares and their sum exactly, then one rounding in the square root.
    arf_mul(a, a, a, ARF_PREC_EXACT, ARF_RND_DOWN);
    arf_mul(b, b, b, ARF_PREC_EXACT, ARF_RND_DOWN);
    arf_add(sum, a, b, ARF_PREC_EXACT, ARF_RND_DOWN);
    arf_sqrt(sum, sum, 53, ARF_RND_NEAR);
    // The root already has 53 bits, so this is exact for a normal result; only a subnormal one is
    // rounded again.
    const double r = arf_get_d(sum, ARF_RND_NEAR);
    arf_clear(a);
    arf_clear(b);
    arf_clear(sum);
    return r;
}

namespace {

// Owns one mpfr_t; a copy would share its limbs and clear them twice, hence no copying.
class Wide {
public:
    explicit Wide(double x = 0) {
        mpfr_init2(m_value, 128);
        mpfr_set_d(m_value, x, MPFR_RNDN); // exact: 128 bits hold every double
    }
    ~Wide() { mpfr_clear(m_value); }
    Wide(const Wide &) = delete;
    Wide &operator=(const Wide &) = delete;
    mpfr_ptr get() { return m_value; }

private:
    mpfr_t m_value;
};

} // namespace

double roundedDecibels(double x) {
    // The negated test also catches NaN; zero gives -inf here.
    if (!(x > 0) || !std::isfinite(x))
        return 20 * std::log10(x);
    Wide v(x);
    mpfr_log10(v.get(), v.get(), MPFR_RNDN);
    mpfr_mul_ui(v.get(), v.get(), 20, MPFR_RNDN);
    return mpfr_get_d(v.get(), MPFR_RNDN);
}

double roundedDegrees(double y, double x) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::atan2(y, x) * 180 / 3.14159265358979323846;
    Wide a(y), b(x), pi;
    mpfr_atan2(a.get(), a.get(), b.get(), MPFR_RNDN);
    // For (0, 1), pi/2 becomes 90 pi, then 90 after the division.
    mpfr_mul_ui(a.get(), a.get(), 180, MPFR_RNDN);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_div(a.get(), a.get(), pi.get(), MPFR_RNDN);
    return mpfr_get_d(a.get(), MPFR_RNDN);
}

} // namespace stability
