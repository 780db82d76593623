#pragma once

// One persisted setting: a value of a key in the local-machine hive of the registry, with the
// three typed operations that read it, write it and seed it with a default. Each operation opens
// its own registry access and closes it before it returns. Reads ask only for read access, so a
// user who may read the store but not write it still gets the stored settings; writes and seeds
// ask for read and write access and do nothing, silently, where that is refused.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class Registry;
}

class Treestr_ {
public:
    Treestr_(std::string RootPath, std::string SubKey, std::string ValueName);

    std::string RootPath;  // below the hive, with a leading and a trailing backslash
    std::string SubKey;    // the settings key below RootPath
    std::string FullPath;  // RootPath followed by SubKey
    std::string ValueName; // this setting's value

    // Whether FullPath may be read and holds the value, of any type.
    bool ValueExists() const;

protected:
    // Opens FullPath for writing, creating the keys on the way (the first three steps of a write):
    // false when the keys cannot be opened, which is not an error.
    bool openForWrite(platform::Registry &registry) const;
    // Opens FullPath for reading; false when it is absent or may not be read.
    bool openForRead(platform::Registry &registry) const;
};

class Treestr_string : public Treestr_ {
public:
    using Treestr_::Treestr_;

    // Leaves value unchanged when the key cannot be opened.
    void ReadValue(std::string &value) const;
    void WriteValue(const std::string &value) const;
    void SeedValue(const std::string &defaultValue) const;
    // The same, with the default made only when it is needed.
    void SeedValue(const std::function<std::string()> &makeDefault) const;
};

class Treestr_bool : public Treestr_ {
public:
    using Treestr_::Treestr_;

    void ReadValue(bool &value) const;
    void WriteValue(bool value) const;
    void SeedValue(bool defaultValue) const;
};

class Treestr_integer : public Treestr_ {
public:
    using Treestr_::Treestr_;

    void ReadValue(std::int32_t &value) const;
    void WriteValue(std::int32_t value) const;
    void SeedValue(std::int32_t defaultValue) const;
};
