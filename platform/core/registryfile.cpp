/*
 * Converts between the bytes of a registry export file and the hive held in memory. Reading first
 * settles the encoding and turns the text into UTF-8, then a line parser fills the keys and
 * values; an error becomes an exception that names the file and the line. Writing goes the other
 * way and picks for each value the shortest notation that keeps its type and bytes. The parse and
 * serialize functions wrap the same two paths for callers that hold plain lists of keys.
 */
#include "platform/core/registryfile.h"

#include "platform/core/registry.h"
#include "platform/core/utf8.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string_view>

namespace platform::registryfile {
namespace {

using hive::HiveData;
using hive::Key;
using hive::Value;
using utf8::fromUtf16;
using utf8::toUtf16;

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// Counts calls of readHive, including those that fail or find an empty file.
std::atomic<std::uint64_t> g_parsed{0};

// The prefix has to be given in lower case, since the folding is applied to s alone.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a + 0x20);
        if (a != prefix[i])
            return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // Lines are split at the line feed, so the carriage return of a CRLF end is still there and
    // goes here.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ---- Reading the export format -------------------------------------------------------------

class Parser {
public:
    // The lines are views into text and the file name is held by reference, so both must outlive
    // the parser. Text that ends in a line feed yields one more, empty line, which parse skips.
    Parser(const std::string &file, std::string_view text)
        : m_file(file) {
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) {
                m_lines.push_back(text.substr(start));
                break;
            }
            m_lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    HiveData parse() {
        HiveData data;
        if (m_lines.empty() || trim(m_lines[0]) != kHeader)
            fail(1, "expected the line \"" + std::string(kHeader) + "\"");
        Key *current = nullptr;
        // The position is a member because hexBytes moves it over continuation lines; the loop
        // then goes on after the last of them. It counts from 0, hence the + 1 in error messages.
        for (m_at = 1; m_at < m_lines.size(); ++m_at) {
            const std::string_view line = trim(m_lines[m_at]);
            if (line.empty() || line.front() == ';')
                continue;
            if (line.front() == '[') {
                // Adding a section can move the keys in memory, so the pointer is taken anew here
                // and the old one is not used again.
                current = &section(data, line);
            } else if (line.front() == '"' || line.front() == '@') {
                if (!current)
                    fail(m_at + 1, "a value outside of any [key] section");
                value(*current, line);
            } else {
                fail(m_at + 1, "neither a [key] section nor a \"name\"=value line");
            }
        }
        return data;
    }

    // Public because readHive reports encoding errors through it before there is text to parse.
    [[noreturn]] void fail(std::size_t line, const std::string &what) const {
        throw RegistryError(m_file + ":" + std::to_string(line) + ": " + what);
    }

private:
    Key &section(HiveData &data, std::string_view line) {
        // The shortest section line is three characters, such as [A]; this refuses [] and lets
        // path.front() rely on a first character.
        if (line.back() != ']' || line.size() < 3)
            fail(m_at + 1, "a [key] section without its closing ']'");
        const std::string path(line.substr(1, line.size() - 2));
        // Export files can also carry deletions. A hive file describes contents, not edits, so
        // such a section is an error, as is a value of "-" further down.
        if (path.front() == '-')
            fail(m_at + 1, "a section that removes a key");
        return data.section(path);
    }

    // A quoted text starting at s[i] == '"'; i ends past the closing quote.
    std::string quoted(std::string_view s, std::size_t &i) const {
        std::string out;
        // Starts one past the opening quote. An escape takes two characters and adds the second,
        // so a\\b in the file becomes a\b and \" does not end the text.
        for (++i; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '"') {
                ++i;
                return out;
            }
            if (c == '\\') {
                if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                    fail(m_at + 1, "an escape other than \\\\ or \\\" in a quoted text");
                out += s[++i];
            } else {
                out += c;
            }
        }
        fail(m_at + 1, "a quoted text without its closing '\"'");
    }

    void value(Key &key, std::string_view line) {
        const std::size_t first = m_at + 1;
        std::size_t i = 0;
        std::string name;
        // The default value has an empty name, so a line that starts with "" names the same value
        // as one that starts with @.
        if (line.front() == '@')
            i = 1;
        else
            name = quoted(line, i);
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size() || line[i] != '=')
            fail(first, "expected '=' after the value name");
        std::string_view rest = trim(line.substr(i + 1));

