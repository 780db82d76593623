#pragma once

// "zelmar-cli dpartition EXPR --param NAME | --params A,B [--at A=a,B=b] [--json] [--plot FILE]":
// the D-partition along one parameter or in the plane of two, or the exact counts at one point.

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

// args[0] == "dpartition"; the exit status of RunCli.
int runDPartition(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace cli
