#pragma once

// The figures of an open loop W(p): the amplitude-phase characteristic (Nyquist plot) with the
// point -1 and the transitions marked, and the logarithmic characteristics (Bode plot) with the
// asymptotes and the crossing frequencies.

#include "figures/core/figure.h"
#include "stability/bode.h"
#include "stability/margins.h"
#include "stability/nyquist.h"

namespace figures {

// Titled "АФХ W(p) = …": W(jω) for ω > 0 and its mirror for ω < 0, sampled adaptively so the
// curve stays smooth at the shown scale; the arcs of infinite radius drawn at a large radius.
Figure NyquistFigure(const stability::TransferFunction &w, const stability::NyquistResult &n);

// Titled "ЛАЧХ и ЛФЧХ W(p) = …": x is lg ω; L(ω) in dB and φ(ω) in degrees on the same numbers,
// the asymptotic ЛАЧХ when `asymptotic`, the gain and phase crossings marked.
Figure BodeFigure(const stability::TransferFunction &w, const stability::BodeResult &b,
                  const stability::MarginsResult &m, bool asymptotic);

} // namespace figures
