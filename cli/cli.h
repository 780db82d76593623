#pragma once

// zelmar-cli: the calculators' result texts for field texts given as arguments, and the
// stability report of a polynomial of any degree (text, JSON, Mikhailov plot). RunCli is the
// whole program apart from main, so tests call it directly.

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1; // a calculation failed; the message is on stderr
inline constexpr int kExitUsage = 2; // the arguments do not form a command

// args without the program name. Output goes to out, messages and usage errors to err.
int RunCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

std::string helpText();

} // namespace cli
