// "zelmar-cli discrete": the report and the JSON of a sampled system, its errors with status 1,
// usage mistakes with status 2, and the hodograph written to a file.

#include "cli/cli.h"
#include "tests/cli/clirun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::json;
using clitest::Outcome;
using clitest::run;

// Feeds argument lists to the command-line tool and compares the exit status, stdout and stderr it
// gets back with results worked out by hand from known roots. Most polynomials are built from
// chosen roots, so the expected counts, tables and verdicts follow from the factors. Text reports
// are searched for fragments, while the JSON is read by key. Exact fractions travel as strings,
// and the helper here turns a JSON array of them into a vector that compares in one step and
// prints readably when it differs.
std::vector<std::string> strings(const QJsonValue &value) {
    std::vector<std::string> out;
    for (const QJsonValue &v : value.toArray())
        out.push_back(v.toString().toStdString());
    return out;
}

// The expected numbers can be checked by hand. D(1) = 1 - 1.2 + 0.07 + 0.3 - 0.08 = 0.09 is the
// constant term of W, and D(-1) = 1.89 is its w^4 coefficient. Four roots inside give a turn of 4π
// over the upper half circle, which is the 8·π/2 of the report.
TEST(CliDiscrete, report_has_every_part_in_order) {
    // (z - 0.8)(z - 0.5)(z + 0.5)(z - 0.4)
    const Outcome r = run({"discrete", "1", "-1.2", "0.07", "0.3", "-0.08"});
    ASSERT_EQ(r.status, cli::kExitOk) << r.err;
    EXPECT_TRUE(r.err.empty());
    const char *parts[] = {
        "Полином: D(z) = z^4 - 6/5 z^3 + 7/100 z^2 + 3/10 z - 2/25\n",
        "W(w) = (1 - w)^4·D((1 + w)/(1 - w)) = 189/100 w^4 + 183/25 w^3 + 269/50 w^2 + 33/25 w + "
        "9/100\n",
        "Миноры Гурвица W(w):\n  Δ1 = 183/25 > 0\n",
        "Таблица Рауса W(w):\n  w^4  |",
        "Таблица Джури:\n",
        "  5  |  1477539/1562500  -147987/125000  492219/1562500\n",
        "  D(1) = 9/100 > 0 — выполнено\n",
        "  |b3| = 621/625 > |b0| = 51/250 — выполнено\n",
        "Все условия Джури выполнены: все корни внутри единичной окружности.\n",
        "квадранты 1 → 2 → 3 → 4 → 1 → 2 → 3 → 4; поворот 8·π/2, у устойчивой системы степени 4 "
        "— 8·π/2\n",
        "Корни:\n",
        "Внутри единичной окружности: 4, на окружности: 0, вне её: 0\n",
        "Спектральный радиус: 0.8 (погрешность ≤",
        "Вывод: система устойчива.\nВсе корни внутри единичной окружности: система устойчива.\n",
    };
    // Each search starts where the previous match ended, so a part that is present but out of
    // order fails as well. A line that stands between two listed parts does not disturb the check.
    std::size_t at = 0;
    for (const char *part : parts) {
        const std::size_t found = r.out.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing after " << at << ": " << part << "\n"
                                            << r.out;
        at = found + std::string(part).size();
    }
}

