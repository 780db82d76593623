// The command line as a script sees it: the calculators' texts for field texts, the failures on
// stderr with status 1, usage mistakes with status 2, and the stability report and JSON.

#include "calc/core/numbertext.h"
#include "cli/cli.h"
#include "tests/cli/clirun.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using clitest::jsonOf;
using clitest::Outcome;
using clitest::run;

// Field texts follow the tolerant reading, so in the typed-texts row "1e1" is 1.1 and the result
// is 3*3 - 1.1*1 = 7.9. In the g4 row the main value is 2*(3*4 - 2*5) - 1*4*4 = -12, and its word
// "<0" also follows the second value, 2. A main value of zero gets "<0" as well. g3 and g4 print
// three fixed decimals, g5 the general form.
TEST(Cli, calculators_print_the_result_text_for_field_texts_given_a0_first) {
    const struct {
        const char *name;
        // The texts stand in the order a0 first. A text such as "--5" or "-" is taken as a value,
        // and after "--" even "--json" is a field text, whose leading minus and lack of digits
        // make it negative zero.
        std::vector<std::string> args;
        const char *out;
    } rows[] = {
        {"g3 cube, default dot", {"g3", "1", "3", "3", "1"}, "a1*a2-a0*a3 =8,000  >0"},
        {"g3 typed texts", {"g3", "1e1", "3,00", "3.0", "1"}, "a1*a2-a0*a3 =7,900  >0"},
        {"g3 empty fields", {"g3", "", "", "", ""}, "a1*a2-a0*a3 =0,000 <0"},
        {"g4 word of the main value",
         {"g4", "1", "2", "3", "4", "5"},
         "a1(a2a3-a1a4)-a0a3a3 =-12,000  <0  a3*a2-a1*a4 =2,000  <0  "},
        {"g5 general form with a dot",
         {"g5", "0", "0", "0", "1", "0,5", "0"},
         "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=0  <0  a4*a3-a5*a2 =0.5  <0  "},
        {"g5 general form with a comma",
         {"g5", "0", "0", "0", "1", "0,5", "0", "--separator", ","},
         "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=0  <0  a4*a3-a5*a2 =0,5  <0  "},
        {"g5 separator before the texts",
         {"g5", "--separator=,", "1", "5", "10", "10", "5", "1"},
         "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=1024  >0    a4*a3-a5*a2 =40  >0    "},
        {"k2 complex, negative a2",
         {"k2", "-1", "0", "-1"},
         "КОРНИ:  1:0,000  +-1,000 I     2:0,000  --1,000 I"},
        {"k2 texts that look like options are values",
         {"k2", "--5", "-", "2"},
         "КОРНИ: 1:0,500 2:-0,500"},
        {"vish cusp", {"vish", "1", "3", "3", "1"}, "График A:=3  B:=3     AB=9"},
        {"vish fraction with a comma",
         {"vish", "1", "2", "2", "1", "--separator", ","},
         "График A:=2  B:=2     AB=4"},
        {"vish after the end of options",
         {"vish", "--", "--json", "3", "3", "1"},
         "График A:=0  B:=0     AB=0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, cli::kExitOk);
        // The expected texts include their trailing blanks, and exactly one line end follows the
        // result.
        EXPECT_EQ(r.out, std::string(row.out) + "\n");
        EXPECT_EQ(r.err, "");
    }
}

// A failed calculation leaves stdout empty, so a script that reads it never mistakes a partial
// text for a result.
TEST(Cli, a_failing_calculation_puts_the_message_with_its_full_stop_on_stderr) {
    // 5000 digits exceed the extended range, so the reading of the field itself fails.
    const std::string unreadable(5000, '9');
    // 1E3000 can be read as an extended number, but the product of two such values in g3
    // overflows. In vish a single one is enough, because the result has to fit a double.
    const std::string huge = "1" + std::string(3000, '0');
    const struct {
        const char *name;
        std::vector<std::string> args;
        // The message ends with a full stop that the exception text from the conversion does not
        // carry; the line end is added in the comparison.
        std::string err;
    } rows[] = {
        {"k2 zero over zero", {"k2", "", "", ""}, "Invalid floating point operation."},
        {"k2 a2 zero", {"k2", "2", "5x", "abc"}, "Floating point division by zero."},
        {"g3 overflow", {"g3", "1", huge, huge, "1"}, "Floating point overflow."},
        {"g4 unreadable second field",
         {"g4", "2x", unreadable, "2x", "2x", "2x"},
         "'00" + unreadable + ".00' is not a valid floating point value."},
        {"vish unreadable, comma",
         {"vish", "1", unreadable, "1", "1", "--separator", ","},
         "'00" + unreadable + ",00' is not a valid floating point value."},
        {"vish A beyond a double", {"vish", "1", "1", huge, "1"}, "Floating point overflow."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, cli::kExitError);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, row.err + "\n");
    }
}

