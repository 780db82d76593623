// nyquist, margins and bode as a script sees them: the JSON fields, the Russian reports, the
// figures written to files, and the failures with their statuses.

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

// On the imaginary axis the denominator p^3 + 3p^2 + 2p is real at ω² = 2 and equals −6. W is −1/3
// there, so the gain margin is 3, or 20·lg 3 = 9.5424 dB.
TEST(CliTransfer, MarginsJsonOfTheCourseExample) {
    const QJsonObject o = json({"margins", "2/(p(p+1)(p+2))", "--json"});
    const QJsonArray phase = o["phase_crossings"].toArray();
    ASSERT_EQ(phase.size(), 1);
    const QJsonObject first = phase[0].toObject();
    EXPECT_EQ(first["omega"].toObject()["polynomial"].toString(), "x^2 - 2");
    EXPECT_EQ(first["gain_margin"].toDouble(), 3.0);
    EXPECT_NEAR(first["gain_margin_db"].toDouble(), 9.5424, 1e-4);
    EXPECT_EQ(first["kind"].toString(), "upper");
    EXPECT_EQ(o["gain_margin_upper"].toDouble(), 3.0);
    // There is no phase crossing to the left of −1, so lowering the gain meets no limit and the
    // lower margin is null.
    EXPECT_TRUE(o["gain_margin_lower"].isNull());
    EXPECT_NEAR(o["phase_margin_deg"].toDouble(), 32.6131, 1e-4);
    EXPECT_NEAR(o["gain_crossings"].toArray()[0].toObject()["omega"].toObject()["value"].toDouble(),
                0.74937, 1e-5);
    // The delay margin is the phase margin in radians over the gain crossing frequency: 0.56921 /
    // 0.74937 = 0.75958.
    EXPECT_NEAR(o["delay_margin"].toDouble(), 0.75958, 1e-5);
    EXPECT_TRUE(o["closed_loop_stable"].toBool());
}

