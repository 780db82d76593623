#include "platform/core/registry.h"
#include "platform/core/registryfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// ---- Text ----------------------------------------------------------------------------------

// Decodes one UTF-8 sequence at s[i] and moves i past it; false (i unchanged) when malformed.
bool nextUtf8(std::string_view s, std::size_t &i, char32_t &c) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        c = b;
        ++i;
        return true;
    }
    std::size_t n;
    char32_t cp;
    if ((b & 0xE0) == 0xC0) {
        n = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 3;
        cp = b & 0x07;
    } else {
        return false;
    }
    if (i + n >= s.size())
        return false;
    for (std::size_t k = 1; k <= n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += n + 1;
    c = cp;
    return true;
}

void appendUtf8(std::string &out, char32_t c) {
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

// Index of the first malformed byte, or npos.
std::size_t invalidUtf8At(std::string_view s) {
    std::size_t i = 0;
    char32_t c;
    while (i < s.size()) {
        if (!nextUtf8(s, i, c))
            return i;
    }
    return std::string_view::npos;
}

void appendUtf16(std::vector<std::uint8_t> &out, char32_t c) {
    auto unit = [&out](char32_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    if (c < 0x10000) {
        unit(c);
    } else {
        c -= 0x10000;
        unit(0xD800 + (c >> 10));
        unit(0xDC00 + (c & 0x3FF));
    }
}

// UTF-16LE bytes; malformed UTF-8 bytes become U+FFFD.
std::vector<std::uint8_t> toUtf16(std::string_view s) {
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c;
        if (!nextUtf8(s, i, c)) {
            c = 0xFFFD;
            ++i;
        }
        appendUtf16(out, c);
    }
    return out;
}

// UTF-8 from UTF-16LE code units; an unpaired surrogate becomes U+FFFD and clears *exact.
std::string fromUtf16(const std::uint8_t *p, std::size_t units, bool *exact = nullptr) {
    std::string out;
    if (exact)
        *exact = true;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t u = p[2 * i] | (p[2 * i + 1] << 8);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t low = p[2 * i + 2] | (p[2 * i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
            if (exact)
                *exact = false;
        }
        appendUtf8(out, u);
    }
    return out;
}

// Registry names compare without regard to case. Folding keeps the UTF-8 length of every
// character, so a folded text's prefixes line up with the original's.
char32_t foldChar(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

std::string fold(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c;
        if (nextUtf8(s, i, c))
            appendUtf8(out, foldChar(c));
        else
            out += s[i++];
    }
    return out;
}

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

// ---- The hive's contents -------------------------------------------------------------------

struct Value {
    std::string name; // as spelled; empty for the default value "@"
    std::string folded;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

struct Key {
    std::string path; // the full path with the hive's name, as spelled in the file
    std::string folded;
    std::vector<Value> values;

    Value *find(std::string_view name) {
        const std::string f = fold(name);
        for (auto &v : values) {
            if (v.folded == f)
                return &v;
        }
        return nullptr;
    }

    void set(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
        if (Value *v = find(name)) {
            v->type = type;
            v->data = std::move(data);
            return;
        }
        values.push_back({std::string(name), fold(name), type, std::move(data)});
    }
};

struct HiveData {
    // In file order; sections of other hives are kept and written back as they are.
    std::vector<Key> keys;

    Key *find(const std::string &foldedPath) {
        for (auto &k : keys) {
            if (k.folded == foldedPath)
                return &k;
        }
        return nullptr;
    }

    // A key exists when it has a section of its own or lies on the way to one.
    bool exists(const std::string &foldedPath) const {
        for (const auto &k : keys) {
            if (k.folded == foldedPath ||
                (k.folded.size() > foldedPath.size() && k.folded.starts_with(foldedPath) &&
                 k.folded[foldedPath.size()] == '\\'))
                return true;
        }
        return false;
    }

    // Every key on the way that does not exist gets a section, and so does the key itself (its
    // values need one); each is placed after the last section below its parent. Keys that exist
    // keep their spelling.
    Key &ensure(std::string_view hiveName, const std::vector<std::string> &parts) {
        std::string spelled(hiveName);
        for (std::size_t level = 0;; ++level) {
            const std::string folded = fold(spelled);
            if (Key *k = find(folded)) {
                spelled = k->path;
            } else {
                for (const auto &k : keys) {
                    if (k.folded.starts_with(folded + '\\') &&
                        fold(k.path.substr(0, spelled.size())) == folded) {
                        spelled = k.path.substr(0, spelled.size());
                        break;
                    }
                }
                if (level == parts.size() || (level > 0 && !exists(folded)))
                    insertKey(spelled, folded);
            }
            if (level == parts.size())
                return *find(folded);
            spelled += '\\';
            spelled += parts[level];
        }
    }

private:
    void insertKey(const std::string &spelled, const std::string &folded) {
        const std::size_t cut = folded.rfind('\\');
        std::size_t at = keys.size();
        if (cut != std::string::npos) {
            const std::string parent = folded.substr(0, cut);
            for (std::size_t i = keys.size(); i-- > 0;) {
                const std::string &f = keys[i].folded;
                if (f == parent || f.starts_with(parent + '\\')) {
                    at = i + 1;
                    break;
                }
            }
        }
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), Key{spelled, folded, {}});
    }
};

