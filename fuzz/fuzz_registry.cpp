// The hive file reader under arbitrary bytes: every input is a RegistryError that names the file
// and a line, or a store. A store is written, and what is written reads back as the same store, in
// UTF-16 as written and in UTF-8 as a hand-edited file would hold it, and is written again to the
// same bytes. A broken property aborts, so libFuzzer keeps the input as a crash.

#include "fuzz/property.h"
#include "platform/core/registry.h"
#include "platform/core/registryfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using fuzz::broken;
using platform::RegistryError;
using platform::registryfile::FileKey;

namespace {

const std::string kFile = "fuzz.reg";

// "<file>:<line>: <what>", the line within the file (a UTF-16 line end holds a 0x0A byte too).
void checkMessage(const std::string &message, const std::string &bytes) {
    const std::string prefix = kFile + ":";
    std::size_t end = prefix.size();
    while (end < message.size() && message[end] >= '0' && message[end] <= '9')
        ++end;
    const std::string number = message.substr(prefix.size(), end - prefix.size());
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    const bool ok = message.starts_with(prefix) && !number.empty() && number.size() < 10 &&
                    std::stoul(number) >= 1 && std::stoul(number) <= lines &&
                    message.compare(end, 2, ": ") == 0 && message.size() > end + 2;
    if (!ok)
        broken("a file that does not parse is named with its line", message);
}

// The written file's text as UTF-8; the writer's UTF-16 is always well formed.
std::string utf8Of(const std::string &utf16) {
    std::string out;
    for (std::size_t i = 2; i + 1 < utf16.size(); i += 2) {
        char32_t c = static_cast<unsigned char>(utf16[i]) | static_cast<unsigned char>(utf16[i + 1])
                                                                << 8;
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < utf16.size()) {
            const char32_t low = static_cast<unsigned char>(utf16[i + 2]) |
                                 static_cast<unsigned char>(utf16[i + 3]) << 8;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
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
    return out;
}

std::string hexOf(const std::vector<std::uint8_t> &data) {
    std::string out;
    char buf[4];
    for (auto b : data) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

// Where two stores first differ, for the crash report.
std::string difference(const std::vector<FileKey> &a, const std::vector<FileKey> &b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].path != b[i].path)
            return "key " + std::to_string(i) + ": [" + a[i].path + "] / [" + b[i].path + "]";
        const auto &va = a[i].values, &vb = b[i].values;
        for (std::size_t j = 0; j < std::min(va.size(), vb.size()); ++j) {
            if (va[j] != vb[j])
                return "[" + a[i].path + "] value " + std::to_string(j) + ": \"" + va[j].name +
                       "\" type " + std::to_string(va[j].type) + " " + hexOf(va[j].data) + " / \"" +
                       vb[j].name + "\" type " + std::to_string(vb[j].type) + " " +
                       hexOf(vb[j].data);
        }
        if (va.size() != vb.size())
            return "[" + a[i].path + "]: " + std::to_string(va.size()) + " / " +
                   std::to_string(vb.size()) + " values";
    }
    return std::to_string(a.size()) + " / " + std::to_string(b.size()) + " keys";
}

std::vector<FileKey> reread(const std::string &bytes, const char *form) {
    try {
        return platform::registryfile::parse(kFile, bytes);
    } catch (const RegistryError &e) {
        broken("a written store reads back", std::string(form) + ": " + e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::vector<FileKey> keys;
    try {
        keys = platform::registryfile::parse(kFile, bytes);
    } catch (const RegistryError &e) {
        checkMessage(e.what(), bytes);
        return 0;
    }

    const std::string written = platform::registryfile::serialize(keys);
    const auto again = reread(written, "UTF-16");
    if (again != keys)
        broken("a written store reads back the same", difference(keys, again));
    if (platform::registryfile::serialize(again) != written)
        broken("a store read back is written to the same bytes", "");
    const auto fromUtf8 = reread(utf8Of(written), "UTF-8");
    if (fromUtf8 != keys)
        broken("the UTF-8 form of a written store reads the same", difference(keys, fromUtf8));
    return 0;
}