// A command sets the separator for its own run only. The setting is shared by the whole process,
// so one left behind would change later commands and other tests.
TEST(Cli, the_held_separator_is_put_back_after_each_command) {
    // Saved first and set again at the end, so this test leaves the setting as it found it.
    const std::string before = calc::decimalSeparator();
    calc::setDecimalSeparator(",");
    run({"g5", "0", "0", "0", "1", "0,5", "0"});
    EXPECT_EQ(calc::decimalSeparator(), ",");
    // The same three texts fail with status 1 in the table of failures, so this run covers the way
    // out through an error.
    run({"k2", "", "", "", "--separator", "."});
    EXPECT_EQ(calc::decimalSeparator(), ",");
    calc::setDecimalSeparator(before);
}

// Status 2 tells a malformed command from a calculation that failed with status 1. An option is
// also refused where it has no effect: --json for a calculator, --separator for stability, --scale
// or --size without --plot.
TEST(Cli, arguments_that_form_no_command_give_the_usage_and_status_2) {
    const struct {
        const char *name;
        std::vector<std::string> args;
        // A fragment that must occur in stderr, not the whole message, so the wording around it
        // may change.
        const char *problem;
    } rows[] = {
        {"nothing", {}, "не задана команда"},
        {"unknown command", {"g6", "1"}, "неизвестная команда g6"},
        {"too few texts", {"g4", "1", "2"}, "g4: нужно текстов полей 5"},
        {"too many texts", {"k2", "1", "2", "3", "4"}, "k2: нужно текстов полей 3"},
        {"separator not a mark", {"g3", "1", "1", "1", "1", "--separator", ";"}, "разделитель"},
        {"separator without a value", {"g3", "1", "1", "1", "1", "--separator"}, "нужно значение"},
        {"json for a calculator", {"g3", "1", "1", "1", "1", "--json"}, "--json"},
        {"unknown option", {"g3", "1", "1", "1", "1", "--sep"}, "неизвестный ключ --sep"},
        {"stability without coefficients", {"stability", "--json"}, "коэффициенты"},
        {"separator for stability", {"stability", "1", "2", "--separator", ","}, "--separator"},
        {"plot of an unknown kind", {"stability", "1", "2", "--plot", "x.jpg"}, ".svg, .png"},
        {"plot with an empty name", {"stability", "1", "2", "--plot="}, "--plot нужно имя файла"},
        {"plot with an empty word", {"stability", "1", "2", "--plot", ""}, "--plot нужно имя"},
        {"plot without a name", {"stability", "1", "2", "--plot"}, "нужно значение"},
        {"unknown scale", {"stability", "1", "2", "--plot", "m.svg", "--scale", "log"}, "normal"},
        {"scale without a plot", {"stability", "1", "2", "--scale", "compressed"}, "--plot"},
        {"size without a plot", {"stability", "1", "2", "--size", "900x700"}, "--plot"},
        {"size for a calculator", {"g3", "1", "1", "1", "1", "--size", "9x9"}, "stability"},
        {"size zero",
         {"stability", "1", "2", "--plot", "m.png", "--size", "0x700"},
         "ШИРИНАxВЫСОТА"},
        {"size too large",
         {"stability", "1", "2", "--plot", "m.png", "--size", "10001x10"},
         "от 1 до 10000"},
        {"size negative",
         {"stability", "1", "2", "--plot", "m.png", "--size=-5x5"},
         "задано \"-5x5\""},
        {"size one side", {"stability", "1", "2", "--plot", "m.png", "--size", "900"}, "например"},
        {"size not numbers", {"stability", "1", "2", "--plot", "m.png", "--size", "axb"}, "--size"},
        {"size with a blank",
         {"stability", "1", "2", "--plot", "m.png", "--size", "9 x9"},
         "--size"},
        {"size of huge digits",
         {"stability", "1", "2", "--plot", "m.png", "--size", "99999999999x1"},
         "--size"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, cli::kExitUsage);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(row.problem), std::string::npos) << r.err;
        // The usage follows each problem, so both have to be found in the same output.
        EXPECT_NE(r.err.find("Использование: zelmar-cli"), std::string::npos) << r.err;
    }
}

