#pragma once

// The Jury table of D(z) = a0·z^n + a1·z^(n-1) + … + an with a0 > 0, in the textbook form (Jury;
// Ogata, "Discrete-Time Control Systems", the table of the Jury stability test):
//
//   row 1      an     an-1   …  a1    a0
//   row 2      a0     a1     …  an-1  an
//   row 3      bn-1   bn-2   …  b0          bk = | an  an-1-k |     k = 0 … n-1
//   row 4      b0     b1     …  bn-1             | a0  ak+1   |
//   row 5      cn-2   cn-3   …  c0          ck = | bn-1  bn-2-k |   k = 0 … n-2
//   row 6      c0     c1     …  cn-2             | b0    bk+1   |
//   …
//   row 2n-3   q2     q1     q0
//
// A row of four or more entries is followed by itself reversed; the last row has three (for n = 1
// and n = 2 the table is row 1 alone). All roots lie inside the unit circle exactly when
//   D(1) > 0,  (-1)^n·D(-1) > 0,  |an| < a0,  |bn-1| > |b0|,  |cn-2| > |c0|,  …,  |q2| > |q0|,
// n + 1 conditions in all (three for n = 1).
//
// The determinants double the digits with every reduced row. From the fourth reduced row on (d,
// then e, …) each entry is therefore divided by |first entry| of the reduced row two above (b for
// d, c for e): by Sylvester's identity the division is exact for integer coefficients, and as the
// divisor is positive every entry keeps its sign and every condition its truth, while the digits
// grow only linearly. Up to degree 4 the table is the textbook's entry for entry.
//
// Singular case: a reduced row whose first entry is zero fails its condition, and the division
// two rows further down would be by zero. The table ends with that row; the conclusion "not all
// roots inside" still holds, and how many roots lie on and outside the circle only the exact
// counts (discrete.h) tell.

#include "stability/polynomial.h"

#include <string>
#include <vector>

namespace stability {

struct JuryCondition {
    // The fact with the true relation: "D(1) = 3 > 0", "D(1) = 0", "|a3| = 1/2 < a0 = 1",
    // "|b2| = 15 > |b0| = 3", "|b2| = |b0| = 3"; `holds` says whether the condition is met.
    std::string text;
    bool holds = false;
};

struct JuryTable {
    std::vector<std::vector<mpq_class>> rows; // as printed, row 1 first
    std::vector<JuryCondition> conditions;    // in the order above
    bool allHold = false;                     // all roots inside the unit circle
    int singularRow = -1; // index into rows of the row with a zero first entry that ends the table
    std::string note;     // the singular case in Russian; empty otherwise
    // «Все условия Джури выполнены: все корни внутри единичной окружности.» or «Не выполнено
    // условие |b2| > |b0| (и ещё 1): не все корни внутри единичной окружности.»
    std::string conclusion;
};

// coefficients: a0 first (the highest power), a0 > 0, degree 1 … kMaxDegree.
JuryTable juryTable(const std::vector<mpq_class> &coefficients);

} // namespace stability
