/*
 * Serves registry reads from a parsed copy of the hive file and sends changes through one locked
 * cycle of reading, changing and replacing it. A read goes from the open key through load, which
 * takes the parse from the innermost snapshot of that file or from the access object itself, and
 * reads the file when neither has one. A write goes through modify, which stores the resulting
 * hive where the next read looks. A process-wide count of writes tells an access object that its
 * own parse has aged.
 */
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

// The changes this process has made to the store: an access object's own parse is good only while
// no write of this process came after it.
std::uint64_t g_writes = 0;

} // namespace

// The file name is fixed when the snapshot is made, so after setHiveFile names another file the
// snapshot no longer serves the accesses that follow.
struct RegistrySnapshot::State {
    std::string file;
    std::optional<HiveData> data; // nothing until the first read
    State *outer;
};

namespace {

RegistrySnapshot::State *g_snapshots = nullptr; // the innermost first

// Files are matched by the text of their path, so two spellings of one file count as two files.
RegistrySnapshot::State *snapshotOf(const std::string &file) {
    for (RegistrySnapshot::State *s = g_snapshots; s; s = s->outer) {
        if (s->file == file)
            return s;
    }
    return nullptr;
}

// One change: under the exclusive lock, re-read the file (a change of another process since we
// last looked is kept), apply the change and replace the file. The hive as written, or nothing when
// the file cannot be written; a file that does not parse is an error and stays as it is. A store
// that is a link stays one: its target is what is read and replaced.
template <typename Change>
std::optional<HiveData> modifyHive(const std::string &file, Change change) {
    if (!mayWrite(writeTarget(file)))
        return std::nullopt;
    const std::string target = checkedWriteTarget(file);
    if (!mayWrite(target) || !makeDirs(parentDir(target)))
        return std::nullopt;
    // The lock is taken before the file is read and held until it is replaced, so no other holder
    // of the lock can write between the two steps and have its change overwritten.
    const WriteLock lock(target, g_lockWait);
    if (!lock.held())
        return std::nullopt;
    std::string old;
    struct stat st {};
    const FileState state = readFile(target, old, &st);
    if (state == FileState::Refused)
        return std::nullopt;
    // An absent file starts as an empty hive. A parse error leaves by exception here, before
    // anything is replaced, and names the configured file, not a link's target.
    HiveData data = state == FileState::Absent ? HiveData{} : registryfile::readHive(file, old);
    if (!change(data))
        return std::nullopt;
    removeStaleTemporaries(target);
    const std::string bytes = registryfile::writeHive(data);
    // Identical contents need no replacement, yet the hive is returned as a success, so callers
    // cannot tell this from a real write. An absent file does not take this way out and gets
    // created.
    if (state == FileState::Present && bytes == old)
        return data;
    if (!replaceFile(target, bytes, state == FileState::Present ? &st : nullptr))
        return std::nullopt;
    return data;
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

// The file format is made of lines, so a line break inside a name would cut its entry in two.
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

RegistrySnapshot::RegistrySnapshot(Hive hive)
    : m_state(std::make_unique<State>(State{hiveFile(hive), std::nullopt, g_snapshots})) {
    // The new snapshot becomes the head of the list, with the former head as its outer one.
    g_snapshots = m_state.get();
}

RegistrySnapshot::~RegistrySnapshot() {
    // Restoring the outer snapshot is right when snapshots end in the reverse order of their
    // making, as scoped objects do.
    g_snapshots = m_state->outer;
}

struct Registry::Impl {
    RegistryAccess access;
    Hive hive = Hive::LocalMachine;
    std::vector<std::string> current; // the open key below the hive; empty: the hive's root

    std::string file() const { return hiveFile(hive); }

    // With A\B open, C\D resolves to A, B, C, D, while \C resolves to C alone; an empty path gives
    // the open key itself.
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

    // The result starts with the hive's name, as the folded paths in HiveData do, and can
    // therefore be compared with them directly.
    std::string foldedKey(const std::vector<std::string> &parts) const {
        std::string full = hiveName(hive);
        for (const auto &p : parts)
            full += '\\' + p;
        return fold(full);
    }

    // This object's parse, used outside a snapshot of its file.
    std::optional<HiveData> own;
    std::string ownFile;
    std::uint64_t ownWrites = 0;

    RegistrySnapshot::State *snapshot() const { return snapshotOf(file()); }

    // A snapshot of the file takes precedence, even while it is still empty: the null then makes
    // load fill the snapshot instead of using this object's parse. The object's own parse needs
    // both the current write count and the same file name.
    HiveData *parsed() {
        if (RegistrySnapshot::State *s = snapshot())
            return s->data ? &*s->data : nullptr;
        return own && ownWrites == g_writes && ownFile == file() ? &*own : nullptr;
    }

    // Replaces the former parse, so pointers into it that load or openedKey gave out earlier end
    // here.
    HiveData *keep(HiveData data) {
        if (RegistrySnapshot::State *s = snapshot())
            return &s->data.emplace(std::move(data));
        ownFile = file();
        ownWrites = g_writes;
        return &own.emplace(std::move(data));
    }

    // The hive as last read or written; nothing when it may not be read. The rights are asked
    // every time: they are the file's, whatever was read before.
    HiveData *load() {
        const std::string f = file();
        if (!mayRead(f))
            return nullptr;
        if (HiveData *data = parsed())
            return data;
        std::string bytes;
        switch (readFile(f, bytes)) {
        case FileState::Absent:
            // A missing file is kept as an empty hive too, so later reads from this parse do not
            // look for the file again.
            return keep(HiveData{});
        case FileState::Refused:
            return nullptr;
        case FileState::Present:
            break;
        }
        return keep(registryfile::readHive(f, bytes));
    }

    // Null also for a key that exists merely as a step on the way to a deeper section: it has no
    // section of its own and therefore no values.
    Key *openedKey() {
        HiveData *data = load();
        return data ? data->find(foldedKey(current)) : nullptr;
    }

    std::optional<Value> findValue(const std::string &name) {
        Key *key = openedKey();
        Value *v = key ? key->find(name) : nullptr;
        if (!v)
            return std::nullopt;
        // Handed out as a copy, which stays valid when a later write replaces the parse.
        return *v;
    }

    // What a write of this process left in the file is what the reads after it see.
    template <typename Change> bool modify(Change change) {
        auto written = modifyHive(file(), change);
        if (!written)
            return false;
        // The count goes up before keep stamps the parse with it. In the other order this object's
        // fresh parse would look outdated at once and be read again.
        ++g_writes;
        keep(std::move(*written));
        return true;
    }

    bool createKeys(const std::vector<std::string> &parts) {
        if (access != RegistryAccess::ReadWrite)
            return false;
        // Brackets delimit a section line and a line break ends it, so names with them are refused
        // before the file is touched.
        for (const auto &p : parts) {
            if (hasLineBreak(p) || p.find_first_of("[]") != std::string::npos)
                return false;
        }
        return modify([&](HiveData &data) {
            data.ensure(hiveName(hive), parts);
            return true;
        });
    }

    void write(const std::string &name, ValueType type, std::vector<std::uint8_t> bytes) {
        // The checks that need no file come first. The change runs once per write, which is why
        // the bytes may be moved into it; ensure brings the open key back if another program has
        // removed it meanwhile.
        const bool ok = access == RegistryAccess::ReadWrite && !hasLineBreak(name) &&
                        modify([&](HiveData &data) {
                            data.ensure(hiveName(hive), current)
                                .set(name, static_cast<std::uint32_t>(type), std::move(bytes));
                            return true;
                        });
        if (!ok)
            throw RegistryError(file() + ": Failed to set data for '" + name + "'");
        // Reached after a successful modify, so the watcher finds the value already in the store.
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
    // The open key is a path below the old hive and would mean something else in the new one.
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
    const HiveData *data = d->load();
    if (!data)
        return false;
    // The root counts as present without a section. After createKeys the data pointer must not be
    // used, since the write has replaced the parse it points into.
    if (!parts.empty() && !data->exists(d->foldedKey(parts))) {
        if (!canCreate || !d->createKeys(parts))
            return false;
    }
    // Set last, so a failed open leaves the key that was open before.
    d->current = parts;
    return true;
}

void Registry::closeKey() {
    d->current.clear();
}

bool Registry::keyExists(const std::string &path) {
    const auto parts = d->resolve(path);
    const HiveData *data = d->load();
    // False covers both an absent key and a file that may not be read.
    return data && (parts.empty() || data->exists(d->foldedKey(parts)));
}

bool Registry::valueExists(const std::string &name) {
    return d->findValue(name).has_value();
}

std::vector<std::string> Registry::valueNames() {
    std::vector<std::string> names;
    if (const Key *key = d->openedKey()) {
        names.reserve(key->values.size());
        for (const auto &v : key->values)
            names.push_back(v.name);
    }
    return names;
}

void Registry::createKey(const std::string &path) {
    // Creates the key without opening it; the current key stays.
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
    // Text ends at its first zero unit or at the end of the data, and an odd last byte is ignored:
    // 41 00 42 00 00 00 has three units, is cut to two and reads as AB.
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
    // Size is tested before type, so a long text value reports missing data while a value of up to
    // 4 bytes with another type reports the type.
    if (!v || v->data.size() > 4)
        throw RegistryError(d->file() + ": Failed to get data for '" + name + "'");
    if (v->type != static_cast<std::uint32_t>(ValueType::DWord))
        throw RegistryError(d->file() + ": Invalid data type for '" + name + "'");
    std::uint32_t u = 0;
    // Bytes are stored lowest first, so the loop runs from the last one down: 2A 01 gives 0x012A,
    // or 298. Empty data gives 0.
    for (std::size_t i = v->data.size(); i-- > 0;)
        u = (u << 8) | v->data[i];
    return static_cast<std::int32_t>(u);
}

bool Registry::readBool(const std::string &name) {
    return readInteger(name) != 0;
}

void Registry::writeString(const std::string &name, const std::string &value) {
    auto bytes = utf8::toUtf16(value);
    // The two bytes form the zero unit that ends stored text; the parser adds the same when it
    // reads a quoted value.
    bytes.push_back(0);
    bytes.push_back(0);
    d->write(name, ValueType::String, std::move(bytes));
}

void Registry::writeInteger(const std::string &name, std::int32_t value) {
    // Going through the unsigned type keeps the bit pattern of negative numbers: -2 is stored as
    // FE FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    d->write(name, ValueType::DWord,
             {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
              static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}

void Registry::writeBool(const std::string &name, bool value) {
    writeInteger(name, value ? 1 : 0);
}

} // namespace platform
