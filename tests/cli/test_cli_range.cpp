// "zelmar-cli range" as a script sees it: the stable set as inequalities, the boundaries with
// their kinds, ω and counts, the JSON with the exact numbers, --discrete, and the usage mistakes;
// and "zelmar-cli stability" given a formula.

#include "cli/cli.h"
#include "tests/cli/clirun.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using clitest::json;
using clitest::jsonOf;
using clitest::Outcome;
using clitest::run;

// Each row runs the command once and looks for its pieces as substrings of the output, so neither
// the order of the lines nor the text between them is checked. A piece that ends in a newline also
// fixes where its line ends.
TEST(CliRange, ReportGivesTheStableSetAndEveryBoundary) {
    // Worked by hand from the Hurwitz condition: p^3 + 5p^2 + 4p + K needs K > 0 and 5·4 > K,
    // hence 0 < K < 20. At K = 20 it factors into (p + 5)(p^2 + 4), which gives ω = 2 and one root
    // on the left. The last row needs K^3 + 2 > 0 and K^2 + 1 > K^3 + 2, and its two irrational
    // ends come from those cubics.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    } rows[] = {
        {{"range", "p^3 + 5p^2 + 4p + K"},
         {"Характеристический полином: p^3 + 5p^2 + 4p + K\n", "Система устойчива при 0 < K < 20.",
          "K = 0: апериодическая граница, корень p = 0; корней справа 0, на мнимой оси 1, слева 2",
          "K = 20: колебательная граница, корни ±jω, ω = 2; корней справа 0, на мнимой оси 2, "
          "слева 1",
          "K < 0: корней справа 1, на мнимой оси 0, слева 2\n",
          "0 < K < 20: корней справа 0, на мнимой оси 0, слева 3 — устойчива\n"}},
        // Unquoted words form the formula; the open loop is closed to D + N.
        {{"range", "K/((p+1)(p+2)(p+3))"},
         {"Характеристический полином: p^3 + 6p^2 + 11p + (K + 6)\nЗамкнутая система с единичной "
          "отрицательной обратной связью: характеристический полином D(p) + N(p) = p^3 + 6p^2 + "
          "11p + (K + 6)\n",
          "Система устойчива при −6 < K < 60.", "K = −6: апериодическая", "ω = √11;"}},
        {{"range", "p^3", "+", "5p^2", "+", "4p", "+", "K"}, {"0 < K < 20."}},
        {{"range", "K/(p^2(p+1))"}, {"Система неустойчива ни при каком K."}},
        {{"range", "p^2 + p + K - 3"}, {"Система устойчива при K > 3."}},
        {{"range", "p^2 + (K^2 - 1)p + 1"}, {"Система устойчива при K < −1 или K > 1."}},
        {{"range", "Tp^3 + p^2 + p + 1"},
         {"Параметр: T\n", "0 < T < 1.",
          "T = 0: старший коэффициент равен нулю, степень понижается до 2, значение исключено; "
          "корней справа 0, на мнимой оси 0, слева 2"}},
        {{"range", "p^3 + p^2 + (K^2 + 1)p + K^3 + 2"},
         {"Система устойчива при ≈−1.2599210499 (корень x^3 + 2) < K < ≈−0.75487766625 (корень "
          "x^3 − x^2 + 1).",
          "ω ≈ 1.2529326762 (корень x^6 − 4x^4 + 7x^2 − 5)"}},
    };
    for (const auto &row : rows) {
        const Outcome r = run(row.args);
        // A failed run leaves no report to search, so the test stops at the first one. Every row
        // has at least two words, which args[1] relies on.
        ASSERT_EQ(r.status, 0) << row.args[1] << ": " << r.err;
        EXPECT_TRUE(r.err.empty());
        for (const std::string &line : row.lines)
            EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
}

