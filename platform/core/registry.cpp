#include "platform/core/registry.h"

#include "platform/core/hivedata.h"
#include "platform/core/registryfile.h"
#include "platform/core/storefile.h"
#include "platform/core/utf8.h"

#include <optional>
#include <string_view>
#include <utility>

namespace platform {
namespace {

using hive::fold;
using hive::HiveData;
using hive::Key;
using hive::Value;
using namespace storefile;

std::optional<std::string> g_hiveFile; // set by tests
RegistryWatcher g_watcher;

const char *hiveName(Hive) {
    return "HKEY_LOCAL_MACHINE";
}

std::chrono::milliseconds g_lockWait{3000};

// One change: under the exclusive lock, re-read the file (a change of another process since we
// last looked is kept), apply the change and replace the file. False when the file cannot be
// written; a file that does not parse is an error and stays as it is. A store that is a link
// stays one: its target is what is read and replaced.
template <typename Change> bool modifyHive(const std::string &file, Change change) {
    if (!mayWrite(writeTarget(file)))
        return false;
    const std::string target = checkedWriteTarget(file);
    if (!mayWrite(target) || !makeDirs(parentDir(target)))
        return false;
    const WriteLock lock(target, g_lockWait);
    if (!lock.held())
        return false;
    std::string old;
    struct stat st {};
    const FileState state = readFile(target, old, &st);
    if (state == FileState::Refused)
        return false;
    HiveData data = state == FileState::Absent ? HiveData{} : registryfile::readHive(file, old);
    if (!change(data))
        return false;
    removeStaleTemporaries(target);
    const std::string bytes = registryfile::writeHive(data);
    if (state == FileState::Present && bytes == old)
        return true;
    return replaceFile(target, bytes, state == FileState::Present ? &st : nullptr);
}

std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

void setHiveFile(Hive, const std::string &path) {
    if (path.empty())
        g_hiveFile.reset();
    else
        g_hiveFile = path;
}

std::string hiveFile(Hive) {
    return g_hiveFile ? *g_hiveFile : std::string(ZELMAR_REGISTRY_FILE);
}

void setRegistryLockWait(std::chrono::milliseconds wait) {
    g_lockWait = wait;
}

void setRegistryWatcher(RegistryWatcher watcher) {
    g_watcher = std::move(watcher);
}

struct Registry::Impl {
    RegistryAccess access;
    Hive hive = Hive::LocalMachine;
    std::vector<std::string> current; // the open key below the hive; empty: the hive's root

    std::string file() const { return hiveFile(hive); }

    std::vector<std::string> resolve(const std::string &path) const {
        std::vector<std::string> parts;
        if (path.empty() || path.front() != '\\')
            parts = current;
        for (auto &p : splitPath(path))
            parts.push_back(std::move(p));
        return parts;
    }

    static std::string join(const std::vector<std::string> &parts) {
        std::string out;
        for (const auto &p : parts) {
            if (!out.empty())
                out += '\\';
            out += p;
        }
        return out;
    }

    std::string foldedKey(const std::vector<std::string> &parts) const {
        std::string full = hiveName(hive);
        for (const auto &p : parts)
            full += '\\' + p;
        return fold(full);
    }

    // The hive as it is now; nothing when it may not be read.
    std::optional<HiveData> load() const {
        const std::string f = file();
        if (!mayRead(f))
            return std::nullopt;
        std::string bytes;
        switch (readFile(f, bytes)) {
        case FileState::Absent:
            return HiveData{};
        case FileState::Refused:
            return std::nullopt;
        case FileState::Present:
            break;
        }
        return registryfile::readHive(f, bytes);
    }

    std::optional<Value> findValue(const std::string &name) const {
        auto data = load();
        if (!data)
            return std::nullopt;
        Key *key = data->find(foldedKey(current));
        Value *v = key ? key->find(name) : nullptr;
        if (!v)
            return std::nullopt;
        return *v;
    }

