// The Qt-free services: the floating-point environment, the generator, the text codec, the
// wipe of secrets and the message text a message box shows.

#include "platform/core/displaytext.h"
#include "platform/core/fpu.h"
#include "platform/core/random.h"
#include "platform/core/utf8.h"
#include "platform/core/wipe.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <string>

using namespace platform;

// Compares the services' results with literal expected values, mostly by walking a table of rows
// in one loop whose failure text names the row. The tests share no state, so they can run in any
// order. The draws depend on a freshly constructed generator starting from the same state on each
// run: next(9) has to yield 0, 0, 7, 1 and so on, and the loop adds 1.
TEST(Random, first_draws_of_one_to_nine_are_the_classic_sequence) {
    RandomGenerator g;
    const int expected[] = {1, 1, 8, 2, 3, 7, 3, 2, 4, 4, 1, 5};
    for (int n : expected)
        EXPECT_EQ(1 + static_cast<int>(g.next(9)), n);
}

TEST(FloatingPoint, faults_raise_the_toolkit_messages) {
    struct Row {
        const char *name;
        std::function<void()> op;
        const char *message;
    };
    const Number big = LDBL_MAX;
    // The message tells the kind of fault: 0/0 is invalid, while a nonzero value over zero, or the
    // logarithm of zero, counts as division by zero. 1e400 fits the extended type but exceeds the
    // largest double, about 1.8e308, so the fault comes from the narrowing. 1e30 is beyond the
    // int64 limit of about 9.2e18.
    const Row rows[] = {
        {"0/0", [] { fp::div(0.0L, 0.0L); }, "Invalid floating point operation"},
        {"5/0", [] { fp::div(5.0L, 0.0L); }, "Floating point division by zero"},
        {"-5/0", [] { fp::div(-5.0L, -0.0L); }, "Floating point division by zero"},
        {"max*2", [big] { fp::mul(big, 2.0L); }, "Floating point overflow"},
        {"max+max", [big] { fp::add(big, big); }, "Floating point overflow"},
        {"sqrt(-1)", [] { fp::sqrt(-1.0L); }, "Invalid floating point operation"},
        {"ln 0", [] { fp::log(0.0L); }, "Floating point division by zero"},
        {"ln -1", [] { fp::log(-1.0L); }, "Invalid floating point operation"},
        {"exp(1e6)", [] { fp::exp(1e6L); }, "Floating point overflow"},
        {"1e400 as double", [] { fp::toDouble(1e400L); }, "Floating point overflow"},
        {"1e30 to int64", [] { fp::roundToInt64(1e30L); }, "Invalid floating point operation"},
    };
    for (const Row &row : rows) {
        try {
            row.op();
            // Reached only when the operation did not throw; the failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << row.name << ": no error";
        } catch (const FloatError &e) {
            EXPECT_STREQ(e.what(), row.message) << row.name;
        }
    }
}

TEST(FloatingPoint, underflow_and_inexact_results_pass_and_rounding_is_to_even) {
    // The true product lies below even the smallest denormal, so it becomes zero without an error.
    EXPECT_EQ(fp::mul(LDBL_MIN, LDBL_MIN), 0.0L);
    EXPECT_EQ(fp::div(1.0L, 3.0L), 1.0L / 3.0L);
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding away from zero
    // would give 3 and 4.
    EXPECT_EQ(fp::roundToInt64(2.5L), 2);
    EXPECT_EQ(fp::roundToInt64(3.5L), 4);
    EXPECT_EQ(fp::roundToInt64(-2.5L), -2);
    // 1e-400 is nonzero as extended but too small for a double, whose smallest denormal is about
    // 4.9e-324.
    EXPECT_EQ(fp::toDouble(1e-400L), 0.0);
    static_assert(std::numeric_limits<Number>::digits == 64, "extended precision");
}

