#pragma once

// The Mikhailov hodograph of d (ascending): its quadrants, turn and axis crossings.

#include "stability/results.h"
#include "stability/zpoly.h"

namespace stability::exact {

MikhailovResult mikhailov(const ZPoly &d);

} // namespace stability::exact
