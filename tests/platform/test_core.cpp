// The Qt-free services: the floating-point environment and the generator.

#include "platform/core/fpu.h"
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <string>

using namespace platform;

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
            ADD_FAILURE() << row.name << ": no error";
        } catch (const FloatError &e) {
            EXPECT_STREQ(e.what(), row.message) << row.name;
        }
    }
}

TEST(FloatingPoint, underflow_and_inexact_results_pass_and_rounding_is_to_even) {
    EXPECT_EQ(fp::mul(LDBL_MIN, LDBL_MIN), 0.0L);
    EXPECT_EQ(fp::div(1.0L, 3.0L), 1.0L / 3.0L);
    EXPECT_EQ(fp::roundToInt64(2.5L), 2);
    EXPECT_EQ(fp::roundToInt64(3.5L), 4);
    EXPECT_EQ(fp::roundToInt64(-2.5L), -2);
    EXPECT_EQ(fp::toDouble(1e-400L), 0.0);
    static_assert(std::numeric_limits<Number>::digits == 64, "extended precision");
}
