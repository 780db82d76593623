#pragma once

// The result line of the Vyshnegradsky calculator, shared by its window and the command line so
// both show the same text for the same coefficients. The number format is handed in (the
// calculators' general form), so the diagram's core stays free of the number texts.

#include "platform/core/fpu.h"

#include <string>

namespace vish {

using NumberFormat = std::string (*)(platform::Number);

// "График A:=3  B:=3     AB=9": A, B and their extended product, each written with `format`.
std::string ResultLine(platform::Number A, platform::Number B, NumberFormat format);

} // namespace vish