TEST(CliTransfer, MarginsOfAnUnstableAndAConditionallyStableLoop) {
    // Five times the gain moves the crossing to −10/6, beyond −1. The margin is then a "lower"
    // one, 0.6: the gain must fall below that share of itself for the loop to become stable.
    const QJsonObject unstable = json({"margins", "10/(p(p+1)(p+2))", "--json"});
    EXPECT_FALSE(unstable["closed_loop_stable"].toBool());
    EXPECT_LT(unstable["phase_margin_deg"].toDouble(), 0);
    // An unstable loop has no delay it could still bear, so the field is null and not a negative
    // number.
    EXPECT_TRUE(unstable["delay_margin"].isNull());
    EXPECT_EQ(unstable["phase_crossings"].toArray()[0].toObject()["kind"].toString(), "lower");
    // This loop is stable only within a band of gains: it can grow about 4.2 times or fall to
    // about 0.14 of itself, so both margins are present.
    const QJsonObject both = json({"margins", "1000(p+1)^2/(p^3(p+10)(p+20))", "--json"});
    EXPECT_TRUE(both["closed_loop_stable"].toBool());
    EXPECT_NEAR(both["gain_margin_upper"].toDouble(), 4.21723, 1e-5);
    EXPECT_NEAR(both["gain_margin_lower"].toDouble(), 0.142274, 1e-6);
    const Outcome text = run({"margins", "10/(p(p+1)(p+2))"});
    EXPECT_NE(text.out.find("Замкнутая система неустойчива"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("запас по фазе -12.9972°"), std::string::npos) << text.out;
}

// The closed loop's right roots follow from the open loop's P and the transitions: P −
// 2·transitions. Here that is 0 − 2·(−1) = 2, and for 3/(p − 1) it is 1 − 2·(1/2) = 0.
TEST(CliTransfer, NyquistJsonAndReport) {
    const QJsonObject o = json({"nyquist", "10/(p(p+1)(p+2))", "--json"});
    EXPECT_EQ(o["open_loop_right"].toInt(), 0);
    EXPECT_EQ(o["astatism"].toInt(), 1);
    EXPECT_EQ(o["transitions"].toDouble(), -1.0);
    EXPECT_EQ(o["closed_loop_right"].toInt(), 2);
    EXPECT_FALSE(o["closed_loop_stable"].toBool());
    const QJsonObject crossing = o["crossings"].toArray()[0].toObject();
    EXPECT_EQ(crossing["direction"].toInt(), -1);
    EXPECT_FALSE(crossing["half"].toBool());
    // The crossing is at ω² = 2, where W = 10/(−6) = −5/3.
    EXPECT_NEAR(crossing["re"].toDouble(), -5.0 / 3, 1e-12);

    // At ω = 0 this curve starts at −3, already on the ray to the left of −1, so the crossing
    // counts as half a transition.
    const QJsonObject half = json({"nyquist", "3/(p-1)", "--json"});
    EXPECT_EQ(half["transitions"].toDouble(), 0.5);
    EXPECT_TRUE(half["crossings"].toArray()[0].toObject()["half"].toBool());
    EXPECT_TRUE(half["closed_loop_stable"].toBool());

    const Outcome r = run({"nyquist", "3/(p-1)"});
    EXPECT_EQ(r.status, 0);
    for (const char *piece :
         {"Амплитудно-фазовая характеристика", "астатизм ν = 0", "сверху вниз (+1/2", "P/2 = 1/2",
          "— совпадает", "Вывод: замкнутая система устойчива."})
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
}

TEST(CliTransfer, BodeJson) {
    // At low frequency W is close to 25/p^2: a slope of −40 dB per decade and 20·lg 25 = 27.9588
    // dB at ω = 1.
    const QJsonObject o = json({"bode", "100(p+1)/(p^2(p^2+p+4))", "--json"});
    const QJsonObject low = o["low_frequency"].toObject();
    EXPECT_EQ(low["slope_db_per_decade"].toInt(), -40);
    EXPECT_NEAR(low["gain_db"].toDouble(), 27.9588, 1e-4);
    const QJsonArray corners = o["corners"].toArray();
    // The corners come in ascending order: the zero at 1 bends the slope up by 20, and the
    // quadratic factor, with ω = √4 = 2, bends it down by 40.
    ASSERT_EQ(corners.size(), 2);
    EXPECT_EQ(corners[0].toObject()["slope_change_db_per_decade"].toInt(), 20);
    EXPECT_EQ(corners[0].toObject()["omega"].toObject()["exact"].toString(), "1");
    EXPECT_EQ(corners[1].toObject()["slope_change_db_per_decade"].toInt(), -40);
    EXPECT_NEAR(corners[1].toObject()["omega"].toObject()["value"].toDouble(), 2, 1e-12);
    EXPECT_EQ(o["gain_crossings"].toArray().size(), 1);
}

TEST(CliTransfer, DelayGivesProvenEnclosures) {
    // With the delay the phase crossing solves ω + arctan ω = π, which has no polynomial to name
    // its root by, so ω comes with an interval that must hold the value. The gain margin is √(1 +
    // ω²) = 2.2618.
    const QJsonObject o = json({"margins", "1/(p+1)", "--delay", "1", "--json"});
    const QJsonObject omega = o["phase_crossings"].toArray()[0].toObject()["omega"].toObject();
    const QJsonArray interval = omega["interval"].toArray();
    ASSERT_EQ(interval.size(), 2);
    EXPECT_LE(interval[0].toDouble(), omega["value"].toDouble());
    EXPECT_GE(interval[1].toDouble(), omega["value"].toDouble());
    EXPECT_NEAR(omega["value"].toDouble(), 2.0287578381104, 1e-12);
    EXPECT_NEAR(o["gain_margin_upper"].toDouble(), 2.26182633411465, 1e-12);
    // Gain 3 exceeds the 2.2618 found above for the same lag and delay, so the loop is unstable.
    // The option is given here as --delay=1 and elsewhere as two words; both forms must work.
    const QJsonObject n = json({"nyquist", "3/(p+1)", "--delay=1", "--json"});
    EXPECT_FALSE(n["closed_loop_stable"].toBool());
    EXPECT_TRUE(n["closed_loop_imaginary"].isNull());
    const Outcome r = run({"nyquist", "3/(p+1)", "--delay", "1"});
    EXPECT_NE(r.out.find("вывод делается по критерию Найквиста"), std::string::npos) << r.out;
}

// One figure is written as SVG and one as PNG. The SVG can be searched for its title, while the
// PNG is checked by size alone.
TEST(CliTransfer, PlotsAreWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string nyquist = dir.filePath("n.svg").toStdString();
    const std::string bode = dir.filePath("b.png").toStdString();
    EXPECT_EQ(run({"nyquist", "2/(p(p+1)(p+2))", "--plot", nyquist}).status, 0);
    EXPECT_EQ(run({"bode", "2/(p(p+1)(p+2))", "--asymptotic", "--plot", bode}).status, 0);
    QFile svg(QString::fromStdString(nyquist));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    // The title holds the denominator multiplied out, not the factors that were typed.
    EXPECT_TRUE(svg.readAll().contains("АФХ W(p) = 2/(p^3 + 3p^2 + 2p)"));
    // QFile gives size 0 for a file that does not exist, so this also catches a figure that was
    // never written.
    EXPECT_GT(QFile(QString::fromStdString(bode)).size(), 1000);
}

// A delay that is not a number ends with status 1, like the formulas that cannot be analysed. An
// option that does not fit the command, or an unknown picture extension, ends with status 2.
TEST(CliTransfer, Failures) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char *message;
    } rows[] = {
        {{"margins", "K/(p+1)"}, 1, "остался параметр K"},
        {{"nyquist", "p^2/(p+1)"}, 1, "Степень числителя больше"},
        {{"margins", "1/(p+1)", "--delay", "abc"}, 1, "не является числом"},
        {{"margins"}, 2, "передаточную функцию"},
        {{"margins", "1/(p+1)", "--plot", "x.svg"}, 2, "у margins нет графика"},
        {{"nyquist", "1/(p+1)", "--asymptotic"}, 2, "--asymptotic"},
        {{"bode", "1/(p+1)", "--plot", "x.txt"}, 2, ".svg, .png или .pdf"},
    };
    for (const auto &row : rows) {
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, row.status) << row.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    }
}

} // namespace
