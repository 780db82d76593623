#pragma once

// "zelmar-cli locus EXPR [--param NAME] [--negative] [--json] [--plot FILE]": the root locus of
// D + K·N, and the arguments that the parameter commands share.

#include "cli/plotoutput.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The arguments of locus and dpartition: the formula (words joined by blanks, so an unquoted
// "p^3 + 6p^2 + 8p + K" reads as typed) and the options each of them takes.
struct ParameterArguments {
    std::string command;
    std::string formula;
    std::string param, params, at, plot;
    PlotSize size;
    bool negative = false, json = false;
};

// `allowed` lists the options the command takes besides --json, --plot and --size ("--param",
// "--negative", "--params", "--at"). Throws UsageError.
ParameterArguments parseParameterArguments(const std::vector<std::string> &args,
                                           const std::vector<std::string> &allowed);

// args[0] == "locus"; the exit status of RunCli.
int runLocus(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace cli
