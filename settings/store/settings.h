#pragma once

// The three settings held for the whole run: the print flag, the password's stored form and the
// entry kind. LoadSettings seeds each where it is absent and reads it, before any window exists;
// the rest of the program reads them through the Get operations and changes them through the Set
// operations, which write at once; StoreSettingsAtExit writes the entry kind and the password back
// at the end of the run, each only when this run set it, so that a copy of the program that ends
// after another does not undo that one's changes. Where the store may not be written, changes are
// held for the run only; where it may not be read, the initial values are held; where another
// program holds it at start-up, the start goes on with what it can read. Store errors are
// platform::Error.
//
// The password itself is never stored: PAROL holds the empty text (no password set, so the lock
// takes the build's one-digit fallback password) or an Argon2id hash string made by libsodium.

#include <cstdint>
#include <string>

namespace settings {

void LoadPrintFlag();
bool GetPrintFlag();
void SetPrintFlag(bool on);

// Converts a plain password left by an earlier installation into its stored form, and stores it.
void LoadPassword();
// The held stored form, for CheckPassword.
std::string GetPassword();
// Holds the stored form of the new password (the empty text stays empty) and stores it.
void SetPassword(const std::string &password);
void StorePassword();

void LoadEntryKind();
// The low 16 bits of the held 32-bit value.
std::uint16_t GetEntryKind();
void SetEntryKind(std::uint16_t kind);
void StoreEntryKind();

// Whether a typed password opens the lock for this stored form: against the fallback password
// while the stored form is empty, else against the hash.
bool CheckPassword(const std::string &typed, const std::string &stored);

// The loads in their order at start-up: print flag, password, entry kind.
void LoadSettings();
// The writes at the end of the run: the entry kind, then the password, each when this run set it
// (even to the value it had).
void StoreSettingsAtExit();

// Tests start from the held values of a fresh run: print flag off, no password, entry kind 0.
void resetSettingsForTests();

} // namespace settings
