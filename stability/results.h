#pragma once

// The results of the analysis: those of each step (Routh table, Hurwitz minors, exact counts,
// Mikhailov hodograph, roots) and the whole Analysis that Analyze (analysis.h) assembles from
// them, with the bounds on the exact sizes that every step keeps to.

#include "stability/algebraic.h"
#include "stability/polynomial.h"

#include <optional>
#include <string>
#include <vector>

namespace stability {

struct RouthSpecial {
    enum class Kind {
        // The row's first entry was zero (the rest not all zero): it was replaced by "ε" and the
        // rows below are functions of ε, their signs read in the limit ε -> +0.
        Epsilon,
        // The row came out all zeros: it was replaced by the coefficients of the derivative of the
        // auxiliary polynomial built from the row above.
        ZeroRow,
    };
    int row = 0; // index into RouthTable::rows, 0 is the p^n row
    Kind kind = Kind::Epsilon;
    // ZeroRow only: the auxiliary polynomial, e.g. "p^4 + 2p^2 + 1" (it may hold ε); its roots are
    // the roots of D symmetric about the origin, the imaginary ones among them.
    std::string auxiliary;
};

// Texts of the entries: exact rationals as ExactText ("-22", "7/3"); entries that depend on ε as
// one fraction of two polynomials in ε with integer coefficients, descending powers, ASCII minus,
// blanks around + and -: "ε", "-ε", "3/ε", "(2ε - 3)/ε", "(ε^2 + 1)/(2ε - 1)", "-2ε + 5".
struct RouthTable {
    std::vector<std::string> powers;            // row labels "p^n" ... "p^1", "p^0"
    std::vector<std::vector<std::string>> rows; // n+1 rows; row k has (n-k)/2 + 1 entries
    std::vector<RouthSpecial> special;          // in row order; a row may carry both kinds
    std::vector<int> firstColumnSigns;          // +1 or -1 per row (ε rows: the limit sign)
    int signChanges = 0;                        // in the first column
    // The table's own count: right = sign changes; imaginary = degree of the first auxiliary
    // polynomial minus twice the sign changes from its row down; left = the rest.
    int right = 0, imaginary = 0, left = 0;
    // The table's count equals the exact count. Where it does not (the ε method can miscount when
    // roots lie on the imaginary axis), `note` says so in Russian and the exact counts stand.
    bool decisive = true;
    std::string note;
};

struct Root {
    double re = 0, im = 0;
    int multiplicity = 1; // exact, from the square-free decomposition over Q
    // A disc of this radius around (re, im) is proven to hold the root (0 when (re, im) is the
    // root exactly): the root's own isolating ball, 2^-64 |root| or finer, plus the rounding to
    // doubles, so at most 2^-40 |root| (below 1e-12 |root|) and usually about one unit in the last
    // place. Roots closer than that rounding may show as equal entries, each with its own disc.
    // Infinite, the component no double shows being NaN, for a root beyond the double range
    // (|root| above about 1.8e308) or so small that the subnormals are too coarse for it (|root|
    // below about 6e-312).
    double errorBound = 0;
};

enum class Verdict { Stable, Boundary, Unstable };

struct HurwitzResult {
    // n x n, 0-based [i][j] = a_(2j - i + 1) (zero outside 0..n): row 0 is a1 a3 a5 ..., row 1 is
    // a0 a2 a4 ..., row 2 is 0 a1 a3 ...
    std::vector<std::vector<mpq_class>> matrix;
    std::vector<mpq_class> minors; // [k] is Δ(k+1), the leading minor of order k+1
};

// A pair of roots ±jω (ω > 0) of multiplicity two or more.
struct MultipleAxisRoot {
    double omega = 0;
    int multiplicity = 2;
    bool exactInteger = false; // ω is an integer, proven by the exact value of D there
};

// Exact counts of roots with multiplicity; zero roots lie on the imaginary axis.
struct Counts {
    int right = 0, imaginary = 0, zero = 0;
    std::vector<MultipleAxisRoot> multipleImaginary; // ascending ω; zero roots not among them
};

// A value of w > 0 where the hodograph D(jw) meets an axis.
struct MikhailovCrossing {
    double omega = 0;
    bool reZero = false; // Re D(jw) = 0: on the imaginary axis
    bool imZero = false; // Im D(jw) = 0: on the real axis; both: through the origin (a root jw)
};

// D(jw) = U(w) + jV(w) for w from 0 to infinity; the fields as in Analysis.
struct MikhailovResult {
    std::vector<int> quadrants;
    int quarterTurns = 0;
    std::vector<MikhailovCrossing> crossings;
};

// The degree of stability η = −max Re p over the roots: for a stable system the largest h for which
// D(p − h) is still Hurwitz; 0 on the boundary, negative when a root lies on the right.
struct StabilityDegree {
    // η exactly; empty where the half-sums it needs are beyond the bounds of stabilitydegree.h.
    std::optional<AlgebraicReal> exact;
    // Without exact: lo <= η <= hi, proven by the roots' error bounds; an end is left out where a
    // root lies beyond the double range. With exact: its isolating interval.
    std::optional<mpq_class> lo, hi;
};

// The oscillation index μ = max |Im p / Re p| over the roots, a real root (0 included) counting 0:
// the tangent of the half-angle of the narrowest sector about the negative real axis that holds
// every root.
struct OscillationIndex {
    enum class Kind {
        Finite,
        Infinite,  // no root on the right, a pair ±jω (ω > 0) on the axis: undamped oscillation
        Undefined, // a root on the right (or beyond the double range): not a measure of damping
    };
    Kind kind = Kind::Finite;
    double value = 0;      // Finite: μ from the roots as shown
    double errorBound = 0; // Finite: |μ − value| <= errorBound by the roots' discs (may be ∞)
};

struct Analysis {
    int degree = 0;
    // a0 < 0: the Hurwitz matrix and minors and the Routh table are those of -D(p), which has the
    // same roots, and leadNote says so ("Старший коэффициент отрицателен: анализируется −D(p) с
    // теми же корнями."); empty when a0 > 0.
    bool negated = false;
    std::string leadNote;
    // n x n, 0-based [i][j] = a_(2j - i + 1) (zero outside 0..n): row 0 is a1 a3 a5 ..., row 1 is
    // a0 a2 a4 ..., row 2 is 0 a1 a3 ... (the a_k of -D where negated, as in the Routh table)
    std::vector<std::vector<mpq_class>> hurwitzMatrix;
    std::vector<mpq_class> hurwitzMinors; // [k] is Δ(k+1), the leading minor of order k+1
    RouthTable routh;

