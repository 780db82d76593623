/*
 * Converts text between UTF-8 and little-endian UTF-16 bytes, one code point at a time. The strict
 * decoder next drives both the validity scan and the conversion to UTF-16, while append encodes
 * the output of the way back. Input that does not decode becomes U+FFFD in either conversion
 * instead of stopping it.
 */
#include "platform/core/utf8.h"

namespace platform::utf8 {

std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Needs i < s.size(). On failure i and c stay untouched, so a caller that goes on must step past
// the bad byte itself or loop forever.
bool next(std::string_view s, std::size_t &i, char32_t &c) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        c = b;
        ++i;
        return true;
    }
    const std::size_t n = sequenceLength(b) - 1;
    if (n == 0 || i + n >= s.size())
        return false;
    // Strips the length marker from the lead: for E2 82 AC, n is 2, the mask 0x0F leaves 2, and
    // the loop builds 0x20AC.
    char32_t cp = b & (0x7F >> (n + 1));
    for (std::size_t k = 1; k <= n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong forms, such as C0 80 for zero, surrogates, and values past U+10FFFF.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += n + 1;
    c = cp;
    return true;
}

void append(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t invalidAt(std::string_view s) {
    std::size_t i = 0;
    char32_t c;
    while (i < s.size()) {
        if (!next(s, i, c))
            return i;
    }
    return std::string_view::npos;
}

namespace {

void appendUnits(std::vector<std::uint8_t> &out, char32_t c) {
    auto unit = [&out](char32_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    if (c < 0x10000) {
        unit(c);
    } else {
        // U+1F600 leaves 0xF600 here, giving the units D83D and DE00.
        c -= 0x10000;
        unit(0xD800 + (c >> 10));
        unit(0xDC00 + (c & 0x3FF));
    }
}

} // namespace

std::vector<std::uint8_t> toUtf16(std::string_view s) {
    std::vector<std::uint8_t> out;
    out.reserve(2 * s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c;
        if (!next(s, i, c)) {
            c = 0xFFFD;
            // Skips one byte only, so a truncated E2 82 at the end yields two U+FFFD.
            ++i;
        }
        appendUnits(out, c);
    }
    return out;
}

std::string fromUtf16(const std::uint8_t *p, std::size_t units, bool *exact) {
    std::string out;
    out.reserve(units);
    if (exact)
        *exact = true;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t u = p[2 * i] | (p[2 * i + 1] << 8);
        // A high surrogate in the last unit skips the pair read, which would run past the buffer,
        // and is replaced below as unpaired.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t low = p[2 * i + 2] | (p[2 * i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
            if (exact)
                *exact = false;
        }
        append(out, u);
    }
    return out;
}

} // namespace platform::utf8
