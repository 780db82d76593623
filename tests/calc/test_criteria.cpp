/*
 * Calls the four result functions directly, without windows, and compares whole result strings,
 * spaces included. Each test walks a table whose row name is printed on failure. Some rows are
 * chosen so that they pass only if the arithmetic keeps extended precision throughout. Faulty
 * inputs go through errorOf, which turns a thrown platform::Error into its message for comparison.
 */
#include "calc/core/criteria.h"
#include "calc/core/numbertext.h"
#include "tests/support/separator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using calc::Number;

namespace {

// Gurv5Result writes with the held separator; pin it.
class Criteria : public testing::Test {
private:
    testsupport::ScopedDecimalSeparator m_separator{","};
};

// Returns "no error" when nothing is thrown, so a missing error shows up as a readable mismatch.
// Exceptions of other types are not caught and fail the test.
std::string errorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const platform::Error &e) {
        return e.what();
    }
    return "no error";
}

TEST_F(Criteria, hurwitz_3) {
    // In the extended row a1·a2 is 10000000200000001 and a0·a3 is 10^16, leaving 200000001; losing
    // the last bit would show as 200000000.
    const struct {
        const char *name;
        Number a0, a1, a2, a3;
        const char *text;
    } rows[] = {
        {"cube_of_p_plus_1", 1, 3, 3, 1, "a1*a2-a0*a3 =8,000  >0"},
        {"zero_is_not_positive", 1, 1, 1, 1, "a1*a2-a0*a3 =0,000 <0"},
        {"empty_fields", 0, 0, 0, 0, "a1*a2-a0*a3 =0,000 <0"},
        // 100000001^2 needs 54 bits: a double would lose the final 1.
        {"extended_product", 100000000, 100000001, 100000001, 100000000,
         "a1*a2-a0*a3 =200000001,000  >0"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(calc::Gurv3Result(r.a0, r.a1, r.a2, r.a3), r.text) << r.name;
}

TEST_F(Criteria, hurwitz_4_word_follows_the_main_expression) {
    const struct {
        const char *name;
        Number a0, a1, a2, a3, a4;
        const char *text;
    } rows[] = {
        {"fourth_power_of_p_plus_1", 1, 4, 6, 4, 1,
         "a1(a2a3-a1a4)-a0a3a3 =64,000  >0    a3*a2-a1*a4 =20,000  >0    "},
        {"positive_second_value_negative_word", 1, 2, 3, 4, 5,
         "a1(a2a3-a1a4)-a0a3a3 =-12,000  <0  a3*a2-a1*a4 =2,000  <0  "},
    };
    for (const auto &r : rows)
        EXPECT_EQ(calc::Gurv4Result(r.a0, r.a1, r.a2, r.a3, r.a4), r.text) << r.name;
}

// Values appear here without fixed decimals, in the shortest form. In exponent_form the first
// factor is 10^15 and the second 0 − 1·(−1) = 1, so the product is written 1E15.
TEST_F(Criteria, hurwitz_5_in_general_form) {
    const std::string label = "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=";
    const struct {
        const char *name;
        Number a0, a1, a2, a3, a4, a5;
        std::string text;
    } rows[] = {
        {"fifth_power_of_p_plus_1", 1, 5, 10, 10, 5, 1,
         label + "1024  >0    a4*a3-a5*a2 =40  >0    "},
        {"one_to_six", 1, 2, 3, 4, 5, 6, label + "-12  <0  a4*a3-a5*a2 =2  <0  "},
        {"exponent_form", -1, 0, 0, 1, 1e15L, 0, label + "1E15  >0    a4*a3-a5*a2 =1E15  >0    "},
        {"held_separator", 0, 0, 0, 1, 0.5L, 0, label + "0  <0  a4*a3-a5*a2 =0,5  <0  "},
    };
    for (const auto &r : rows)
        EXPECT_EQ(calc::Gurv5Result(r.a0, r.a1, r.a2, r.a3, r.a4, r.a5), r.text) << r.name;
}

// The root with the added square root comes first, whatever its size. For −2, 3, −1, D is 9 − 8 =
// 1, so the first is (−3 + 1) / −2 = 1 and the second (−3 − 1) / −2 = 2. In the last row the roots
// are (200000002 ± 2) / 2.
TEST_F(Criteria, roots_real_and_complex) {
    const struct {
        const char *name;
        Number a0, a1, a2;
        const char *text;
    } rows[] = {
        {"two_and_one", 2, -3, 1, "КОРНИ: 1:2,000 2:1,000"},
        {"double_root", 1, 2, 1, "КОРНИ: 1:-1,000 2:-1,000"},
        {"complex", 5, 2, 1, "КОРНИ:  1:-1,000  +2,000 I     2:-1,000  -2,000 I"},
        {"complex_negative_a2", -1, 0, -1, "КОРНИ:  1:0,000  +-1,000 I     2:0,000  --1,000 I"},
        {"zero_root", 0, 1, 2, "КОРНИ: 1:0,000 2:-0,500"},
        {"negative_a2_smaller_root_first", -2, 3, -1, "КОРНИ: 1:1,000 2:2,000"},
        // a1^2 = 40000000800000004 is exact only in extended precision; D is 4.
        {"extended_discriminant", 10000000200000000.0L, -200000002, 1,
         "КОРНИ: 1:100000002,000 2:100000000,000"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(calc::Korni2Result(r.a0, r.a1, r.a2), r.text) << r.name;
}

TEST_F(Criteria, faults_are_floating_point_errors) {
    // Large but still representable: the overflow has to come from multiplying. The degree 5 row
    // uses 10^2000 instead, so that a4·a3 = 10^4000 still fits and only its product with a2·a1 −
    // a3·a0, about −10^2000, leaves the range.
    const Number huge = 1e3000L;
    const struct {
        const char *name;
        std::function<void()> calculate;
        const char *message;
    } rows[] = {
        {"roots_zero_a2", [] { calc::Korni2Result(1, 5, 0); }, "Floating point division by zero"},
        {"roots_zero_a2_and_a1", [] { calc::Korni2Result(0, 0, 0); },
         "Invalid floating point operation"},
        {"roots_overflow", [&] { calc::Korni2Result(1, huge, 1); }, "Floating point overflow"},
        {"hurwitz_3_overflow", [&] { calc::Gurv3Result(huge, 1, 1, huge); },
         "Floating point overflow"},
        {"hurwitz_4_overflow", [&] { calc::Gurv4Result(huge, 1, 1, huge, 1); },
         "Floating point overflow"},
        {"hurwitz_5_overflow", [&] { calc::Gurv5Result(1, 1, 1, 1e2000L, 1e2000L, 1); },
         "Floating point overflow"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(errorOf(r.calculate), r.message) << r.name;
}

} // namespace
