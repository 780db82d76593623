/*
 * Checks how typed text becomes a number and how a number becomes text again. One table of entries
 * runs once per separator through reading, writing back and formatting, so each row ties these
 * functions to one another. The later tests take one function at a time to its limits: ties,
 * carries, the ends of the extended range and refused texts. Failures are compared by their full
 * message, which shows the text that the strict reading was given. Apart from the last test, which
 * changes the shared separator setting, the separator is passed in wherever a function takes one.
 */
#include "calc/core/numbertext.h"
#include "tests/support/separator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using calc::ConversionError;
using calc::Number;

namespace {

// An entry field held in memory. ReadCoefficient reads text() and stores the normal form through
// setText(), so a test sees the written-back text by calling text() again.
class FakeField : public calc::CoefficientField {
public:
    explicit FakeField(std::string text)
        : m_text(std::move(text)) {}
    std::string text() const override { return m_text; }
    void setText(const std::string &text) override { m_text = text; }

private:
    std::string m_text;
};

using HeldSeparator = testsupport::ScopedDecimalSeparator;

// Replaces the first comma only and returns a text without a comma unchanged. The separator may be
// longer than one byte, so the result can grow.
std::string withSeparator(std::string text, const std::string &separator) {
    const auto pos = text.find(',');
    if (pos != std::string::npos)
        text.replace(pos, 1, separator);
    return text;
}

// The quoted text is the one given to the strict reading. For ParseNumber that is the built text
// with its padding zeros, not what the user typed.
std::string conversionMessage(const std::string &text) {
    return "'" + text + "' is not a valid floating point value";
}

// Returns the message of a platform::Error, or "no error", which matches no expected message, so a
// missing throw fails the comparison. An exception of another type passes through and fails the
// test.
template <typename F> std::string errorOf(F &&f) {
    try {
        f();
    } catch (const platform::Error &e) {
        return e.what();
    }
    return "no error";
}

// Texts use "," where the user's separator stands; the fixed text always keeps its comma.
struct EntryRow {
    const char *name;
    std::string field;
    // What ParseNumber hands to the strict reading: "00", the integer digits, the separator, the
    // fraction digits, "00". So "12abc34" gives "0012,3400", and a text without digits still gives
    // the readable "00,00". The sign is kept apart.
    std::string built;
    Number number;
    // Kept apart from number, which holds the magnitude, because "-" alone reads as negative zero
    // and a plain comparison cannot tell that from zero.
    bool negative;
    // The general form that replaces the field's text; negative zero loses its sign here.
    std::string writtenBack;
    std::string fixed;
};

// The first non-digit stands for the separator and later ones are dropped. In "12abc34" the "a"
// separates 12 from 34. In "--5" the first minus is the sign and the second is the separator,
// giving -0.5.
const std::vector<EntryRow> kEntryRows = {
    {"plain_integer", "3", "003,00", 3, false, "3", "3,000"},
    {"negative_with_separator", "-2,5", "002,500", 2.5L, true, "-2,5", "-2,500"},
    {"dot_as_any_non_digit", "1.5", "001,500", 1.5L, false, "1,5", "1,500"},
    {"letters_only", "abc", "00,00", 0, false, "0", "0,000"},
    {"empty", "", "00,00", 0, false, "0", "0,000"},
    {"minus_alone_is_negative_zero", "-", "00,00", 0, true, "0", "0,000"},
    {"plus_is_a_non_digit", "+5", "00,500", 0.5L, false, "0,5", "0,500"},
    {"leading_blank", " 5", "00,500", 0.5L, false, "0,5", "0,500"},
    {"trailing_blank", "5 ", "005,00", 5, false, "5", "5,000"},
    {"exponent_is_not_recognised", "1e5", "001,500", 1.5L, false, "1,5", "1,500"},
    {"later_separators_dropped", "1,2,3", "001,2300", 1.23L, false, "1,23", "1,230"},
    {"letters_inside", "12abc34", "0012,3400", 12.34L, false, "12,34", "12,340"},
    {"blank_after_separator", "1, 000", "001,00000", 1, false, "1", "1,000"},
    {"only_the_first_minus_counts", "--5", "00,500", 0.5L, true, "-0,5", "-0,500"},
    {"fraction_with_zero", "1,05", "001,0500", 1.05L, false, "1,05", "1,050"},
    {"pi_to_five_places", "3,14159", "003,1415900", 3.14159L, false, "3,14159", "3,142"},
};

class EntryTable : public testing::TestWithParam<std::string> {};

// The row's field is used as typed for each separator: a comma in it works as a non-digit even
// when the separator is a dot.
TEST_P(EntryTable, field_is_read_and_written_back_in_normal_form) {
    const std::string separator = GetParam();
    for (const EntryRow &row : kEntryRows) {
        SCOPED_TRACE(row.name);
        FakeField field(row.field);
        const Number value = calc::ReadCoefficient(field, separator);

        // Exact equality is intended: the reading must round to the same extended value as the
        // compiler does for the literal.
        EXPECT_EQ(std::fabs(value), row.number);
        EXPECT_EQ(std::signbit(value), row.negative);
        // Negative and positive zero compare equal here, so the sign bit is checked separately
        // above.
        EXPECT_EQ(value, calc::ParseNumber(row.field, separator));
        // The text ParseNumber builds reads strictly as the same magnitude.
        EXPECT_EQ(calc::TextToNumber(withSeparator(row.built, separator), separator),
                  std::fabs(value));
        EXPECT_EQ(field.text(), withSeparator(row.writtenBack, separator));
        EXPECT_EQ(calc::FormatFixed3(value), row.fixed);
    }
}

// GoogleTest allows only ASCII letters, digits and underscores in these names, so the separators
// themselves cannot serve.
std::string separatorName(const testing::TestParamInfo<std::string> &info) {
    return info.param == "," ? "comma" : info.param == "." ? "dot" : "arabic";
}

// The Arabic separator takes two bytes in UTF-8, which exposes code that treats a separator as one
// char.
INSTANTIATE_TEST_SUITE_P(Separators, EntryTable, testing::Values(",", ".", "٫"), separatorName);

// 2.0625 and 0.1875 are exact in binary and so are true ties: 62.5 thousandths go to the even 62,
// 187.5 to the even 188. A small negative value that rounds to zero keeps its minus, while
// negative zero has none.
TEST(FormatFixed3, rounds_thousandths_to_even_and_carries) {
    const struct {
        Number value;
        const char *text;
    } rows[] = {
        {2.9996L, "3,000"},
        {-0.0004L, "-0,000"},
        {-0.0L, "0,000"},
        {2.0625L, "2,062"},
        {0.1875L, "0,188"},
        {-12.5L, "-12,500"},
        {2147483647.9996L, "2147483648,000"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(calc::FormatFixed3(row.value), row.text) << row.text;
}

TEST(FormatFixed3, writes_the_full_integer_part_beyond_32_bits) {
    EXPECT_EQ(calc::FormatFixed3(2147483648.0L), "2147483648,000");
    EXPECT_EQ(calc::FormatFixed3(3000000000.5L), "3000000000,500");
    EXPECT_EQ(calc::FormatFixed3(-2147483648.25L), "-2147483648,250");
    EXPECT_EQ(calc::FormatFixed3(4294967296.0625L), "4294967296,062");
    EXPECT_EQ(calc::FormatFixed3(0x1p70L), "1180591620717411303424,000");

    // 1e300 has 301 integer digits, followed by the comma and three decimals.
    const std::string huge = calc::FormatFixed3(1e300L);
    ASSERT_EQ(huge.size(), 301u + 4u);
    EXPECT_EQ(huge.substr(301), ",000");
    EXPECT_NEAR(calc::ParseNumber(huge, ",") / 1e300L, 1.0L, 1e-16L);
    // LDBL_MAX is about 1.19E4932, so it has 4933 integer digits; the minus adds one character and
    // ",000" four.
    EXPECT_EQ(calc::FormatFixed3(-LDBL_MAX).size(), 1u + 4933u + 4u);
}

// The plain form covers magnitudes from 0.0001 up to, but not including, 1E15; outside that the
// exponent form is used. The choice follows the rounded digits, not the value passed in.
TEST(FormatGeneral, cuts_to_fifteen_digits_and_picks_the_form) {
    const struct {
        Number value;
        const char *separator;
        const char *text;
    } rows[] = {
        {1.0L / 3, ",", "0,333333333333333"},
        {2.0L / 3, ",", "0,666666666666667"},
        {0.0001L, ",", "0,0001"},
        {0.00001L, ",", "1E-5"},
        {1.5e-7L, ",", "1,5E-7"},
        {-1.5e-7L, ".", "-1.5E-7"},
        {123456789012345.0L, ",", "123456789012345"},
        {1234567890123456.0L, ",", "1,23456789012346E15"},
        {1e15L, ",", "1E15"},
        {-0.5L, ",", "-0,5"},
        {-0.5L, "٫", "-0٫5"},
        {100, ",", "100"},
        {0.0L, ",", "0"},
        {-0.0L, ",", "0"},
        // The cut carries into a new leading digit, and that can change the form.
        {999999999999999.5L, ",", "1E15"},
        {0.000099999999999999999L, ",", "0,0001"},
        // 18 digits first: ...454999 becomes ...455000, whose 16th digit 5 rounds up. A direct cut
        // to 15 digits, or the nearest double, would end in 5.
        {1234567890123454999.0L, ",", "1,23456789012346E18"},
        {LDBL_MAX, ",", "1,18973149535723E4932"},
        {LDBL_TRUE_MIN, ",", "3,64519953188247E-4951"},
        {LDBL_MIN, ",", "3,36210314311209E-4932"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(calc::FormatGeneral(row.value, row.separator), row.text) << row.text;
}

TEST(WriteBack, second_reading_keeps_the_value_within_fifteen_digits) {
    for (int exponent = -5; exponent < 15; ++exponent) {
        for (const Number mantissa : {1.0L, 1.0L / 3, 2.0L / 3, 0.123456789012345678L, 0.9999L}) {
            for (const Number sign : {1.0L, -1.0L}) {
                const Number x = sign * mantissa * std::pow(10.0L, exponent + 1);
                // Outside this range the text has an exponent, which ParseNumber does not read as
                // one.
                if (std::fabs(x) < 0.0001L || std::fabs(x) >= 1e15L)
                    continue;
                const std::string text = calc::FormatGeneral(x, ",");
                const Number back = calc::ParseNumber(text, ",");
                // Cutting to fifteen digits moves a value by at most half a unit in the fifteenth
                // digit, which is at most 5e-15 of the value when the leading digit is 1.
                EXPECT_LE(std::fabs(back - x), std::fabs(x) * 5e-15L) << text;
                // Once written, a text must reproduce itself, or a field would drift with each
                // reading.
                EXPECT_EQ(calc::FormatGeneral(back, ","), text);
            }
        }
    }
}

// The "E" is the first non-digit and becomes the separator; the minus after it is dropped and does
// not negate. So "1E-5" reads as 1.5 and "1E15" as 1.15.
TEST(WriteBack, exponent_form_is_read_by_the_tolerant_rules) {
    const std::string small = calc::FormatGeneral(0.00001L, ",");
    EXPECT_EQ(small, "1E-5");
    EXPECT_EQ(calc::ParseNumber(small, ","), 1.5L);
    EXPECT_EQ(calc::ParseNumber(calc::FormatGeneral(1e15L, ","), ","), 1.15L);
}

TEST(ParseNumber, reads_every_digit_of_a_long_text) {
    const Number value = calc::ParseNumber(std::string(300, '1'), ",");
    EXPECT_EQ(calc::FormatGeneral(value, ","), "1,11111111111111E299");
    // Leading zeros are not significant, however many there are.
    EXPECT_EQ(calc::ParseNumber(std::string(10000, '0') + "7", ","), 7);
    // 1E-4000 lies far below the smallest double but within the extended range, so a detour
    // through double would give zero.
    const Number tiny = calc::ParseNumber("0," + std::string(3999, '0') + "1", ",");
    EXPECT_EQ(calc::FormatGeneral(tiny, ","), "1E-4000");
}

TEST(ParseNumber, digit_string_beyond_the_extended_range_fails_with_the_built_text) {
    // The appended fraction digits "00" count: 4931 digits still fit, 4932 do not.
    const std::string fits = "1" + std::string(4930, '0');
    EXPECT_EQ(calc::FormatGeneral(calc::ParseNumber(fits, ","), ","), "1E4930");

    // As many digits as the text that fits, but the leading 2 decides: with the two appended zeros
    // the digit string amounts to 2E4932, above the limit of about 1.19E4932, while 1E4932 is
    // below it.
    const std::string tooLong = "2" + std::string(4930, '0');
    EXPECT_EQ(errorOf([&] { calc::ParseNumber(tooLong, ","); }),
              conversionMessage("00" + tooLong + ",00"));

    // Fraction digits count as well, even when the value itself is small.
    const std::string longFraction = "0,1" + std::string(4931, '0');
    // The message shows the built text, so the minus is missing and the typed comma appears as the
    // dot passed in.
    EXPECT_EQ(errorOf([&] { calc::ParseNumber("-" + longFraction, "."); }),
              conversionMessage("000.1" + std::string(4931, '0') + "00"));
    EXPECT_THROW(calc::ParseNumber(longFraction, ","), ConversionError);
}

TEST(ReadCoefficient, failing_field_keeps_its_text) {
    FakeField field("9" + std::string(5000, '9'));
    EXPECT_THROW(calc::ReadCoefficient(field, ","), ConversionError);
    // The text is replaced only after a successful reading, so the user's entry survives the
    // failure.
    EXPECT_EQ(field.text(), "9" + std::string(5000, '9'));
}

// Unlike ParseNumber, this reading takes an exponent, a plus and surrounding blanks. A value too
// small for the range becomes zero instead of an error.
TEST(TextToNumber, accepts_the_general_form) {
    const struct {
        const char *text;
        const char *separator;
        Number value;
    } rows[] = {
        {"1,5", ",", 1.5L},       {" -1,5E3 ", ",", -1500}, {"+2e-2", ".", 0.02L},
        {",5", ",", 0.5L},        {"5.", ".", 5},           {"0,1", ",", 0.1L},
        {"1E4932", ",", 1e4932L}, {"1E-5000", ",", 0},      {"1٫25", "٫", 1.25L},
    };
    for (const auto &row : rows)
        EXPECT_EQ(calc::TextToNumber(row.text, row.separator), row.value) << row.text;
}

// A dot is refused while the comma is the separator, and an overflowing exponent gives the same
// message as a malformed text. The message quotes the text exactly as passed, blanks included.
TEST(TextToNumber, rejects_anything_else) {
    for (const char *text :
         {"", " ", ",", "abc", "1,2,3", "1E", "1E+", "--1", "1 2", "1.5", "1E5000", "1,5x"}) {
        EXPECT_EQ(errorOf([&] { calc::TextToNumber(text, ","); }), conversionMessage(text)) << text;
    }
}

TEST(DecimalSeparator, first_character_of_the_setting_counts) {
    const HeldSeparator held(",;");
    EXPECT_EQ(calc::decimalSeparator(), ",");
    EXPECT_EQ(calc::FormatGeneral(1.5L), "1,5");
    EXPECT_EQ(calc::TextToNumber("1,5"), 1.5L);
    EXPECT_EQ(calc::ParseNumber("-2x5"), -2.5L);
    FakeField field("7.25");
    EXPECT_EQ(calc::ReadCoefficient(field), 7.25L);
    EXPECT_EQ(field.text(), "7,25");

    // The first character counts, not the first byte: cutting after one byte would split this
    // separator.
    calc::setDecimalSeparator("٫x");
    EXPECT_EQ(calc::decimalSeparator(), "٫");
    calc::setDecimalSeparator("");
    EXPECT_EQ(calc::decimalSeparator(), ".");
    EXPECT_EQ(calc::FormatGeneral(1.5L), "1.5");
}

} // namespace
