#pragma once

// The Hurwitz matrix of p and its leading minors, exact.

#include "stability/routh.h"

namespace stability::exact {

HurwitzResult hurwitz(const Polynomial &p);
// The minors from the Routh table where it gives them (table.minors).
HurwitzResult hurwitz(const Polynomial &p, const IntegerTable &table);

} // namespace stability::exact
