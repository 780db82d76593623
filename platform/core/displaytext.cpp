/*
 * Shortens a message in two passes, first its quoted part and then the whole result, with prefixOf
 * finding each cut by stepping from one UTF-8 sequence to the next.
 */
#include "platform/core/displaytext.h"

#include "platform/core/utf8.h"

namespace platform {
namespace {

constexpr std::size_t kQuoted = 64;
constexpr std::size_t kWhole = 1000;
constexpr std::string_view kEllipsis = "\u2026";

// Byte length of the first `count` characters of s, or npos when s has no more than that.
std::size_t prefixOf(std::string_view s, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count; ++n) {
        if (at >= s.size())
            return std::string_view::npos;
        at += utf8::sequenceLength(static_cast<unsigned char>(s[at]));
    }
    // Exactly `count` characters need no cut: for 64, a quote of 64 gives npos, while 65 one-byte
    // characters give 64.
    return at < s.size() ? at : std::string_view::npos;
}

} // namespace

std::string shortenedMessage(const std::string &message) {
    std::string out = message;
    const std::size_t open = out.find('\'');
    const std::size_t close = out.rfind('\'');
    // A lone quote mark makes both positions equal, and an empty pair leaves nothing to cut.
    if (open != std::string::npos && close > open + 1) {
        const std::string_view quoted(out.data() + open + 1, close - open - 1);
        const std::size_t keep = prefixOf(quoted, kQuoted);
        if (keep != std::string_view::npos)
            out = out.substr(0, open + 1 + keep) + std::string(kEllipsis) + out.substr(close);
    }
    const std::size_t keep = prefixOf(out, kWhole);
    if (keep != std::string_view::npos)
        out = out.substr(0, keep) + std::string(kEllipsis);
    return out;
}

} // namespace platform
