/*
 * Checks a registry that is kept as a text file: reading and rewriting it, its rights, and what
 * happens when several programs or a killed one are at work on it. RegistryFile gives each test a
 * temporary hive and opens Registry objects on the file set for the process. The tests mostly
 * plant bytes in that file directly, act through Registry, and compare the file's bytes or the
 * error text. Forked children and a separate lock holder play the other programs. RegistryLock
 * adds a short lock wait and must put the process-wide one back.
 */
#include "platform/core/registry.h"
#include "platform/core/registryfile.h"
#include "tests/support/lockholder.h"
#include "tests/support/temphive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Hive;
using platform::Registry;
using platform::RegistryAccess;
using platform::RegistryError;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes in place, so an existing file keeps its owner and mode and a symbolic link is followed;
// the tests count on this when they plant contents as another program would. The temporary stream
// is closed by the end of the statement.
void writeBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files we write are UTF-16LE with a byte-order mark; the checks read them as UTF-8.
std::string decodeUtf16File(const std::string &bytes) {
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::string out;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        // Low byte first: 3B 04 gives 0x43B, a Cyrillic letter, which leaves as D0 BB. Each unit
        // is turned on its own, so the texts compared must keep to characters that take one unit.
        const unsigned c =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The five characters erased are the backslash, CR, LF and two spaces, so a value broken between
// 01,02, and 03,04 becomes 01,02,03,04 and can be found as one line.
std::string joinContinuations(std::string text) {
    for (std::size_t at; (at = text.find("\\\r\n  ")) != std::string::npos;)
        text.erase(at, 5);
    return text;
}

// Only RegistryError is turned into text; anything else leaves the function and fails the test.
std::string errorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const RegistryError &e) {
        return e.what();
    }
    return "(no error)";
}

class RegistryFile : public ::testing::Test {
protected:
    void writeText(const std::string &utf8) { writeBytes(m_file, utf8); }
    std::string fileText() { return decodeUtf16File(readBytes(m_file)); }

    // Gives null when the key cannot be opened, while a file that does not parse throws out of
    // openKey(). Being static it takes no file: it works on the one set for Hive::LocalMachine at
    // the time.
    static std::unique_ptr<Registry> open(const std::string &key,
                                          RegistryAccess access = RegistryAccess::ReadWrite,
                                          bool canCreate = false) {
        auto r = std::make_unique<Registry>(access);
        r->setRootKey(Hive::LocalMachine);
        if (!r->openKey(key, canCreate))
            return nullptr;
        return r;
    }

    // Declared first because m_dir and m_file are initialised from it, in the order of
    // declaration.
    testsupport::TempHive m_hive;
    std::string m_dir = m_hive.folder();
    std::string m_file = m_hive.path();
};

constexpr const char *kTypedValues = "Windows Registry Editor Version 5.00\n"
                                     "\n"
                                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\T]\n"
                                     "@=\"default\"\n"
                                     "\"text\"=\"say \\\"hi\\\" \\\\ bye\"\n"
                                     "\"one\"=\"x\"\n"
                                     "\"long\"=\"abcd\"\n"
                                     "\"num\"=dword:0000000a\n"
                                     "\"neg\"=dword:ffffffff\n"
                                     "\"short\"=hex(4):05,01\n"
                                     "\"qword\"=hex(b):01,00,00,00,00,00,00,00\n"
                                     "\"expand\"=hex(2):25,00,50,00,41,04,00,00\n"
                                     "\"bin\"=hex:01,02,03\n";

TEST_F(RegistryFile, typed_values_read_or_fail_with_the_registry_messages) {
    writeText(kTypedValues);
    auto r = open("\\SOFTWARE\\T", RegistryAccess::Read);
    ASSERT_TRUE(r);

    struct Row {
        const char *name;
        bool asInteger;
        const char *expected; // value, or the message after the file's name
        bool fails;
    };
    // For integers the size is judged before the type: more than 4 bytes fails to get data, as for
    // qword and long, while up to 4 bytes of a wrong type is an invalid type, as for one and bin.
    // short holds 05,01, low byte first, so 256 + 5 = 261. An absent name is an error as an
    // integer but reads as empty text.
    const Row rows[] = {
        {"num", true, "10", false},
        {"neg", true, "-1", false},
        {"short", true, "261", false}, // fewer than 4 bytes widen with zeros
        {"qword", true, "Failed to get data for 'qword'", true},
        {"long", true, "Failed to get data for 'long'", true}, // 10 bytes with its zero
        {"missing", true, "Failed to get data for 'missing'", true},
        {"one", true, "Invalid data type for 'one'", true}, // "x" and its zero: 4 bytes
        {"bin", true, "Invalid data type for 'bin'", true},
        {"text", false, "say \"hi\" \\ bye", false},
        {"", false, "default", false},
        {"expand", false, "%Pс", false},
        {"missing", false, "", false},
        {"num", false, "Invalid data type for 'num'", true},
        {"qword", false, "Invalid data type for 'qword'", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.asInteger ? " as integer" : " as text"));
        std::string got;
        try {
            got =
                row.asInteger ? std::to_string(r->readInteger(row.name)) : r->readString(row.name);
        } catch (const RegistryError &e) {
            got = e.what();
        }
        EXPECT_EQ(got, row.fails ? m_file + ": " + row.expected : std::string(row.expected));
    }
    EXPECT_TRUE(r->readBool("num"));
    EXPECT_TRUE(r->valueExists("NUM"));
    EXPECT_FALSE(r->valueExists("missing"));
}

