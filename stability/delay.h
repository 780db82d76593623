#pragma once

// The loop W(p)·e^(-τp): its crossings of the real axis are the roots of the transcendental
// Im W(jω)e^(-jωτ) = 0, found on the bounded range where |W(jω)| is not below a given bound
// and each proven by Arb's interval arithmetic: a sign change of the imaginary part between two
// rational frequencies, and an enclosure of its derivative away from zero on the interval
// between them, so the root is simple and the only one there.

#include "stability/margins.h"
#include "stability/nyquist.h"

#include <vector>

namespace stability {

struct DelayedCrossing {
    Enclosure omega;   // proven: the one root lies in [omega.lower, omega.upper]
    Enclosure re;      // Re W(jω)e^(-jωτ) there
    int direction = 0; // +1 the imaginary part goes from + to - as ω grows, -1 the reverse
};

// Every ω > 0 with Im W(jω)e^(-jωτ) = 0 and |W(jω)| >= minMagnitude, ascending (not for a
// curve with poles on the imaginary axis other than at zero: std::domain_error).
std::vector<DelayedCrossing> delayedRealCrossings(const TransferFunction &w, double minMagnitude);

// The Nyquist count of the delayed loop; the crossings left of -1 only.
NyquistResult delayedNyquist(const TransferFunction &w);
// The margins of the delayed loop.
MarginsResult delayedMargins(const TransferFunction &w);

} // namespace stability
