#include "settings/store/settings.h"

#include "platform/core/error.h"
#include "platform/core/wipe.h"
#include "settings/store/treestr.h"

#include <sodium.h>

#include <cstring>

namespace settings {
namespace {

const Treestr_bool PrintFlagSetting("\\SOFTWARE\\ZELMAR_S\\", "INF", "PECH");
const Treestr_string PasswordSetting("\\SOFTWARE\\ZELMAR_S\\", "INF", "PAROL");
const Treestr_integer EntryKindSetting("\\SOFTWARE\\ZELMAR_S\\", "INF", "nolekran");

bool g_printFlag = false;
std::string g_password; // the stored form
std::int32_t g_entryKind = 0;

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
    PrintFlagSetting.SeedValue(false);
    PrintFlagSetting.ReadValue(g_printFlag);
}

bool GetPrintFlag() {
    return g_printFlag;
}

void SetPrintFlag(bool on) {
    g_printFlag = on;
    PrintFlagSetting.WriteValue(g_printFlag);
}

void LoadPassword() {
    // Hashing takes a noticeable moment, so the initial password is hashed only when it is seeded.
    PasswordSetting.SeedValue([] { return storedForm(ZELMAR_INITIAL_PASSWORD); });
    PasswordSetting.ReadValue(g_password);
    if (!g_password.empty() && !isStoredForm(g_password)) {
        std::string plain = g_password;
        platform::wipe(g_password);
        g_password = storedForm(plain);
        platform::wipe(plain);
        StorePassword();
    }
}

std::string GetPassword() {
    return g_password;
}

void SetPassword(const std::string &password) {
    g_password = storedForm(password);
    StorePassword();
}

void StorePassword() {
    PasswordSetting.WriteValue(g_password);
}

void LoadEntryKind() {
    EntryKindSetting.SeedValue(0);
    EntryKindSetting.ReadValue(g_entryKind);
}

std::uint16_t GetEntryKind() {
    return static_cast<std::uint16_t>(g_entryKind & 0xFFFF);
}

void SetEntryKind(std::uint16_t kind) {
    g_entryKind = kind;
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
    LoadPrintFlag();
    LoadPassword();
    LoadEntryKind();
}

void StoreSettingsAtExit() {
    StoreEntryKind();
    StorePassword();
}

void resetSettingsForTests() {
    g_printFlag = false;
    platform::wipe(g_password);
    g_entryKind = 0;
}

} // namespace settings
