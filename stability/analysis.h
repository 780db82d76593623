#pragma once

// The whole stability analysis of one polynomial, exact where the answer is a count or a sign.
// Analyze computes, from the exact coefficients:
//   - the Hurwitz matrix and its leading minors (exact rationals);
//   - the Routh table as the textbooks build it, with the epsilon and zero-row special cases;
//   - the numbers of roots right of, on and left of the imaginary axis, by a method without special
//     cases (gcd(D(p), D(-p)) split off and counted by Sturm sequences, the rest by the Cauchy
//     index), so they are right even where the table is not;
//   - the verdict and its reason in Russian;
//   - the Mikhailov hodograph's quadrants and turn, from the exact real roots of Re and Im D(jw);
//   - all roots in double precision with their exact multiplicities and an error bound each.
// Each of these is a step of its own (routh.h, hurwitz.h, counts.h, mikhailov.h, roots.h) that
// returns its result (results.h); Analyze checks the bounds, runs the steps, the costliest last,
// and assembles the Analysis.

#include "stability/results.h"

#include <complex>

namespace stability {

// Throws ParseError when p is not a valid polynomial (a0 = 0, degree out of range), TooLargeError
// beyond the bounds in results.h: «Коэффициенты слишком велики для точного расчёта: …», «Таблица
// Рауса с ε слишком громоздка для точного расчёта: …».
Analysis Analyze(const Polynomial &p);

// D(jw) in long double Horner, for plotting; may be infinite for large w.
std::complex<double> MikhailovPoint(const Polynomial &p, double omega);

} // namespace stability
