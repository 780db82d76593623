// "stability … --plot FILE": the Mikhailov hodograph in the file's format, titled with its
// polynomial, in the asked scale and size, also from the real executable on a machine without a
// display; and a save that fails (a size limit, a full disk, a read-only folder) exits 1 and leaves
// the file that was there as it was.

#include "cli/cli.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Exercises plot saving at two levels. Most tests call the command-line entry point in the test's
// own process through this helper, which returns the status and, if asked, hands over stderr; then
// they read the file back. Cases that need a file-size limit, a full or read-only folder, or a
// missing display start the built executable instead, so that the limits and the environment touch
// the child process alone. Files live in temporary folders removed at the end of a test or table
// row, and any tmpfs mounted there has to be detached before that removal.
int run(const std::vector<std::string> &args, std::string *err = nullptr) {
    std::ostringstream out, errors;
    const int status = cli::RunCli(args, out, errors);
    if (err)
        *err = errors.str();
    return status;
}

// A file that cannot be opened reads as empty, so a missing plot fails the size or content check
// that follows instead of stopping here.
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
            // A white or grey pixel cannot count: its channels are equal, so blue above 150 would
            // put red above 90 too. The margins still admit somewhat paler shades of the curve
            // along its smoothed edges.
            n += c.blue() > 150 && c.red() < 90 && c.green() < 140;
        }
    return n;
}

TEST(CliPlot, the_hodograph_is_written_in_the_format_of_the_extension) {
    QTemporaryDir dir;
    // Each format is recognised by its first bytes, not by the name. The upper-case row shows that
    // the case of the extension does not matter.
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
        // The visible title is checked by its beginning and its end separately, so it may be split
        // over several text elements. The title element has to hold it whole.
        if (QByteArray(row.start) == "<?xml") {
            EXPECT_TRUE(bytes.contains("<svg"));
            EXPECT_TRUE(bytes.contains("</svg>"));
            // The title is drawn as text, so it can be found and read aloud.
            EXPECT_TRUE(bytes.contains(
                "<title>Годограф Михайлова для D(p) = p^6 + 6p^5 + 15p^4 + 20p^3 + 15p^2 + 6p + "
                "1</title>"));
            EXPECT_TRUE(bytes.contains(">Годограф Михайлова для "));
            EXPECT_TRUE(
                bytes.contains("D(p) = p^6 + 6p^5 + 15p^4 + 20p^3 + 15p^2 + 6p + 1</text>"));
        }
        if (QByteArray(row.start) == "%PDF-") {
            EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
        }
    }
    // The text check of the PDF runs where pdftotext is installed and is passed over elsewhere.
    // The argument "-" sends the text to stdout, and simplified() joins lines that the layout has
    // broken.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (!pdftotext.isEmpty()) {
        QProcess text;
        text.start(pdftotext, {dir.filePath("godograf.pdf"), "-"});
        ASSERT_TRUE(text.waitForFinished(60000));
        EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput())
                        .simplified()
                        .contains("Годограф Михайлова для D(p) = p^6 + 6p^5 + 15p^4 + 20p^3 + "
                                  "15p^2 + 6p + 1"));
    }
    const QImage png(dir.filePath("GODOGRAF.PNG"));
    ASSERT_FALSE(png.isNull());
    // No --size was given, so this fixes the default of 900 by 700 pixels. A correct size alone
    // could still be an empty picture, hence the count of curve pixels after it.
    EXPECT_EQ(png.size(), QSize(900, 700));
    EXPECT_GT(curvePixels(png), 500);
}

