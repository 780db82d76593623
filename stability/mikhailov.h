#pragma once

// The Mikhailov hodograph of d (ascending): its quadrants, turn and axis crossings.

#include "stability/analysis.h"
#include "stability/zpoly.h"

namespace stability::exact {

void mikhailov(const ZPoly &d, Analysis &a);

} // namespace stability::exact