TEST_F(RegistryFile, refused_writes_and_creations_fail_with_the_registry_messages) {
    writeText(kTypedValues);
    auto reader = open("\\SOFTWARE\\T", RegistryAccess::Read);
    ASSERT_TRUE(reader);
    const std::string in = m_file + ": ";
    EXPECT_EQ(errorOf([&] { reader->writeString("text", "new"); }),
              in + "Failed to set data for 'text'");
    EXPECT_EQ(errorOf([&] { reader->writeInteger("num", 1); }),
              in + "Failed to set data for 'num'");
    EXPECT_EQ(errorOf([&] { reader->createKey("INF"); }), in + "Failed to create key INF");

    auto writer = open("\\SOFTWARE\\T");
    ASSERT_TRUE(writer);
    // The key was opened while writing was allowed, so the refusal shows that the rights are
    // looked at again for each write.
    chmod(m_file.c_str(), 0444);
    EXPECT_EQ(errorOf([&] { writer->writeBool("flag", true); }),
              in + "Failed to set data for 'flag'");
    EXPECT_EQ(errorOf([&] { writer->createKey("A\\B"); }), in + "Failed to create key A\\B");
    EXPECT_FALSE(open("\\SOFTWARE\\T", RegistryAccess::Read)->valueExists("flag"));
}

TEST_F(RegistryFile, writes_an_export_file_in_utf16_with_crlf_and_reads_it_back) {
    auto w = open("\\SOFTWARE\\ZELMAR_S\\", RegistryAccess::ReadWrite, true);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->keyExists("INF"));
    w->createKey("INF");
    // No leading backslash, so INF is looked up below the current key; creating it did not move
    // there.
    ASSERT_TRUE(w->openKey("INF", false));
    w->writeInteger("PECH", 10);
    w->writeString("PAROL", "лес \"в\" \\ поле");
    w->writeString("", "");
    w->writeBool("flag", true);
    // Writing PECH again changes it in place: it stays the first value of the key, and -2 is
    // stored as fffffffe. The empty name written before it appears as @.
    w->writeInteger("PECH", -2);

    EXPECT_EQ(fileText(), "Windows Registry Editor Version 5.00\r\n"
                          "\r\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n"
                          "\r\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZELMAR_S]\r\n"
                          "\r\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZELMAR_S\\INF]\r\n"
                          "\"PECH\"=dword:fffffffe\r\n"
                          "\"PAROL\"=\"лес \\\"в\\\" \\\\ поле\"\r\n"
                          "@=\"\"\r\n"
                          "\"flag\"=dword:00000001\r\n"
                          "\r\n");

    auto r = open("\\SOFTWARE\\ZELMAR_S\\INF", RegistryAccess::Read);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->readInteger("PECH"), -2);
    EXPECT_EQ(r->readString("PAROL"), "лес \"в\" \\ поле");
    EXPECT_TRUE(r->valueExists(""));
    EXPECT_TRUE(r->readBool("flag"));
}

TEST_F(RegistryFile, reads_utf8_with_or_without_byte_order_mark_and_rewrites_as_utf16) {
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(bom.empty() ? "without mark" : "with mark");
        writeText(bom + "Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Лес]\n\"имя\"=\"значение\"\n");
        auto r = open("\\SOFTWARE\\Лес");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->readString("имя"), "значение");
        // One write is enough to rewrite the whole file, and both passes must end in the same
        // UTF-16 bytes.
        r->writeInteger("n", 1);
        EXPECT_EQ(fileText(), "Windows Registry Editor Version 5.00\r\n\r\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Лес]\r\n"
                              "\"имя\"=\"значение\"\r\n\"n\"=dword:00000001\r\n\r\n");
    }
}

