#include "calc/core/criteria.h"

#include "calc/core/numbertext.h"

#include <cmath>

namespace calc {

using platform::fp::add;
using platform::fp::div;
using platform::fp::mul;
using platform::fp::sub;

// Each formula keeps its own grouping: the roundings of extended precision depend on it.

std::string Gurv3Result(Number a0, Number a1, Number a2, Number a3) {
    const Number r = sub(mul(a1, a2), mul(a0, a3));
    const char *word = r > 0 ? "  >0" : " <0";
    return "a1*a2-a0*a3 =" + FormatFixed3(r) + word;
}

std::string Gurv4Result(Number a0, Number a1, Number a2, Number a3, Number a4) {
    const Number r2 = sub(mul(a3, a2), mul(a1, a4));
    const Number r1 = sub(mul(sub(mul(a2, a3), mul(a1, a4)), a1), mul(mul(a0, a3), a3));
    // The word after the second value is still that of the main expression.
    const std::string word = r1 > 0 ? "  >0    " : "  <0  ";
    return "a1(a2a3-a1a4)-a0a3a3 =" + FormatFixed3(r1) + word + "a3*a2-a1*a4 =" + FormatFixed3(r2) +
           word;
}

std::string Gurv5Result(Number a0, Number a1, Number a2, Number a3, Number a4, Number a5) {
    const Number u = sub(mul(a4, a3), mul(a5, a2));
    const Number v = sub(mul(a2, a1), mul(a3, a0));
    const Number w = sub(mul(a4, a1), mul(a5, a0));
    const Number r = sub(mul(u, v), mul(w, w));
    const std::string word = r > 0 ? "  >0    " : "  <0  ";
    return "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=" + FormatGeneral(r) + word +
           "a4*a3-a5*a2 =" + FormatGeneral(u) + word;
}

std::string Korni2Result(Number a0, Number a1, Number a2) {
    const Number d = sub(mul(a1, a1), mul(mul(a0, 4), a2));
    const Number s = platform::fp::sqrt(std::fabs(d));
    // A zero a2 fails here: division by zero, or an invalid operation when a1 is zero too.
    const Number re = div(-a1, mul(a2, 2));
    // Carries the sign of a2, so root 1 is the smaller real root when a2 is negative.
    const Number im = div(s, mul(a2, 2));
    if (d >= 0)
        return "КОРНИ: 1:" + FormatFixed3(add(re, im)) + " 2:" + FormatFixed3(sub(re, im));
    const std::string fixedRe = FormatFixed3(re);
    const std::string fixedIm = FormatFixed3(im);
    return "КОРНИ:  1:" + fixedRe + "  +" + fixedIm + " I" + "     2:" + fixedRe + "  -" + fixedIm +
           " I";
}

} // namespace calc
