#pragma once

// What the fuzzers share: a broken property aborts with what broke, so libFuzzer keeps the input
// as a crash.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// An input for a message, its first 200 bytes where it is longer.
inline std::string quoted(const std::string &text) {
    return "'" + (text.size() > 200 ? text.substr(0, 200) + "...'" : text + "'");
}

[[noreturn]] inline void broken(const char *property, const std::string &detail) {
    std::fprintf(stderr, "\nproperty broken: %s\n  %s\n", property, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