TEST(CliPlot, scale_and_size_shape_the_file) {
    QTemporaryDir dir;
    const std::vector<std::string> cube{"stability", "1", "3", "3", "1", "--plot"};
    // The shared arguments end in --plot, so the file name has to be added before any further
    // options. The lambda uses EXPECT_EQ because ASSERT_EQ returns without a value and cannot be
    // used in a function that returns bytes.
    auto plot = [&](const QString &name, std::vector<std::string> options) {
        std::vector<std::string> args = cube;
        args.push_back(dir.filePath(name).toStdString());
        args.insert(args.end(), options.begin(), options.end());
        std::string err;
        EXPECT_EQ(run(args, &err), cli::kExitOk) << err;
        return contents(dir.filePath(name));
    };
    plot("wide.png", {"--size", "1200x300"});
    EXPECT_EQ(QImage(dir.filePath("wide.png")).size(), QSize(1200, 300));
    plot("cyr.png", {"--size=320х240"}); // a Cyrillic "х" serves as well
    EXPECT_EQ(QImage(dir.filePath("cyr.png")).size(), QSize(320, 240));
    const QByteArray svg = plot("small.svg", {"--size", "640X480"});
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 640 480\"")) << svg.left(600).toStdString();

    const QByteArray normal = plot("normal.svg", {"--scale", "normal"});
    const QByteArray compressed = plot("compressed.svg", {"--scale=compressed"});
    // The two files have different names, so byte equality also requires that neither the name nor
    // the time of saving enters the SVG.
    EXPECT_EQ(normal, plot("default.svg", {}));
    EXPECT_TRUE(compressed.contains("Годограф Михайлова (сжатый масштаб) для D(p)"));
    EXPECT_FALSE(normal.contains("сжатый"));
}

TEST(CliPlot, json_and_plot_go_together) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.svg");
    std::ostringstream out, err;
    EXPECT_EQ(
        cli::RunCli({"stability", "1", "2", "--json", "--plot", path.toStdString()}, out, err),
        cli::kExitOk);
    // The JSON object must be the first thing on stdout; a line about the saved plot ahead of it
    // would break a script that parses the output.
    EXPECT_EQ(out.str().front(), '{');
    EXPECT_TRUE(QFile::exists(path));
}

// The temporary folder exists but the path below it does not, and the program must report that
// instead of creating the folders. The whole message is compared, so nothing else may reach
// stderr.
TEST(CliPlot, a_file_that_cannot_be_written_is_an_error_with_status_1) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("no/such/folder/m.svg").toStdString();
    std::string err;
    EXPECT_EQ(run({"stability", "1", "3", "3", "1", "--plot", path}, &err), cli::kExitError);
    EXPECT_EQ(err, "Файл \"" + path + "\" не удалось записать: нет такой папки.\n");
}