        if (!rest.empty() && rest.front() == '"') {
            std::size_t j = 0;
            const std::string text = quoted(rest, j);
            // The quoted text may hold anything, even what looks like another value, so the rest
            // of the line is judged from past its closing quote.
            if (!trim(rest.substr(j)).empty())
                fail(first, "text after the closing '\"'");
            auto data = toUtf16(text);
            // Stored with its ending zero unit, in the same form as Registry::writeString gives,
            // so that plainText can turn it back into quoted text.
            data.push_back(0);
            data.push_back(0);
            key.set(name, static_cast<std::uint32_t>(ValueType::String), std::move(data));
            return;
        }
        if (startsWithNoCase(rest, "dword:")) {
            const std::string_view digits = rest.substr(6);
            std::uint32_t v = 0;
            // Eight digits of four bits fill the 32-bit number exactly, so the shifts below lose
            // nothing.
            if (digits.empty() || digits.size() > 8)
                fail(first, "a dword needs 1 to 8 hexadecimal digits");
            for (char c : digits) {
                const int d = hexDigit(c);
                if (d < 0)
                    fail(first, "a dword needs 1 to 8 hexadecimal digits");
                v = (v << 4) | static_cast<std::uint32_t>(d);
            }
            // Lowest byte first, the order readInteger expects: dword:1f is stored as 1F 00 00 00.
            key.set(name, static_cast<std::uint32_t>(ValueType::DWord),
                    {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)});
            return;
        }
        if (startsWithNoCase(rest, "hex")) {
            // Without parentheses the type is binary. In hex(2): the opening parenthesis is at 3
            // and the closing one at 5, which leaves one digit, itself hexadecimal, for the type.
            std::uint32_t type = static_cast<std::uint32_t>(ValueType::Binary);
            std::size_t j = 3;
            if (j < rest.size() && rest[j] == '(') {
                const std::size_t close = rest.find(')', j);
                if (close == std::string_view::npos || close == j + 1 || close - j - 1 > 8)
                    fail(first, "a hex(type) without its type number");
                type = 0;
                for (std::size_t k = j + 1; k < close; ++k) {
                    const int d = hexDigit(rest[k]);
                    if (d < 0)
                        fail(first, "a hex(type) without its type number");
                    type = (type << 4) | static_cast<std::uint32_t>(d);
                }
                j = close + 1;
            }
            if (j >= rest.size() || rest[j] != ':')
                fail(first, "expected ':' after hex");
            // The bytes are kept as listed whatever the type, so a value typed as a text or an
            // integer may have a length that does not suit it; readers have to check.
            key.set(name, type, hexBytes(std::string(rest.substr(j + 1))));
            return;
        }
        if (rest == "-")
            fail(first, "a line that removes a value");
        fail(first, "a value that is neither \"text\", dword: nor hex:");
    }

    // Comma-separated bytes; a line ending in a backslash goes on in the next one.
    std::vector<std::uint8_t> hexBytes(std::string text) {
        while (!text.empty() && text.back() == '\\') {
            text.pop_back();
            if (m_at + 1 >= m_lines.size())
                fail(m_at + 1, "the file ends inside a continued hex line");
            text += trim(m_lines[++m_at]);
        }
        std::vector<std::uint8_t> out;
        std::string_view rest = trim(text);
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = trim(rest.substr(0, comma));
            // A single digit counts as the low half with a high half of 0, so a gives 0x0A and 7f
            // gives 7 * 16 + 15 = 127. An empty or longer item makes hi negative and is refused.
            const int hi = item.size() == 2 ? hexDigit(item[0]) : (item.size() == 1 ? 0 : -1);
            const int lo = item.empty() ? -1 : hexDigit(item.back());
            if (hi < 0 || lo < 0)
                fail(m_at + 1, "hex data that is not a list of two-digit bytes");
            out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
            if (comma == std::string_view::npos)
                break;
            // After a trailing comma nothing is left and the loop ends, so a list may close with
            // one; an empty item between two commas is an error.
            rest = trim(rest.substr(comma + 1));
        }
        return out;
    }

    const std::string &m_file;
    std::vector<std::string_view> m_lines;
    std::size_t m_at = 0;
};

// The inverse of quoted: it puts a backslash before the two characters that quoted accepts after
// one.
std::string escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// A text value is written as "text" only when that reads back to the same bytes.
std::optional<std::string> plainText(const Value &v) {
    const auto &d = v.data;
    // Needs whole UTF-16 units with a zero unit at the end, because reading quoted text adds
    // exactly that one. Two zero bytes alone are an empty text.
    if (v.type != static_cast<std::uint32_t>(ValueType::String) || d.size() < 2 ||
        d.size() % 2 != 0 || d[d.size() - 2] != 0 || d[d.size() - 1] != 0)
        return std::nullopt;
    const std::size_t units = d.size() / 2 - 1;
    for (std::size_t i = 0; i < units; ++i) {
        // An earlier zero unit would be lost to readers of the text, so the value goes out as hex
        // bytes.
        if (d[2 * i] == 0 && d[2 * i + 1] == 0)
            return std::nullopt;
    }
    bool exact = false;
    std::string text = fromUtf16(d.data(), units, &exact);
    // A line break cannot stand in a quoted text, which has to end on its own line.
    if (!exact || text.find_first_of("\r\n") != std::string::npos)
        return std::nullopt;
    return text;
}

