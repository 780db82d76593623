#pragma once

// Open-loop transfer functions W(p) = N(p)/D(p), optionally with a delay e^(-τp), for the
// frequency criteria: the Nyquist criterion, the margins and the logarithmic characteristics.
// The closed loop has unity negative feedback, characteristic D + N.
//
// On the imaginary axis W(jω) = (U(ω) + jV(ω)) / |D(jω)|² with the integer polynomials
// U = Re N(jω)D(-jω) and V = Im N(jω)D(-jω), so every sign of Re W or Im W, and every frequency
// where W meets an axis or the unit circle, is a question about integer polynomials in ω and is
// answered exactly.

#include "stability/algebraic.h"
#include "stability/results.h"
#include "stability/zpoly.h"

#include <string>

namespace stability {

struct TransferFunction {
    std::string text;                           // the formula as typed
    char variable = 'p';                        // as in the formula
    std::string numeratorText, denominatorText; // "2", "p^3 + 3p^2 + 2p"
    // Integer polynomials, ascending powers, scaled by one positive factor together, so N/D is
    // W exactly.
    exact::ZPoly numerator, denominator;
    // The common factor G of N and D (1 when coprime) and W = Nr/Dr in lowest terms; the curve is
    // that of Nr/Dr, the closed loop D + N = G·(Dr + Nr) keeps G's roots.
    exact::ZPoly common, reducedNumerator, reducedDenominator;
    // The closed loop D + N.
    exact::ZPoly characteristic;
    mpq_class delay = 0; // τ >= 0

    bool hasDelay() const { return delay > 0; }
};

// The formula as an open loop N/D (a formula without a division is N/1). Errors (ParseError):
// those of ParseFormula; «В формуле остался параметр K: …»; «Степень числителя больше степени
// знаменателя: …» (the curve would not close at infinity); «Передаточная функция не зависит от
// p: …»; «Запаздывание не может быть отрицательным: …».
TransferFunction parseTransfer(const std::string &formula, const mpq_class &delay = 0);

// W(jω) as polynomials in ω (integer, ascending) of the reduced W.
struct FrequencyParts {
    exact::ZPoly u, v;   // W(jω) = (u + jv) / d2
    exact::ZPoly d2, n2; // |D(jω)|², |N(jω)|²
};
FrequencyParts frequencyParts(const TransferFunction &w);

// The real and imaginary parts of P(jω) for a polynomial P in p.
void splitOnAxis(const exact::ZPoly &p, exact::ZPoly &re, exact::ZPoly &im);

// a/b in lowest terms, b != 0.
mpq_class fraction(const mpz_class &a, const mpz_class &b);
// The double nearest to q.
double nearest(const mpq_class &q);

// The sign of p at the algebraic number a, exactly; a's interval may be narrowed.
int signAt(const exact::ZPoly &p, AlgebraicReal &a);
// The positive real roots of p (p != 0), ascending.
std::vector<AlgebraicReal> positiveRealRoots(const exact::ZPoly &p);

// Proven bounds of a real value: lo <= value <= hi, value the nearest double of the midpoint.
struct Enclosure {
    double value = 0;
    double lo = 0, hi = 0;
    mpq_class lower, upper; // the same bounds exactly (lower <= lo, hi <= upper may differ)
};
// p(ω)/q(ω) at the algebraic ω (q(ω) != 0), to about `bits` relative bits.
Enclosure ratioAt(const exact::ZPoly &p, const exact::ZPoly &q, AlgebraicReal &omega,
                  long bits = 80);
// arg(u(ω) + j v(ω)) in degrees, in (-180, 180], from enclosures of u and v; the sign decided
// exactly by the caller where it matters.
double argumentDegrees(const exact::ZPoly &u, const exact::ZPoly &v, AlgebraicReal &omega);

// The number of the open loop's poles: right of, on the imaginary axis (with multiplicity) and
// at zero (the astatism ν), of the denominator as typed.
Counts openLoopCounts(const TransferFunction &w);

// "W(p) = 2/(p^3 + 3p^2 + 2p)" and with a delay "… · e^(-0.5p)".
std::string transferText(const TransferFunction &w);

} // namespace stability
