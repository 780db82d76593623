#pragma once

// A registry in the manner of the system registry of the desktop the program was first made for:
// hives of keys, each key holding named, typed values. Linux has none, so the hive is one file in
// the text format of registry export files ("Windows Registry Editor Version 5.00", [key] sections,
// typed values), written as UTF-16LE with a byte-order mark and CRLF line ends and read in that
// form or in UTF-8. Reads take no lock and come from a parse of the file: an access object's own,
// made at its first read, or the one of a RegistrySnapshot in force. Every change re-reads the
// file under the writers' exclusive lock, so that nothing another program wrote meanwhile is lost,
// and replaces it atomically (a store that is a symbolic link stays one, and its target is
// replaced); later reads see what it wrote. Access follows the file's rights: reading needs read
// rights, writing needs write rights. Every error message starts with the name of the file it is
// about.

#include "platform/core/error.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RegistryError : public Error {
public:
    using Error::Error;
};

// The store may be read but is not written now: another program holds the writers' lock past the
// bound, or what a write would go through (the lock file, a link, the folder) could have been
// placed by another user.
class RegistryWriteRefused : public RegistryError {
public:
    using RegistryError::RegistryError;
};

// The one hive the program uses; sections of other hives in its file are kept as they are.
enum class Hive { LocalMachine };

enum class RegistryAccess { Read, ReadWrite };

// Value types, numbered as the registry numbers them.
enum class ValueType : std::uint32_t {
    None = 0,
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY
    DWord = 4,        // REG_DWORD
};

// The file that holds a hive: the build's ZELMAR_REGISTRY_FILE, unless tests hand in a path of
// their own so that they never touch the machine's file.
// An empty path restores the default.
void setHiveFile(Hive hive, const std::string &path);
std::string hiveFile(Hive hive);

// How long a write waits for another writer's lock before it fails with "<file>: the settings
// are in use by another program"; 3 seconds unless tests set another bound.
void setRegistryLockWait(std::chrono::milliseconds wait);

// Tests follow the changes made to the store in the order they are made: after each value is
// written and in the file, the watcher gets the hive, the key path below it and the value name.
using RegistryWatcher =
    std::function<void(Hive hive, const std::string &key, const std::string &valueName)>;
void setRegistryWatcher(RegistryWatcher watcher);

// While one lives, every access to the hive's file (the one in force when it was made) reads from
// a single parse of it, made at the first read: a program holds one for its run, so that its start
// reads the file once however large it is. Writes still take the lock and re-read the file, and
// the snapshot then holds what they wrote; what another program changes meanwhile is seen by the
// next write, not by the reads in between. Snapshots nest: for each file the innermost of its own
// is in force.
class RegistrySnapshot {
public:
    explicit RegistrySnapshot(Hive hive = Hive::LocalMachine);
    ~RegistrySnapshot();
    RegistrySnapshot(const RegistrySnapshot &) = delete;
    RegistrySnapshot &operator=(const RegistrySnapshot &) = delete;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// One access object per operation: choose the hive, open a key, read or write values, close.
// Key paths use backslashes; a leading backslash starts at the hive's root, otherwise the path is
// relative to the key currently open. Key names compare without regard to case. Outside a
// snapshot an access object parses the file at its first read and serves its later reads from
// that parse, until a write of this process renews it: one operation sees one state of the store,
// and reading every value of a key costs one parse.
class Registry {
public:
    explicit Registry(RegistryAccess access = RegistryAccess::ReadWrite);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    void setRootKey(Hive hive);
    Hive rootKey() const;

    // False when the key is absent (and not to be created) or the access asked for is refused:
    // reading needs read rights on the file; writing needs read and write rights on it and write
    // rights on its folder (the file is replaced), or on the nearest existing folder on its way
    // while it does not exist. With canCreate, missing keys on the way are created (needs write
    // access); so are the file and its folders. A file that does not parse is a RegistryError
    // "<file>:<line>: ..." from every operation, and is never overwritten. Any creation or write
    // can also fail with a RegistryWriteRefused.
    bool openKey(const std::string &path, bool canCreate);
    void closeKey();

    bool keyExists(const std::string &path);
    bool valueExists(const std::string &name);
    // The names of the open key's values in the order of the file ("" for the default value);
    // none when the key is absent or may not be read.
    std::vector<std::string> valueNames();
    // Throws "<file>: Failed to create key %s" when the key cannot be created.
    void createKey(const std::string &path);

    // An absent text reads as empty; a value that is neither text nor expandable text:
    // "<file>: Invalid data type for '%s'".
    std::string readString(const std::string &name);
    // Absent or longer than 4 bytes: "<file>: Failed to get data for '%s'"; up to 4 bytes but not
    // an integer: "<file>: Invalid data type for '%s'".
    std::int32_t readInteger(const std::string &name);
    // Read as an integer: set when non-zero.
    bool readBool(const std::string &name);

    // A refused or failed write: "<file>: Failed to set data for '%s'".
    void writeString(const std::string &name, const std::string &value);
    void writeInteger(const std::string &name, std::int32_t value);
    void writeBool(const std::string &name, bool value);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