TEST_F(RegistryFile, values_of_other_types_are_kept_byte_for_byte_on_rewrite) {
    // Makes 122 bytes, which take more than 360 characters as hex and so have to be broken over
    // several lines when written.
    std::string multi = "\"multi\"=hex(7):";
    for (int i = 0; i < 60; ++i)
        multi.append("6").append(std::to_string(i % 10)).append(",00,");
    multi += "00,00";
    const std::string kept[] = {
        "\"qword\"=hex(b):01,02,03,04,05,06,07,08",
        multi,
        "\"none\"=hex(0):",
        "\"unterminated\"=hex(1):41,00",
        "\"big-endian\"=hex(5):00,00,00,01",
        "\"short dword\"=hex(4):01",
        "\"expand\"=hex(2):25,00,41,00,25,00,00,00",
        "\"binary\"=hex:ff,00",
        "\"custom\"=hex(12345678):aa",
    };
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n";
    for (const auto &line : kept)
        text += line + "\r\n";
    // A continued line as the registry editor breaks it.
    text +=
        "\"wrapped\"=hex:01,02,\\\r\n  03,04\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n\"x\"=\"y\"\r\n";
    writeText(text);

    // The added value forces a rewrite of everything, including the section that belongs to
    // another root key.
    open("\\K")->writeString("added", "z");

    const std::string out = fileText();
    // A rewrite may break lines elsewhere than the input did, so the values are compared after
    // joining.
    const std::string joined = joinContinuations(out);
    for (const auto &line : kept)
        EXPECT_NE(joined.find("\r\n" + line + "\r\n"), std::string::npos) << line;
    EXPECT_NE(joined.find("\r\n\"wrapped\"=hex:01,02,03,04\r\n"), std::string::npos);
    EXPECT_NE(out.find("[HKEY_CURRENT_USER\\Other]\r\n\"x\"=\"y\"\r\n"), std::string::npos);
    // Long hex data goes on in lines the registry editor's width.
    std::istringstream lines(out);
    // getline() leaves the CR on the line, so the 80 covers the visible characters, the backslash
    // and the CR.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_NE(out.find("\\\r\n  "), std::string::npos);
}

TEST_F(RegistryFile, key_and_value_names_compare_without_case_and_keep_their_spelling) {
    writeText("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Zelmar_s\\Inf]\n\"Pech\"=dword:00000001\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Ключ]\n");
    auto r = open("\\SOFTWARE\\ZELMAR_S\\INF");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->readInteger("PECH"), 1);
    // This key has no section of its own in the file; it exists because a deeper section names it.
    EXPECT_TRUE(r->keyExists("\\software\\zelmar_s"));
    EXPECT_TRUE(r->keyExists("\\SOFTWARE\\КЛЮЧ"));
    // The existing spelling Pech is kept, whereas nolekran, which is new, gets the spelling it is
    // written with. The created NEW is put under the file's spelling of its parent and next to it,
    // before the section that follows.
    r->writeInteger("PECH", 2);
    r->writeInteger("nolekran", 3);
    r->createKey("\\SOFTWARE\\ZELMAR_S\\NEW");

    EXPECT_EQ(fileText(), "Windows Registry Editor Version 5.00\r\n\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Zelmar_s\\Inf]\r\n"
                          "\"Pech\"=dword:00000002\r\n\"nolekran\"=dword:00000003\r\n\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Zelmar_s\\NEW]\r\n\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Ключ]\r\n\r\n");
}

// Rights come from the mode bits also for root, so these rows hold whoever runs the tests.
TEST_F(RegistryFile, access_follows_the_mode_bits_of_the_file) {
    const std::string content = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=dword:00000005\n";
    struct Row {
        mode_t mode;
        bool otherOwner; // the file belongs to another user and group
        bool canRead;
        bool canWrite;
    };
    // Only one set of bits counts, as in the file system: with 0066 the owner gets nothing
    // although everyone else may read and write, and 0604 for another user's file gives reading
    // only. 0200 allows no writing either, since a write has to read the old contents first.
    const Row rows[] = {
        {0644, false, true, true},   {0600, false, true, true},   {0444, false, true, false},
        {0400, false, true, false},  {0200, false, false, false}, {0000, false, false, false},
        {0066, false, false, false}, {0604, true, true, false},   {0666, true, true, true},
        {0660, true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << std::oct << row.mode << (row.otherOwner ? " of another user" : ""));
        // Writing over the old file would keep the owner and mode of the previous row, so each row
        // starts from a new one.
        std::filesystem::remove(m_file);
        writeText(content);
        if (row.otherOwner && chown(m_file.c_str(), 54321, 54321) != 0) {
            std::cout << "  cannot hand the file to another user here; row skipped\n";
            continue;
        }
        ASSERT_EQ(chmod(m_file.c_str(), row.mode), 0);
        const std::string before = readBytes(m_file);

        auto reader = open("\\K", RegistryAccess::Read);
        EXPECT_EQ(bool(reader), row.canRead);
        if (reader) {
            EXPECT_EQ(reader->readInteger("v"), 5);
        }

        Registry writer(RegistryAccess::ReadWrite);
        writer.setRootKey(Hive::LocalMachine);
        EXPECT_EQ(writer.openKey("\\K", false), row.canWrite);
        EXPECT_EQ(writer.openKey("\\New", true), row.canWrite);
        if (row.canWrite) {
            EXPECT_NO_THROW(writer.writeInteger("w", 1));
        } else {
            EXPECT_EQ(readBytes(m_file), before);
        }
        chmod(m_file.c_str(), 0644);
    }
}

