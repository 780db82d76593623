#pragma once

// The hive file's text format on its own, apart from files, locks and rights: the format of
// registry export files ("Windows Registry Editor Version 5.00", [key] sections, typed values),
// read as UTF-16LE with a byte-order mark or as UTF-8, written as UTF-16LE with a byte-order mark
// and CRLF line ends. The store reads and writes its contents through readHive and writeHive; the
// fuzz targets use parse and serialize, to feed the reader arbitrary bytes and check that what it
// reads is written and read back unchanged.

#include "platform/core/hivedata.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::registryfile {

// A file that does not parse is a RegistryError "<file>:<line>: ...", the file name as handed in.
// An empty file is an empty hive.
hive::HiveData readHive(const std::string &file, const std::string &bytes);
std::string writeHive(const hive::HiveData &data);

// How many times this process has parsed a hive file's bytes: tests check through it that the
// store's reads share one parse.
std::uint64_t hivesParsed();

struct FileValue {
    std::string name; // as spelled; empty for the default value "@"
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const FileValue &) const = default;
};

struct FileKey {
    std::string path; // the full path with the hive's name, as spelled in the file
    std::vector<FileValue> values;

    bool operator==(const FileKey &) const = default;
};

// The keys of a hive file's bytes in file order, as the store reads them.
std::vector<FileKey> parse(const std::string &file, const std::string &bytes);

// The bytes the store writes for these keys.
std::string serialize(const std::vector<FileKey> &keys);

} // namespace platform::registryfile
