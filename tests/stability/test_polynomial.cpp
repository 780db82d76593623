/*
 * Pins down how coefficient texts become exact rationals, and how polynomials are read and
 * printed. Tables drive the parsing tests: an accepted text is compared with a rational value, a
 * rejected one with the whole Russian message, so rewording a message breaks these tests. The
 * polynomial tests then cover coefficient order, the limits on the degree and the printed form.
 */
#include "stability/polynomial.h"

#include <gtest/gtest.h>

namespace {

using namespace stability;

struct CoefficientCase {
    const char *name;
    std::string text;
    mpq_class value;
};

TEST(ParseCoefficient, readsDecimalTextsAndFractionsExactly) {
    // Blanks around the text are ignored and a comma means the same as a point. The last row holds
    // the largest accepted exponent, 10000; its neighbour 10001 stands in the table of rejected
    // texts.
    const CoefficientCase cases[] = {
        {"integer", "12", mpq_class(12)},
        {"comma mark", "-2,5", mpq_class(-5, 2)},
        {"point mark", "0.125", mpq_class(1, 8)},
        {"exponent", "1e-3", mpq_class(1, 1000)},
        {"capital exponent with sign", "2,5E+2", mpq_class(250)},
        {"mark without integer part", ".5", mpq_class(1, 2)},
        {"mark without fraction", "7,", mpq_class(7)},
        {"leading plus and blanks", "  +3  ", mpq_class(3)},
        {"fraction", "3/7", mpq_class(3, 7)},
        {"fraction reduced", "-10/4", mpq_class(-5, 2)},
        {"negative zero", "-0", mpq_class(0)},
        {"tenth is exact, not binary", "0,1", mpq_class(1, 10)},
        {"long digits", "123456789012345678901234567890",
         mpq_class(mpz_class("123456789012345678901234567890"))},
        {"largest exponent", "1e10000", mpq_class(mpz_class("1" + std::string(10000, '0')))},
    };
    for (const CoefficientCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Rationals compare exactly, so "0,1" has to be 1/10 itself; a detour through a double
        // would fail here.
        EXPECT_EQ(ParseCoefficient(c.text), c.value);
    }
}

struct ErrorCase {
    const char *name;
    std::string text;
    std::string message;
};

TEST(ParseCoefficient, rejectsOtherTextsNamingThem) {
    const ErrorCase cases[] = {
        {"empty", "", "Коэффициент \"\" не является числом"},
        {"letters", "abc", "Коэффициент \"abc\" не является числом"},
        {"two marks", "1,2,3", "Коэффициент \"1,2,3\" не является числом"},
        {"mark alone", ",", "Коэффициент \",\" не является числом"},
        {"exponent without digits", "1e", "Коэффициент \"1e\" не является числом"},
        {"exponent without mantissa", "e5", "Коэффициент \"e5\" не является числом"},
        {"trailing garbage", "12x", "Коэффициент \"12x\" не является числом"},
        {"inner blank", "1 2", "Коэффициент \"1 2\" не является числом"},
        {"decimal fraction", "1,5/2", "Коэффициент \"1,5/2\" не является числом"},
        {"signed denominator", "1/-2", "Коэффициент \"1/-2\" не является числом"},
        {"two slashes", "1/2/3", "Коэффициент \"1/2/3\" не является числом"},
        {"zero denominator", "1/0", "В коэффициенте \"1/0\" знаменатель равен нулю"},
        {"absurd exponent", "1e10001", "Порядок в коэффициенте \"1e10001\" слишком велик"},
        {"absurd negative exponent", "1e-999999999999999999999",
         "Порядок в коэффициенте \"1e-999999999999999999999\" слишком велик"},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseCoefficient(c.text);
            // Reached only when no exception came, so an accepted text cannot pass unnoticed. An
            // exception of another type leaves the test body, and GoogleTest reports that as a
            // failure.
            ADD_FAILURE() << "accepted";
        } catch (const ParseError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.text, c.text);
        }
    }
}

TEST(ParsePolynomial, keepsTheHighestPowerFirstAndChecksTheShape) {
    // Four texts give degree 3, and index 0 holds the coefficient of p^3. The printed form leaves
    // out the zero p term.
    const Polynomial p = ParsePolynomial({"2", "-3/2", "0", "1e-3"});
    EXPECT_EQ(p.degree(), 3);
    EXPECT_EQ(p.coefficients[0], 2);
    EXPECT_EQ(p.coefficients[3], mpq_class(1, 1000));
    EXPECT_EQ(PolynomialText(p), "2p^3 - 3/2 p^2 + 1/1000");
    EXPECT_EQ(PolynomialText(ParsePolynomial({"-1", "1", "-1"})), "-p^2 + p - 1");

    const struct {
        const char *name;
        std::vector<std::string> texts;
        std::string message;
    } faults[] = {
        {"zero a0", {"0", "1", "2"}, "Старший коэффициент a0 равен нулю"},
        {"degree 0", {"5"}, "Степень полинома должна быть от 1 до 40"},
        {"degree 41", std::vector<std::string>(42, "1"), "Степень полинома должна быть от 1 до 40"},
        {"bad text among good", {"1", "2", "x"}, "Коэффициент \"x\" не является числом"},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(f.name);
        try {
            ParsePolynomial(f.texts);
            ADD_FAILURE() << "accepted";
        } catch (const ParseError &e) {
            EXPECT_EQ(std::string(e.what()), f.message);
        }
    }
    // 41 texts make degree 40, the top of the allowed range; the 42 texts in the table above are
    // one degree too many.
    EXPECT_EQ(ParsePolynomial(std::vector<std::string>(41, "1")).degree(), 40);
}

TEST(ExactText, writesIntegersAndReducedFractions) {
    EXPECT_EQ(ExactText(mpq_class(-22)), "-22");
    // The two-argument mpq_class constructor does not reduce, so 14/6 arrives as it stands and the
    // reduction to 7/3 has to happen in ExactText.
    EXPECT_EQ(ExactText(mpq_class(14, 6)), "7/3");
    EXPECT_EQ(ExactText(mpq_class(0)), "0");
    EXPECT_EQ(ExactText(ParseCoefficient("-0,75")), "-3/4");
}

} // namespace