// A tmpfs of its own: a disk that fills up, or one that turns read-only. Mounting needs root;
// without it the cases that need one are skipped.
class SmallDisk {
public:
    // A failed mount is not an error here. It is kept in a flag, and the caller has to ask
    // mounted() before relying on the small disk; otherwise the folder is still an ordinary one.
    explicit SmallDisk(const QString &folder)
        : m_folder(folder.toStdString()) {
        QDir().mkpath(folder);
        m_mounted = ::mount("zelmar-test", m_folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    // The unmount is lazy: the folder is detached at once even if a file on it is still open, so
    // the temporary folder around it can be removed. Without a successful mount there is nothing
    // to undo.
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    // The object owns the mount, and a copy would unmount the same folder a second time.
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }
    // A remount changes the flags of the existing file system and keeps its files, so a figure
    // written earlier is still there to compare. It is refused while a file there is open for
    // writing.
    bool makeReadOnly() {
        return ::mount("zelmar-test", m_folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       "size=64k") == 0;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
};

// The status starts at -1, which is neither success nor one of the program's error codes.
struct Finished {
    int status = -1;
    std::string err;
};

// The real program, so a file-size limit or a killing signal hits it and not the test.
Finished runProgram(const QStringList &args, rlim_t fileSizeLimit = RLIM_INFINITY) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    // The modifier runs in the child between fork and exec, so the test itself keeps its own
    // limit. Soft and hard limits are set together, which keeps an ordinary user's program from
    // raising its limit again.
    p.setChildProcessModifier([fileSizeLimit] {
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(QStringLiteral(ZELMAR_CLI_PATH), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    // Writing past the file-size limit raises SIGXFSZ, which ends a process by default. A normal
    // exit therefore shows that the program dealt with the signal, and the exit code is meaningful
    // only in that case.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    return {p.exitCode(), p.readAllStandardError().toStdString()};
}

TEST(CliPlot, a_failed_save_exits_1_and_leaves_the_old_file_as_it_was) {
    const QByteArray old = "the figure saved before\n";
    enum Way { SizeLimit, FullDisk, ReadOnlyFolder };
    const struct {
        const char *name;
        Way way;
        const char *file;
        const char *reason;
    } rows[] = {
        {"size limit, svg", SizeLimit, "m.svg", "превышен допустимый размер файла"},
        {"size limit, png", SizeLimit, "m.png", "превышен допустимый размер файла"},
        {"size limit, pdf", SizeLimit, "m.pdf", "превышен допустимый размер файла"},
        {"full disk, svg", FullDisk, "m.svg", "на диске нет места"},
        {"full disk, pdf", FullDisk, "m.pdf", "на диске нет места"},
        {"read-only folder, png", ReadOnlyFolder, "m.png", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("figures");
        QDir().mkpath(folder);
        // Declared after the temporary folder, so it is destroyed first: the tmpfs is detached
        // before the folder that holds it is deleted. This order also applies when an ASSERT or
        // continue leaves the row early.
        std::unique_ptr<SmallDisk> disk;
        // A full disk needs a mount for every user. A read-only folder needs one just for root,
        // who is not held back by permission bits; an ordinary user gets the same effect from the
        // folder's permissions below.
        if (row.way != SizeLimit && (::geteuid() == 0 || row.way == FullDisk)) {
            disk = std::make_unique<SmallDisk>(folder);
            if (!disk->mounted()) {
                std::cout << "[  SKIPPED ] " << row.name << ": mounting a tmpfs needs root\n";
                // Without the right to mount, this row is passed over and the rows after it still
                // run.
                continue;
            }
        }
        const QString path = QDir(folder).filePath(row.file);
        {
            // The inner block closes the file, which flushes the old contents before the disk is
            // filled and lets the later remount to read-only succeed.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        rlim_t limit = RLIM_INFINITY;
        if (row.way == SizeLimit)
            limit = 8192;
        if (row.way == FullDisk) {
            // Leave less room than any of the figures takes.
            QFile filler(QDir(folder).filePath("filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            // The disk holds 64 KiB and the filler takes 56 KiB, so at most 8 KiB remain, less the
            // room used by the old figure.
            filler.write(QByteArray(56 * 1024, 'x'));
        }
        if (row.way == ReadOnlyFolder) {
            // Without a mount the folder keeps the read and enter rights, so it can still be
            // listed, but no file can be created in it.
            if (disk)
                ASSERT_TRUE(disk->makeReadOnly());
            else
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // Listed after the filler is written, so the filler is in both lists. Hidden files are
        // included because a temporary file may have a name that starts with a dot.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

        // The large size makes the output outgrow the 8192 bytes of the size limit as well as the
        // space left on the full disk.
        const Finished r = runProgram(
            {"stability", "1", "3", "7", "9", "8", "4", "1", "--size", "2000x1500", "--plot", path},
            limit);
        EXPECT_EQ(r.status, cli::kExitError);
        const std::string expected = "Файл \"" + path.toStdString() + "\" не удалось записать";
        // A read-only tmpfs, or a folder without the right to write for a user other than root.
        const std::string reason = *row.reason ? row.reason
                                   : disk ? "папка доступна только для чтения"
                                          : "нет прав на запись в папку";
        EXPECT_EQ(r.err, expected + ": " + reason + ".\n");
        EXPECT_EQ(contents(path).toStdString(), old.toStdString());
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        // The write right has to come back before the row ends, or the temporary folder could not
        // delete the files inside. A tmpfs needs no such step, since it is detached as a whole.
        if (!disk)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    }
}

// The old content must be gone from the start of the file, and the folder must hold the figure
// alone, with no backup or temporary file beside it.
TEST(CliPlot, a_save_that_succeeds_replaces_the_old_file) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.svg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    EXPECT_EQ(run({"stability", "1", "3", "3", "1", "--plot", path.toStdString()}), cli::kExitOk);
    EXPECT_TRUE(contents(path).startsWith("<?xml"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"m.svg"});
}

// The zero leading coefficient is refused before anything is saved, so not even an empty image
// appears.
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
    // The platform variable is removed too, unlike in the runs above that set it to offscreen, so
    // the program has to manage without a display by itself.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELMAR_CLI_PATH),
            {"stability", "1", "3", "3", "1", "--json", "--plot", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // Qt reports platform trouble on stderr, so an empty stream shows that the start without a
    // display was quiet as well as successful.
    EXPECT_EQ(p.readAllStandardError(), QByteArray());
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("{\"degree\": 3"));
    const QImage png(path);
    EXPECT_FALSE(png.isNull());
}

} // namespace
