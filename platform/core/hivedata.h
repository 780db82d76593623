#pragma once

// A hive's contents as the store holds them between reading its file and writing it back: keys in
// file order, each with its values. Key and value names compare without regard to case, through
// their folded forms.

#include <cstdint>
#include <string>
#include <string_view>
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
    std::string path; // the full path with the hive's name, as spelled in the file
    std::string folded;
    std::vector<Value> values;

    Value *find(std::string_view name);
    void set(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
};

struct HiveData {
    // In file order; sections of other hives are kept and written back as they are.
    std::vector<Key> keys;

    Key *find(const std::string &foldedPath);
    // A key exists when it has a section of its own or lies on the way to one.
    bool exists(const std::string &foldedPath) const;
    // Every key on the way that does not exist gets a section, and so does the key itself (its
    // values need one); each is placed after the last section below its parent. Keys that exist
    // keep their spelling.
    Key &ensure(std::string_view hiveName, const std::vector<std::string> &parts);

private:
    void insertKey(const std::string &spelled, const std::string &folded);
};

} // namespace platform::hive