TEST_F(RegistryFile, an_absent_file_is_created_with_its_folder_when_the_folder_allows) {
    m_file = m_dir + "/a/b/registry.reg";
    platform::setHiveFile(Hive::LocalMachine, m_file);
    EXPECT_FALSE(open("\\K", RegistryAccess::Read, true)); // reading never creates
    EXPECT_FALSE(open("\\K", RegistryAccess::ReadWrite, false));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/a"));

    // The folder has to be writable for the file's folders to be made; afterwards it is opened up
    // again, which the next step needs.
    chmod(m_dir.c_str(), 0555);
    EXPECT_FALSE(open("\\K", RegistryAccess::ReadWrite, true));
    chmod(m_dir.c_str(), 0700);
    auto w = open("\\K", RegistryAccess::ReadWrite, true);
    ASSERT_TRUE(w);
    w->writeInteger("v", 1);
    EXPECT_EQ(open("\\K", RegistryAccess::Read)->readInteger("v"), 1);

    // umask() can only be read by setting it, so a value is put in and the old one restored at
    // once. A new file then gets 0666 without those bits, 0644 for a mask of 022.
    const mode_t mask = umask(022);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat(m_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(RegistryFile, a_rewrite_keeps_the_mode_of_the_file_it_replaces) {
    writeText("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n");
    // 0640 differs from what a new file would get under a common mask, so a rewrite that made a
    // new file without copying the mode would show.
    chmod(m_file.c_str(), 0640);
    open("\\K")->writeInteger("v", 1);
    struct stat st {};
    ASSERT_EQ(stat(m_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(RegistryFile, a_file_that_does_not_parse_is_named_with_its_line_and_never_overwritten) {
    struct Row {
        const char *text;
        int line;
    };
    const Row rows[] = {
        {"REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n", 1},
        {"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=dwrd:1\n", 4},
        {"Windows Registry Editor Version 5.00\n\n\"v\"=dword:1\n", 3},
        {"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K\n", 3},
        {"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=\"open\n", 4},
        {"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\n\"v\"=hex:1,zz\n", 5},
        {"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex:01,\\\n"
         "[HKEY_LOCAL_MACHINE\\L]\n",
         5},
        {"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=-\n", 4},
        {"Windows Registry Editor Version 5.00\n\n[-HKEY_LOCAL_MACHINE\\K]\n", 3},
        {"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\ngarbage\n", 4},
        {"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"\xC3\x28\"=\"\"\n", 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        writeText(row.text);
        const std::string prefix = m_file + ":" + std::to_string(row.line) + ": ";
        const std::string message = errorOf([&] { open("\\K", RegistryAccess::Read); });
        EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;

        Registry w(RegistryAccess::ReadWrite);
        w.setRootKey(Hive::LocalMachine);
        // Each way of writing has to read the file first and so meets the same error, which keeps
        // the unreadable contents from being replaced.
        EXPECT_EQ(errorOf([&] { w.writeInteger("v", 1); }), message);
        EXPECT_EQ(errorOf([&] { w.createKey("\\K2"); }), message);
        EXPECT_EQ(errorOf([&] { w.openKey("\\K2", true); }), message);
        EXPECT_EQ(readBytes(m_file), row.text);
    }
}

// Repeats the number so that a half-written or mixed text cannot equal a whole one: 12 gives 300
// times "12;", 900 characters.
std::string pattern(int n) {
    std::string s;
    for (int i = 0; i < 300; ++i)
        s += std::to_string(n) + ";";
    return s;
}

TEST_F(RegistryFile, a_writer_killed_at_any_moment_leaves_the_old_or_the_new_file) {
    {
        auto w = open("\\K", RegistryAccess::ReadWrite, true);
        w->writeString("s", pattern(0));
        w->writeInteger("n", 0);
    }
    // A fixed seed, so the pauses before the kill follow the same sequence in each run; they
    // spread over 0 to 15 ms to hit different stages of a write.
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> pause(0, 15000);
    int last = 0;
    for (int round = 0; round < 60; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                Registry r(RegistryAccess::ReadWrite);
                r.setRootKey(Hive::LocalMachine);
                r.openKey("\\K", false);
                // The child writes until it is killed, carrying on from the number the last one
                // left. An exception is the only other way out, and then _exit(1) makes the
                // parent's WIFSIGNALED check fail.
                for (;;) {
                    const int n = r.readInteger("n") + 1;
                    r.writeString("s", pattern(n));
                    r.writeInteger("n", n);
                }
            } catch (...) {
            }
            // _exit() and not return, so the child does not go on running the parent's tests.
            _exit(1);
        }
        usleep(static_cast<useconds_t>(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        SCOPED_TRACE(round);
        auto r = open("\\K", RegistryAccess::Read);
        ASSERT_TRUE(r);
        int n = -1;
        std::string s;
        ASSERT_NO_THROW(n = r->readInteger("n"));
        ASSERT_NO_THROW(s = r->readString("s"));
        // A finished write must not be undone by a later kill, so the number can only stay or grow
        // from round to round.
        EXPECT_GE(n, last);
        // The text is written first, so it may be one step ahead of the number.
        EXPECT_TRUE(s == pattern(n) || s == pattern(n + 1)) << s.substr(0, 40);
        last = n;
    }
    EXPECT_GT(last, 0);

    // The next writer clears temporaries that killed writers left.
    open("\\K")->writeInteger("n", last);
    for (const auto &e : std::filesystem::directory_iterator(m_dir))
        EXPECT_EQ(e.path().filename().string().find("registry.reg.tmp"), std::string::npos)
            << e.path();
}

TEST_F(RegistryFile, two_processes_writing_at_once_keep_both_changes) {
    open("\\K", RegistryAccess::ReadWrite, true)->writeInteger("a", 0);
    // A starting gate: the children block in read() until every copy of the writing end is closed,
    // which makes their writes overlap.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    const char *names[2] = {"a", "b"};
    for (int i = 0; i < 2; ++i) {
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            // The child's own copy would keep the pipe open, and its read() would wait for ever.
            close(go[1]);
            char c;
            (void)!read(go[0], &c, 1); // both start when the pipe closes
            try {
                Registry r(RegistryAccess::ReadWrite);
                r.setRootKey(Hive::LocalMachine);
                if (!r.openKey("\\K", false))
                    _exit(3);
                // Each write replaces the whole file. A process that started from an old copy
                // would drop what the other had just written, so the last 150 of both survives
                // only if reading and replacing happen under one lock.
                for (int v = 1; v <= 150; ++v)
                    r.writeInteger(names[i], v);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    auto r = open("\\K", RegistryAccess::Read);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->readInteger("a"), 150);
    EXPECT_EQ(r->readInteger("b"), 150);
}

TEST_F(RegistryFile, every_value_of_a_key_reads_back_in_file_order_from_one_parse) {
    // Past the few values a key looks up by scanning, with names whose case differs from the
    // spelling the reads use.
    constexpr int kValues = 3000;
    std::string text =
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n@=\"root\"\n";
    std::vector<std::string> names = {""};
    for (int i = 0; i < kValues; ++i) {
        // 7919 and 3000 share no factor, so i * 7919 % 3000 takes each number once but out of
        // order: 0, 1919, 838 and so on. The expected names are therefore in file order and not
        // sorted.
        const std::string name = (i % 2 ? "Знач" : "Value") + std::to_string((i * 7919) % kValues);
        names.push_back(name);
        text += "\"" + name + "\"=" +
                (i % 3 ? "dword:" + std::to_string(i % 10) : "\"t" + std::to_string(i) + "\"") +
                "\n";
    }
    text += "\n[HKEY_LOCAL_MACHINE\\K\\Below]\n\"other\"=dword:00000001\n";
    writeText(text);

    // The count runs for the whole process, so only the difference says anything about this test;
    // some 3000 reads and the list of names must add 1.
    const auto before = platform::registryfile::hivesParsed();
    auto r = open("\\K", RegistryAccess::Read);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->valueNames(), names);
    EXPECT_EQ(r->readString(""), "root");
    for (int i = 0; i < kValues; ++i) {
        // The other case from the file's, in both alphabets, so a lookup by exact spelling would
        // find none of them.
        const std::string spelled =
            (i % 2 ? "зНАЧ" : "VALUE") + std::to_string((i * 7919) % kValues);
        SCOPED_TRACE(spelled);
        if (i % 3)
            EXPECT_EQ(r->readInteger(spelled), i % 10);
        else
            EXPECT_EQ(r->readString(spelled), "t" + std::to_string(i));
    }
    EXPECT_EQ(platform::registryfile::hivesParsed() - before, 1u);

    EXPECT_EQ(open("\\K\\Below", RegistryAccess::Read)->valueNames(),
              std::vector<std::string>{"other"});
    EXPECT_TRUE(open("\\", RegistryAccess::Read)->valueNames().empty()); // the hive's root
}

TEST_F(RegistryFile, an_access_object_keeps_its_parse_until_this_process_writes) {
    writeText("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:1\n");
    auto kept = open("\\K", RegistryAccess::Read);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->readInteger("a"), 1);

    // Another program leaves a file that does not parse: only a fresh access reads it.
    writeText("garbage");
    EXPECT_EQ(kept->readInteger("a"), 1);
    // The extra 3 characters are ":1:", the line number with its colons.
    EXPECT_EQ(errorOf([&] { open("\\K", RegistryAccess::Read); }).substr(0, m_file.size() + 3),
              m_file + ":1:");

    // A write of this process, through any access object, is seen by every one after it, with
    // what the other program wrote meanwhile.
    writeText("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:2\n");
    // Made through a different object than kept, which nevertheless has to drop its old parse and
    // see 2 from the other program and b from this write.
    open("\\K")->writeInteger("b", 3);
    EXPECT_EQ(kept->readInteger("a"), 2);
    EXPECT_EQ(kept->valueNames(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(RegistryFile, a_snapshot_serves_every_read_from_one_parse_and_takes_in_its_writes) {
    const std::string store =
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:1\n";
    writeText(store);
    const auto start = platform::registryfile::hivesParsed();
    {
        const platform::RegistrySnapshot snapshot(Hive::LocalMachine);
        EXPECT_EQ(open("\\K", RegistryAccess::Read)->readInteger("a"), 1);
        // Changes of another program are not read in between...
        writeText("garbage");
        for (int i = 0; i < 20; ++i) {
            auto r = open("\\K", RegistryAccess::Read);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->readInteger("a"), 1);
            EXPECT_FALSE(r->keyExists("\\L"));
        }
        EXPECT_EQ(platform::registryfile::hivesParsed() - start, 1u);
        // ...but the rights are the file's at every read.
        chmod(m_file.c_str(), 0200);
        // The snapshot still holds the contents, yet a file without the read bit must not open.
        EXPECT_FALSE(open("\\K", RegistryAccess::Read));
        chmod(m_file.c_str(), 0644);

        // A write re-reads the file under the lock, so the other program's change is kept, and
        // the reads after it see both.
        writeText("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n"
                  "\"a\"=dword:2\n\n[HKEY_LOCAL_MACHINE\\L]\n");
        // This is the second parse: the write reads the file again, and its result then serves the
        // reads after it without a third.
        open("\\K")->writeInteger("b", 3);
        EXPECT_EQ(platform::registryfile::hivesParsed() - start, 2u);
        auto r = open("\\K", RegistryAccess::Read);
        EXPECT_EQ(r->readInteger("a"), 2);
        EXPECT_EQ(r->readInteger("b"), 3);
        EXPECT_TRUE(r->keyExists("\\L"));
        EXPECT_EQ(platform::registryfile::hivesParsed() - start, 2u);

        // A snapshot of another file within it leaves this one's reads to it.
        writeText(store);
        {
            // Points the process at a file of its own, so inner is taken for that one. The path is
            // then set back, and the value 2 can only come from the outer snapshot, since the file
            // on disk now says 1.
            const testsupport::TempHive other;
            const platform::RegistrySnapshot inner(Hive::LocalMachine);
            platform::setHiveFile(Hive::LocalMachine, m_file);
            EXPECT_EQ(open("\\K", RegistryAccess::Read)->readInteger("a"), 2);
        }
    }
    // Once it ends, reads parse the file as it is.
    EXPECT_EQ(open("\\K", RegistryAccess::Read)->readInteger("a"), 1);
}

} // namespace

namespace {

// lstat() does not follow a link, so a link is reported as a link. A path that is not there gives
// 0, which matches no file type.
mode_t modeOf(const std::string &path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Marks a registry error of another type in the text, so a comparison with the plain message also
// checks that RegistryWriteRefused was thrown.
std::string refusedOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const platform::RegistryWriteRefused &e) {
        return e.what();
    } catch (const RegistryError &e) {
        return std::string("(another error) ") + e.what();
    }
    return "(no error)";
}

class RegistryLock : public RegistryFile {
protected:
    void SetUp() override {
        RegistryFile::SetUp();
        // The wait is a setting of the whole process: short here because the tests run into it on
        // purpose, and TearDown() sets 3000 ms for the tests that follow.
        platform::setRegistryLockWait(std::chrono::milliseconds(200));
    }
    void TearDown() override {
        platform::setRegistryLockWait(std::chrono::milliseconds(3000));
        RegistryFile::TearDown();
    }

    std::string lockFile() const { return m_file + ".lock"; }
};

TEST_F(RegistryLock, a_writer_waits_for_another_holder_of_the_lock_only_up_to_the_bound) {
    // A lock file an earlier version left readable by everyone is made private.
    writeBytes(lockFile(), "");
    chmod(lockFile().c_str(), 0644);
    // This write creates the store and is also the one that must narrow the lock file from 0644 to
    // 0600.
    open("\\K", RegistryAccess::ReadWrite, true)->writeInteger("v", 1);
    EXPECT_EQ(modeOf(lockFile()) & 0777, 0600u);

    {
        const testsupport::LockHolder holder(lockFile());
        ASSERT_TRUE(holder.held());
        auto w = open("\\K");
        // Opening a key for writing succeeds while the lock is taken; the wait and the refusal
        // belong to the write.
        ASSERT_TRUE(w);
        EXPECT_EQ(refusedOf([&] { w->writeInteger("v", 2); }),
                  m_file + ": the settings are in use by another program");
        EXPECT_EQ(refusedOf([&] { w->createKey("L"); }),
                  m_file + ": the settings are in use by another program");
        // Readers take no lock.
        EXPECT_EQ(open("\\K", RegistryAccess::Read)->readInteger("v"), 1);
        EXPECT_FALSE(w->keyExists("L"));
    }
    open("\\K")->writeInteger("v", 3);
    EXPECT_EQ(open("\\K", RegistryAccess::Read)->readInteger("v"), 3);
}

TEST_F(RegistryLock, another_user_cannot_take_the_writers_lock) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the lock holder as another user";
    chmod(m_dir.c_str(), 0755); // as the packaged store's folder
    open("\\K", RegistryAccess::ReadWrite, true)->writeInteger("v", 1);
    // The folder can be entered by the other user, so it is the private mode of the lock file that
    // stops the holder; the program's own write then goes through.
    const testsupport::LockHolder student(lockFile(), 65534);
    EXPECT_FALSE(student.held());
    EXPECT_EQ(refusedOf([&] { open("\\K")->writeInteger("v", 2); }), "(no error)");
    EXPECT_EQ(open("\\K", RegistryAccess::Read)->readInteger("v"), 2);
}

TEST_F(RegistryLock, anything_but_a_private_lock_file_is_refused_and_left_as_it_is) {
    const std::string elsewhere = m_dir + "/elsewhere";
    struct Row {
        const char *name;
        // Puts the odd lock file in place; check then looks whether what it leads to was left
        // alone.
        std::function<bool()> plant; // false: cannot be planted here
        std::function<void()> check;
    };
    const Row rows[] = {
        {"a link to where nothing is",
         [&] { return symlink(elsewhere.c_str(), lockFile().c_str()) == 0; },
         [&] { EXPECT_FALSE(std::filesystem::exists(elsewhere)); }},
        {"a link to a file",
         [&] {
             writeBytes(elsewhere, "kept");
             return symlink(elsewhere.c_str(), lockFile().c_str()) == 0;
         },
         [&] { EXPECT_EQ(readBytes(elsewhere), "kept"); }},
        {"a second name of a file",
         [&] {
             writeBytes(elsewhere, "kept");
             // Both names share one file, so a change of mode or contents through the lock would
             // reach elsewhere.
             return link(elsewhere.c_str(), lockFile().c_str()) == 0;
         },
         [&] { EXPECT_EQ(readBytes(elsewhere), "kept"); }},
        {"a folder", [&] { return mkdir(lockFile().c_str(), 0700) == 0; }, [] {}},
        {"a pipe", [&] { return mkfifo(lockFile().c_str(), 0600) == 0; }, [] {}},
        {"a file of another user",
         [&] {
             writeBytes(lockFile(), "");
             return chmod(lockFile().c_str(), 0666) == 0 &&
                    chown(lockFile().c_str(), 54321, 54321) == 0;
         },
         [] {}},
    };
    writeText("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n");
    const std::string before = readBytes(m_file);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // remove_all() takes away links without following them and folders as well, so it clears
        // what any row planted.
        std::filesystem::remove_all(lockFile());
        std::filesystem::remove_all(elsewhere);
        if (!row.plant()) {
            std::cout << "  cannot plant " << row.name << " here; row skipped\n";
            continue;
        }
        auto w = open("\\K");
        ASSERT_TRUE(w);
        EXPECT_EQ(refusedOf([&] { w->writeInteger("v", 1); }),
                  lockFile() +
                      ": the lock file is not a private file of this user, so the settings are "
                      "not written");
        EXPECT_EQ(readBytes(m_file), before);
        row.check();
    }
}

TEST_F(RegistryFile, a_store_that_is_a_link_stays_one_and_its_target_gets_the_values) {
    struct Row {
        const char *name;
        // A relative link is resolved from the folder that holds it, so disk/real.reg means the
        // one under m_dir. With two links m_file leads to via.reg, and that to the target.
        std::string link; // what m_file holds; the target is m_dir/disk/real.reg
        std::string via;  // a second link on the way, made first
        bool targetExists;
    };
    const Row rows[] = {
        {"relative link", "disk/real.reg", "", true},
        {"absolute link", m_dir + "/disk/real.reg", "", true},
        {"two links", "via.reg", "disk/real.reg", true},
        {"link to a file not yet made", "disk/real.reg", "", false},
    };
    const std::string target = m_dir + "/disk/real.reg";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(m_dir + "/disk");
        std::filesystem::remove(m_file);
        std::filesystem::remove(m_dir + "/via.reg");
        std::filesystem::create_directory(m_dir + "/disk");
        if (row.targetExists) {
            writeBytes(target, "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n");
            chmod(target.c_str(), 0640);
        }
        if (!row.via.empty()) {
            ASSERT_EQ(symlink(row.via.c_str(), (m_dir + "/via.reg").c_str()), 0);
        }
        ASSERT_EQ(symlink(row.link.c_str(), m_file.c_str()), 0);

        // With no target yet this write makes it through the link; the second one rewrites a file
        // that exists. Both must replace the target and not the link.
        open("\\K", RegistryAccess::ReadWrite, true)->writeInteger("v", 7);
        open("\\K")->writeString("s", "лес");

        EXPECT_TRUE(S_ISLNK(modeOf(m_file)));
        EXPECT_EQ(std::filesystem::read_symlink(m_file).string(), row.link);
        EXPECT_TRUE(S_ISREG(modeOf(target)));
        if (row.targetExists) {
            EXPECT_EQ(modeOf(target) & 0777, 0640u);
        }
        EXPECT_NE(decodeUtf16File(readBytes(target)).find("\"v\"=dword:00000007"),
                  std::string::npos);
        auto r = open("\\K", RegistryAccess::Read);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->readString("s"), "лес");
        // The lock and the temporaries live beside the target.
        EXPECT_TRUE(S_ISREG(modeOf(target + ".lock")));
        // Both folders are searched, the link's and the target's, as a temporary could be left in
        // either.
        for (const auto &dir : {m_dir, m_dir + "/disk"}) {
            for (const auto &e : std::filesystem::directory_iterator(dir))
                EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
        }
    }
}

TEST_F(RegistryFile, a_link_of_another_user_is_not_written_through) {
    const std::string target = m_dir + "/real.reg";
    writeBytes(target, "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n");
    ASSERT_EQ(symlink(target.c_str(), m_file.c_str()), 0);
    // Without root the link cannot be handed over, and as the user's own link it would be written
    // through.
    if (geteuid() != 0 || lchown(m_file.c_str(), 54321, 54321) != 0)
        GTEST_SKIP() << "needs root to hand the link to another user";
    const std::string before = readBytes(target);
    // Reading through such a link is allowed; only the write is refused.
    EXPECT_EQ(open("\\K", RegistryAccess::Read)->valueExists("v"), false);
    EXPECT_EQ(refusedOf([&] { open("\\K")->writeInteger("v", 1); }),
              m_file + ": a symbolic link of another user, so the settings are not written "
                       "through it");
    EXPECT_EQ(readBytes(target), before);
}

TEST_F(RegistryFile, a_folder_that_any_user_may_write_is_not_written_in) {
    struct Row {
        mode_t mode;
        bool written;
    };
    // What counts is the write bit for others without the sticky bit: 0777 and 0773 are refused.
    // With 01777 others may add files but not remove or rename those of the user, so writing goes
    // ahead.
    const Row rows[] = {{0777, false}, {0773, false}, {01777, true}, {0755, true}, {0700, true}};
    const std::string content = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n"
                                "\"v\"=dword:00000001\n";
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << std::oct << row.mode);
        writeText(content);
        ASSERT_EQ(chmod(m_dir.c_str(), row.mode), 0);
        EXPECT_EQ(open("\\K", RegistryAccess::Read)->readInteger("v"), 1);
        const std::string error = refusedOf([&] { open("\\K")->writeInteger("v", 2); });
        if (row.written) {
            EXPECT_EQ(error, "(no error)");
        } else {
            EXPECT_EQ(error,
                      m_dir + ": any user may write this folder, so the settings are not written "
                              "there");
            EXPECT_EQ(readBytes(m_file), content);
        }
        chmod(m_dir.c_str(), 0700);
    }
}

} // namespace
