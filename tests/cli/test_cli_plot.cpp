// "stability … --plot FILE": the Mikhailov hodograph in the file's format, also from the real
// executable on a machine without a display.

#include "cli/cli.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

int run(const std::vector<std::string> &args, std::string *err = nullptr) {
    std::ostringstream out, errors;
    const int status = cli::RunCli(args, out, errors);
    if (err)
        *err = errors.str();
    return status;
}

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pixels of the curve's blue in the image.
int curvePixels(const QImage &image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() > 150 && c.red() < 90 && c.green() < 140;
        }
    return n;
}

TEST(CliPlot, the_hodograph_is_written_in_the_format_of_the_extension) {
    QTemporaryDir dir;
    const struct {
        const char *file;
        const char *start;
    } rows[] = {
        {"godograf.svg", "<?xml"},
        {"GODOGRAF.PNG", "\x89PNG\r\n\x1a\n"},
        {"godograf.pdf", "%PDF-"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = dir.filePath(QString::fromUtf8(row.file));
        std::string err;
        EXPECT_EQ(
            run({"stability", "1", "6", "15", "20", "15", "6", "1", "--plot", path.toStdString()},
                &err),
            cli::kExitOk);
        EXPECT_EQ(err, "");
        const QByteArray bytes = contents(path);
        ASSERT_GT(bytes.size(), 1000);
        EXPECT_TRUE(bytes.startsWith(row.start));
        if (QByteArray(row.start) == "<?xml") {
            EXPECT_TRUE(bytes.contains("<svg"));
            EXPECT_TRUE(bytes.contains("</svg>"));
            EXPECT_TRUE(bytes.contains("Годограф Михайлова"));
        }
        if (QByteArray(row.start) == "%PDF-") {
            EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
        }
    }
    const QImage png(dir.filePath("GODOGRAF.PNG"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(900, 700));
    EXPECT_GT(curvePixels(png), 500);
}

TEST(CliPlot, json_and_plot_go_together) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.svg");
    std::ostringstream out, err;
    EXPECT_EQ(
        cli::RunCli({"stability", "1", "2", "--json", "--plot", path.toStdString()}, out, err),
        cli::kExitOk);
    EXPECT_EQ(out.str().front(), '{');
    EXPECT_TRUE(QFile::exists(path));
}

TEST(CliPlot, a_file_that_cannot_be_written_is_an_error_with_status_1) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("no/such/folder/m.svg").toStdString();
    std::string err;
    EXPECT_EQ(run({"stability", "1", "3", "3", "1", "--plot", path}, &err), cli::kExitError);
    EXPECT_EQ(err, "Файл \"" + path + "\" не удалось записать.\n");
}

TEST(CliPlot, a_bad_polynomial_writes_no_file) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.png");
    EXPECT_EQ(run({"stability", "0", "1", "--plot", path.toStdString()}), cli::kExitError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(CliPlot, the_executable_plots_without_a_display) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.png");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELMAR_CLI_PATH),
            {"stability", "1", "3", "3", "1", "--json", "--plot", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardError(), QByteArray());
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("{\"degree\": 3"));
    const QImage png(path);
    EXPECT_FALSE(png.isNull());
}

} // namespace
