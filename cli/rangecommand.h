#pragma once

// "zelmar-cli range EXPR [--param NAME] [--discrete] [--json]": the exact set of values of one
// parameter for which the system is stable, with every boundary's kind and the root counts on
// both sides, for a characteristic polynomial D(p) or, with --discrete, a sampled system's D(z).

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

// args[0] == "range"; the exit status of RunCli.
int runRange(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace cli
