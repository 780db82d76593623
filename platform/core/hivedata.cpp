/*
 * Keeps a hive's keys and values findable without regard to case while leaving them in list order.
 * Paths and names are folded once and compared in that form, and keys and values share one lookup
 * that scans short lists and indexes longer ones as far as they have grown. A reader fills the
 * data through section and set; a writer calls ensure, which adds the missing levels of a path and
 * settles their spelling and place.
 */
#include "platform/core/hivedata.h"

#include "platform/core/utf8.h"

#include <utility>

namespace platform::hive {
namespace {

char32_t foldChar(char32_t c) {
    // Capital Latin-1 and Cyrillic letters sit 0x20 below their small forms; 0xD7 lies in the same
    // range but is the multiplication sign, so it stays.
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
        // A byte that does not decode is copied as it is, which also moves i on, so malformed text
        // keeps its length and the loop still ends.
        if (utf8::next(s, i, c))
            utf8::append(out, foldChar(c));
        else
            out += s[i++];
    }
    return out;
}

namespace {

// Below this many entries a scan is as fast as a hash lookup and builds nothing.
constexpr std::size_t kScanned = 16;

template <typename Item>
Item *lookUp(std::vector<Item> &items, std::unordered_map<std::string, std::size_t> &index,
             const std::string &folded) {
    if (items.size() <= kScanned) {
        for (auto &item : items) {
            if (item.folded == folded)
                return &item;
        }
        return nullptr;
    }
    // Entries are unique by folded name, so every one not yet indexed gets its own slot.
    for (std::size_t i = index.size(); i < items.size(); ++i)
        index.emplace(items[i].folded, i);
    const auto it = index.find(folded);
    return it == index.end() ? nullptr : &items[it->second];
}

} // namespace

Value *Key::find(std::string_view name) {
    return findFolded(fold(name));
}

Value *Key::findFolded(const std::string &folded) {
    return lookUp(values, m_index, folded);
}

void Key::set(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
    std::string folded = fold(name);
    if (Value *v = findFolded(folded)) {
        // The stored spelling and position stay; a repeated name takes the later type and data.
        v->type = type;
        v->data = std::move(data);
        return;
    }
    values.push_back({std::string(name), std::move(folded), type, std::move(data)});
}

Key *HiveData::find(const std::string &foldedPath) {
    return lookUp(keys, m_index, foldedPath);
}

Key &HiveData::section(const std::string &path) {
    std::string folded = fold(path);
    if (Key *k = find(folded))
        return *k;
    keys.emplace_back(path, std::move(folded));
    return keys.back();
}

bool HiveData::exists(const std::string &foldedPath) const {
    for (const auto &k : keys) {
        // The backslash test keeps siblings apart: a\b exists through a\b\c but not through a\bc.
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
            // The hive's own level gets no section unless it is the target: for H with parts A and
            // B in empty data, level 0 is passed over, then H\A and H\A\B are inserted.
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
    // Inserting before the end shifts the later keys away from their indexed positions; an append
    // leaves those positions right.
    if (at < keys.size())
        m_index.clear();
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), Key(spelled, folded));
}

} // namespace platform::hive
