#pragma once

// Characteristic polynomials whose coefficients depend on one parameter polynomially, as the
// formula reader gives them for "p^3 + 5p^2 + 4p + K" or "K/((p+1)(p+2)(p+3))".

#include "stability/formula.h"
#include "stability/polynomial.h"
#include "stability/zpoly.h"

#include <string>
#include <vector>

namespace stability {

struct ParametricPolynomial {
    std::string parameter; // "K", "T1"
    // coefficients[0] belongs to the highest power of p, as in Polynomial; each is a polynomial in
    // the parameter with rational coefficients, ascending powers (QPoly: [c0, c1, ...] = c0 + c1
    // K).
    std::vector<exact::QPoly> coefficients;

    int degree() const { return static_cast<int>(coefficients.size()) - 1; }
    // The polynomial in p at parameter = value; the degree may drop (leading zeros removed).
    std::vector<mpq_class> at(const mpq_class &value) const;
};

// The characteristic polynomial of the formula as a polynomial in the parameter `name`; with an
// empty name the formula's only parameter. ParseError when another parameter remains («В формуле
// остался параметр T: …»), when `name` does not occur («В формуле нет параметра K: …») or, with
// an empty name, when the formula has no parameter or more than one.
ParametricPolynomial toParametric(const Formula &formula, const std::string &name = "");
// As the report writes it: "p^3 + 6p^2 + 11p + (K + 6)".
std::string parametricText(const ParametricPolynomial &p, char variable = 'p');

// Coefficients that depend on two parameters, for the two-parameter D-partition.
struct TwoParameterPolynomial {
    std::string first, second; // "K", "T"
    // coefficients[0] belongs to the highest power of p; coefficients[k][i][j] is the coefficient
    // of first^i * second^j (every row of a coefficient has the same length; trailing zero rows
    // and columns removed, so the zero coefficient is empty).
    std::vector<std::vector<std::vector<mpq_class>>> coefficients;

    int degree() const { return static_cast<int>(coefficients.size()) - 1; }
    // The polynomial in p at (first, second) = (a, b); leading zeros removed.
    std::vector<mpq_class> at(const mpq_class &a, const mpq_class &b) const;
};

// The same for two parameters; empty names take the formula's two parameters in order of first
// appearance. Errors as for toParametric; the two names must differ.
TwoParameterPolynomial toTwoParameter(const Formula &formula, const std::string &first = "",
                                      const std::string &second = "");

// The point "A=a,B=b" (or "B=b,A=a") of the plane of first and second, its values as written;
// empty names are taken from the point. Throws std::invalid_argument with the message that the
// command line and the page show for a --at they cannot read.
struct PlanePoint {
    std::string first, second, a, b;
};
PlanePoint parsePlanePoint(const std::string &text, const std::string &first = "",
                           const std::string &second = "");

} // namespace stability
