#pragma once

// "zelmar-cli nyquist|margins|bode W [--delay τ] …": the frequency criteria of an open loop W(p)
// with unity negative feedback, as a Russian report or one JSON object, and for nyquist and bode
// optionally the figure written to a file.

#include "cli/plotoutput.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

struct TransferRequest {
    std::string command;            // "nyquist", "margins" or "bode"
    std::vector<std::string> words; // the formula, joined with blanks
    std::string delay;              // τ as ParseCoefficient reads it; empty: none
    bool json = false;
    bool asymptotic = false; // bode: the asymptotic ЛАЧХ on the figure
    std::string plotPath;    // empty: no plot
    PlotSize plotSize;
};

bool isTransferCommand(const std::string &command);

// Throws UsageError for a plot file name without .svg, .png or .pdf, a plot for margins and
// --asymptotic for another command than bode.
int runTransfer(const TransferRequest &request, std::ostream &out, std::ostream &err);

} // namespace cli
