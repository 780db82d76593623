#pragma once

// Small pieces of JSON text for the reports of the parameter commands.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace report::json {

inline std::string string(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// The shortest text that reads back as the same double; null for infinities and NaN.
inline std::string number(double value) {
    if (!std::isfinite(value))
        return "null";
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class T, class F> std::string list(const std::vector<T> &items, F &&each) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ", ";
        out += each(items[i]);
    }
    return out + "]";
}

} // namespace report::json
