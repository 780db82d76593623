#pragma once

// The Routh table with its ε and zero-row cases, and the table's own root counts.

#include "stability/results.h"

namespace stability::exact {

// The table of scale * D without fractions: rows 0 and 1 hold the coefficients, and row k >= 2 is
// (r(k-1,0) r(k-2,j+1) - r(k-2,0) r(k-1,j+1)) / r(k-3,0) (no division for k < 4), which is exact
// and makes r(k,0) the Hurwitz minor of order k of scale * D. Computed only while the first
// column has no zero (`regular`); beyond that the textbook's special rows take over.
struct IntegerTable {
    mpz_class scale; // the least common denominator of the coefficients
    std::vector<std::vector<mpz_class>> rows;
    bool regular = false;
    // The Hurwitz minors of scale * D, orders 1 to n, where the table gives them: the first
    // column of a regular table, or of the ε table at ε = 0 where ε stands for a1 = 0 alone (the
    // table is then that of the polynomial with a1 = ε). Empty otherwise.
    std::vector<mpz_class> minors;
};

IntegerTable integerTable(const Polynomial &p);

// p with a0 > 0. Throws TooLargeError once the ε entries outgrow kMaxEpsilonWork.
RouthTable routh(const Polynomial &p);
// Fills table.minors where the ε table gives them.
RouthTable routh(const Polynomial &p, IntegerTable &table);

} // namespace stability::exact