// ---- Reading the export format -------------------------------------------------------------

class Parser {
public:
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
        for (m_at = 1; m_at < m_lines.size(); ++m_at) {
            const std::string_view line = trim(m_lines[m_at]);
            if (line.empty() || line.front() == ';')
                continue;
            if (line.front() == '[') {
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

    [[noreturn]] void fail(std::size_t line, const std::string &what) const {
        throw RegistryError(m_file + ":" + std::to_string(line) + ": " + what);
    }

private:
    Key &section(HiveData &data, std::string_view line) {
        if (line.back() != ']' || line.size() < 3)
            fail(m_at + 1, "a [key] section without its closing ']'");
        const std::string path(line.substr(1, line.size() - 2));
        if (path.front() == '-')
            fail(m_at + 1, "a section that removes a key");
        const std::string folded = fold(path);
        if (Key *k = data.find(folded))
            return *k;
        data.keys.push_back({path, folded, {}});
        return data.keys.back();
    }

    // A quoted text starting at s[i] == '"'; i ends past the closing quote.
    std::string quoted(std::string_view s, std::size_t &i) const {
        std::string out;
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
            if (!trim(rest.substr(j)).empty())
                fail(first, "text after the closing '\"'");
            auto data = toUtf16(text);
            data.push_back(0);
            data.push_back(0);
            key.set(name, static_cast<std::uint32_t>(ValueType::String), std::move(data));
            return;
        }
        if (startsWithNoCase(rest, "dword:")) {
            const std::string_view digits = rest.substr(6);
            std::uint32_t v = 0;
            if (digits.empty() || digits.size() > 8)
                fail(first, "a dword needs 1 to 8 hexadecimal digits");
            for (char c : digits) {
                const int d = hexDigit(c);
                if (d < 0)
                    fail(first, "a dword needs 1 to 8 hexadecimal digits");
                v = (v << 4) | static_cast<std::uint32_t>(d);
            }
            key.set(name, static_cast<std::uint32_t>(ValueType::DWord),
                    {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)});
            return;
        }
        if (startsWithNoCase(rest, "hex")) {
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
            const int hi = item.size() == 2 ? hexDigit(item[0]) : (item.size() == 1 ? 0 : -1);
            const int lo = item.empty() ? -1 : hexDigit(item.back());
            if (hi < 0 || lo < 0)
                fail(m_at + 1, "hex data that is not a list of two-digit bytes");
            out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
            if (comma == std::string_view::npos)
                break;
            rest = trim(rest.substr(comma + 1));
        }
        return out;
    }

    const std::string &m_file;
    std::vector<std::string_view> m_lines;
    std::size_t m_at = 0;
};

// Export files come as UTF-16LE with a byte-order mark; hand-written ones often as UTF-8.
HiveData parseHive(const std::string &file, const std::string &bytes) {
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
        Parser(file, text).fail(1, "big-endian UTF-16 is not supported");
    } else {
        std::string_view view(bytes);
        if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            view.remove_prefix(3);
        const std::size_t bad = invalidUtf8At(view);
        if (bad != std::string_view::npos) {
            const auto line = std::count(view.begin(), view.begin() + bad, '\n') + 1;
            Parser(file, text)
                .fail(static_cast<std::size_t>(line),
                      "the text is neither UTF-16 with a byte-order mark nor UTF-8");
        }
        text = view;
    }
    if (text.empty())
        return {}; // an empty file, as an installer may create it, is an empty hive
    return Parser(file, text).parse();
}

// ---- Writing the export format -------------------------------------------------------------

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
    if (v.type != static_cast<std::uint32_t>(ValueType::String) || d.size() < 2 ||
        d.size() % 2 != 0 || d[d.size() - 2] != 0 || d[d.size() - 1] != 0)
        return std::nullopt;
    const std::size_t units = d.size() / 2 - 1;
    for (std::size_t i = 0; i < units; ++i) {
        if (d[2 * i] == 0 && d[2 * i + 1] == 0)
            return std::nullopt;
    }
    bool exact = false;
    std::string text = fromUtf16(d.data(), units, &exact);
    if (!exact || text.find_first_of("\r\n") != std::string::npos)
        return std::nullopt;
    return text;
}