// The loop closes to p^3 + 6p^2 + 11p + (K + 6), stable while K + 6 > 0 and 6·11 > K + 6, that is
// for −6 < K < 60.
TEST(CliRange, JsonHoldsTheExactNumbersAndTheWholeLine) {
    const QJsonObject j = json({"range", "K/((p+1)(p+2)(p+3))", "--json"});
    EXPECT_EQ(j["parameter"].toString(), "K");
    EXPECT_EQ(j["characteristic"].toString(), "p^3 + 6p^2 + 11p + (K + 6)");
    const QJsonArray stable = j["stable"].toArray();
    ASSERT_EQ(stable.size(), 1);
    // Exact numbers are strings, so a fraction would lose nothing. They carry an ASCII minus,
    // unlike the "−6" of the text report.
    EXPECT_EQ(stable[0]["low"]["exact"].toString(), "-6");
    EXPECT_EQ(stable[0]["high"]["exact"].toString(), "60");

    // Two boundaries cut the line into three intervals in ascending order of K. The outer two have
    // no end on one side, which is written as null.
    const QJsonArray intervals = j["intervals"].toArray();
    ASSERT_EQ(intervals.size(), 3);
    EXPECT_TRUE(intervals[0]["low"].isNull());
    EXPECT_EQ(intervals[0]["high"]["exact"].toString(), "-6");
    EXPECT_TRUE(intervals[2]["high"].isNull());
    // The columns are right, imaginary and left, and each row adds up to the degree, 3. Below −6
    // the constant term is negative and one root is positive; above 60 the complex pair has
    // crossed to the right.
    const int counts[3][3] = {{1, 0, 2}, {0, 0, 3}, {2, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(intervals[i]["right"].toInt(), counts[i][0]) << i;
        EXPECT_EQ(intervals[i]["imaginary"].toInt(), counts[i][1]) << i;
        EXPECT_EQ(intervals[i]["left"].toInt(), counts[i][2]) << i;
    }

    // Boundaries also come in ascending order. At K = −6 the polynomial is p(p^2 + 6p + 11), so
    // the root on the axis is p = 0 and there is no frequency to give.
    const QJsonArray boundaries = j["boundaries"].toArray();
    ASSERT_EQ(boundaries.size(), 2);
    // The whole array is compared, so an extra kind would fail as well as a missing one.
    EXPECT_EQ(boundaries[0]["kinds"].toArray(), QJsonArray({"aperiodic"}));
    EXPECT_TRUE(boundaries[0]["omega"].isNull());
    EXPECT_EQ(boundaries[0]["imaginary"].toInt(), 1);
    EXPECT_EQ(boundaries[1]["kinds"].toArray(), QJsonArray({"oscillatory"}));
    EXPECT_EQ(boundaries[1]["value"]["exact"].toString(), "60");
    // At K = 60 the polynomial is (p + 6)(p^2 + 11). Its ω = √11 is irrational, so it is given by
    // the polynomial it is a root of and by a double, while "exact" stays null.
    EXPECT_EQ(boundaries[1]["omega"]["polynomial"].toString(), "x^2 - 11");
    EXPECT_NEAR(boundaries[1]["omega"]["value"].toDouble(), 3.3166247903554, 1e-13);
    EXPECT_TRUE(boundaries[1]["omega"]["exact"].isNull());
    EXPECT_EQ(boundaries[1]["right"].toInt(), 0);
    EXPECT_EQ(boundaries[1]["imaginary"].toInt(), 2);
    EXPECT_EQ(boundaries[1]["left"].toInt(), 1);

    // At T = 0 the leading coefficient vanishes and p^2 + p + 1 is left, hence degree 2.
    const QJsonObject degree = json({"range", "Tp^3 + p^2 + p + 1", "--json"});
    EXPECT_EQ(degree["boundaries"][0]["kinds"].toArray(), QJsonArray({"degree"}));
    EXPECT_EQ(degree["boundaries"][0]["degree"].toInt(), 2);

    // The closed loop p^3 + p^2 + K has no p term and so is stable for no K. The answer is then an
    // empty array.
    const QJsonObject never = json({"range", "K/(p^2(p+1))", "--json"});
    EXPECT_TRUE(never["stable"].toArray().isEmpty());
    // The only root is −K, so the stable set is K > 0, with null for its open upper end.
    const QJsonObject halfLine = json({"range", "p + K", "--json"});
    ASSERT_EQ(halfLine["stable"].toArray().size(), 1);
    EXPECT_TRUE(halfLine["stable"][0]["high"].isNull());
    EXPECT_EQ(halfLine["stable"][0]["low"]["exact"].toString(), "0");
}

// W(w) comes from z = (1 + w)/(1 − w), multiplied by (1 − w)^2, which maps the inside of the unit
// circle to the left half-plane. Its outer coefficients 3/2 − K and 3/2 + K are both positive just
// for −3/2 < K < 3/2. At K = −3/2 the roots are 1 and 1/2, hence one on the circle and one inside.
TEST(CliRange, DiscreteBoundariesOnTheUnitCircle) {
    const Outcome r = run({"range", "z^2 + Kz + 1/2", "--discrete"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *line :
         {"D(z) = z^2 + Kz + 1/2\n", "W(w) = -(K - 3/2)w^2 + w + (K + 3/2)\n",
          "Система устойчива при −3/2 < K < 3/2.",
          "K = −3/2: корень z = 1; корней внутри единичной окружности 1, на ней 1, вне её 0",
          "K = 3/2: корень z = −1;"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

    // z^2 - 3/4 z + 1/8 + K: the pair reaches the circle at K = 7/8 with cos θ = 3/8.
    const QJsonObject j = json({"range", "K/((z-1/2)(z-1/4))", "--discrete", "--json"});
    EXPECT_TRUE(j["discrete"].toBool());
    ASSERT_EQ(j["stable"].toArray().size(), 1);
    // The lower end is where z = 1 becomes a root: 1 − 3/4 + 1/8 + K = 0 gives K = −3/8.
    EXPECT_EQ(j["stable"][0]["low"]["exact"].toString(), "-3/8");
    EXPECT_EQ(j["stable"][0]["high"]["exact"].toString(), "7/8");
    const QJsonArray boundaries = j["boundaries"].toArray();
    // The third boundary lies outside the stable set: z = −1 is a root when 1 + 3/4 + 1/8 + K = 0,
    // at K = −15/8. Being the smallest, it comes first.
    ASSERT_EQ(boundaries.size(), 3);
    EXPECT_EQ(boundaries[0]["kinds"].toArray(), QJsonArray({"z_equals_minus_1"}));
    EXPECT_EQ(boundaries[1]["kinds"].toArray(), QJsonArray({"z_equals_1"}));
    EXPECT_EQ(boundaries[2]["kinds"].toArray(), QJsonArray({"oscillatory"}));
    EXPECT_NEAR(boundaries[2]["theta"].toDouble(), std::acos(0.375), 1e-15);
    // tan²(θ/2) = (1 − cos θ)/(1 + cos θ) = (5/8)/(11/8) = 5/11, hence 11x^2 − 5.
    EXPECT_EQ(boundaries[2]["tan_half_theta"]["polynomial"].toString(), "11x^2 - 5");
    EXPECT_EQ(boundaries[2]["on_circle"].toInt(), 2);
    // Past K = 7/8 the product of the pair, 1/8 + K, exceeds 1, so both roots are outside.
    EXPECT_EQ(j["intervals"][3]["outside"].toInt(), 2);

    // The degree drops at K = 0 (excluded); z = 1 at K = -3/2 and z = -1 at K = 1/2.
    const QJsonObject lead = json({"range", "Kz^2 + z + 1/2", "--discrete", "--json"});
    const QJsonArray stable = lead["stable"].toArray();
    // The stable set is two half-lines, K < −3/2 and K > 1/2, so the inner end of each is checked.
    ASSERT_EQ(stable.size(), 2);
    EXPECT_EQ(stable[0]["high"]["exact"].toString(), "-3/2");
    EXPECT_EQ(stable[1]["low"]["exact"].toString(), "1/2");
    const QJsonArray leadBoundaries = lead["boundaries"].toArray();
    ASSERT_EQ(leadBoundaries.size(), 3);
    // K = 0 lies between the other two boundaries, hence index 1. What remains there is z + 1/2,
    // of degree 1, with its root −1/2 inside the circle.
    EXPECT_EQ(leadBoundaries[1]["kinds"].toArray(), QJsonArray({"degree"}));
    EXPECT_EQ(leadBoundaries[1]["degree"].toInt(), 1);
    EXPECT_EQ(leadBoundaries[1]["inside"].toInt(), 1);
}

// A formula without a fraction is analysed as the characteristic polynomial itself, while a
// fraction is taken as an open loop and closed first.
TEST(CliRange, StabilityTakesAFormula) {
    const Outcome product = run({"stability", "(p+1)(p+2)(p+3)"});
    ASSERT_EQ(product.status, 0) << product.err;
    // A backward search from position 0 can match only at position 0, so this checks that the
    // output starts with the text.
    EXPECT_EQ(product.out.rfind("Полином: p^3 + 6p^2 + 11p + 6\nСтепень: 3\n", 0), 0)
        << product.out;

    const Outcome open = run({"stability", "10/(p(p+1)(p+2))"});
    ASSERT_EQ(open.status, 0) << open.err;
    // The denominator p^3 + 3p^2 + 2p plus the numerator 10 gives the polynomial shown.
    EXPECT_EQ(open.out.rfind("Полином: p^3 + 3p^2 + 2p + 10\nЗамкнутая система с единичной "
                             "отрицательной обратной связью: характеристический полином D(p) + "
                             "N(p) = p^3 + 3p^2 + 2p + 10\n",
                             0),
              0)
        << open.out;
    // The same analysis as of the coefficients.
    EXPECT_EQ(json({"stability", "10/(p(p+1)(p+2))", "--json"}),
              json({"stability", "1", "3", "2", "10", "--json"}));
}

// Status 2 is for a command line put together wrongly, status 1 for a formula or parameter that
// the command reads but cannot work with.
TEST(CliRange, MistakesAndFailures) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char *message;
    } rows[] = {
        {{"range"}, 2, "range ждёт формулу"},
        {{"range", "p + K", "--plot", "x.svg"}, 2, "ключ --plot к range не относится"},
        {{"range", "p + K", "--param"}, 2, "ключу --param нужно значение"},
        {{"range", "p + K", "--json=yes"}, 2, "не принимает значения"},
        {{"range", "p^2 + 1"}, 1, "В формуле нет параметра"},
        {{"range", "K/(p(Tp+1))"}, 1, "несколько параметров"},
        {{"range", "K/(p(Tp+1))", "--param", "T"}, 1, "остался параметр K"},
        {{"range", "p + K", "--param", "T"}, 1, "нет параметра T"},
        {{"range", "p^2 + (K^25)p + 1"}, 1, "слишком велика"},
        {{"range", "z + K"}, 1, "range --discrete"},
        {{"range", "p + K", "--discrete"}, 1, "в переменной z"},
        {{"range", "p^3 + 5p^2 + (4p + K"}, 1, "Ошибка в формуле"},
        {{"stability", "(p+K)(p+1)"}, 1, "остался параметр K"},
    };
    for (const auto &row : rows) {
        const Outcome r = run(row.args);
        // The row is named by its last word because the first row has no word after the command.
        EXPECT_EQ(r.status, row.status) << row.args.back();
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        // A failure leaves standard output empty, so a script never takes part of a report for an
        // answer.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Asked-for help is a success and goes to standard output, although "range" without a formula
    // is a mistake.
    const Outcome help = run({"range", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("zelmar-cli range ФОРМУЛА"), std::string::npos);
}

} // namespace
