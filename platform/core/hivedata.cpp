#include "platform/core/hivedata.h"

#include "platform/core/utf8.h"

#include <utility>

namespace platform::hive {
namespace {

char32_t foldChar(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

} // namespace

std::string fold(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c;
        if (utf8::next(s, i, c))
            utf8::append(out, foldChar(c));
        else
            out += s[i++];
    }
    return out;
}

Value *Key::find(std::string_view name) {
    const std::string f = fold(name);
    for (auto &v : values) {
        if (v.folded == f)
            return &v;
    }
    return nullptr;
}

void Key::set(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
    if (Value *v = find(name)) {
        v->type = type;
        v->data = std::move(data);
        return;
    }
    values.push_back({std::string(name), fold(name), type, std::move(data)});
}

Key *HiveData::find(const std::string &foldedPath) {
    for (auto &k : keys) {
        if (k.folded == foldedPath)
            return &k;
    }
    return nullptr;
}

bool HiveData::exists(const std::string &foldedPath) const {
    for (const auto &k : keys) {
        if (k.folded == foldedPath ||
            (k.folded.size() > foldedPath.size() && k.folded.starts_with(foldedPath) &&
             k.folded[foldedPath.size()] == '\\'))
            return true;
    }
    return false;
}

Key &HiveData::ensure(std::string_view hiveName, const std::vector<std::string> &parts) {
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

void HiveData::insertKey(const std::string &spelled, const std::string &folded) {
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

} // namespace platform::hive