    bool createKeys(const std::vector<std::string> &parts) {
        if (access != RegistryAccess::ReadWrite)
            return false;
        for (const auto &p : parts) {
            if (hasLineBreak(p) || p.find_first_of("[]") != std::string::npos)
                return false;
        }
        return modifyHive(file(), [&](HiveData &data) {
            data.ensure(hiveName(hive), parts);
            return true;
        });
    }

    void write(const std::string &name, ValueType type, std::vector<std::uint8_t> bytes) {
        const bool ok = access == RegistryAccess::ReadWrite && !hasLineBreak(name) &&
                        modifyHive(file(), [&](HiveData &data) {
                            data.ensure(hiveName(hive), current)
                                .set(name, static_cast<std::uint32_t>(type), std::move(bytes));
                            return true;
                        });
        if (!ok)
            throw RegistryError(file() + ": Failed to set data for '" + name + "'");
        if (g_watcher)
            g_watcher(hive, join(current), name);
    }
};

Registry::Registry(RegistryAccess access)
    : d(std::make_unique<Impl>()) {
    d->access = access;
}

Registry::~Registry() = default;

void Registry::setRootKey(Hive hive) {
    closeKey();
    d->hive = hive;
}

Hive Registry::rootKey() const {
    return d->hive;
}

bool Registry::openKey(const std::string &path, bool canCreate) {
    const std::string f = d->file();
    if (d->access == RegistryAccess::ReadWrite ? !mayWrite(writeTarget(f)) : !mayRead(f))
        return false;
    const auto parts = d->resolve(path);
    auto data = d->load();
    if (!data)
        return false;
    if (!parts.empty() && !data->exists(d->foldedKey(parts))) {
        if (!canCreate || !d->createKeys(parts))
            return false;
    }
    d->current = parts;
    return true;
}

void Registry::closeKey() {
    d->current.clear();
}

bool Registry::keyExists(const std::string &path) {
    const auto parts = d->resolve(path);
    auto data = d->load();
    return data && (parts.empty() || data->exists(d->foldedKey(parts)));
}

bool Registry::valueExists(const std::string &name) {
    return d->findValue(name).has_value();
}

void Registry::createKey(const std::string &path) {
    if (!d->createKeys(d->resolve(path)))
        throw RegistryError(d->file() + ": Failed to create key " + path);
}

std::string Registry::readString(const std::string &name) {
    const auto v = d->findValue(name);
    if (!v)
        return {};
    if (v->type != static_cast<std::uint32_t>(ValueType::String) &&
        v->type != static_cast<std::uint32_t>(ValueType::ExpandString))
        throw RegistryError(d->file() + ": Invalid data type for '" + name + "'");
    std::size_t units = v->data.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        if (v->data[2 * i] == 0 && v->data[2 * i + 1] == 0) {
            units = i;
            break;
        }
    }
    return utf8::fromUtf16(v->data.data(), units);
}

std::int32_t Registry::readInteger(const std::string &name) {
    const auto v = d->findValue(name);
    if (!v || v->data.size() > 4)
        throw RegistryError(d->file() + ": Failed to get data for '" + name + "'");
    if (v->type != static_cast<std::uint32_t>(ValueType::DWord))
        throw RegistryError(d->file() + ": Invalid data type for '" + name + "'");
    std::uint32_t u = 0;
    for (std::size_t i = v->data.size(); i-- > 0;)
        u = (u << 8) | v->data[i];
    return static_cast<std::int32_t>(u);
}

bool Registry::readBool(const std::string &name) {
    return readInteger(name) != 0;
}

void Registry::writeString(const std::string &name, const std::string &value) {
    auto bytes = utf8::toUtf16(value);
    bytes.push_back(0);
    bytes.push_back(0);
    d->write(name, ValueType::String, std::move(bytes));
}

void Registry::writeInteger(const std::string &name, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    d->write(name, ValueType::DWord,
             {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
              static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}

void Registry::writeBool(const std::string &name, bool value) {
    writeInteger(name, value ? 1 : 0);
}

} // namespace platform
