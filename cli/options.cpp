/*
 * Tells option words from values and takes them apart: a parser tests a word with looksLikeOption,
 * cuts it with splitOption, and calls optionValue only for an option that needs a value.
 */
#include "cli/options.h"

#include "cli/usage.h"

namespace cli {

bool looksLikeOption(const std::string &word) {
    return word.size() > 2 && word[0] == '-' && word[1] == '-' &&
           ((word[2] >= 'a' && word[2] <= 'z') || (word[2] >= 'A' && word[2] <= 'Z'));
}

OptionWord splitOption(const std::string &word) {
    // The first "=" is the cut, so "--at=A=1,B=2" gives the name "--at" and the value "A=1,B=2".
    if (const auto eq = word.find('='); eq != std::string::npos)
        return {word.substr(0, eq), word.substr(eq + 1)};
    return {word, std::nullopt};
}

std::string optionValue(const OptionWord &option, const std::vector<std::string> &args,
                        std::size_t &i) {
    if (option.inlineValue)
        return *option.inlineValue;
    if (i + 1 >= args.size())
        throw UsageError("ключу " + option.name + " нужно значение");
    return args[++i];
}

} // namespace cli
