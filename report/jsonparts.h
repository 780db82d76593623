#pragma once

// Small pieces of JSON text that every report's JSON is built of.

#include "stability/analysis.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace report::json {

inline std::string string(const std::string &s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    // Runs that need no escape are copied whole: the texts are long and mostly plain.
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c != '"' && c != '\\' && c >= 0x20)
            continue;
        out.append(s, from, i - from);
        from = i + 1;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        }
    }
    out.append(s, from, std::string::npos);
    out += '"';
    return out;
}

// The shortest text that reads back as the same double; null for infinities and NaN.
inline std::string number(double value) {
    if (!std::isfinite(value))
        return "null";
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

inline const char *boolean(bool value) {
    return value ? "true" : "false";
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

// Exact numbers as strings ("3/7"), so no digit is lost to a double.
inline std::string exactTexts(const std::vector<mpq_class> &values) {
    return list(values, [](const mpq_class &q) { return string(stability::ExactText(q)); });
}

inline const char *verdictName(stability::Verdict v) {
    switch (v) {
    case stability::Verdict::Stable:
        return "stable";
    case stability::Verdict::Boundary:
        return "boundary";
    case stability::Verdict::Unstable:
        return "unstable";
    }
    return "";
}

} // namespace report::json
