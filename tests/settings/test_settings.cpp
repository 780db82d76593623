/*
 * Drives the settings functions against a registry file in a temporary folder and compares their
 * answers with what a separate reader finds in that file. The settings live in process-wide state,
 * so a reset followed by LoadSettings stands for a new start of the program. A watcher records the
 * name of each value that is written, which lets the tests check the order and the absence of
 * writes as well as the results. Other cases take away file rights, hold the store's lock or fork
 * a second process to show what survives refusals and overlapping runs.
 */
#include "settings/store/settings.h"

#include "platform/core/registry.h"
#include "platform/core/registryfile.h"
#include "settings/store/treestr.h"
#include "tests/support/lockholder.h"
#include "tests/support/temphive.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Hive;
using platform::Registry;
using platform::RegistryAccess;

namespace {

// The password a missing PAROL is seeded with. The fallback below is different: it opens the lock
// only while the stored password is empty.
const std::string kInitial = ZELMAR_INITIAL_PASSWORD;
const std::string kFallback = ZELMAR_FALLBACK_PASSWORD;
// The leading backslash makes the path start at the root key. The watcher reports the same key
// without it.
constexpr const char *kKey = "\\SOFTWARE\\ZELMAR_S\\INF";

// Makes a libsodium password hash for stores written by hand. The salt is random, so two calls
// with one password give different strings and hashes are compared through CheckPassword. Failure
// gives an empty string, which in a store would mean "no password".
std::string hashOf(const std::string &password) {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0)
        return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return out;
}

// Reads without newline translation, for comparing a store byte for byte before and after a step.
// A file that cannot be opened gives an empty string.
std::string readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only platform::Error is turned into text; any other exception goes on to GoogleTest. The fixed
// text for no exception makes a missing error show up as a plain mismatch.
std::string errorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const platform::Error &e) {
        return e.what();
    }
    return "(no error)";
}

// Gives each test its own store, a clean settings state and a record of writes.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        settings::resetSettingsForTests();
        // Every write reported in a test must concern the settings key. A test may install a
        // watcher of its own in place of this one, and then nothing is added to m_writes.
        platform::setRegistryWatcher([this](Hive, const std::string &key, const std::string &name) {
            EXPECT_EQ(key, "SOFTWARE\\ZELMAR_S\\INF");
            m_writes.push_back(name);
        });
    }

    void TearDown() override {
        // The watcher captures `this`, so it must be gone before the fixture is destroyed.
        platform::setRegistryWatcher({});
        settings::resetSettingsForTests();
    }

    // A store holding the settings key with these value lines.
    void writeStore(const std::string &values) {
        std::ofstream(m_file, std::ios::binary | std::ios::trunc)
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZELMAR_S\\INF]\n"
            << values;
    }

    // Opens a new read-only registry at every call, so a check sees the store at that moment and
    // not the copy the settings keep in memory.
    static std::unique_ptr<Registry> stored() {
        auto r = std::make_unique<Registry>(RegistryAccess::Read);
        r->setRootKey(Hive::LocalMachine);
        EXPECT_TRUE(r->openKey(kKey, false));
        return r;
    }

    // Must stay the first of these members: the two paths below are initialised from it, in
    // declaration order.
    testsupport::TempHive m_hive;
    std::string m_dir = m_hive.folder();
    std::string m_file = m_hive.path();
    std::vector<std::string> m_writes; // value names in the order they reached the store
};

// Missing values are seeded in the order PECH, PAROL, nolekran. On the second start the password
// string must be identical, not merely open the lock, since hashing again would use a new salt and
// give another string.
TEST_F(SettingsStore, first_start_creates_the_key_and_seeds_each_value_with_its_default) {
    settings::LoadSettings();

    EXPECT_FALSE(settings::GetPrintFlag());
    EXPECT_EQ(settings::GetEntryKind(), 0);
    const std::string password = settings::GetPassword();
    EXPECT_TRUE(password.starts_with("$argon2id$")) << "the password must not be stored in clear";
    EXPECT_TRUE(settings::CheckPassword(kInitial, password));
    EXPECT_FALSE(settings::CheckPassword(kFallback, password));
    EXPECT_FALSE(settings::CheckPassword(kInitial + " ", password));
    EXPECT_EQ(m_writes, (std::vector<std::string>{"PECH", "PAROL", "nolekran"}));

    auto r = stored();
    EXPECT_EQ(r->readInteger("PECH"), 0);
    EXPECT_EQ(r->readString("PAROL"), password);
    EXPECT_EQ(r->readInteger("nolekran"), 0);
    EXPECT_TRUE(r->keyExists("\\SOFTWARE\\ZELMAR_S"));

    // The next start finds every value and writes nothing.
    settings::resetSettingsForTests();
    m_writes.clear();
    settings::LoadSettings();
    EXPECT_EQ(settings::GetPassword(), password);
    EXPECT_TRUE(m_writes.empty());
}