TEST(CliDiscrete, report_marks_unmet_conditions_and_names_the_notes) {
    // -(z - 2)(z + 1/2): a negative lead, one root outside.
    Outcome r = run({"discrete", "-1", "1.5", "1"});
    ASSERT_EQ(r.status, cli::kExitOk) << r.err;
    EXPECT_NE(
        r.out.find("Старший коэффициент отрицателен: анализируется −D(z) с теми же корнями.\n"),
        std::string::npos)
        << r.out;
    // After the sign change D is z^2 - 3/2 z - 1, so D(1) = 1 - 1.5 - 1 = -3/2. The polynomial as
    // typed would give +3/2, so the expected value also shows that the conditions are judged on
    // the negated one.
    EXPECT_NE(r.out.find("Таблица Джури (для −D(z)):"), std::string::npos);
    EXPECT_NE(r.out.find("D(1) = -3/2 < 0 — не выполнено\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Вывод: система неустойчива.\n1 корень вне единичной окружности: "
                         "система неустойчива.\n"),
              std::string::npos)
        << r.out;

    // An open loop in z, closed to z^2 - z + 1 with its roots on the circle.
    r = run({"discrete", "1/(z(z-1))"});
    ASSERT_EQ(r.status, cli::kExitOk) << r.err;
    // The denominator z^2 - z plus the numerator 1 gives z^2 - z + 1. Its complex roots have
    // product 1, hence modulus 1, and they are simple, so the verdict is the boundary and not
    // instability.
    EXPECT_NE(r.out.find("Полином: D(z) = z^2 - z + 1\nЗамкнутая система с единичной "
                         "отрицательной обратной связью: характеристический полином D(z) + N(z) "
                         "= z^2 - z + 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("система на границе устойчивости."), std::string::npos);

    // Every root at -1: W is a constant and its criteria are left out.
    r = run({"discrete", "(z+1)^2"});
    ASSERT_EQ(r.status, cli::kExitOk) << r.err;
    // With D = (z + 1)^2 the substitution gives (1 - w)^2·(2/(1 - w))^2 = 4. A root at z = -1 maps
    // to infinity in w, so nothing is left for a Routh table to test.
    EXPECT_NE(r.out.find("W(w) — постоянная"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Таблица Рауса"), std::string::npos);
}

TEST(CliDiscrete, json_carries_the_exact_counts_and_tables) {
    // (z - 1)^2 (z + 1/2): a double root at z = 1.
    const QJsonObject o = json({"discrete", "z^3 - 3/2 z^2 + 1/2", "--json"});
    // The three counts add up to the degree with multiplicity included: 1 inside + 2 on the circle
    // + 0 outside = 3.
    EXPECT_EQ(o["degree"].toInt(), 3);
    EXPECT_EQ(o["inside"].toInt(), 1);
    EXPECT_EQ(o["on_circle"].toInt(), 2);
    EXPECT_EQ(o["outside"].toInt(), 0);
    EXPECT_EQ(o["at_one"].toInt(), 2);
    // A simple root on the circle would leave the system on the boundary. Here the root on the
    // circle is repeated, which makes the verdict "unstable" although no root lies outside.
    EXPECT_FALSE(o["stable"].toBool());
    EXPECT_EQ(o["verdict"].toString(), "unstable");
    EXPECT_EQ(o["reason"].toString().toStdString(),
              "Кратный корень на единичной окружности (z = 1 кратности 2): система неустойчива.");
    // W = (1 + w)^3 - 3/2 (1 + w)^2 (1 - w) + 1/2 (1 - w)^3 = 2w^2 (w + 3).
    EXPECT_EQ(strings(o["w_polynomial"]), (std::vector<std::string>{"2", "6", "0", "0"}));
    EXPECT_EQ(o["jury"].toArray().size(), 3);
    // The first Jury row runs the other way, from the constant term up to the lead, and keeps the
    // zero coefficient of z.
    EXPECT_EQ(strings(o["jury"].toArray()[0]), (std::vector<std::string>{"1/2", "0", "-3/2", "1"}));
    const QJsonArray conditions = o["jury_conditions"].toArray();
    ASSERT_EQ(conditions.size(), 4);
    // The condition is strict, so a value of exactly zero is reported without an inequality sign
    // and does not hold.
    EXPECT_EQ(conditions[0].toObject()["text"].toString().toStdString(), "D(1) = 0");
    EXPECT_FALSE(conditions[0].toObject()["holds"].toBool());
    EXPECT_TRUE(conditions[2].toObject()["holds"].toBool());
    EXPECT_TRUE(o["jury_singular_row"].isNull());
    EXPECT_FALSE(o["hodograph_quadrants"].toArray().isEmpty());
    const QJsonArray roots = o["roots"].toArray();
    // Roots are listed once per distinct value, with the multiplicity as the third element, so a
    // cubic with a double root has two entries.
    ASSERT_EQ(roots.size(), 2);
    EXPECT_EQ(roots[1].toArray()[2].toInt(), 2); // z = 1 twice
    EXPECT_DOUBLE_EQ(o["spectral_radius"].toDouble(), 1.0);
}

// Status 1 is for input that has the right form but cannot be analysed, and status 2 for a wrong
// command line. The formula rows belong to the first group: the words are accepted, and the
// formula in them is then refused.
TEST(CliDiscrete, errors_exit_1_and_usage_mistakes_exit_2) {
    const struct {
        const char *name;
        std::vector<std::string> args;
        int status;
        const char *err;
    } rows[] = {
        {"not a number", {"discrete", "1", "2.5.1"}, cli::kExitError, "не является числом"},
        {"zero denominator", {"discrete", "1", "1/0"}, cli::kExitError, "знаменатель равен нулю"},
        {"zero lead", {"discrete", "0", "1"}, cli::kExitError, "Старший коэффициент a0 равен нулю"},
        {"degree 0", {"discrete", "5"}, cli::kExitError, "Степень полинома должна быть от 1 до 40"},
        {"a formula in p", {"discrete", "p^2 + 1"}, cli::kExitError, "в переменной z"},
        {"a parameter left", {"discrete", "z^2 + K"}, cli::kExitError, "остался параметр K"},
        {"no coefficients", {"discrete"}, cli::kExitUsage, "discrete ждёт коэффициенты"},
        {"scale is stability's",
         {"discrete", "1", "2", "--scale", "normal"},
         cli::kExitUsage,
         "--scale"},
        {"size without plot",
         {"discrete", "1", "2", "--size", "10x10"},
         cli::kExitUsage,
         "нужен ключ --plot"},
        {"plot of an unknown kind",
         {"discrete", "1", "2", "--plot", "h.txt"},
         cli::kExitUsage,
         "расширение .svg, .png или .pdf"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, row.status);
        // Stdout must stay empty on both kinds of failure, so a script that reads it never takes
        // part of a report for a result.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
        // A usage mistake also prints the command's synopsis, the same text that the help test
        // looks for.
        if (row.status == cli::kExitUsage) {
            EXPECT_NE(r.err.find("zelmar-cli discrete a0 a1 … an | ФОРМУЛА"), std::string::npos);
        }
    }
}

// The roots of z^2 - z + 0.5 are 0.5 ± 0.5i with modulus about 0.71, so the system is stable. The
// report still goes to stdout when a plot is asked for.
TEST(CliDiscrete, plot_writes_the_titled_hodograph) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("h.svg");
    const Outcome r =
        run({"discrete", "1", "-1", "0.5", "--plot", path.toStdString(), "--size", "640x480"});
    ASSERT_EQ(r.status, cli::kExitOk) << r.err;
    EXPECT_NE(r.out.find("Вывод: система устойчива."), std::string::npos);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.contains("<svg"));
    // The asked size is read back from the viewBox. On a mismatch the first 600 bytes are printed,
    // enough to show the head of the SVG without the whole drawing.
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 640 480\"")) << svg.left(600).toStdString();
    EXPECT_TRUE(svg.contains(QString("Дискретный годограф").toUtf8()));
}

TEST(CliDiscrete, help_names_the_command) {
    const Outcome r = run({"--help"});
    EXPECT_NE(r.out.find("zelmar-cli discrete a0 a1 … an | ФОРМУЛА"), std::string::npos);
}

} // namespace
