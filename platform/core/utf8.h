#pragma once

// The one UTF-8 and UTF-16 codec of the program. Texts are UTF-8 in std::string; the store file
// and its text values are UTF-16LE.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::utf8 {

// Length of the sequence that this byte starts, by its form alone: 1 for ASCII and for a byte
// that starts no sequence (a continuation byte, 0xF8 and above).
std::size_t sequenceLength(unsigned char lead);

// Decodes the sequence at s[i] and moves i past it; false (i unchanged) when it is malformed:
// truncated, overlong, a surrogate or beyond U+10FFFF.
bool next(std::string_view s, std::size_t &i, char32_t &c);

void append(std::string &out, char32_t c);

// Index of the first malformed byte, or npos.
std::size_t invalidAt(std::string_view s);

// UTF-16LE bytes; malformed bytes become U+FFFD.
std::vector<std::uint8_t> toUtf16(std::string_view s);

// UTF-8 from UTF-16LE code units; an unpaired surrogate becomes U+FFFD and clears *exact.
std::string fromUtf16(const std::uint8_t *units, std::size_t count, bool *exact = nullptr);

} // namespace platform::utf8