TEST_F(SettingsStore, present_values_are_kept_and_only_missing_ones_are_seeded) {
    const std::string secretHash = hashOf("секрет");
    ASSERT_FALSE(secretHash.empty());
    struct Row {
        std::string lines;
        std::vector<std::string> seeded;
        bool flag;
        std::uint16_t kind;
        std::string opens; // a password that opens the lock
    };
    // In the third row PAROL is present but empty. That counts as present, so it is not seeded and
    // the fallback opens the lock, not the initial password.
    const Row rows[] = {
        {"\"PECH\"=dword:00000001\n", {"PAROL", "nolekran"}, true, 0, kInitial},
        {"\"nolekran\"=dword:00000003\n", {"PECH", "PAROL"}, false, 3, kInitial},
        {"\"PECH\"=dword:00000001\n\"PAROL\"=\"\"\n", {"nolekran"}, true, 0, kFallback},
        {"\"PAROL\"=\"" + secretHash + "\"\n\"nolekran\"=dword:00000002\n",
         {"PECH"},
         false,
         2,
         "секрет"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.lines);
        // Forgets what the previous row loaded, so that this row's store is read as at a new
        // start.
        settings::resetSettingsForTests();
        m_writes.clear();
        writeStore(row.lines);

        settings::LoadSettings();
        EXPECT_EQ(m_writes, row.seeded);
        EXPECT_EQ(settings::GetPrintFlag(), row.flag);
        EXPECT_EQ(settings::GetEntryKind(), row.kind);
        EXPECT_TRUE(settings::CheckPassword(row.opens, settings::GetPassword()));
        auto r = stored();
        EXPECT_EQ(r->readInteger("PECH"), row.flag ? 1 : 0);
        EXPECT_EQ(r->readInteger("nolekran"), row.kind);
        EXPECT_EQ(r->readString("PAROL"), settings::GetPassword());
    }
}

// A stored text that is not a hash is taken as the password itself and replaced by its hash during
// the load. PAROL is the only value written, and the comparison still minds capitals afterwards.
TEST_F(SettingsStore,
       a_plain_password_of_an_earlier_installation_is_hashed_at_load_and_still_opens) {
    writeStore("\"PECH\"=dword:00000000\n\"PAROL\"=\"Старый\"\n\"nolekran\"=dword:00000000\n");
    settings::LoadSettings();

    const std::string password = settings::GetPassword();
    EXPECT_TRUE(password.starts_with("$argon2id$"));
    EXPECT_EQ(stored()->readString("PAROL"), password);
    EXPECT_EQ(m_writes, std::vector<std::string>{"PAROL"});
    EXPECT_TRUE(settings::CheckPassword("Старый", password));
    EXPECT_FALSE(settings::CheckPassword("старый", password));
    EXPECT_FALSE(settings::CheckPassword(kInitial, password));
    EXPECT_FALSE(settings::CheckPassword(kFallback, password));
}

