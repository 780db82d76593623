#pragma once

// Characteristic polynomials as a teacher writes them: "p^3 + 5p^2 + 4p + K", "(p+1)(p+2)(p+3)",
// or an open-loop transfer function "K/(p(Tp+1))", whose closed loop (unity negative feedback)
// has the characteristic polynomial D + N. Read exactly into polynomials in the variable whose
// coefficients are polynomials in the parameters with rational coefficients.
//
// The language:
// - numbers as ParseCoefficient reads them: "12", "1.5", "1e-3", "3/7" (a number divided by a
//   number). A comma is a decimal mark only between two digits ("2,5" = 5/2); any other comma is
//   an error, so a coefficient list "1, 3, 3, 1" typed as a formula is never read as a product;
// - the variable: p, s or z (one of them per formula, lower case);
// - parameters: one Latin letter with optional digits ("K", "T1", "k2"); case matters ("k" and
//   "K" are two parameters). Reserved in both cases and never parameters: p, s, z (variables), j
//   (the imaginary unit) and e (the exponent of a number); "p2" is an error, not p·2;
// - + - * / ^ ( ), "−" (U+2212) for minus, "·" and "×" for times; a sign only at the start of
//   the formula or after "(";
// - implicit products before a letter or "(": "2p", "Kp^2", "p(p+1)(p+2)", "2(p+1)"; a number
//   after a factor needs "*" ("p 2" is an error, as is "2 3");
// - "^" takes an integer literal 0..kMaxDegree: "p^3", "(p+1)^2";
// - left to right: "3/7p" is (3/7)p, as the report writes "3/7 p";
// - division by a number anywhere ("p/2", "(p+1)/3"); division by an expression holding the
//   variable only in the one top-level product, which makes the formula an open-loop transfer
//   function N/D ("K/((p+1)(p+2))", "K/(p+1)/(p+2)"); any other division by an expression is an
//   error, and so is an implicit product right after one ("K/p(p+1)" is ambiguous);
// Bounds (hostile input): kMaxFormulaLength characters, kMaxFormulaNesting parentheses, degree at
// most kMaxDegree in the variable and in each parameter, kMaxFormulaParameters parameters,
// kMaxFormulaTerms terms per polynomial, kMaxFormulaNumberBits per coefficient and a total
// arithmetic budget. The coefficient size of the analysis itself (kMaxExactBits) is checked by
// Analyze.
//
// Errors are ParseError, in Russian, naming the 1-based position in characters (not bytes):
// «Ошибка в формуле на позиции 7: ожидалось число, переменная или "(", найдено ")"»; `text` holds
// the offending piece.

#include "stability/polynomial.h"

#include <gmpxx.h>

#include <map>
#include <string>
#include <vector>

namespace stability {

inline constexpr int kMaxFormulaLength = 10000;
inline constexpr int kMaxFormulaNesting = 64;
inline constexpr int kMaxFormulaParameters = 8;
inline constexpr int kMaxFormulaTerms = 4096;
inline constexpr long kMaxFormulaNumberBits = 65536;

// A polynomial in the parameters with rational coefficients: each key holds the exponents of the
// parameters in Formula::parameters order (one entry per parameter of the formula), each value
// is nonzero. The zero polynomial is empty.
struct ParameterPolynomial {
    std::map<std::vector<int>, mpq_class> terms;

    bool isZero() const { return terms.empty(); }
    // The value when no parameter occurs (0 for the zero polynomial); false when one does.
    bool isConstant(mpq_class *value = nullptr) const;
};

// A polynomial in the variable: coefficients[0] belongs to the highest power, as in Polynomial;
// no leading zero coefficient (the zero polynomial has none at all).
struct FormulaPolynomial {
    std::vector<ParameterPolynomial> coefficients;

    int degree() const { return static_cast<int>(coefficients.size()) - 1; }
};

struct Formula {
    std::string text;                    // as typed
    char variable = 'p';                 // 'p', 's' or 'z'; 'p' when the formula has none
    std::vector<std::string> parameters; // in order of first appearance
    // An open-loop transfer function N/D: characteristic = denominator + numerator. Otherwise
    // numerator is the whole formula, denominator is 1 and characteristic equals numerator.
    bool openLoop = false;
    FormulaPolynomial numerator, denominator, characteristic;
    // "p^3 + 6p^2 + 11p + (K + 6)"
    std::string characteristicText;
    // For an open loop, the sentence the report prints: «Замкнутая система с единичной
    // отрицательной обратной связью: характеристический полином D(p) + N(p) = …»; else "".
    std::string closedLoopNote;
};

Formula ParseFormula(const std::string &text);

// The characteristic polynomial with numbers only; ParseError «В формуле остался параметр K: …»
// when a parameter is left, and the Polynomial::fromCoefficients errors (degree, a0 = 0).
Polynomial toPolynomial(const Formula &formula);

// The text of a polynomial in the variable: "p^3 + 5p^2 + 4p + K", "Tp^2 + p + K",
// "p^3 + 6p^2 + 11p + (K + 6)", "-(K - 1)p + 2"; ASCII minus. Parameter polynomials alone as
// "K^2 - 2KT + 1/2".
std::string formulaPolynomialText(const FormulaPolynomial &p, char variable,
                                  const std::vector<std::string> &parameters);
std::string parameterPolynomialText(const ParameterPolynomial &p,
                                    const std::vector<std::string> &parameters);

// Whether a typed line is a formula rather than a coefficient list ("1 3 3 1", "1; -2,5; 3",
// "1, 3, 3, 1" as zelmar-lab splits it at blanks and ";"): it is a formula when it holds a letter
// other than the exponent of a number ("1e-3"), or one of * ^ ( ) "−" "·" "×", or a "+" or "-"
// followed by a blank or the end ("1 - 3"). A lone sign glued to a number ("1 -3 2") belongs to a
// coefficient.
bool looksLikeFormula(const std::string &text);

} // namespace stability
