#include "vish/core/vishtext.h"

namespace vish {

std::string ResultLine(platform::Number A, platform::Number B, NumberFormat format) {
    // The letters A and B are Latin; the runs of blanks are part of the line.
    return "График A:=" + format(A) + "  " + "B:=" + format(B) +
           "     AB=" + format(platform::fp::mul(A, B));
}

} // namespace vish