TEST_F(SettingsStore, an_empty_password_lets_only_the_fallback_digit_open) {
    writeStore("\"PAROL\"=\"\"\n");
    settings::LoadSettings();
    EXPECT_EQ(settings::GetPassword(), "");
    EXPECT_TRUE(settings::CheckPassword(kFallback, ""));
    // The whole text has to match: the fallback doubled or with a space before it is refused, as
    // is an empty entry.
    for (const std::string &other :
         std::vector<std::string>{"", "0", kFallback + kFallback, " " + kFallback, kInitial})
        EXPECT_FALSE(settings::CheckPassword(other, "")) << other;

    settings::SetPassword("новый");
    EXPECT_TRUE(settings::CheckPassword("новый", stored()->readString("PAROL")));
    // An empty password is stored as an empty string, never hashed, which brings the fallback rule
    // back.
    settings::SetPassword("");
    EXPECT_EQ(settings::GetPassword(), "");
    EXPECT_EQ(stored()->readString("PAROL"), "");
}

TEST_F(SettingsStore,
       the_entry_kind_is_seen_as_its_low_16_bits_and_its_stored_dword_stays_whole_until_set) {
    struct Row {
        const char *dword;
        std::uint16_t seen;
        std::int32_t stored;
    };
    // 00010001 is 65537, whose low 16 bits are 1. ffffffff is read as -1 and seen as 65535.
    // Neither loading nor the end of the run cuts the stored number down, because nothing has set
    // it.
    const Row rows[] = {
        {"00010001", 1, 65537},
        {"ffffffff", 65535, -1},
        {"00000005", 5, 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dword);
        settings::resetSettingsForTests();
        writeStore("\"PECH\"=dword:00000000\n\"PAROL\"=\"\"\n\"nolekran\"=dword:" +
                   std::string(row.dword) + "\n");
        settings::LoadSettings();
        EXPECT_EQ(settings::GetEntryKind(), row.seen);
        settings::StoreSettingsAtExit();
        EXPECT_EQ(stored()->readInteger("nolekran"), row.stored);
    }
    // Setting a kind replaces the whole stored number, so upper bits from an earlier value are
    // lost from here on.
    settings::SetEntryKind(4);
    EXPECT_EQ(settings::GetEntryKind(), 4);
    EXPECT_EQ(stored()->readInteger("nolekran"), 4);
}

// Setting the flag writes at once: the store is read back without a call to StoreSettingsAtExit.
TEST_F(SettingsStore, any_non_zero_print_flag_is_on_and_a_change_writes_0_or_1) {
    writeStore("\"PECH\"=dword:00000007\n");
    settings::LoadSettings();
    EXPECT_TRUE(settings::GetPrintFlag());
    settings::SetPrintFlag(false);
    EXPECT_EQ(stored()->readInteger("PECH"), 0);
    settings::SetPrintFlag(true);
    EXPECT_EQ(stored()->readInteger("PECH"), 1);
}

// All three values are present and the password is already a hash, so the load has nothing to seed
// or convert. The later changes do not throw, yet they reach neither the file nor the watcher; the
// getters answer from memory.
TEST_F(SettingsStore,
       a_store_that_may_be_read_but_not_written_is_used_and_changes_hold_for_the_run) {
    writeStore("\"PECH\"=dword:00000001\n\"PAROL\"=\"" + hashOf("abc") +
               "\"\n\"nolekran\"=dword:00000003\n");
    ASSERT_EQ(chmod(m_file.c_str(), 0444), 0);
    const std::string before = readBytes(m_file);

    EXPECT_NO_THROW(settings::LoadSettings());
    EXPECT_TRUE(settings::GetPrintFlag());
    EXPECT_EQ(settings::GetEntryKind(), 3);
    EXPECT_TRUE(settings::CheckPassword("abc", settings::GetPassword()));

    EXPECT_NO_THROW({
        settings::SetPrintFlag(false);
        settings::SetEntryKind(2);
        settings::SetPassword("xyz");
        settings::StoreSettingsAtExit();
    });
    EXPECT_FALSE(settings::GetPrintFlag());
    EXPECT_EQ(settings::GetEntryKind(), 2);
    EXPECT_TRUE(settings::CheckPassword("xyz", settings::GetPassword()));
    EXPECT_EQ(readBytes(m_file), before);
    EXPECT_TRUE(m_writes.empty());
}