TEST(Utf8, decodes_well_formed_sequences_and_stops_at_malformed_ones) {
    struct Row {
        const char *name;
        std::string text;
        std::size_t invalidAt; // npos: well formed
        std::string utf16;     // what it becomes, malformed bytes as U+FFFD
    };
    const auto npos = std::string::npos;
    // The UTF-16 is spelled as little-endian bytes: U+1F600 is the pair D83D DE00, hence 3D D8 00
    // DE. Texts holding zero bytes need an explicit length, or the string would end at the first
    // one. In the malformed rows each rejected byte yields its own U+FFFD, so the three-byte
    // surrogate gives three.
    const Row rows[] = {
        {"ascii", "Az", npos, std::string("A\0z\0", 4)},
        {"cyrillic", "\xD0\xBB\xD0\xB5", npos, "\x3B\x04\x35\x04"},
        {"three bytes", "\xE2\x80\xA6", npos, "\x26\x20"},
        {"four bytes", "\xF0\x9F\x98\x80", npos, std::string("\x3D\xD8\x00\xDE", 4)},
        {"stray continuation", "a\x80", 1, std::string("a\0\xFD\xFF", 4)},
        {"truncated", "\xD0", 0, "\xFD\xFF"},
        {"overlong", "\xC0\xAF", 0, "\xFD\xFF\xFD\xFF"},
        {"surrogate", "\xED\xA0\x80", 0, "\xFD\xFF\xFD\xFF\xFD\xFF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, "\xFD\xFF\xFD\xFF\xFD\xFF\xFD\xFF"},
        {"lead 0xF8", "\xF8", 0, "\xFD\xFF"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(utf8::invalidAt(row.text), row.invalidAt);
        const auto units = utf8::toUtf16(row.text);
        EXPECT_EQ(std::string(units.begin(), units.end()), row.utf16);
        // Only well-formed text can make the round trip, since U+FFFD no longer tells which byte
        // it replaced.
        if (row.invalidAt == npos) {
            // Starts as the opposite of the expected answer, so the check fails if the call leaves
            // it unset.
            bool exact = false;
            EXPECT_EQ(utf8::fromUtf16(units.data(), units.size() / 2, &exact), row.text);
            EXPECT_TRUE(exact);
        }
    }
}

TEST(Utf8, unpaired_surrogates_read_as_replacement_characters) {
    // Little-endian units D800, 0041, DC00: a high surrogate followed by a letter, then a low one
    // with nothing before it to pair with.
    const std::uint8_t lone[] = {0x00, 0xD8, 0x41, 0x00, 0x00, 0xDC};
    bool exact = true;
    // The literal is split because a hex escape would otherwise take the following A as another
    // digit.
    EXPECT_EQ(utf8::fromUtf16(lone, 3, &exact), "\xEF\xBF\xBD"
                                                "A"
                                                "\xEF\xBF\xBD");
    EXPECT_FALSE(exact);
}

TEST(Utf8, sequence_length_follows_the_lead_byte_alone) {
    // Continuation bytes and leads from 0xF8 up count as 1, so the length is never zero here. 0xC0
    // gives 2 although no valid sequence starts with it.
    const std::pair<unsigned char, std::size_t> rows[] = {
        {0x41, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
        {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 1}, {0xFF, 1},
    };
    for (const auto &[lead, length] : rows)
        EXPECT_EQ(utf8::sequenceLength(lead), length) << int(lead);
}

TEST(Wipe, overwrites_the_whole_buffer_of_a_text_and_empties_it) {
    std::string secret = "a password long enough to live on the heap";
    secret.resize(5); // what was cut off is still in the buffer
    const char *buffer = secret.data();
    const std::size_t capacity = secret.capacity();
    platform::wipe(secret);
    EXPECT_TRUE(secret.empty());
    // Fatal on purpose: had the string changed buffers, the old pointer must not be read below.
    ASSERT_EQ(secret.data(), buffer);
    EXPECT_EQ(std::string(buffer, capacity), std::string(capacity, '\0'));
}

TEST(ShortenedMessage, cuts_a_long_quoted_text_and_a_long_message_with_an_ellipsis) {
    const std::string tail = "' is not a valid floating point value";
    // Repeats whole pieces, so n counts characters even for a two-byte Cyrillic letter.
    auto times = [](const std::string &piece, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out += piece;
        return out;
    };
    struct Row {
        const char *name;
        std::string message;
        std::string shown;
    };
    // Quoted text keeps 64 characters, not bytes, and runs from the first quote to the last: of
    // the 90 characters of a'b repeated, 21 pieces make 63 and one more a fills the limit. The
    // quoted cut must come before the limit of 1000 on the whole message, or a long paste would
    // lose its closing quote and the explanation after it. A lone apostrophe encloses nothing, so
    // that row stays whole.
    const Row rows[] = {
        {"short", "'1,5x" + tail, "'1,5x" + tail},
        {"64 characters", std::string("'").append(times("x", 64)) + tail,
         std::string("'").append(times("x", 64)) + tail},
        {"65 characters", std::string("'").append(times("x", 65)) + tail,
         std::string("'").append(times("x", 64)) + "\u2026" + tail},
        {"a field's whole paste", std::string("'").append(times("x", 32767)) + tail,
         std::string("'").append(times("x", 64)) + "\u2026" + tail},
        {"Cyrillic, never split", std::string("'").append(times("л", 100)) + tail,
         std::string("'").append(times("л", 64)) + "\u2026" + tail},
        {"quotes inside the text", std::string("'").append(times("a'b", 30)) + tail,
         std::string("'").append(times("a'b", 21)) + "a\u2026" + tail},
        {"one quote only", "it's " + times("y", 80), "it's " + times("y", 80)},
        {"long without quotes", times("z", 5000), times("z", 1000) + "\u2026"},
        {"a store error", "/var/lib/zelmar/registry.reg: Failed to get data for 'PECH'",
         "/var/lib/zelmar/registry.reg: Failed to get data for 'PECH'"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(platform::shortenedMessage(row.message), row.shown) << row.name;
}
