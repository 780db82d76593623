// "zelmar-cli locus" and "zelmar-cli dpartition" as a script sees them: the report, the JSON with
// the exact numbers, the plot file, and the usage mistakes.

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

using clitest::jsonOf;
using clitest::Outcome;
using clitest::run;

// Runs the root locus and the parameter-plane partition on small systems whose answers can be
// derived by hand, then checks the text, the JSON fields and the files written. Arguments pass
// through one runner that returns the status and both streams, and a second helper turns such an
// outcome into a JSON object. Several tests cross-check the tool against itself: the counts at a
// region's sample are compared with a run at that point, and a run at a point with a plain
// stability run. Tables of rows cover the mistakes and their statuses.
TEST(CliLocus, ReportNamesTheTextbookPoints) {
    // Unquoted words form the formula.
    const Outcome r = run({"locus", "p^3", "+", "6p^2", "+", "8p", "+", "K"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The poles 0, -2 and -4 give the centre (0 - 2 - 4)/3 = -2. The imaginary axis is crossed at
    // K = 6·8 = 48 with ω^2 = 8. The lines are searched independently, so their order in the
    // report is free.
    for (const char *line :
         {"D(p) = p^3 + 6p^2 + 8p", "N(p) = 1", "центр σ = -2, углы 60° 180° 300°",
          "K = 16√3/9 ≈ 3.0792", "K = 48, ω = 2√2 ≈ 2.82843"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST(CliLocus, JsonHoldsTheExactNumbers) {
    // The same system as an open loop: K over p(p+2)(p+4) closes to p^3 + 6p^2 + 8p + K. The
    // formula is one argument here.
    const QJsonObject j = jsonOf(run({"locus", "K/(p(p+2)(p+4))", "--json"}));
    EXPECT_EQ(j["poles"].toArray().size(), 3);
    EXPECT_EQ(j["zeros"].toArray().size(), 0);
    EXPECT_EQ(j["asymptotes"]["center"]["exact"].toString(), "-2");
    EXPECT_EQ(j["asymptotes"]["angles_deg"].toArray(), QJsonArray({60, 180, 300}));
    const QJsonArray breakaway = j["breakaway"].toArray();
    // The equation 3x^2 + 12x + 8 = 0 has two real roots, about -0.845 and -3.155. The second
    // belongs to K ≈ -3.079, which is off the locus for positive K, so one breakaway point
    // remains.
    ASSERT_EQ(breakaway.size(), 1);
    EXPECT_EQ(breakaway[0]["point"]["polynomial"].toString(), "3x^2 + 12x + 8");
    EXPECT_NEAR(breakaway[0]["K"]["value"].toDouble(), 3.0792014356780038, 1e-15);
    const QJsonArray crossings = j["crossings"].toArray();
    ASSERT_EQ(crossings.size(), 1);
    // The exact value is a string and the approximate one a number. The frequency is 2√2, so it is
    // identified by the polynomial x^2 - 8 that it is a root of.
    EXPECT_EQ(crossings[0]["K"]["exact"].toString(), "48");
    EXPECT_EQ(crossings[0]["omega"]["polynomial"].toString(), "x^2 - 8");

    const QJsonObject angles = jsonOf(run({"locus", "K/(p(p^2+2p+2))", "--json"}));
    const QJsonArray departure = angles["departure_deg"].toArray();
    ASSERT_EQ(departure.size(), 2);
    // At the pole -1 + i the other poles are seen at 135° (from 0) and 90° (from -1 - i), so the
    // branch leaves at 180 - 135 - 90 = -45°. The real pole has no entry.
    EXPECT_NEAR(departure[1]["angle_deg"].toDouble(), -45, 1e-9);
    EXPECT_EQ(departure[1]["at"].toArray(), QJsonArray({-1, 1}));

    const QJsonObject negative =
        jsonOf(run({"locus", "T/(p(p+2)(p+4))", "--param", "T", "--negative", "--json"}));
    EXPECT_EQ(negative["parameter"].toString(), "T");
    EXPECT_TRUE(negative["negative"].toBool());
    // For negative gain the asymptotes lie at multiples of 360°/3 = 120° from zero, instead of the
    // odd multiples of 60° used for positive gain.
    EXPECT_EQ(negative["asymptotes"]["angles_deg"].toArray(), QJsonArray({0, 120, 240}));
}

// The title must carry the formula as it was typed, not an expanded polynomial.
TEST(CliLocus, PlotIsWritten) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("locus.svg").toStdString();
    const Outcome r = run({"locus", "K(p+2)/(p(p+1))", "--plot", path});
    ASSERT_EQ(r.status, 0) << r.err;
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Корневой годограф: K(p+2)/(p(p+1))"));
}

// The rows take three different drawings through the same size option: a locus, a plane of two
// parameters, and the partition along a single parameter, whose name is found in the formula
// without an option.
TEST(CliLocus, SizeShapesTheLocusAndThePartition) {
    QTemporaryDir dir;
    const struct {
        std::vector<std::string> task;
        const char *file;
    } rows[] = {
        {{"locus", "K/(p(p+2)(p+4))"}, "locus.svg"},
        {{"dpartition", "p^3 + A p^2 + B p + 1", "--params", "A,B"}, "two.svg"},
        {{"dpartition", "p^3 + 3p^2 + 3p + K"}, "one.svg"},
    };
    for (const auto &row : rows) {
        std::vector<std::string> args = row.task;
        const QString path = dir.filePath(row.file);
        // The table is const, so the row's task is copied before the file and the size are added
        // to it.
        args.insert(args.end(), {"--plot", path.toStdString(), "--size", "640x480"});
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("viewBox=\"0 0 640 480\"")) << row.file;
    }
}

// Status 2 marks a command line that cannot be used, such as an option without its value or one
// that belongs to another command. Status 1 marks a formula that was read but does not suit the
// task, for instance one in which K appears squared.
TEST(CliLocus, MistakesAndFailures) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char *message;
    } rows[] = {
        {{"locus"}, 2, "locus ждёт формулу"},
        {{"locus", "K/(p+1)", "--params", "K,T"}, 2, "ключ --params к locus не относится"},
        {{"locus", "K/(p+1)", "--param"}, 2, "ключу --param нужно значение"},
        {{"locus", "K/(p+1)", "--plot", "x.txt"}, 2, "расширение .svg, .png или .pdf"},
        {{"locus", "K/(p+1)", "--size", "640x480"}, 2, "нужен ключ --plot"},
        {{"dpartition", "p + K", "--plot", "d.svg", "--size", "0x5"}, 2, "--size"},
        {{"locus", "K^2/(p+1)"}, 1, "не линеен по параметру K"},
        {{"locus", "K/(p+T)"}, 1, "несколько параметров"},
        {{"locus", "K/(p+1)", "--param", "T"}, 1, "нет параметра T"},
    };
    for (const auto &row : rows) {
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, row.status) << row.args.back();
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        // A failure leaves stdout empty, with or without --json, so the message is found in stderr
        // alone.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CliDPartition, OneParameterSegmentsAndJson) {
    const Outcome r = run({"dpartition", "p^3 + 6p^2 + 8p + K", "--param", "K"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The interval is open: at K = 0 there is a root at the origin, and at K = 48 a pair stands on
    // the imaginary axis.
    EXPECT_NE(r.out.find("Система устойчива при K ∈ (0; 48)."), std::string::npos) << r.out;
    const QJsonObject j = jsonOf(run({"dpartition", "K/(p(p+2)(p+4))", "--json"}));
    const QJsonArray segments = j["segments"].toArray();
    // The boundaries 0 and 48 cut the K axis into three segments. An end at infinity is written as
    // null, and beyond 48 the pair that crossed the axis gives two right roots.
    ASSERT_EQ(segments.size(), 3);
    EXPECT_TRUE(segments[0]["low"].isNull());
    EXPECT_EQ(segments[1]["high"]["exact"].toString(), "48");
    EXPECT_TRUE(segments[1]["stable"].toBool());
    EXPECT_EQ(segments[2]["right"].toInt(), 2);
}

TEST(CliDPartition, VyshnegradskyPlane) {
    const QJsonObject j =
        jsonOf(run({"dpartition", "p^3 + Ap^2 + Bp + 1", "--params", "A,B", "--json"}));
    // Substituting p = iω gives 1 - Aω^2 = 0 and B - ω^2 = 0, hence A = 1/ω^2 and B = ω^2, the
    // curve AB = 1 with A > 0. The Hurwitz conditions name the same curve.
    EXPECT_EQ(j["stability_conditions"].toArray(), QJsonArray({"A > 0", "AB - 1 > 0"}));
    const QJsonArray boundaries = j["boundaries"].toArray();
    ASSERT_EQ(boundaries.size(), 1);
    EXPECT_EQ(boundaries[0]["kind"].toString(), "oscillatory");
    EXPECT_EQ(boundaries[0]["A"].toString(), "1/ω^2");
    EXPECT_EQ(boundaries[0]["B"].toString(), "ω^2");
    // The branch of AB = 1 with both parameters negative has no real ω, so it is no boundary. The
    // curve therefore splits the plane into two regions, and the one with AB > 1 and A > 0 is
    // stable.
    EXPECT_EQ(j["regions"].toArray().size(), 2);
    int stable = 0;
    for (const QJsonValue &region : j["regions"].toArray())
        stable += region["right"].toInt() == 0 && region["imaginary"].toInt() == 0;
    EXPECT_EQ(stable, 1);
}

// One entry per region, each sample's counts those of "stability" there.
TEST(CliDPartition, RegionsOncePerPart) {
    // For the first row the lines A = 0 and B = 0 make four quadrants, and AB = 2 splits the first
    // one, which gives five. For the discrete row two lines through (0, -1) make four parts, and
    // the segment B = 1, |A| < 2 cuts off the stable triangle as the fifth.
    const struct {
        std::vector<std::string> args;
        int regions;
        const char *command;
        std::vector<const char *> keys;
    } rows[] = {
        {{"A p^3 + 2p^2 + p + B", "--params", "A,B"},
         5,
         "stability",
         {"right", "imaginary", "left"}},
        {{"z^2 + Az + B", "--discrete"}, 5, "discrete", {"inside", "on_circle", "outside"}},
        // Not affine: the curve A + B - 10AB = 0 where ω^2 = 10/(A + B) > 0, and AB = 0.
        {{"10/(p(A p + 1)(B p + 1))", "--params", "A,B"},
         5,
         "stability",
         {"right", "imaginary", "left"}},
    };
    for (const auto &row : rows) {
        std::vector<std::string> args{"dpartition"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        args.push_back("--json");
        const QJsonObject j = jsonOf(run(args));
        const QJsonArray regions = j["regions"].toArray();
        EXPECT_EQ(regions.size(), row.regions) << row.args.front();
        int stable = 0;
        for (const QJsonValue &region : regions) {
            stable += region["stable"].toBool();
            const QJsonArray sample = region["sample"].toArray();
            // The rerun uses the same formula and options with the region's sample put in by --at.
            // The trailing --json is taken off and added again at the end, which keeps the --at
            // value at the last place but one for the failure message.
            std::vector<std::string> point = args;
            point.pop_back();
            point.insert(point.end(), {"--at",
                                       "A=" + sample[0].toString().toStdString() +
                                           ",B=" + sample[1].toString().toStdString(),
                                       "--json"});
            const QJsonObject at = jsonOf(run(point));
            for (const char *key : row.keys)
                EXPECT_EQ(region[key], at[key]) << key << " at " << point[point.size() - 2];
        }
        // A second stable entry would mean that one part of the plane had been listed twice.
        EXPECT_EQ(stable, 1) << row.args.front();
    }
    const Outcome text = run({"dpartition", "A p^3 + 2p^2 + p + B", "--params", "A,B"});
    // For A p^3 + 2p^2 + p + B the Hurwitz condition is 2·1 - A·B > 0, besides the signs of the
    // lead and the constant term.
    EXPECT_NE(text.out.find("A > 0; 2 - AB > 0; B > 0"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("5 областей"), std::string::npos) << text.out;
}

// --discrete along one parameter: the segments counted on the circle, as "range --discrete".
TEST(CliDPartition, DiscreteOneParameter) {
    const QJsonObject j = jsonOf(run({"dpartition", "z^2 + z/2 + K", "--discrete", "--json"}));
    EXPECT_TRUE(j["discrete"].toBool());
    std::vector<QJsonObject> stable;
    for (const QJsonValue &s : j["segments"].toArray())
        if (s["stable"].toBool())
            stable.push_back(s.toObject());
    ASSERT_EQ(stable.size(), 1u);
    // The ends follow from D(-1) = 1 - 1/2 + K > 0, so K > -1/2, and from the product of the
    // roots, K < 1. At the lower end a root reaches z = -1, at the upper end a complex pair
    // reaches the circle.
    EXPECT_EQ(stable[0]["low"].toObject()["exact"].toString(), "-1/2");
    EXPECT_EQ(stable[0]["high"].toObject()["exact"].toString(), "1");
    EXPECT_EQ(stable[0]["inside"].toInt(), 2);
}

// --at gives what "stability" says of the substituted polynomial.
TEST(CliDPartition, PointEqualsStabilityOfTheSubstitutedPolynomial) {
    // The second row factors as (p + 1/2)(p^2 + 2), with a pair exactly on the imaginary axis, so
    // it would show rounding in the substitution of the fraction.
    const struct {
        std::vector<std::string> at;
        std::vector<std::string> coefficients;
    } rows[] = {
        {{"--at", "A=2,B=1"}, {"1", "2", "1", "1"}},
        {{"--at", "A=1/2,B=2"}, {"1", "1/2", "2", "1"}}, // on AB = 1: the boundary
        {{"--at", "B=1,A=1/4"}, {"1", "1/4", "1", "1"}}, // names in either order
        {{"--at", "A=-1,B=3"}, {"1", "-1", "3", "1"}},
    };
    for (const auto &row : rows) {
        std::vector<std::string> args{"dpartition", "p^3 + Ap^2 + Bp + 1", "--json"};
        args.insert(args.end(), row.at.begin(), row.at.end());
        const QJsonObject point = jsonOf(run(args));
        std::vector<std::string> stabilityArgs{"stability"};
        stabilityArgs.insert(stabilityArgs.end(), row.coefficients.begin(), row.coefficients.end());
        stabilityArgs.push_back("--json");
        const QJsonObject whole = jsonOf(run(stabilityArgs));
        for (const char *key : {"right", "imaginary", "left", "stable"})
            EXPECT_EQ(point[key], whole[key]) << key << " at " << row.at[1];
    }
}

// The same wrong name C gives two statuses. With --params A,B it contradicts the command line
// itself, which is status 2. Without that option C is looked up in the formula and not found
// there, which is status 1.
TEST(CliDPartition, MistakesAndFailures) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char *message;
    } rows[] = {
        {{"dpartition", "p^3 + Ap^2 + Bp + 1", "--params", "A"}, 2, "два параметра"},
        {{"dpartition", "p^3 + Ap^2 + Bp + 1", "--at", "A=1"}, 2, "A=a,B=b"},
        {{"dpartition", "p^3 + Ap^2 + Bp + 1", "--params", "A,B", "--at", "A=1,C=2"}, 2, "A и B"},
        {{"dpartition", "p^3 + Ap^2 + Bp + 1", "--at", "A=1,C=2"}, 1, "нет параметра C"},
        {{"dpartition", "p^3 + Ap^2 + Bp + 1", "--negative"}, 2, "не относится"},
    };
    for (const auto &row : rows) {
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, row.status) << row.args.back();
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    }
}

} // namespace