// Here the password ends up empty, so the fallback opens the lock. This differs from a first start
// with a writable store, which seeds the initial password.
TEST_F(SettingsStore, a_store_that_may_not_be_read_leaves_the_initial_values) {
    struct Row {
        const char *name;
        std::function<void(const std::string &file, const std::string &dir)> prepare;
    };
    const Row rows[] = {
        {"file without read rights",
         [this](const std::string &file, const std::string &) {
             writeStore("\"PECH\"=dword:00000001\n\"PAROL\"=\"\"\n\"nolekran\"=dword:00000003\n");
             chmod(file.c_str(), 0200);
         }},
        {"no file, folder without write rights",
         [](const std::string &, const std::string &dir) { chmod(dir.c_str(), 0555); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        settings::resetSettingsForTests();
        // Removing a file needs rights on the folder and not on the file, so the write-only file
        // of the first row can be deleted here.
        std::filesystem::remove(m_file);
        chmod(m_dir.c_str(), 0700);
        row.prepare(m_file, m_dir);

        EXPECT_NO_THROW(settings::LoadSettings());
        EXPECT_FALSE(settings::GetPrintFlag());
        EXPECT_EQ(settings::GetEntryKind(), 0);
        EXPECT_EQ(settings::GetPassword(), "");
        EXPECT_TRUE(settings::CheckPassword(kFallback, settings::GetPassword()));
        EXPECT_NO_THROW(settings::StoreSettingsAtExit());
        EXPECT_TRUE(m_writes.empty());
    }
    // The last row leaves the folder without write rights; they are given back so that files in it
    // can be created and removed again.
    chmod(m_dir.c_str(), 0700);
}

// What counts is that a value was set, not that it changed: the entry kind set to 1 is written
// although it was already seen as 1. The print flag is written when it is set and not again at the
// end. The order is fixed, with the entry kind first even if the password was set before it.
TEST_F(SettingsStore, the_end_of_the_run_writes_back_what_the_run_set_entry_kind_first) {
    struct Row {
        const char *name;
        std::function<void()> run;
        std::vector<std::string> written;
    };
    const Row rows[] = {
        {"nothing set", [] {}, {}},
        {"entry kind set", [] { settings::SetEntryKind(2); }, {"nolekran"}},
        {"entry kind set to the value it had", [] { settings::SetEntryKind(1); }, {"nolekran"}},
        {"password set", [] { settings::SetPassword("x"); }, {"PAROL"}},
        {"both, password first",
         [] {
             settings::SetPassword("");
             settings::SetEntryKind(3);
         },
         {"nolekran", "PAROL"}},
        {"print flag set", [] { settings::SetPrintFlag(true); }, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        settings::resetSettingsForTests();
        writeStore("\"PECH\"=dword:00000000\n\"PAROL\"=\"\"\n\"nolekran\"=dword:00010001\n");
        settings::LoadSettings();
        row.run();
        // Taken after the row has run, so the immediate write of the print flag is already in it.
        // Clearing m_writes next leaves only the writes of the end of the run to be compared.
        const std::string before = readBytes(m_file);
        m_writes.clear();
        settings::StoreSettingsAtExit();
        EXPECT_EQ(m_writes, row.written);
        if (row.written.empty()) {
            // With one copy running the store ends as the run left it, 65537 included.
            EXPECT_EQ(readBytes(m_file), before);
            EXPECT_EQ(stored()->readInteger("nolekran"), 65537);
        }
    }
}

// The conversion at load counts as setting the password, so the end of the run writes PAROL
// although nobody changed it.
TEST_F(SettingsStore, a_plain_password_converted_at_load_is_written_again_at_the_end) {
    writeStore("\"PECH\"=dword:00000000\n\"PAROL\"=\"Старый\"\n\"nolekran\"=dword:00000000\n");
    settings::LoadSettings();
    m_writes.clear();
    settings::StoreSettingsAtExit();
    EXPECT_EQ(m_writes, std::vector<std::string>{"PAROL"});
}

// Runs another copy of the program's settings in a process of its own, to its end; asRun: with
// the store's snapshot that a run of zelmar holds.
void runOtherCopy(bool asRun, const std::function<void()> &changes) {
    // The child starts with a copy of this process's memory, including the loaded settings and the
    // watcher. Both are cleared in it before it loads the store for itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::setRegistryWatcher({});
        try {
            // Declared outside the `if` so that the snapshot lasts through the load, the changes
            // and the final write.
            std::optional<platform::RegistrySnapshot> snapshot;
            if (asRun)
                snapshot.emplace(Hive::LocalMachine);
            settings::resetSettingsForTests();
            settings::LoadSettings();
            changes();
            settings::StoreSettingsAtExit();
        } catch (...) {
            // _exit ends the child without running the exit handlers or the destructors of the
            // test's objects it inherited. Code 2 tells the parent that an exception was thrown.
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    // Waiting here makes the order certain: the other copy has written everything before the
    // caller goes on to its own end.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(SettingsStore, a_copy_that_ends_later_keeps_what_another_copy_changed_meanwhile) {
    struct Row {
        const char *name;
        std::function<void()> olderCopy; // before the newer copy runs
        std::uint16_t kind;              // in the store once both have ended
        std::string opens;
    };
    // The store starts with kind 1, and the newer copy sets kind 4 and a new password. If the
    // older copy has set kind 2, it writes 2 back at its end but leaves the newer password alone;
    // if it has set nothing, both of the newer copy's values stay.
    const Row rows[] = {
        {"the older copy changed nothing", [] {}, 4, "новый"},
        // A value the older copy set is written back at its end, as the last one to end.
        {"the older copy set the entry kind", [] { settings::SetEntryKind(2); }, 2, "новый"},
        {"the older copy set the password", [] { settings::SetPassword("старый"); }, 4, "старый"},
    };
    // As the settings alone and as runs do it, each copy reading from its snapshot of the store.
    for (const bool asRun : {false, true}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (asRun ? ", as runs" : ""));
            settings::resetSettingsForTests();
            writeStore("\"PECH\"=dword:00000000\n\"PAROL\"=\"" + hashOf("лес") +
                       "\"\n\"nolekran\"=dword:00000001\n");
            {
                // Lives in a block of its own so that it is gone before `stored` checks the
                // result. Otherwise the check could read the older copy's snapshot and not the
                // file the other process wrote.
                std::optional<platform::RegistrySnapshot> snapshot;
                if (asRun)
                    snapshot.emplace(Hive::LocalMachine);
                settings::LoadSettings();
                row.olderCopy();
                // The newer copy starts and ends entirely between the older copy's changes and its
                // end.
                runOtherCopy(asRun, [] {
                    settings::SetPassword("новый");
                    settings::SetEntryKind(4);
                });
                settings::StoreSettingsAtExit();
            }
            auto r = stored();
            EXPECT_EQ(r->readInteger("nolekran"), row.kind);
            EXPECT_TRUE(settings::CheckPassword(row.opens, r->readString("PAROL")));
        }
    }
}

TEST_F(SettingsStore, in_a_run_the_start_parses_the_store_once_and_each_write_rereads_it) {
    std::string extra;
    // Values the settings do not know. They make the store large, and the last one is looked up at
    // the end to show that rewriting the file keeps them.
    for (int i = 0; i < 500; ++i)
        extra += "\"Other" + std::to_string(i) + "\"=dword:00000001\n";
    struct Row {
        const char *name;
        std::string lines;
        std::vector<std::string> seeded; // each re-reads the store under the lock
    };
    const Row rows[] = {
        {"every value stored",
         "\"PECH\"=dword:00000001\n\"PAROL\"=\"\"\n\"nolekran\"=dword:00000003\n" + extra,
         {}},
        {"two values to seed", "\"PAROL\"=\"\"\n" + extra, {"PECH", "nolekran"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        settings::resetSettingsForTests();
        m_writes.clear();
        writeStore(row.lines);
        const platform::RegistrySnapshot snapshot(Hive::LocalMachine);
        // Read after the snapshot is made, so the difference counts only parses from here on. With
        // two values to seed the load makes 1 + 2 = 3, and the change and the end of the run bring
        // it to 5.
        const auto before = platform::registryfile::hivesParsed();
        settings::LoadSettings();
        EXPECT_EQ(m_writes, row.seeded);
        EXPECT_EQ(platform::registryfile::hivesParsed() - before, 1 + row.seeded.size());
        EXPECT_TRUE(settings::CheckPassword(kFallback, settings::GetPassword()));

        // A change and the end of the run each re-read the store under the lock, and read nothing
        // else.
        settings::SetEntryKind(5);
        settings::StoreSettingsAtExit();
        EXPECT_EQ(platform::registryfile::hivesParsed() - before, 3 + row.seeded.size());
        // Comes after the last count, so that any parsing done by this check is not included.
        EXPECT_EQ(stored()->readInteger("nolekran"), 5);
        EXPECT_EQ(stored()->readInteger("Other499"), 1);
    }
}

TEST_F(SettingsStore, a_start_while_another_program_holds_the_store_goes_on_with_what_it_reads) {
    // A short wait makes each refused write give up quickly. The setting belongs to the process
    // and not to the fixture, so it is put back at the end.
    platform::setRegistryLockWait(std::chrono::milliseconds(100));
    writeStore("\"PECH\"=dword:00000001\n\"nolekran\"=dword:00000003\n"); // no PAROL
    const std::string before = readBytes(m_file);
    {
        const testsupport::LockHolder holder(m_file + ".lock", static_cast<uid_t>(-1),
                                             testsupport::LockHolder::Open::CreatePrivate);
        ASSERT_TRUE(holder.held());
        // A seed that cannot be written does not stop the start, whereas an explicit change in the
        // same situation throws.
        EXPECT_NO_THROW(settings::LoadSettings());
        EXPECT_TRUE(settings::GetPrintFlag());
        EXPECT_EQ(settings::GetEntryKind(), 3);
        // Not seeded: held as the seed would have made it, for the run only.
        EXPECT_TRUE(settings::CheckPassword(kInitial, settings::GetPassword()));
        EXPECT_EQ(readBytes(m_file), before);

        // A change meanwhile fails with its message, and is held for the run.
        EXPECT_EQ(errorOf([] { settings::SetEntryKind(5); }),
                  m_file + ": the settings are in use by another program");
        // The new kind is held in memory although the call threw, and it still counts as set. That
        // is why the end of the run can write it once the lock is free.
        EXPECT_EQ(settings::GetEntryKind(), 5);
    }
    // Once the store is free the end of the run writes the change.
    settings::StoreSettingsAtExit();
    EXPECT_EQ(stored()->readInteger("nolekran"), 5);
    platform::setRegistryLockWait(std::chrono::milliseconds(3000));
}

TEST_F(SettingsStore, an_integer_that_disappears_after_seeding_fails_to_read) {
    // Runs when the seed of PECH has been written and empties the key before the value is read
    // back. The seeded number is therefore taken from the store and not assumed, and its absence
    // is an error.
    platform::setRegistryWatcher([this](Hive, const std::string &, const std::string &name) {
        if (name == "PECH")
            writeStore(""); // another program takes the value away
    });
    EXPECT_EQ(errorOf(settings::LoadPrintFlag), m_file + ": Failed to get data for 'PECH'");
}

TEST_F(SettingsStore, stored_values_of_the_wrong_type_stop_the_load_with_the_registry_messages) {
    struct Row {
        std::string lines;
        std::string message;
    };
    const Row rows[] = {
        {"\"PECH\"=\"x\"\n", m_file + ": Invalid data type for 'PECH'"},
        {"\"PECH\"=\"on\"\n", m_file + ": Failed to get data for 'PECH'"},
        {"\"PAROL\"=dword:00000001\n", m_file + ": Invalid data type for 'PAROL'"},
        {"\"nolekran\"=hex(b):01,00,00,00,00,00,00,00\n",
         m_file + ": Failed to get data for 'nolekran'"},
        {"\"nolekran\"=hex:01\n", m_file + ": Invalid data type for 'nolekran'"},
        {"\"PECH\"=dword:1\nbroken\n", m_file + ":6: "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.lines);
        settings::resetSettingsForTests();
        // PAROL is given first so that the load need not seed and hash a password. In the row with
        // its own PAROL the later line is the one that counts.
        writeStore("\"PAROL\"=\"\"\n" + row.lines);
        const std::string message = errorOf(settings::LoadSettings);
        // Only the beginning is compared, because the message for a broken line goes on after the
        // line number.
        EXPECT_EQ(message.substr(0, row.message.size()), row.message) << message;
    }
}

} // namespace
