#include "vish/core/vishtext.h"

#include "calc/core/numbertext.h"

namespace vish {

std::string ResultLine(platform::Number A, platform::Number B) {
    // The letters A and B are Latin; the runs of blanks are part of the line.
    return "График A:=" + calc::FormatGeneral(A) + "  " + "B:=" + calc::FormatGeneral(B) +
           "     AB=" + calc::FormatGeneral(platform::fp::mul(A, B));
}

} // namespace vish
