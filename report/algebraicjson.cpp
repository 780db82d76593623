#include "report/algebraicjson.h"

#include "report/jsonparts.h"
#include "stability/polynomial.h"

namespace report {

std::string algebraicJson(const stability::AlgebraicReal &value) {
    stability::AlgebraicReal a = value;
    // A narrow interval is more use to a reader than the first isolating one.
    stability::refine(a, 64);
    std::string j = "{\"value\": " + json::number(stability::nearestDouble(a));
    j += ", \"digits\": " + json::string(stability::digits(a, 30));
    j += ", \"exact\": " + (a.isRational() ? json::string(stability::ExactText(a.lo)) : "null");
    j += ", \"polynomial\": " + json::string(stability::polynomialInX(a.poly));
    j += ", \"interval\": [" + json::string(stability::ExactText(a.lo)) + ", " +
         json::string(stability::ExactText(a.hi)) + "]}";
    return j;
}

} // namespace report
