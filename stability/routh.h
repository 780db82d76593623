#pragma once

// The Routh table with its ε and zero-row cases, and the table's own root counts.

#include "stability/analysis.h"

namespace stability::exact {

void routh(const Polynomial &p, RouthTable &t);

} // namespace stability::exact