    // Exact counts of roots with multiplicity; zero roots lie on the imaginary axis and are
    // counted there (also in zeroRoots).
    int right = 0, imaginary = 0, left = 0;
    int zeroRoots = 0;
    bool stable = false; // right == imaginary == 0
    // Boundary: no root on the right and the roots on the imaginary axis all simple; a multiple
    // one there (zero included) makes the system unstable.
    Verdict verdict = Verdict::Unstable;
    // "Все корни в левой полуплоскости: система устойчива.",
    // "2 корня в правой полуплоскости: система неустойчива.",
    // "2 корня в правой полуплоскости и 2 на мнимой оси: система неустойчива.",
    // "На мнимой оси 2 корня, в правой полуплоскости нет: система на границе устойчивости.",
    // "На мнимой оси 3 корня (из них 1 нулевой), в правой полуплоскости нет: система на границе
    // устойчивости.",
    // "На мнимой оси 4 корня, среди них кратные (±1j кратности 2): система неустойчива.",
    // "На мнимой оси 2 корня (все нулевые), среди них кратные (0 кратности 2): система
    // неустойчива.", "1 корень в правой полуплоскости и 4 на мнимой оси, среди них кратные
    // (≈±1.41421j кратности 2): система неустойчива."
    std::string reason;

    // D(jw) = U(w) + jV(w) for w from 0 to infinity. The quadrants (1: U>0,V>0; 2: U<0,V>0;
    // 3: U<0,V<0; 4: U>0,V<0) whose inside the curve passes, in order, a repeat left out; a
    // stable polynomial gives 1, 2, 3, 4, 1, ... n entries (3, 4, 1, 2, ... when a0 < 0, the
    // curve of -D turned by half a turn). A root jw0 of D takes the curve through
    // the origin, where it may go straight to the opposite quadrant; a curve lying on an axis
    // (D even or odd) passes no quadrant and the list is empty.
    std::vector<int> mikhailovQuadrants;
    // The turn of the curve around the origin in quarter-turns, counter-clockwise positive, with
    // the jumps through the origin left out (the curve is divided by gcd(U, V)). It equals left -
    // right, so it is n exactly for a stable polynomial.
    int mikhailovQuarterTurns = 0;
    std::vector<MikhailovCrossing> mikhailovCrossings; // ascending w, each w once

    // Distinct roots, each with its multiplicity, ordered by re then im; a complex pair as two.
    std::vector<Root> roots;

    // The root estimates of quality (stabilitydegree.h).
    StabilityDegree stabilityDegree;
    OscillationIndex oscillationIndex;
};

// The exact arithmetic grows with the sizes of the integers, so inputs beyond these bounds are
// refused rather than left to run for minutes. The bounds keep the costliest accepted analysis
// well under a second.
// Total binary digits of the coefficients once they are brought to coprime integers (denominators
// cleared, common factor removed): 41 coefficients of about 60 decimal digits each, or powers of
// ten spread over about ±85 orders.
inline constexpr long kMaxExactBits = 8192;
// Size of the Routh entries that depend on ε: binary digits of each entry's coefficients times
// its degree in ε plus one, summed over the table.
inline constexpr long kMaxEpsilonWork = 1L << 26;

// An input the exact analysis refuses as too costly; the message is Russian and names the bound.
class TooLargeError : public platform::Error {
public:
    using platform::Error::Error;
};

} // namespace stability
