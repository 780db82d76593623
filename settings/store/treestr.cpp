/*
 * Maps typed settings onto registry values. Each operation creates a SettingsAccess with the
 * rights it needs, opens the key through openForRead or openForWrite, and touches the value only
 * if that succeeds. The access object's destructor then closes the key, so no key stays open
 * between operations.
 */
#include "settings/store/treestr.h"

#include "platform/core/registry.h"

#include <utility>

using platform::Hive;
using platform::Registry;
using platform::RegistryAccess;

namespace {

// A registry access on the local-machine hive; its key is closed when it goes, also on an error.
class SettingsAccess {
public:
    explicit SettingsAccess(RegistryAccess access)
        : m_registry(access) {
        m_registry.setRootKey(Hive::LocalMachine);
    }
    ~SettingsAccess() { m_registry.closeKey(); }
    SettingsAccess(const SettingsAccess &) = delete;
    SettingsAccess &operator=(const SettingsAccess &) = delete;

    Registry &registry() { return m_registry; }

private:
    Registry m_registry;
};

} // namespace

// The parameters hide the members of the same name and have been moved from, hence this-> in
// FullPath, which also relies on being declared after both its parts. "\SOFTWARE\ZELMAR_S\" and
// "INF" give "\SOFTWARE\ZELMAR_S\INF".
Treestr_::Treestr_(std::string RootPath, std::string SubKey, std::string ValueName)
    : RootPath(std::move(RootPath))
    , SubKey(std::move(SubKey))
    , FullPath(this->RootPath + this->SubKey)
    , ValueName(std::move(ValueName)) {}

bool Treestr_::openForWrite(Registry &registry) const {
    if (!registry.openKey(RootPath, true))
        return false;
    // SubKey is looked up below the key just opened, so RootPath has to be opened first. The
    // result of createKey is not used; the last openKey decides.
    if (!registry.keyExists(SubKey))
        registry.createKey(SubKey);
    return registry.openKey(FullPath, false);
}

bool Treestr_::openForRead(Registry &registry) const {
    return registry.openKey(FullPath, false);
}

bool Treestr_::ValueExists() const {
    SettingsAccess access(RegistryAccess::Read);
    return openForRead(access.registry()) && access.registry().valueExists(ValueName);
}

// The caller's value doubles as the default when the key cannot be opened, so it must be
// initialised beforehand.
void Treestr_string::ReadValue(std::string &value) const {
    SettingsAccess access(RegistryAccess::Read);
    if (openForRead(access.registry()))
        value = access.registry().readString(ValueName);
}

void Treestr_string::WriteValue(const std::string &value) const {
    SettingsAccess access(RegistryAccess::ReadWrite);
    if (openForWrite(access.registry()))
        access.registry().writeString(ValueName, value);
}

void Treestr_string::SeedValue(const std::string &defaultValue) const {
    // A lambda does not convert to std::string, so this picks the overload taking a function and
    // does not call itself.
    SeedValue([&defaultValue] { return defaultValue; });
}

void Treestr_string::SeedValue(const std::function<std::string()> &makeDefault) const {
    SettingsAccess access(RegistryAccess::ReadWrite);
    Registry &r = access.registry();
    // makeDefault runs only when the value is absent, which spares the password hash on later
    // starts. If it throws, nothing is written and the key is still closed.
    if (openForWrite(r) && !r.valueExists(ValueName))
        r.writeString(ValueName, makeDefault());
}

void Treestr_bool::ReadValue(bool &value) const {
    SettingsAccess access(RegistryAccess::Read);
    if (openForRead(access.registry()))
        value = access.registry().readBool(ValueName);
}

void Treestr_bool::WriteValue(bool value) const {
    SettingsAccess access(RegistryAccess::ReadWrite);
    if (openForWrite(access.registry()))
        access.registry().writeBool(ValueName, value);
}

void Treestr_bool::SeedValue(bool defaultValue) const {
    SettingsAccess access(RegistryAccess::ReadWrite);
    Registry &r = access.registry();
    // A value already present is kept whatever its type or content, so a stored true survives
    // seeding with false.
    if (openForWrite(r) && !r.valueExists(ValueName))
        r.writeBool(ValueName, defaultValue);
}

void Treestr_integer::ReadValue(std::int32_t &value) const {
    SettingsAccess access(RegistryAccess::Read);
    if (openForRead(access.registry()))
        value = access.registry().readInteger(ValueName);
}

// Stores the full 32 bits; narrowing to 16 happens in settings::GetEntryKind.
void Treestr_integer::WriteValue(std::int32_t value) const {
    SettingsAccess access(RegistryAccess::ReadWrite);
    if (openForWrite(access.registry()))
        access.registry().writeInteger(ValueName, value);
}

void Treestr_integer::SeedValue(std::int32_t defaultValue) const {
    SettingsAccess access(RegistryAccess::ReadWrite);
    Registry &r = access.registry();
    if (openForWrite(r) && !r.valueExists(ValueName))
        r.writeInteger(ValueName, defaultValue);
}
