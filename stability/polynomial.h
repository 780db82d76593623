#pragma once

// Characteristic polynomials with exact rational coefficients, read from the texts a user types.
// Everything downstream (analysis.h) works on these exact values; doubles appear only in the
// numerical roots and in the points of the hodograph drawn on screen.

#include "platform/core/error.h"

#include <gmpxx.h>

#include <string>
#include <vector>

namespace stability {

inline constexpr int kMinDegree = 1;
inline constexpr int kMaxDegree = 40;

// a0*p^n + a1*p^(n-1) + ... + an: coefficients[0] is a0, the highest power, as in the calculators'
// formulas; the free term an is coefficients.back(). A valid polynomial has a0 != 0 and
// kMinDegree <= n <= kMaxDegree (ParsePolynomial and fromCoefficients enforce it).
struct Polynomial {
    std::vector<mpq_class> coefficients;

    int degree() const { return static_cast<int>(coefficients.size()) - 1; }
    // Checks a0 != 0 and the degree range; throws ParseError otherwise.
    static Polynomial fromCoefficients(std::vector<mpq_class> coefficients);
};

// A coefficient text that is not a number, or a polynomial that cannot be analysed. The message is
// Russian and names the offending text; `text` holds that text alone ("" for whole-polynomial
// faults such as a zero a0).
class ParseError : public platform::Error {
public:
    ParseError(const std::string &message, std::string text)
        : platform::Error(message)
        , text(std::move(text)) {}
    std::string text;
};

// Exact reading of one coefficient. Accepted, with blanks around: an optional sign, digits with at
// most one decimal mark ("," or "."; digits on at least one side), an optional exponent "e"/"E"
// with optional sign and digits; or a fraction "a/b" of two integers (sign on a only), b != 0.
// Examples: "12", "-2,5", "1e-3", ".5", "3/7", "-10/4" (= -5/2).
// Errors (ParseError): «Коэффициент "abc" не является числом», «В коэффициенте "1/0" знаменатель
// равен нулю», «Порядок в коэффициенте "1e99999" слишком велик» (|exponent| > 10000).
mpq_class ParseCoefficient(const std::string &text);

// Reads a0 first. Errors: a bad coefficient (as above), a0 = 0 («Старший коэффициент a0 равен
// нулю»), fewer than 2 or more than 41 coefficients («Степень полинома должна быть от 1 до 40»).
Polynomial ParsePolynomial(const std::vector<std::string> &texts);

// Canonical exact text: "-22", "7/3", "0". ASCII minus, no blanks.
std::string ExactText(const mpq_class &q);

// Human form for labels: "2p^3 - p + 7/3" (descending powers, zero terms left out, "p" for p^1).
std::string PolynomialText(const Polynomial &p);

} // namespace stability
