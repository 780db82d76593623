#pragma once

// The hive file's text format on its own, apart from files, locks and rights: the reading and
// writing that every registry operation goes through, reachable from a byte buffer. The store
// itself does not use this header; the fuzz targets do, to feed the reader arbitrary bytes and
// check that what it reads is written and read back unchanged.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::registryfile {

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

// The keys of a hive file's bytes in file order, as the store reads them. A file that does not
// parse is a RegistryError "<file>:<line>: ...", the file name as handed in.
std::vector<FileKey> parse(const std::string &file, const std::string &bytes);

// The bytes the store writes for these keys: UTF-16LE with a byte-order mark, CRLF line ends.
std::string serialize(const std::vector<FileKey> &keys);

} // namespace platform::registryfile
