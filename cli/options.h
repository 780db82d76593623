#pragma once

// The option words that every command reads alike: "--name", "--name=value" or "--name value".

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// A word is taken as an option only when it starts with "--" and a letter: field texts such as
// "-2,5" or "--5" (which the windows read as -0,5) stay values. "--" ends the options.
bool looksLikeOption(const std::string &word);

struct OptionWord {
    std::string name;                       // "--plot" of "--plot=a.svg"
    std::optional<std::string> inlineValue; // "a.svg"; none without "="
};

OptionWord splitOption(const std::string &word);

// The inline value, or else the next argument, at which i then stands. Throws UsageError when
// there is neither.
std::string optionValue(const OptionWord &option, const std::vector<std::string> &args,
                        std::size_t &i);

} // namespace cli
