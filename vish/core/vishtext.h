#pragma once

// The result line of the Vyshnegradsky calculator, shared by its window and the command line so
// both show the same text for the same coefficients.

#include "platform/core/fpu.h"

#include <string>

namespace vish {

// "График A:=3  B:=3     AB=9": A, B and their extended product with FormatGeneral and the held
// decimal separator.
std::string ResultLine(platform::Number A, platform::Number B);

} // namespace vish
