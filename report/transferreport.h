#pragma once

// The frequency criteria of an open loop W(p) as Russian reports and JSON objects: the Nyquist
// (amplitude-phase) criterion, the stability margins and the logarithmic characteristics.

#include "stability/bode.h"
#include "stability/margins.h"
#include "stability/nyquist.h"

#include <string>

namespace report {

std::string NyquistReport(const stability::TransferFunction &w, const stability::NyquistResult &n);
// {"open_loop_right", "open_loop_imaginary", "astatism", "crossings": [{"omega", "re",
// "direction", "half"}], "transitions", "closed_loop_right", "closed_loop_stable", …}. omega is
// the number object of algebraicjson.h; with a delay {"value", "interval"} from the proven
// enclosure; null for ω -> ∞. re is null on an arc of infinite radius.
std::string NyquistJson(const stability::TransferFunction &w, const stability::NyquistResult &n);

std::string MarginsReport(const stability::TransferFunction &w, const stability::MarginsResult &m);
std::string MarginsJson(const stability::TransferFunction &w, const stability::MarginsResult &m);

std::string BodeReport(const stability::TransferFunction &w, const stability::BodeResult &b,
                       const stability::MarginsResult &m);
std::string BodeJson(const stability::TransferFunction &w, const stability::BodeResult &b,
                     const stability::MarginsResult &m);

// "1", "-1/2", "3/2": half the given integer.
std::string halvesText(int twice);

} // namespace report
