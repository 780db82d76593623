#include "settings/store/settings.h"

#include "platform/core/error.h"
#include "platform/core/registry.h"
#include "platform/core/wipe.h"
#include "settings/store/treestr.h"

#include <sodium.h>

#include <cstring>
#include <functional>
#include <type_traits>

namespace settings {
namespace {

const Treestr_bool PrintFlagSetting("\\SOFTWARE\\ZELMAR_S\\", "INF", "PECH");
const Treestr_string PasswordSetting("\\SOFTWARE\\ZELMAR_S\\", "INF", "PAROL");
const Treestr_integer EntryKindSetting("\\SOFTWARE\\ZELMAR_S\\", "INF", "nolekran");

bool g_printFlag = false;
std::string g_password; // the stored form
std::int32_t g_entryKind = 0;

// Set by this run (through a set operation, or the password's conversion at load), so written
// back at the end; a value the run left alone is not, or an older copy of the program would undo
// a newer copy's change when it ends.
bool g_passwordSet = false;
bool g_entryKindSet = false;

// Seeding needs the writers' lock. When another program holds it past the bound, or the store
// may not be written safely, the start goes on with what it can read, and waits only once.
bool g_seedingRefused = false;

// The seed's default is made only when it is needed: hashing the initial password takes a moment.
template <typename Setting, typename Value, typename Default>
void seedThenRead(const Setting &setting, Value &held, Default makeDefault) {
    if (!g_seedingRefused) {
        try {
            if constexpr (std::is_same_v<Value, std::string>)
                setting.SeedValue(std::function<std::string()>(makeDefault));
            else
                setting.SeedValue(makeDefault());
        } catch (const platform::RegistryWriteRefused &) {
            g_seedingRefused = true;
        }
    }
    // A value that could not be seeded and is absent is held as the seed would have made it, for
    // this run only.
    if (!g_seedingRefused || setting.ValueExists())
        setting.ReadValue(held);
    else
        held = makeDefault();
}

void initSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw platform::Error("The password library could not be initialised");
}

// Any Argon2 string that libsodium can verify counts as the hash form.
bool isStoredForm(const std::string &text) {
    return text.starts_with("$argon2id$") || text.starts_with("$argon2i$");
}

// A salted Argon2id hash with a fresh salt; the empty password stays empty.
std::string storedForm(const std::string &password) {
    if (password.empty())
        return {};
    initSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw platform::Error("Not enough memory to protect the password");
    return hash;
}

} // namespace

void LoadPrintFlag() {
    seedThenRead(PrintFlagSetting, g_printFlag, [] { return false; });
}

bool GetPrintFlag() {
    return g_printFlag;
}

void SetPrintFlag(bool on) {
    g_printFlag = on;
    PrintFlagSetting.WriteValue(g_printFlag);
}

void LoadPassword() {
    seedThenRead(PasswordSetting, g_password, [] { return storedForm(ZELMAR_INITIAL_PASSWORD); });
    if (!g_password.empty() && !isStoredForm(g_password)) {
        std::string plain = g_password;
        platform::wipe(g_password);
        g_password = storedForm(plain);
        platform::wipe(plain);
        g_passwordSet = true;
        try {
            StorePassword();
        } catch (const platform::RegistryWriteRefused &) {
            // Held in its hash form for the run, and written at its end.
        }
    }
}

std::string GetPassword() {
    return g_password;
}

void SetPassword(const std::string &password) {
    g_password = storedForm(password);
    g_passwordSet = true;
    StorePassword();
}

void StorePassword() {
    PasswordSetting.WriteValue(g_password);
}

void LoadEntryKind() {
    seedThenRead(EntryKindSetting, g_entryKind, [] { return std::int32_t{0}; });
}

std::uint16_t GetEntryKind() {
    return static_cast<std::uint16_t>(g_entryKind & 0xFFFF);
}

void SetEntryKind(std::uint16_t kind) {
    g_entryKind = kind;
    g_entryKindSet = true;
    StoreEntryKind();
}

void StoreEntryKind() {
    EntryKindSetting.WriteValue(g_entryKind);
}

bool CheckPassword(const std::string &typed, const std::string &stored) {
    if (stored.empty()) {
        static constexpr char fallback[] = ZELMAR_FALLBACK_PASSWORD;
        return typed.size() == sizeof fallback - 1 &&
               sodium_memcmp(typed.data(), fallback, typed.size()) == 0;
    }
    if (!isStoredForm(stored))
        return false;
    initSodium();
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

void LoadSettings() {
    g_seedingRefused = false;
    LoadPrintFlag();
    LoadPassword();
    LoadEntryKind();
}

void StoreSettingsAtExit() {
    if (g_entryKindSet)
        StoreEntryKind();
    if (g_passwordSet)
        StorePassword();
}

void resetSettingsForTests() {
    g_printFlag = false;
    platform::wipe(g_password);
    g_entryKind = 0;
    g_passwordSet = false;
    g_entryKindSet = false;
    g_seedingRefused = false;
}

} // namespace settings