void appendValue(std::string &out, const Value &v) {
    static const char digits[] = "0123456789abcdef";
    std::string line = v.name.empty() ? "@=" : "\"" + escaped(v.name) + "\"=";
    if (auto text = plainText(v)) {
        out += line + "\"" + escaped(*text) + "\"\r\n";
        return;
    }
    if (v.type == static_cast<std::uint32_t>(ValueType::DWord) && v.data.size() == 4) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x",
                      static_cast<unsigned>(v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                                            (static_cast<std::uint32_t>(v.data[3]) << 24)));
        out += line + buf + "\r\n";
        return;
    }
    if (v.type == static_cast<std::uint32_t>(ValueType::Binary)) {
        line += "hex:";
    } else {
        char buf[24];
        std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
        line += buf;
    }
    // Long lists go on in lines of about 80 columns, as the registry editor writes them.
    for (std::size_t i = 0; i < v.data.size(); ++i) {
        line += digits[v.data[i] >> 4];
        line += digits[v.data[i] & 15];
        if (i + 1 < v.data.size()) {
            line += ',';
            if (line.size() >= 76) {
                out += line + "\\\r\n";
                line = "  ";
            }
        }
    }
    out += line + "\r\n";
}

std::string serializeHive(const HiveData &data) {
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

// ---- Files and rights ----------------------------------------------------------------------

std::optional<std::string> g_hiveFiles[2];
RegistryWatcher g_watcher;

const char *hiveName(Hive hive) {
    return hive == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string defaultHiveFile(Hive hive) {
    if (hive == Hive::LocalMachine)
        return ZELMAR_REGISTRY_FILE;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/zelmar/registry.reg";
    const char *home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/zelmar/registry.reg";
}

std::string parentDir(const std::string &path) {
    const std::size_t cut = path.rfind('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

class Fd {
public:
    explicit Fd(int fd = -1)
        : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool inGroup(gid_t gid) {
    if (getegid() == gid)
        return true;
    const int n = getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = getgroups(n, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    }
    return false;
}

// The store's rights are the mode bits of its file and folder, as a registry key's rights are its
// access list. They are judged from the bits for every user, root included (the kernel would let
// root write anything): a store made read-only is then read-only for everyone, and the checks give
// the same answers whoever runs the tests.
bool modeAllows(const struct stat &st, unsigned want) {
    unsigned bits;
    if (geteuid() == st.st_uid)
        bits = (st.st_mode >> 6) & 7u;
    else if (inGroup(st.st_gid))
        bits = (st.st_mode >> 3) & 7u;
    else
        bits = st.st_mode & 7u;
    return (bits & want) == want;
}

constexpr unsigned kRead = 4, kWrite = 2, kSearch = 1;

bool mayRead(const std::string &file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return errno == ENOENT; // an absent file reads as an empty hive
    return S_ISREG(st.st_mode) && modeAllows(st, kRead);
}

// Writing replaces the file, so it needs rights on the folder too; while the file does not exist,
// the nearest folder on its way that exists must let us create what is missing.
bool mayWrite(const std::string &file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || !modeAllows(st, kRead | kWrite))
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    std::string dir = parentDir(file);
    while (true) {
        if (::stat(dir.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) && modeAllows(st, kWrite | kSearch);
        if (errno != ENOENT || dir == "/" || dir == ".")
            return false;
        dir = parentDir(dir);
    }
}

bool makeDirs(const std::string &dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (dir != "/" && dir != "." && !makeDirs(parentDir(dir)))
        return false;
    return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

enum class FileState { Present, Absent, Refused };

FileState readFile(const std::string &file, std::string &bytes, struct stat *st = nullptr) {
    bytes.clear();
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ENOENT ? FileState::Absent : FileState::Refused;
    struct stat own {};
    if (::fstat(fd.get(), st ? st : &own) != 0)
        return FileState::Refused;
    char buf[8192];
    while (true) {
        const ssize_t got = ::read(fd.get(), buf, sizeof buf);
        if (got == 0)
            return FileState::Present;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileState::Refused;
        }
        bytes.append(buf, static_cast<std::size_t>(got));
    }
}

bool writeAll(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string baseName(const std::string &file) {
    const std::size_t cut = file.rfind('/');
    return cut == std::string::npos ? file : file.substr(cut + 1);
}

// Temporaries left by a writer that was killed; called under the lock, so no writer owns one.
void removeStaleTemporaries(const std::string &file) {
    const std::string prefix = baseName(file) + ".tmp";
    DIR *dir = ::opendir(parentDir(file).c_str());
    if (!dir)
        return;
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

mode_t newFileMode() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new contents go to a temporary beside the file, reach the disk, and take the file's place in
// one rename: whenever the writer dies, the file is the old one or the new one.
bool replaceFile(const std::string &file, const std::string &bytes, const struct stat *old) {
    std::string temp = file + ".tmpXXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    bool ok = true;
    if (old) {
        // Only root may hand the file to its old owner; others keep at least its group if they can.
        const bool owned = ::fchown(fd.get(), old->st_uid, old->st_gid) == 0 ||
                           ::fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid) == 0;
        (void)owned;
        ok = ::fchmod(fd.get(), old->st_mode & 07777) == 0;
    } else {
        ok = ::fchmod(fd.get(), newFileMode()) == 0;
    }
    ok = ok && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    Fd dir(::open(parentDir(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return true;
}

// One change: under the exclusive lock, re-read the file (a change of another process since we
// last looked is kept), apply the change and replace the file. False when the file cannot be
// written; a file that does not parse is an error and stays as it is.
template <typename Change> bool modifyHive(const std::string &file, Change change) {
    if (!mayWrite(file) || !makeDirs(parentDir(file)))
        return false;
    const std::string lockName = file + ".lock";
    // A lock file another user created may be read-only for us; flock needs no write rights.
    int lockFd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lockFd < 0)
        lockFd = ::open(lockName.c_str(), O_RDONLY | O_CLOEXEC);
    Fd lock(lockFd);
    if (lock.get() < 0)
        return false;
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    std::string old;
    struct stat st {};
    const FileState state = readFile(file, old, &st);
    if (state == FileState::Refused)
        return false;
    HiveData data = state == FileState::Absent ? HiveData{} : parseHive(file, old);
    if (!change(data))
        return false;
    removeStaleTemporaries(file);
    const std::string bytes = serializeHive(data);
    if (state == FileState::Present && bytes == old)
        return true;
    return replaceFile(file, bytes, state == FileState::Present ? &st : nullptr);
}

std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

namespace registryfile {

std::vector<FileKey> parse(const std::string &file, const std::string &bytes) {
    std::vector<FileKey> keys;
    for (auto &k : parseHive(file, bytes).keys) {
        FileKey &out = keys.emplace_back(FileKey{std::move(k.path), {}});
        for (auto &v : k.values)
            out.values.push_back({std::move(v.name), v.type, std::move(v.data)});
    }
    return keys;
}

std::string serialize(const std::vector<FileKey> &keys) {
    HiveData data;
    for (const auto &k : keys) {
        Key &key = data.keys.emplace_back(Key{k.path, fold(k.path), {}});
        for (const auto &v : k.values)
            key.values.push_back({v.name, fold(v.name), v.type, v.data});
    }
    return serializeHive(data);
}

} // namespace registryfile

void setHiveFile(Hive hive, const std::string &path) {
    auto &slot = g_hiveFiles[hive == Hive::LocalMachine ? 0 : 1];
    if (path.empty())
        slot.reset();
    else
        slot = path;
}

std::string hiveFile(Hive hive) {
    const auto &slot = g_hiveFiles[hive == Hive::LocalMachine ? 0 : 1];
    return slot ? *slot : defaultHiveFile(hive);
}

void setRegistryWatcher(RegistryWatcher watcher) {
    g_watcher = std::move(watcher);
}

struct Registry::Impl {
    RegistryAccess access;
    Hive hive = Hive::CurrentUser;
    std::vector<std::string> current; // the open key below the hive; empty: the hive's root

    std::string file() const { return hiveFile(hive); }

    std::vector<std::string> resolve(const std::string &path) const {
        std::vector<std::string> parts;
        if (path.empty() || path.front() != '\\')
            parts = current;
        for (auto &p : splitPath(path))
            parts.push_back(std::move(p));
        return parts;
    }

    static std::string join(const std::vector<std::string> &parts) {
        std::string out;
        for (const auto &p : parts) {
            if (!out.empty())
                out += '\\';
            out += p;
        }
        return out;
    }

    std::string foldedKey(const std::vector<std::string> &parts) const {
        std::string full = hiveName(hive);
        for (const auto &p : parts)
            full += '\\' + p;
        return fold(full);
    }

    // The hive as it is now; nothing when it may not be read.
    std::optional<HiveData> load() const {
        const std::string f = file();
        if (!mayRead(f))
            return std::nullopt;
        std::string bytes;
        switch (readFile(f, bytes)) {
        case FileState::Absent:
            return HiveData{};
        case FileState::Refused:
            return std::nullopt;
        case FileState::Present:
            break;
        }
        return parseHive(f, bytes);
    }

    std::optional<Value> findValue(const std::string &name) const {
        auto data = load();
        if (!data)
            return std::nullopt;
        Key *key = data->find(foldedKey(current));
        Value *v = key ? key->find(name) : nullptr;
        if (!v)
            return std::nullopt;
        return *v;
    }

    bool createKeys(const std::vector<std::string> &parts) {
        if (access != RegistryAccess::ReadWrite)
            return false;
        for (const auto &p : parts) {
            if (hasLineBreak(p) || p.find_first_of("[]") != std::string::npos)
                return false;
        }
        return modifyHive(file(), [&](HiveData &data) {
            data.ensure(hiveName(hive), parts);
            return true;
        });
    }

    void write(const std::string &name, ValueType type, std::vector<std::uint8_t> bytes) {
        const bool ok = access == RegistryAccess::ReadWrite && !hasLineBreak(name) &&
                        modifyHive(file(), [&](HiveData &data) {
                            data.ensure(hiveName(hive), current)
                                .set(name, static_cast<std::uint32_t>(type), std::move(bytes));
                            return true;
                        });
        if (!ok)
            throw RegistryError("Failed to set data for '" + name + "'");
        if (g_watcher)
            g_watcher(hive, join(current), name);
    }
};

Registry::Registry(RegistryAccess access)
    : d(std::make_unique<Impl>()) {
    d->access = access;
}

Registry::~Registry() = default;

void Registry::setRootKey(Hive hive) {
    closeKey();
    d->hive = hive;
}

Hive Registry::rootKey() const {
    return d->hive;
}

bool Registry::openKey(const std::string &path, bool canCreate) {
    const std::string f = d->file();
    if (d->access == RegistryAccess::ReadWrite ? !mayWrite(f) : !mayRead(f))
        return false;
    const auto parts = d->resolve(path);
    auto data = d->load();
    if (!data)
        return false;
    if (!parts.empty() && !data->exists(d->foldedKey(parts))) {
        if (!canCreate || !d->createKeys(parts))
            return false;
    }
    d->current = parts;
    return true;
}

void Registry::closeKey() {
    d->current.clear();
}

bool Registry::keyExists(const std::string &path) {
    const auto parts = d->resolve(path);
    auto data = d->load();
    return data && (parts.empty() || data->exists(d->foldedKey(parts)));
}

bool Registry::valueExists(const std::string &name) {
    return d->findValue(name).has_value();
}

void Registry::createKey(const std::string &path) {
    if (!d->createKeys(d->resolve(path)))
        throw RegistryError("Failed to create key " + path);
}

std::string Registry::readString(const std::string &name) {
    const auto v = d->findValue(name);
    if (!v)
        return {};
    if (v->type != static_cast<std::uint32_t>(ValueType::String) &&
        v->type != static_cast<std::uint32_t>(ValueType::ExpandString))
        throw RegistryError("Invalid data type for '" + name + "'");
    std::size_t units = v->data.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        if (v->data[2 * i] == 0 && v->data[2 * i + 1] == 0) {
            units = i;
            break;
        }
    }
    return fromUtf16(v->data.data(), units);
}

std::int32_t Registry::readInteger(const std::string &name) {
    const auto v = d->findValue(name);
    if (!v || v->data.size() > 4)
        throw RegistryError("Failed to get data for '" + name + "'");
    if (v->type != static_cast<std::uint32_t>(ValueType::DWord))
        throw RegistryError("Invalid data type for '" + name + "'");
    std::uint32_t u = 0;
    for (std::size_t i = v->data.size(); i-- > 0;)
        u = (u << 8) | v->data[i];
    return static_cast<std::int32_t>(u);
}

bool Registry::readBool(const std::string &name) {
    return readInteger(name) != 0;
}

void Registry::writeString(const std::string &name, const std::string &value) {
    auto bytes = toUtf16(value);
    bytes.push_back(0);
    bytes.push_back(0);
    d->write(name, ValueType::String, std::move(bytes));
}

void Registry::writeInteger(const std::string &name, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    d->write(name, ValueType::DWord,
             {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
              static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}

void Registry::writeBool(const std::string &name, bool value) {
    writeInteger(name, value ? 1 : 0);
}

} // namespace platform
