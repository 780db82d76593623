#pragma once

// The stability of a sampled system from its characteristic polynomial D(z) = a0·z^n + … + an:
// are all roots inside the unit circle. Exact wherever the answer is a count or a sign:
//   - the w-transform z = (1 + w)/(1 - w), W(w) = (1 - w)^n·D((1 + w)/(1 - w)), maps the unit disc
//     onto the left half-plane, so the exact half-plane counts of W (stability::Analyze, with its
//     Hurwitz minors and Routh table) are D's counts inside, on and outside the circle. z = 1 goes
//     to w = 0; z = -1 goes to infinity, and its multiplicity is the drop of the degree of W;
//     W's roots themselves are not computed;
//   - the Jury table with its conditions (jury.h);
//   - the discrete hodograph D(e^jθ), θ from 0 to π: with t = tan(θ/2),
//     (1 + t²)^n·D(e^jθ) = (1 + jt)^n·W(jt) = U(t) + jV(t) has integer coefficients and the
//     argument of D(e^jθ), so the quadrants come from the exact real roots of U and V (with
//     U = u(t²), V = t·v(t²) as for the Mikhailov hodograph);
//   - the roots of D in double precision with exact multiplicities and proven bounds
//     (stability::Analyze on D itself), and the spectral radius.
// A negative a0 is handled as the stability analysis does it: W and the Jury table are those of
// -D(z), which has the same roots; the hodograph is that of D as given.

#include "stability/analysis.h"
#include "stability/jury.h"

#include <complex>
#include <string>
#include <vector>

namespace stability {

// A θ in (0, π) where D(e^jθ) meets an axis.
struct DiscreteCrossing {
    double theta = 0;
    bool reZero = false; // on the imaginary axis
    bool imZero = false; // on the real axis; both: through the origin (a root e^jθ)
};

struct DiscreteHodograph {
    // The quadrants (1: Re > 0, Im > 0; then counter-clockwise) whose inside D(e^jθ) passes for θ
    // from 0 to π, in order, a repeat left out; 1, 2, 3, 4, 1, … 2n entries for a stable D.
    std::vector<int> quadrants;
    // The turn around the origin in quarter-turns, counter-clockwise positive, the passages
    // through the origin (roots on the circle) left out. It is n + (left - right) of W, so 2n
    // (the argument grows by nπ) exactly when all roots are inside.
    int quarterTurns = 0;
    int expectedQuarterTurns = 0; // 2n
    // Ascending θ, each θ once; the order is exact, each θ a double close to the crossing (found
    // in long double), meant for the marks of a figure.
    std::vector<DiscreteCrossing> crossings;
};

struct DiscreteAnalysis {
    int degree = 0;
    // a0 < 0: W, the Jury table and its conditions are those of -D(z); leadNote says so
    // («Старший коэффициент отрицателен: анализируется −D(z) с теми же корнями.»).
    bool negated = false;
    std::string leadNote;

    // Exact counts with multiplicity.
    int inside = 0, onCircle = 0, outside = 0;
    int atOne = 0;       // roots z = 1 (w = 0), among onCircle
    int atMinusOne = 0;  // roots z = -1, the degree drop of W, among onCircle
    bool stable = false; // all inside
    // Boundary: none outside and the roots on the circle all simple.
    Verdict verdict = Verdict::Unstable;
    // «Все корни внутри единичной окружности: система устойчива.», «1 корень вне единичной
    // окружности: система неустойчива.», «2 корня вне единичной окружности и 1 на ней: система
    // неустойчива.», «На единичной окружности 2 корня, вне её нет: система на границе
    // устойчивости.», «Кратный корень на единичной окружности (z = -1 кратности 2): система
    // неустойчива.», «Кратные корни на единичной окружности (z = ±1j кратности 2): …».
    std::string reason;

    // W(w) exactly, highest power first, degree n - atMinusOne (a single constant when every root
    // is -1). Its roots left of the imaginary axis are D's roots inside the circle.
    std::vector<mpq_class> wCoefficients;
    bool wAnalysed = false; // degree of W at least 1: `w` holds its analysis
    // W, or -W where W's leading coefficient is negative (wNote says so), through the steps of
    // Analyze: the Hurwitz matrix and minors, the Routh table (its rows labelled "w^k", `decisive`
    // and `note` as Analyze sets them) and the exact counts (degree, right, imaginary, left,
    // zeroRoots, stable). W's roots, hodograph, verdict and reason are left empty.
    Analysis w;
    std::string wNote;
    std::string wStatement; // the correspondence of the counts, and the degree drop, in Russian

    JuryTable jury;
    DiscreteHodograph hodograph;

    // The roots of D, as Analysis::roots.
    std::vector<Root> roots;
    // max |z| over the roots, and a bound on its error (infinite for a root out of range).
    double spectralRadius = 0;
    double spectralRadiusBound = 0;
};

// Throws ParseError for an invalid polynomial and TooLargeError beyond the bounds of the exact
// analysis (results.h), for D itself or for W.
DiscreteAnalysis AnalyzeDiscrete(const Polynomial &d);

// The characteristic polynomial from a command line's words: coefficients a0 … an, or one formula
// in z (the words joined by blanks) when it looks like one (looksLikeFormula). An open loop N/D
// gives D + N, and closedLoopNote the sentence on it; a formula in p or s is refused.
struct DiscreteInput {
    Polynomial polynomial;
    std::string closedLoopNote;
};
DiscreteInput ParseDiscrete(const std::vector<std::string> &words);

// "z^2 - z + 1/2": PolynomialText in the given variable.
std::string PolynomialTextIn(const Polynomial &p, char variable);

// D(e^jθ) in long double Horner, for plotting.
std::complex<double> DiscreteHodographPoint(const Polynomial &p, double theta);

} // namespace stability
