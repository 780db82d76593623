#pragma once

// A hive's contents as the store holds them between reading its file and writing it back: keys in
// file order, each with its values. Key and value names compare without regard to case, through
// their folded forms. Lookups go through hash indexes, so that reading a file of n values costs
// O(n) however its values are spread over keys.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::hive {

// Folding keeps the UTF-8 length of every character, so a folded text's prefixes line up with
// the original's.
std::string fold(std::string_view s);

struct Value {
    std::string name; // as spelled; empty for the default value "@"
    std::string folded;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

struct Key {
    Key(std::string path, std::string folded)
        : path(std::move(path))
        , folded(std::move(folded)) {}

    std::string path; // the full path with the hive's name, as spelled in the file
    std::string folded;
    std::vector<Value> values;

    Value *find(std::string_view name);
    void set(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data);

private:
    Value *findFolded(const std::string &folded);
    // Folded name to index, for the values indexed so far: values are only ever appended.
    std::unordered_map<std::string, std::size_t> m_index;
};

struct HiveData {
    // In file order; sections of other hives are kept and written back as they are.
    // Appended to by the reader and by add; ensure inserts through insertKey.
    std::vector<Key> keys;

    Key *find(const std::string &foldedPath);
    // A section read from a file; one that is there already gets the values of both.
    Key &section(const std::string &path);
    // A key exists when it has a section of its own or lies on the way to one.
    bool exists(const std::string &foldedPath) const;
    // Every key on the way that does not exist gets a section, and so does the key itself (its
    // values need one); each is placed after the last section below its parent. Keys that exist
    // keep their spelling.
    Key &ensure(std::string_view hiveName, const std::vector<std::string> &parts);

private:
    void insertKey(const std::string &spelled, const std::string &folded);
    // Folded path to index, for the keys indexed so far; an insertion before the end clears it.
    std::unordered_map<std::string, std::size_t> m_index;
};

} // namespace platform::hive