// Asking for help is a success: status 0, with the text on stdout and nothing on stderr. It also
// wins over an otherwise incomplete command, as in "g3 1 --help", which has too few texts.
TEST(Cli, help_names_every_command_and_the_order_of_the_fields) {
    const std::vector<std::vector<std::string>> asks = {
        {"--help"}, {"-h"}, {"help"}, {"stability", "--help"}, {"g3", "1", "--help"}};
    for (const auto &ask : asks) {
        const Outcome r = run(ask);
        EXPECT_EQ(r.status, cli::kExitOk);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, cli::helpText());
    }
    // The equality above would hold for a poor help text too, so the commands, options and field
    // order are looked for one by one.
    const std::string help = cli::helpText();
    for (const char *needle :
         {"g3 А0 А1 А2 А3", "g4 А0 А1 А2 А3 А4 ", "g5 А0 А1 А2 А3 А4 А5 ", "k2 А0 А1 А2",
          "vish А0 А1 А2 А3", "stability a0 a1 … an", "--separator ,", "--json", "--plot ФАЙЛ",
          "--scale normal|compressed", "--size ШxВ", "сначала поле «А0=»"})
        EXPECT_NE(help.find(needle), std::string::npos) << needle;
}

// The fields are captioned with the Cyrillic "А" in the windows; a Latin "A" in one line of the
// help or the usage would not match them.
TEST(Cli, field_names_use_the_cyrillic_letter_everywhere) {
    // One text is too few for g4, which brings up the usage with the field names.
    const std::string usage = run({"g4", "1"}).err;
    for (const std::string &text : {cli::helpText(), usage}) {
        // Comparing bytes is enough: the Cyrillic letter is two bytes in UTF-8, and neither equals
        // the Latin one. Writing the bound as i + 1 < size keeps text[i + 1] inside the string and
        // does not wrap around for an empty text.
        for (size_t i = 0; i + 1 < text.size(); ++i)
            EXPECT_FALSE(text[i] == 'A' && text[i + 1] >= '0' && text[i + 1] <= '9')
                << text.substr(i, 20);
    }
    // Shows that the Cyrillic names do occur, since the search for the Latin letter would also
    // pass on a text without field names.
    EXPECT_NE(usage.find("(А0 А1 А2 А3 А4)"), std::string::npos) << usage;
}

// Appends --json to the coefficients and returns the parsed object after checking status, stderr
// and the closing line end. It uses EXPECT throughout because GoogleTest's ASSERT macros need a
// function that returns void.
QJsonObject stabilityJson(const std::vector<std::string> &coefficients) {
    std::vector<std::string> args{"stability"};
    args.insert(args.end(), coefficients.begin(), coefficients.end());
    args.push_back("--json");
    const Outcome r = run(args);
    EXPECT_EQ(r.status, cli::kExitOk) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.back(), '\n');
    return jsonOf(r);
}

// Exact numbers travel as JSON strings, because a fraction such as 8/3 has no exact JSON number.
// An item of another type is reported here instead of silently becoming an empty text.
QStringList texts(const QJsonValue &v) {
    QStringList list;
    for (const QJsonValue &item : v.toArray()) {
        EXPECT_TRUE(item.isString());
        list << item.toString();
    }
    return list;
}

