#include "stability/roundedmath.h"

#include <arf.h>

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
    const double r = arf_get_d(sum, ARF_RND_NEAR);
    arf_clear(a);
    arf_clear(b);
    arf_clear(sum);
    return r;
}

} // namespace stability
