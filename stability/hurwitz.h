#pragma once

// The Hurwitz matrix of p and its leading minors, exact.

#include "stability/analysis.h"

namespace stability::exact {

void hurwitz(const Polynomial &p, Analysis &a);

} // namespace stability::exact
