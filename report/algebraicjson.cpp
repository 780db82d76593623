#include "report/algebraicjson.h"

#include "stability/polynomial.h"

#include <charconv>
#include <cmath>

namespace report {
namespace {

// The texts here are numbers and ASCII polynomials: nothing to escape.
std::string quoted(const std::string &s) {
    return "\"" + s + "\"";
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string algebraicJson(const stability::AlgebraicReal &value) {
    stability::AlgebraicReal a = value;
    // A narrow interval is more use to a reader than the first isolating one.
    stability::refine(a, 64);
    std::string j = "{\"value\": " + jsonNumber(stability::nearestDouble(a));
    j += ", \"digits\": " + quoted(stability::digits(a, 30));
    j += ", \"exact\": " + (a.isRational() ? quoted(stability::ExactText(a.lo)) : "null");
    j += ", \"polynomial\": " + quoted(stability::polynomialInX(a.poly));
    j += ", \"interval\": [" + quoted(stability::ExactText(a.lo)) + ", " +
         quoted(stability::ExactText(a.hi)) + "]}";
    return j;
}

} // namespace report