// An item that is not an integer becomes -100, which no expected list contains, so it cannot pass
// as a quadrant.
QList<int> ints(const QJsonValue &v) {
    QList<int> list;
    for (const QJsonValue &item : v.toArray())
        list << item.toInt(-100);
    return list;
}

// For the coefficients 1 2 3 4 5 the second minor is 2*3 - 1*4 = 2 and the third 4*2 - 2*2*5 =
// -12. The first Routh column is 1, 2, 1, -6, 5; its two sign changes match the two right roots.
TEST(Cli, stability_json_has_the_exact_texts_counts_and_roots) {
    const struct {
        const char *name;
        std::vector<std::string> coefficients; // a0 (highest power) first
        int degree;
        QStringList minors;
        QList<QStringList> routh; // empty: not compared
        // Rows count from 0 at the top. For 1 1 4 4 3 3 the first two rows are both 1 4 3, so the
        // third vanishes and is reported as row 2, although it belongs to p^3.
        QStringList special;      // "row:kind"
        // Roots are counted with their multiplicity, so the three numbers add up to the degree.
        int right, imaginary, left;
        // Quadrants in the order in which the hodograph passes them. A stable polynomial of degree
        // n goes through n of them in turn, as 1, 2, 3 for the cube; a jump such as 1, 4 or 1, 3,
        // 1 shows that it is not stable.
        QList<int> quadrants;
    } rows[] = {
        {"cube of p plus 1",
         {"1", "3", "3", "1"},
         3,
         {"3", "8", "8"},
         {{"1", "3"}, {"3", "1"}, {"8/3"}, {"1"}},
         {},
         0,
         0,
         3,
         {1, 2, 3}},
        {"two right roots",
         {"1", "2", "3", "4", "5"},
         4,
         {"2", "2", "-12", "-60"},
         {{"1", "3", "5"}, {"2", "4"}, {"1", "5"}, {"-6"}, {"5"}},
         {},
         2,
         0,
         2,
         {1, 4}},
        {"epsilon row",
         {"1", "1", "2", "2", "1"},
         4,
         {"1", "0", "-1", "-1"},
         {},
         {"2:epsilon"},
         2,
         0,
         2,
         {1, 4}},
        {"zero row, roots on the axis",
         {"1", "1", "4", "4", "3", "3"},
         5,
         {"1", "0", "0", "0", "0"},
         {},
         {"2:zero_row"},
         0,
         4,
         1,
         {1, 3, 1}},
        {"fractions and decimal marks",
         {"2", "3/2", "0,5"},
         2,
         {"3/2", "3/4"},
         {{"2", "1/2"}, {"3/2"}, {"1/2"}},
         {},
         0,
         0,
         2,
         {1, 2}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QJsonObject o = stabilityJson(row.coefficients);
        EXPECT_EQ(o.value("degree").toInt(), row.degree);
        EXPECT_EQ(texts(o.value("hurwitz_minors")), row.minors);
        const QJsonArray routh = o.value("routh").toArray();
        // One row for each power from p^n down to p^0.
        EXPECT_EQ(routh.size(), row.degree + 1);
        if (!row.routh.isEmpty()) {
            QList<QStringList> got;
            for (const QJsonValue &r : routh)
                got << texts(r);
            EXPECT_EQ(got, row.routh);
        }
        QStringList special;
        for (const QJsonValue &s : o.value("routh_special").toArray()) {
            const QJsonObject so = s.toObject();
            // QJsonObject returns its keys sorted, so the expected list is sorted too. Comparing
            // whole lists also catches an extra key.
            EXPECT_EQ(so.keys(), (QStringList{"kind", "row"}));
            special << QString::number(so.value("row").toInt()) + ":" + so.value("kind").toString();
        }
        EXPECT_EQ(special, row.special);
        // The default -1 keeps a missing key from passing as a count of zero.
        EXPECT_EQ(o.value("right").toInt(-1), row.right);
        EXPECT_EQ(o.value("imaginary").toInt(-1), row.imaginary);
        EXPECT_EQ(o.value("left").toInt(-1), row.left);
        // toBool() gives false for a missing value, which would agree with the unstable rows, so
        // the type is checked first.
        ASSERT_TRUE(o.value("stable").isBool());
        EXPECT_EQ(o.value("stable").toBool(), row.right == 0 && row.imaginary == 0);
        EXPECT_EQ(ints(o.value("mikhailov_quadrants")), row.quadrants);
        int multiplicities = 0;
        for (const QJsonValue &r : o.value("roots").toArray()) {
            const QJsonArray root = r.toArray();
            // A root is the array of real part, imaginary part, multiplicity and error bound. The
            // size is asserted because the lines below index all four.
            ASSERT_EQ(root.size(), 4);
            for (int k = 0; k < 4; ++k)
                EXPECT_TRUE(root[k].isDouble()) << k;
            EXPECT_GE(root[3].toDouble(), 0);
            multiplicities += root[2].toInt();
        }
        // A repeated root is listed once, so the multiplicities and not the number of entries must
        // reach the degree.
        EXPECT_EQ(multiplicities, row.degree);
    }
}

TEST(Cli, stability_json_roots_carry_their_multiplicity_and_values) {
    // (p + 1)^2 (p^2 + 4) = p^4 + 2p^3 + 5p^2 + 8p + 4
    const QJsonObject o = stabilityJson({"1", "2", "5", "8", "4"});
    // The checks rely on the order of the roots: the double root -1 first, then the pair on the
    // axis with the negative imaginary part ahead. Three entries stand for four roots.
    const QJsonArray roots = o.value("roots").toArray();
    ASSERT_EQ(roots.size(), 3);
    const QJsonArray double_root = roots[0].toArray();
    EXPECT_NEAR(double_root[0].toDouble(), -1, 1e-12);
    EXPECT_NEAR(double_root[1].toDouble(), 0, 1e-12);
    EXPECT_EQ(double_root[2].toInt(), 2);
    // Each root lies within its bound of the true one.
    EXPECT_LE(std::hypot(double_root[0].toDouble() + 1, double_root[1].toDouble()),
              double_root[3].toDouble());
    EXPECT_NEAR(roots[1].toArray()[1].toDouble(), -2, 1e-12);
    EXPECT_NEAR(roots[2].toArray()[1].toDouble(), 2, 1e-12);
    EXPECT_EQ(o.value("imaginary").toInt(), 2);
    EXPECT_FALSE(o.value("stable").toBool());
}

// The first polynomial is (p + 1)(p^2 + p + 1). Its pair -1/2 ± j√3/2 lies nearest the axis, so
// the degree of stability is 1/2 and the index is (√3/2)/(1/2) = √3. The second has the real roots
// -2 ± √2, hence an index of 0 and the irrational degree 2 - √2, given by its polynomial. Roots on
// the axis make the index infinite, a root to the right leaves it undefined.
TEST(Cli, stability_json_has_the_degree_of_stability_and_the_oscillation_index) {
    const struct {
        std::vector<std::string> coefficients;
        const char *exact;      // null: irrational or only enclosed
        const char *polynomial; // null: only enclosed
        const char *kind;
        double mu; // where finite
    } rows[] = {
        {{"1", "2", "2", "1"}, "1/2", "2x - 1", "finite", std::sqrt(3.0)},
        {{"1", "4", "2"}, nullptr, "x^2 - 4x + 2", "finite", 0},
        {{"1", "1", "1", "1"}, "0", "x", "infinite", 0},
        {{"1", "0", "-1"}, "-1", "x + 1", "undefined", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.polynomial);
        const QJsonObject o = stabilityJson(row.coefficients);
        const QJsonObject eta = o.value("degree_of_stability").toObject();
        EXPECT_EQ(eta.keys(), (QStringList{"digits", "exact", "interval", "polynomial", "value"}));
        EXPECT_EQ(eta.value("exact").toString(), row.exact ? row.exact : "");
        // toString() gives an empty text for null, so the line above alone could not tell null
        // from an empty string.
        EXPECT_EQ(eta.value("exact").isNull(), row.exact == nullptr);
        EXPECT_EQ(eta.value("polynomial").toString(), row.polynomial);
        EXPECT_EQ(o.value("oscillation_index_kind").toString(), row.kind);
        if (std::string(row.kind) == "finite")
            EXPECT_NEAR(o.value("oscillation_index").toDouble(), row.mu, 1e-12);
        else
            EXPECT_TRUE(o.value("oscillation_index").isNull());
    }
    // Degree 40, irreducible, a complex pair rightmost: only the proven enclosure.
    std::mt19937_64 rng(40);
    // Ten-digit coefficients from a fixed seed. The standard leaves the algorithm of this
    // distribution to the library, so another library may draw a different polynomial, and the
    // checks below hold no digits of it.
    std::uniform_int_distribution<long long> digits(1000000000LL, 9999999999LL);
    std::vector<std::string> big;
    for (int k = 0; k <= 40; ++k)
        big.push_back(std::to_string(digits(rng)));
    const QJsonObject eta = stabilityJson(big).value("degree_of_stability").toObject();
    EXPECT_TRUE(eta.value("polynomial").isNull());
    EXPECT_TRUE(eta.value("exact").isNull());
    const QJsonArray interval = eta.value("interval").toArray();
    ASSERT_EQ(interval.size(), 2);
    // The interval ends are fractions written as "numerator/denominator". The text is split at the
    // slash and each part read as a double, so both parts have to be present and within the range
    // of a double.
    const double lo = QString(interval[0].toString()).section('/', 0, 0).toDouble() /
                      QString(interval[0].toString()).section('/', 1, 1).toDouble();
    // The lower end must agree with the printed value, so the enclosure is also a narrow one.
    EXPECT_NEAR(lo, eta.value("value").toDouble(), 1e-9);
}

// The root is -1E400, past the largest double of about 1.8E308. JSON has no infinity, so the
// number becomes null, while the count of left roots stays exact.
TEST(Cli, stability_json_stays_json_for_a_root_beyond_the_double_range) {
    const QJsonObject o = stabilityJson({"1e-400", "1"});
    const QJsonArray root = o.value("roots").toArray().at(0).toArray();
    ASSERT_EQ(root.size(), 4);
    EXPECT_TRUE(root[0].isNull());
    // With the default -1 a null would fail here; the imaginary part is a true zero.
    EXPECT_EQ(root[1].toDouble(-1), 0);
    EXPECT_EQ(root[2].toInt(), 1);
    EXPECT_TRUE(root[3].isNull()); // the bound is infinite
    EXPECT_EQ(o.value("left").toInt(), 1);
}

// The coefficients are those of (p + 1)^6: a single root -1 of multiplicity 6 and six quadrants,
// which start again at 1 after 4. The fragments contain line ends and column blanks, so the layout
// of the tables is checked along with the values.
TEST(Cli, stability_report_is_russian_and_ends_with_the_verdict) {
    const Outcome r = run({"stability", "1", "6", "15", "20", "15", "6", "1"});
    EXPECT_EQ(r.status, cli::kExitOk);
    EXPECT_EQ(r.err, "");
    for (const char *needle :
         {"Полином: p^6 + 6p^5 + 15p^4 + 20p^3 + 15p^2 + 6p + 1\n", "Матрица Гурвица:\n",
          "  Δ6 = 32768 > 0\n", "Таблица Рауса:\n", "  p^1  |  256/63\n",
          "Корни:\n  Re  Im  Кратность  Погрешность\n  -1   0          6            0\n",
          "квадранты 1 → 2 → 3 → 4 → 1 → 2",
          "слева: 6\nСтепень устойчивости η = 1\nКолебательность μ = 0\n",
          "Вывод: система устойчива.\nВсе корни в левой полуплоскости: система устойчива.\n"})
        EXPECT_NE(r.out.find(needle), std::string::npos) << needle << "\n" << r.out;

    // Roots -1 ± j, ±j√2 and ±2j: a zero row, zero minors, roots on the axis.
    const Outcome special = run({"stability", "1", "2", "8", "12", "20", "16", "16"});
    // The p^4 row is 2 12 16, which gives the auxiliary polynomial 2p^4 + 12p^2 + 16. Its
    // derivative 8p^3 + 24p supplies the 8 and 24 that replace the zero row.
    for (const char *needle :
         {"  Δ2 = 4 > 0\n  Δ3 = 0\n", "  p^3  |    8  24\n",
          "Строка p^3: вся строка нулевая; записаны коэффициенты производной вспомогательного "
          "полинома 2p^4 + 12p^2 + 16",
          "\n   0   1.41421356237          1    ≤ ",
          "\n   0               2          1            0\n",
          "на мнимой оси: 4, слева: 2\nСтепень устойчивости η = 0\nКолебательность μ = ∞: корни на "
          "мнимой оси, колебания не затухают\n",
          "Вывод: система на границе устойчивости.\n"})
        EXPECT_NE(special.out.find(needle), std::string::npos) << needle << "\n" << special.out;

    // The p^2 row starts with 1*2 - 1*2 = 0 but still has a 1 after it, so only its first element
    // is replaced by ε, not the row.
    const Outcome epsilon = run({"stability", "1", "1", "2", "2", "1"});
    EXPECT_NE(epsilon.out.find("  p^2  |           ε  1\n"), std::string::npos) << epsilon.out;
    EXPECT_NE(epsilon.out.find("Строка p^2: первый элемент равен нулю, заменён на малое ε > 0"),
              std::string::npos);
}

// Roots ≈ -2.1e-41 ± 0.42j: the real parts lie far inside their error discs, which bound μ from
// below only; the report must not claim a digit of it.
TEST(Cli, an_oscillation_index_without_an_upper_bound_is_said_to_be_unproven) {
    // The polynomial is given as one text that mixes a decimal comma, an exponent and a fraction.
    // The real part is -1e-40/4.8 and the imaginary part about 0.4226, which gives the 2.03e+40
    // expected below.
    const Outcome r = run({"stability", "2,4p^2 + 1e-40p + 3/7"});
    EXPECT_EQ(r.status, cli::kExitOk) << r.err;
    EXPECT_NE(r.out.find("Колебательность μ ≈ 2.03e+40 (не доказано: вещественная часть корня в "
                         "пределах её погрешности)\n"),
              std::string::npos)
        << r.out;
    // Stability is still stated without reservation; the doubt concerns the index alone.
    EXPECT_NE(r.out.find("Вывод: система устойчива.\n"), std::string::npos);
}

// U(ω) = 10^460 - ω² crosses zero beyond the doubles; reading that ω as a rational ended the
// program with SIGFPE, for the report and the plot alike.
TEST(Cli, a_hodograph_crossing_beyond_the_doubles_is_reported) {
    // The directory and the plot in it are removed when this object goes out of scope, so the file
    // size has to be read inside the test.
    QTemporaryDir dir;
    const std::string plot = dir.filePath("hodograph.svg").toStdString();
    const Outcome r = run({"stability", "p^2 + 1e460-p", "--plot", plot});
    EXPECT_EQ(r.status, cli::kExitOk) << r.err;
    // On the axis the real part is 10^460 - ω² and the imaginary part -ω. The curve therefore runs
    // below the real axis, first in quadrant 4 and, once ω exceeds 10^230, in quadrant 3.
    EXPECT_NE(r.out.find("Годограф Михайлова: квадранты 4 → 3; поворот -2·π/2 при степени 2\n"),
              std::string::npos)
        << r.out;
    EXPECT_GT(QFileInfo(QString::fromStdString(plot)).size(), 0);
}

// The report prints the polynomial as entered, with its minus signs, and analyses the negated one.
// The note between them explains the difference, and the JSON carries it as "negated".
TEST(Cli, a_negative_leading_coefficient_is_noted_once_and_marked_in_the_json) {
    const std::string note =
        "Старший коэффициент отрицателен: анализируется −D(p) с теми же корнями.\n";
    const struct {
        std::vector<std::string> coefficients;
        bool negated;
        const char *head;    // the report's first lines
        const char *verdict; // in the JSON
    } rows[] = {
        {{"-1", "-3", "-3", "-1"}, true, "Полином: -p^3 - 3p^2 - 3p - 1\n", "stable"},
        {{"-2", "1", "-1"}, true, "Полином: -2p^2 + p - 1\n", "unstable"},
        {{"1", "3", "3", "1"}, false, "Полином: p^3 + 3p^2 + 3p + 1\n", "stable"},
        // (p^2 + 1)^2: a double root on the axis, so not on the boundary.
        {{"1", "0", "2", "0", "1"}, false, "Полином: p^4 + 2p^2 + 1\n", "unstable"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.head);
        std::vector<std::string> args{"stability"};
        args.insert(args.end(), row.coefficients.begin(), row.coefficients.end());
        const Outcome r = run(args);
        EXPECT_EQ(r.status, cli::kExitOk);
        // The head runs on to the line with the degree, so a note that is missing, misplaced or
        // not called for breaks the comparison.
        const std::string head = std::string(row.head) + (row.negated ? note : "") + "Степень: ";
        EXPECT_EQ(r.out.substr(0, head.size()), head) << r.out;
        int notes = 0;
        // Searching on from at + 1 finds later copies as well, which the comparison of the head
        // cannot see.
        for (size_t at = r.out.find(note); at != std::string::npos; at = r.out.find(note, at + 1))
            ++notes;
        EXPECT_EQ(notes, row.negated ? 1 : 0);

        const QJsonObject o = stabilityJson(row.coefficients);
        ASSERT_TRUE(o.value("negated").isBool());
        EXPECT_EQ(o.value("negated").toBool(), row.negated);
        // The second row becomes 2p^2 - p + 1, whose roots have the positive real part 1/4, so it
        // is unstable whichever sign is used.
        EXPECT_EQ(o.value("verdict").toString().toStdString(), row.verdict);
    }
    // The Hurwitz and Routh data are those of -D(p): the conditions read as for a0 > 0.
    const QJsonObject negated = stabilityJson({"-1", "-3", "-3", "-1"});
    EXPECT_EQ(texts(negated.value("hurwitz_minors")), (QStringList{"3", "8", "8"}));
    EXPECT_EQ(texts(negated.value("routh").toArray().at(0)), (QStringList{"1", "3"}));
}

// These commands are well formed, so the usage is not printed and the status is 1, not 2. The
// message stays plain text on stderr even when --json was given.
TEST(Cli, stability_errors_of_the_core_go_to_stderr_with_status_1) {
    std::vector<std::string> tooLong{"stability"};
    // 42 coefficients make degree 41, one above the limit; the single coefficient in the table is
    // degree 0, one below it.
    for (int i = 0; i < 42; ++i)
        tooLong.push_back("1");
    const struct {
        const char *name;
        std::vector<std::string> args;
        // Compared as a whole, line end included. The 19927 binary digits come from multiplying 1,
        // 10^-2999 and 1 by 10^2999: two integers of 9963 binary digits each, and a 1.
        const char *err;
    } rows[] = {
        {"zero a0", {"stability", "0", "1", "2"}, "Старший коэффициент a0 равен нулю.\n"},
        {"not a number",
         {"stability", "1", "abc", "--json"},
         "Коэффициент \"abc\" не является числом.\n"},
        {"degree 41", tooLong, "Степень полинома должна быть от 1 до 40.\n"},
        {"one coefficient", {"stability", "5"}, "Степень полинома должна быть от 1 до 40.\n"},
        {"too large for the exact arithmetic",
         {"stability", "1", "1/1" + std::string(2999, '0'), "1"},
         "Коэффициенты слишком велики для точного расчёта: приведённые к взаимно простым целым, "
         "они занимают 19927 двоичных разрядов, допустимо не более 8192. Уменьшите разброс "
         "порядков коэффициентов или длину дробей.\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, cli::kExitError);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, row.err);
    }
}

} // namespace
