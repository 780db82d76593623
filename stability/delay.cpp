#include "stability/delay.h"

#include <stdexcept>

namespace stability {

std::vector<DelayedCrossing> delayedRealCrossings(const TransferFunction &, double) {
    throw std::logic_error("delay: not yet");
}
NyquistResult delayedNyquist(const TransferFunction &) {
    throw std::logic_error("delay: not yet");
}
MarginsResult delayedMargins(const TransferFunction &) {
    throw std::logic_error("delay: not yet");
}

} // namespace stability