// Tries quoted text, then dword, and falls back to a list of bytes, which can carry a value of
// whatever type and length.
void appendValue(std::string &out, const Value &v) {
    static const char digits[] = "0123456789abcdef";
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on operator+ of temporaries.
    std::string line;
    if (v.name.empty()) {
        line = "@=";
    } else {
        line.append(1, '"').append(escaped(v.name)).append("\"=");
    }
    if (auto text = plainText(v)) {
        out.append(line).append(1, '"').append(escaped(*text)).append("\"\r\n");
        return;
    }
    // An integer of another length is written as hex(4): so that its size survives the round trip.
    if (v.type == static_cast<std::uint32_t>(ValueType::DWord) && v.data.size() == 4) {
        char buf[16];
        // The top byte is widened to unsigned before its shift, since as an int a byte of 0x80 or
        // more would reach the sign bit. Bytes 1F 00 00 00 come out as dword:0000001f.
        std::snprintf(buf, sizeof buf, "dword:%08x",
                      static_cast<unsigned>(v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                                            (static_cast<std::uint32_t>(v.data[3]) << 24)));
        out.append(line).append(buf).append("\r\n");
        return;
    }
    if (v.type == static_cast<std::uint32_t>(ValueType::Binary)) {
        line += "hex:";
    } else {
        char buf[24];
        // The type is printed in hexadecimal, as value reads it; text that cannot be quoted
        // appears as hex(1):.
        std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
        line += buf;
    }
    // Long lists go on in lines of about 80 columns, as the registry editor writes them.
    for (std::size_t i = 0; i < v.data.size(); ++i) {
        line += digits[v.data[i] >> 4];
        line += digits[v.data[i] & 15];
        // Breaks come after a comma and when another byte follows, so the last line does not end
        // in a backslash. A continued line starts with 2 spaces and gains 3 characters a byte,
        // which makes 77 after 25 bytes, then the backslash.
        if (i + 1 < v.data.size()) {
            line += ',';
            if (line.size() >= 76) {
                out.append(line).append("\\\r\n");
                line = "  ";
            }
        }
    }
    out.append(line).append("\r\n");
}

} // namespace

// Export files come as UTF-16LE with a byte-order mark; hand-written ones often as UTF-8.
HiveData readHive(const std::string &file, const std::string &bytes) {
    ++g_parsed;
    const auto *b = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const std::size_t n = bytes.size();
    std::string text;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        text = fromUtf16(b + 2, (n - 2) / 2);
        if (n % 2 != 0) {
            const std::size_t lines =
                static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
            Parser(file, text).fail(lines, "the UTF-16 text ends in half a character");
        }
    } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        // The text is still empty here; the parser is made just to word the error.
        Parser(file, text).fail(1, "big-endian UTF-16 is not supported");
    } else {
        std::string_view view(bytes);
        // The UTF-8 mark has to go, or the first line would differ from the header.
        if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            view.remove_prefix(3);
        const std::size_t bad = utf8::invalidAt(view);
        if (bad != std::string_view::npos) {
            const auto line = std::count(view.begin(), view.begin() + bad, '\n') + 1;
            Parser(file, text)
                .fail(static_cast<std::size_t>(line),
                      "the text is neither UTF-16 with a byte-order mark nor UTF-8");
        }
        text = view;
    }
    // Also true for a file that holds nothing but a byte-order mark. Without this the parser would
    // complain about the missing header.
    if (text.empty())
        return {}; // an empty file, as an installer may create it, is an empty hive
    return Parser(file, text).parse();
}

std::uint64_t hivesParsed() {
    return g_parsed;
}

// The output follows the order of keys and values in memory, so unchanged data gives the same
// bytes again and modifyHive can skip the write. Comment lines are not part of the data and are
// gone after a rewrite.
std::string writeHive(const HiveData &data) {
    std::string text(kHeader);
    text += "\r\n\r\n";
    for (const auto &k : data.keys) {
        text += "[" + k.path + "]\r\n";
        for (const auto &v : k.values)
            appendValue(text, v);
        text += "\r\n";
    }
    std::string bytes = "\xFF\xFE";
    const auto units = toUtf16(text);
    bytes.append(reinterpret_cast<const char *>(units.data()), units.size());
    return bytes;
}

std::vector<FileKey> parse(const std::string &file, const std::string &bytes) {
    std::vector<FileKey> keys;
    // The hive is a temporary, kept alive by the loop, so paths, names and bytes can be moved out
    // of it instead of copied.
    for (auto &k : readHive(file, bytes).keys) {
        FileKey &out = keys.emplace_back(FileKey{std::move(k.path), {}});
        for (auto &v : k.values)
            out.values.push_back({std::move(v.name), v.type, std::move(v.data)});
    }
    return keys;
}

std::string serialize(const std::vector<FileKey> &keys) {
    HiveData data;
    for (const auto &k : keys) {
        // Entries are appended without a lookup, so names that differ in case alone are written
        // twice; reading the file again merges them, and the later value wins.
        Key &key = data.keys.emplace_back(k.path, hive::fold(k.path));
        for (const auto &v : k.values)
            key.values.push_back({v.name, hive::fold(v.name), v.type, v.data});
    }
    return writeHive(data);
}

} // namespace platform::registryfile
