// The stability workbench as a user drives it: the coefficient line and Enter, the four panes, the
// special Routh rows, errors in the verdict area, the analysis on a worker thread, saving and
// printing the figures, zoom and pan, the last polynomial kept in the user's own settings, a
// degree-40 polynomial in a small window, and what screen readers announce.

#include "figures/render.h"
#include "lab/countsbar.h"
#include "lab/discretepanes.h"
#include "lab/figurepane.h"
#include "lab/figureview.h"
#include "lab/hurwitzpane.h"
#include "lab/labwindow.h"
#include "lab/mikhailovpane.h"
#include "lab/parameterpane.h"
#include "lab/resultlabel.h"
#include "lab/resulttable.h"
#include "lab/rootspane.h"
#include "lab/routhpane.h"
#include "lab/stabilityregionpane.h"
#include "lab/transferpanes.h"
#include "tests/support/guifixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using testsupport::errors;

namespace {

// Each test gets a fresh fixture, so both temporary folders start empty and no test sees another's
// settings or saved files. The tests hold their window in a local variable, which is destroyed
// before TearDown() runs and before the folders go, so a window never outlives the names and paths
// it was opened with.
class LabWindowTest : public testing::Test {
protected:
    // The organization and application names belong to the whole process, so the old values are
    // kept for TearDown() to put back. The names, the settings path and the cleared error list
    // must all be in place before open() constructs a window. QSettings applies setPath() only to
    // objects created after the call.
    void SetUp() override {
        m_organization = QCoreApplication::organizationName();
        m_application = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName(QStringLiteral("zelmar"));
        QCoreApplication::setApplicationName(QStringLiteral("zelmar-lab"));
        // The user's settings live in a folder of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        // errors() is shared between tests. The final checks for an empty list, and the one that
        // expects exactly one entry, hold only if the list starts empty.
        errors().clear();
    }
    void TearDown() override {
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
    }

    // Showing the window spins the event loop until it is exposed. EXPECT is used rather than
    // ASSERT because gtest's ASSERT macros need a function returning void. With a remembered
    // polynomial in the settings, the returned window can already be busy, so a test that needs
    // the result must still call waitForAnalysis().
    std::unique_ptr<lab::LabWindow> open() {
        auto w = std::make_unique<lab::LabWindow>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    // Types the text into the coefficient line and presses Enter, as a user does, and waits for
    // the result.
    static bool type(lab::LabWindow &w, const QString &text) {
        // The line is emptied first because key clicks insert into whatever text is already there.
        w.coefficientLine()->clear();
        QTest::keyClicks(w.coefficientLine(), text);
        QTest::keyClick(w.coefficientLine(), Qt::Key_Return);
        // The result is false when the analysis ends in an error, so callers that expect success
        // assert it and those that expect a message check for false.
        return w.waitForAnalysis();
    }

    // Chooses the mode as a user does (the selector's entry), then types the line.
    static bool typeIn(lab::LabWindow &w, lab::Mode mode, const QString &text) {
        // The old text goes before the mode changes, so the switch cannot read the previous line
        // in the new mode.
        w.coefficientLine()->clear();
        QComboBox *modes = w.modeSelector();
        // The entry is found by its data, the mode's number, so the order of the selector's
        // entries doesn't matter. An unknown mode would give index -1 and deselect everything.
        modes->setCurrentIndex(modes->findData(int(mode)));
        // setCurrentIndex() does not emit activated(), which QComboBox keeps for a choice made by
        // the user, so the signal is emitted by hand to take the same path as a real choice.
        emit modes->activated(modes->currentIndex());
        return type(w, text);
    }

    // The folder is the organization name and the file is the application name from SetUp(). If
    // those names change, this path must change with them.
    QString settingsFile() const { return m_config.filePath("zelmar/zelmar-lab.conf"); }

    QTemporaryDir m_config;
    // Figures are saved and printed here. The cancelled-save test relies on this folder being
    // empty at the start and on nothing else being written to it.
    QTemporaryDir m_files;

private:
    QString m_organization;
    QString m_application;
};

// A missing item reads as an empty string, so a table with too few cells fails a comparison
// instead of crashing the whole test run on a null pointer.
QString text(QTableWidget *t, int row, int column) {
    const QTableWidgetItem *item = t->item(row, column);
    return item ? item->text() : QString();
}

// (p + 1)^40: Δ40 has 235 digits.
QString degree40() {
    QStringList c;
    // Starts at C(40, 0) = 1 and walks along the binomial row, one coefficient per pass.
    mpz_class b = 1;
    for (unsigned long k = 0; k <= 40; ++k) {
        c << QString::fromStdString(b.get_str());
        // Multiplying before dividing keeps the division exact, since C(40, k)·(40 − k) = C(40, k
        // + 1)·(k + 1). The row goes 1, 40, 40·39/2 = 780, 780·38/3 = 9880. In the last pass, k =
        // 40, the factor is 0, and the resulting zero is never appended.
        b = b * (40 - k) / (k + 1);
    }
    return c.join(QLatin1Char(' '));
}

// Gives at most n bytes from the start of the file, enough to recognise its format. A file that
// can't be opened gives an empty array, so comparing with a signature fails for a missing file
// too.
QByteArray head(const QString &path, int n) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// With q = p^2 + p this polynomial is q^3 + 4q^2 + 4q + 1 = (q + 1)(q^2 + 3q + 1). Its values of
// q, about -0.38, -1 and -2.62, all lie below -1/4, so each gives a complex pair with real part
// exactly -0.5. That is why the roots table can be compared with the plain text "-0.5" in all six
// rows.
TEST_F(LabWindowTest, enter_in_the_coefficient_line_fills_every_pane) {
    auto w = open();
    // This asks the window for its own focus widget, not the application, so the check holds even
    // if the window has not become active.
    EXPECT_EQ(w->focusWidget(), w->coefficientLine());
    type(*w, QStringLiteral("1 3 7 9 8 4 1"));

    EXPECT_EQ(w->verdictLabel()->text(), QStringLiteral("Система устойчива"));
    EXPECT_EQ(w->reasonLabel()->text(),
              QStringLiteral("Все корни в левой полуплоскости: система устойчива."));
    ASSERT_TRUE(w->analysis().has_value());

    QTableWidget *h = w->hurwitzMatrix();
    ASSERT_EQ(h->rowCount(), 6);
    ASSERT_EQ(h->columnCount(), 6);
    // Row 1 is a1 a3 a5 0 …, row 2 a0 a2 a4 a6 ….
    EXPECT_EQ(text(h, 0, 0) + " " + text(h, 0, 1) + " " + text(h, 0, 2) + " " + text(h, 0, 3),
              QStringLiteral("3 9 4 0"));
    EXPECT_EQ(text(h, 1, 0) + " " + text(h, 1, 3), QStringLiteral("1 1"));
    QTableWidget *minors = w->hurwitzMinors();
    ASSERT_EQ(minors->rowCount(), 6);
    EXPECT_EQ(minors->verticalHeaderItem(0)->text(), QStringLiteral("Δ1"));
    EXPECT_EQ(text(minors, 0, 0), QStringLiteral("3 > 0"));
    // The minors are 3, 12, 48, 164, 341, 341. The last equals a6·Δ5 with a6 = 1, so Δ6 repeats
    // Δ5.
    EXPECT_EQ(text(minors, 5, 0), QStringLiteral("341 > 0"));
    EXPECT_EQ(w->hurwitzPane()->summary()->text(),
              QStringLiteral("Все миноры Δ1 … Δ6 положительны: условие Гурвица выполнено."));

    QTableWidget *routh = w->routhTable();
    ASSERT_EQ(routh->rowCount(), 7);
    EXPECT_EQ(routh->verticalHeaderItem(0)->text(), QStringLiteral("p^6"));
    EXPECT_EQ(routh->verticalHeaderItem(6)->text(), QStringLiteral("p^0"));
    // Column 0 holds the sign and the values start in column 1, so this is the second element of
    // the p^4 row: (3·8 − 1·4)/3 = 20/3. The fraction must stay exact and not turn into a decimal.
    EXPECT_EQ(text(routh, 2, 2), QStringLiteral("20/3"));
    // The first element of the p^1 row is the ratio of two neighbouring minors, Δ5/Δ4 = 341/164,
    // which ties the Routh table to the Hurwitz minors checked above.
    EXPECT_EQ(text(routh, 5, 1), QStringLiteral("341/164"));
    EXPECT_EQ(text(routh, 5, 0), QStringLiteral("+"));
    EXPECT_TRUE(
        w->routhNotes()->text().contains(QStringLiteral("Перемен знака в первом столбце: 0")));

    QTableWidget *roots = w->rootsTable();
    ASSERT_EQ(roots->rowCount(), 6);
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(text(roots, r, 0), QStringLiteral("-0.5"));
        EXPECT_EQ(text(roots, r, 2), QStringLiteral("1"));
        EXPECT_TRUE(text(roots, r, 3).startsWith(QStringLiteral("≤ ")))
            << text(roots, r, 3).toStdString();
    }
    EXPECT_EQ(w->rootsPane()->counts()->text(),
              QStringLiteral("Справа от мнимой оси 0 корней, на мнимой оси 0 корней, слева 6 "
                             "корней."));
    EXPECT_EQ(w->rootsView()->figure().markers.size(), 6u);
    EXPECT_TRUE(w->rootsView()->accessibleDescription().contains(QStringLiteral("6 корней")));

    const figures::Figure &hodograph = w->mikhailovView()->figure();
    ASSERT_EQ(hodograph.curves.size(), 1u);
    EXPECT_GT(hodograph.curves[0].points.size(), 1000u);
    // A stable polynomial of degree 6 turns through 6·π/2, so its hodograph passes six quadrants
    // in order and comes back to the second.
    EXPECT_NE(hodograph.caption.find("1 → 2 → 3 → 4 → 1 → 2"), std::string::npos);
    EXPECT_TRUE(w->mikhailovView()->accessibleDescription().contains(QStringLiteral("точек")));
    EXPECT_TRUE(errors().empty());
}

// All three lines mean p^3 + 3p^2 + 3p + 1, whose second minor is 3·3 − 1·1 = 8. Checking a minor
// as well as the degree shows that the coefficients were read right and not merely counted.
TEST_F(LabWindowTest, the_button_blanks_and_semicolons_read_the_same_polynomial) {
    auto w = open();
    for (const char *line : {"1 3 3 1", "1;3;3;1", "  1 ; 3\t3   1 "}) {
        SCOPED_TRACE(line);
        // The text is set directly because the third line contains a tab character. Typed as a
        // key, Tab would move the focus instead of entering the text.
        w->coefficientLine()->setText(QString::fromUtf8(line));
        QTest::mouseClick(w->calculateButton(), Qt::LeftButton);
        ASSERT_TRUE(w->waitForAnalysis());
        EXPECT_EQ(w->analysis()->degree, 3);
        EXPECT_EQ(text(w->hurwitzMinors(), 1, 0), QStringLiteral("8 > 0"));
    }
}

// In 1 1 2 2 1 the p^2 row comes out as 0, 1: only its first element is zero, so ε replaces it. In
// 1 1 4 4 3 3 the first two rows are both 1 4 3, so the p^3 row is all zeros. Its auxiliary
// polynomial p^4 + 4p^2 + 3 = (p^2 + 1)(p^2 + 3) has only imaginary roots, which puts the system
// on the boundary.
TEST_F(LabWindowTest, special_routh_rows_are_marked_and_explained) {
    const struct {
        const char *coefficients;
        int row;
        const char *mark;
        const char *explanation;
        const char *verdict;
    } rows[] = {
        {"1 1 2 2 1", 2, "p^2 (ε)", "первый элемент равен нулю, заменён на малое ε",
         "Система неустойчива"},
        {"1 1 4 4 3 3", 2, "p^3 (нулевая)", "производной вспомогательного полинома",
         "Система на границе устойчивости"},
    };
    auto w = open();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.coefficients);
        type(*w, QString::fromUtf8(row.coefficients));
        EXPECT_EQ(w->verdictLabel()->text(), QString::fromUtf8(row.verdict));
        // Both have Δ2 = 0, shown without a sign word.
        EXPECT_EQ(text(w->hurwitzMinors(), 1, 0), QStringLiteral("0"));
        EXPECT_EQ(text(w->hurwitzMinors(), 0, 0), QStringLiteral("1 > 0"));
        EXPECT_TRUE(
            w->hurwitzPane()->summary()->text().contains(QStringLiteral("не положительны: Δ2")))
            << w->hurwitzPane()->summary()->text().toStdString();
        QTableWidget *t = w->routhTable();
        // The loop visits the ordinary rows too, so a mark, a background or a tooltip on any row
        // but the special one fails the test.
        for (int r = 0; r < t->rowCount(); ++r) {
            const QString header = t->verticalHeaderItem(r)->text();
            const bool marked = header.contains(QLatin1Char('('));
            EXPECT_EQ(marked, r == row.row) << header.toStdString();
            // A cell with no background of its own has a brush of style NoBrush, so any other
            // style counts as coloured without tying the test to a particular colour.
            const bool coloured = t->item(r, 1)->background().style() != Qt::NoBrush;
            EXPECT_EQ(coloured, r == row.row);
            EXPECT_EQ(t->item(r, 1)->toolTip().isEmpty(), r != row.row);
        }
        EXPECT_EQ(t->verticalHeaderItem(row.row)->text(), QString::fromUtf8(row.mark));
        EXPECT_TRUE(w->routhNotes()->text().contains(QString::fromUtf8(row.explanation)))
            << w->routhNotes()->text().toStdString();
    }
    // The auxiliary polynomial of the zero row is named.
    EXPECT_TRUE(w->routhNotes()->text().contains(
        QString::fromStdString(w->analysis()->routh.special[0].auxiliary)));
}

TEST_F(LabWindowTest, a_bad_polynomial_shows_the_message_and_clears_the_panes) {
    QString many;
    // 42 coefficients mean degree 41, one above the limit of 40. The empty line further down
    // breaks the same rule from below and gets the same message.
    for (int i = 0; i < 42; ++i)
        many += QStringLiteral("1 ");
    // Positions in the messages count from 1: in "1 abc 3" the 3 is the seventh character, and in
    // "(p+1)(p+2" position 10 is just past the ninth and last. The 1e100 row has 41 coefficients,
    // a permitted degree 40. Its p^37 row starts with zero but is not all zeros, so ε enters the
    // table, and the huge coefficient makes the expressions in ε outgrow the limit.
    const struct {
        QString line;
        QString message;
    } rows[] = {
        {QStringLiteral("1 2..3 4"), QStringLiteral("Коэффициент \"2..3\" не является числом.")},
        // Letters make the line a formula, and its error names the position.
        {QStringLiteral("1 abc 3"),
         QStringLiteral("Ошибка в формуле на позиции 7: перед числом ожидался знак \"*\", найдено "
                        "\"3\"")},
        {QStringLiteral("(p+1)(p+2"),
         QStringLiteral("Ошибка в формуле на позиции 10: ожидалась \")\" к скобке на позиции 6, "
                        "найден конец формулы.")},
        {QStringLiteral("0 1 2"), QStringLiteral("Старший коэффициент a0 равен нулю.")},
        {many, QStringLiteral("Степень полинома должна быть от 1 до 40.")},
        {QString(), QStringLiteral("Степень полинома должна быть от 1 до 40.")},
        {QStringLiteral("1e100") + QStringLiteral(" 3").repeated(40),
         QStringLiteral("Таблица Рауса с ε слишком громоздка для точного расчёта: выражения от ε "
                        "превысили 67108864 двоичных разрядов (с учётом степени ε). Уменьшите "
                        "разброс коэффициентов.")},
    };
    auto w = open();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line.toStdString());
        // A good polynomial fills every pane first. Without it the empty tables below would prove
        // nothing, since they would have been empty from the start.
        ASSERT_TRUE(type(*w, QStringLiteral("1 2 1")));
        w->coefficientLine()->setText(row.line);
        w->calculate();
        EXPECT_FALSE(w->waitForAnalysis());
        EXPECT_EQ(w->verdictLabel()->text(), QStringLiteral("Ошибка"));
        EXPECT_EQ(w->reasonLabel()->text(), row.message);
        // The same message must appear in two places, under the verdict and in the status bar.
        EXPECT_EQ(w->statusBar()->currentMessage(), row.message);
        EXPECT_FALSE(w->analysis().has_value());
        EXPECT_EQ(w->hurwitzMatrix()->rowCount(), 0);
        EXPECT_EQ(w->routhTable()->rowCount(), 0);
        EXPECT_EQ(w->rootsTable()->rowCount(), 0);
        EXPECT_TRUE(w->mikhailovView()->figure().curves.empty());
        // The text stays for the user to mend.
        EXPECT_EQ(w->coefficientLine()->text(), row.line);
    }
    // A bad input is reported in the window only. Nothing may reach the shared error list, which
    // the failing save does use.
    EXPECT_TRUE(errors().empty());
}

// The inner scope destroys the first window before the settings file is read and before the second
// window opens, so the second can know the polynomial only through the file.
TEST_F(LabWindowTest, the_last_polynomial_comes_back_at_the_next_start_from_the_users_settings) {
    {
        auto w = open();
        EXPECT_TRUE(w->coefficientLine()->text().isEmpty());
        EXPECT_FALSE(w->analysis().has_value());
        type(*w, QStringLiteral("2 3 1"));
        // A failing text is not remembered.
        type(*w, QStringLiteral("0 1"));
    }
    ASSERT_TRUE(QFile::exists(settingsFile()));
    // The file is opened by its explicit path, which shows that the value landed in the test's own
    // folder and not in the settings of whoever runs the tests.
    EXPECT_EQ(QSettings(settingsFile(), QSettings::IniFormat)
                  .value(lab::LabWindow::kLastPolynomialKey)
                  .toString(),
              QStringLiteral("2 3 1"));

    // The window shows first; the analysis comes after.
    auto again = open();
    EXPECT_EQ(again->coefficientLine()->text(), QStringLiteral("2 3 1"));
    // These checks need the restored analysis to be still unfinished. Don't put anything that
    // processes events between open() and here, or the result may arrive first and the checks
    // fail.
    EXPECT_TRUE(again->busy());
    EXPECT_EQ(again->verdictLabel()->text(), QStringLiteral("Идёт расчёт…"));
    EXPECT_FALSE(again->analysis().has_value());
    ASSERT_TRUE(again->waitForAnalysis());
    EXPECT_EQ(again->analysis()->degree, 2);
    EXPECT_EQ(again->verdictLabel()->text(), QStringLiteral("Система устойчива"));
    EXPECT_EQ(again->focusWidget(), again->coefficientLine());
}

TEST_F(LabWindowTest, each_figure_is_saved_in_the_format_of_the_chosen_extension) {
    auto w = open();
    type(*w, QStringLiteral("1 3 7 9 8 4 1"));
    // The extension alone selects the format, and "r.PNG" shows that its case doesn't matter. The
    // expected bytes are the opening signature of each format. In "\x89PNG" the hex escape ends at
    // P, which is not a hex digit.
    const struct {
        lab::LabWindow::Tab tab;
        const char *file;
        QByteArray start;
    } rows[] = {
        {lab::LabWindow::MikhailovTab, "m.svg", "<?xml"},
        {lab::LabWindow::MikhailovTab, "m.png", "\x89PNG"},
        {lab::LabWindow::MikhailovTab, "m.pdf", "%PDF-"},
        {lab::LabWindow::RootsTab, "r.svg", "<?xml"},
        {lab::LabWindow::RootsTab, "r.PNG", "\x89PNG"},
        {lab::LabWindow::RootsTab, "r.pdf", "%PDF-"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = m_files.filePath(QString::fromUtf8(row.file));
        QString suggested;
        // The chooser replaces the modal file dialog, which would block the test. It captures
        // locals of this pass by reference, so each pass must install its own before saving.
        w->setFileChooser([&](const QString &s) {
            suggested = s;
            return path;
        });
        w->saveFigure(row.tab);
        EXPECT_TRUE(suggested.endsWith(QStringLiteral(".svg")));
        // After the first save the dialog opens in the folder chosen last.
        EXPECT_EQ(QFileInfo(suggested).absolutePath(),
                  &row == &rows[0] ? QDir::homePath() : m_files.path());
        EXPECT_EQ(head(path, row.start.size()), row.start);
    }
    EXPECT_TRUE(errors().empty());
    // The PNG shows what the pane shows: the same size.
    const QImage png(m_files.filePath("m.png"));
    // The picture takes the size of the view but never less than 640 by 480, each dimension on its
    // own: a view of 500 by 600 would give 640 by 600.
    EXPECT_EQ(png.size(), w->mikhailovView()->size().expandedTo(QSize(640, 480)));
}

TEST_F(LabWindowTest, a_cancelled_or_failing_save_writes_nothing) {
    auto w = open();
    type(*w, QStringLiteral("1 2 1"));
    // An empty path is what a cancelled dialog returns. It must be treated as a choice not to
    // save, so no file and no error follow.
    w->setFileChooser([](const QString &) { return QString(); });
    w->saveFigure(lab::LabWindow::RootsTab);
    EXPECT_TRUE(QDir(m_files.path()).isEmpty());
    EXPECT_TRUE(errors().empty());

    // The folders in this path do not exist, so the write must fail. Exactly one error is
    // expected, and it names the full path and the reason.
    const QString unwritable = m_files.filePath("no/such/folder/r.svg");
    w->setFileChooser([&](const QString &) { return unwritable; });
    w->saveFigure(lab::LabWindow::RootsTab);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0],
              "Файл \"" + unwritable.toStdString() + "\" не удалось записать: нет такой папки");
}

TEST_F(LabWindowTest, print_draws_the_figure_on_the_page_the_dialog_chose) {
    auto w = open();
    type(*w, QStringLiteral("1 3 3 1"));
    const QString pdf = m_files.filePath("page.pdf");
    int dialogs = 0;
    // The callback receives the printer and stands in for the user's choices in the dialog.
    // Directing the output to a PDF file keeps the test independent of any installed printer.
    w->setPrintDialog([&](QPrinter &printer) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    w->printFigure(lab::LabWindow::MikhailovTab);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(head(pdf, 5), QByteArray("%PDF-"));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // The first print's file is removed so that finding one afterwards could only mean that the
    // refused dialog printed anyway.
    QFile::remove(pdf);
    w->setPrintDialog([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // False means that the user closed the dialog without printing. The printer is fully set
        // up before that, so only the return value can stop the output.
        return false;
    });
    w->printFigure(lab::LabWindow::RootsTab);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(errors().empty());
}

TEST_F(LabWindowTest, keys_and_the_wheel_zoom_and_pan_the_hodograph_and_0_resets_it) {
    auto w = open();
    type(*w, QStringLiteral("1 3 3 1"));
    w->tabs()->setCurrentIndex(lab::LabWindow::MikhailovTab);
    lab::FigureView *v = w->mikhailovView();
    v->setFocus();
    // This is a copy, not a reference, because the view's box changes with every key below and
    // each step is compared with the starting one.
    const figures::Box start = v->view();
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start.left, v->figure().view.left);

    QTest::keyClick(v, Qt::Key_Plus);
    // One press of Plus divides the width by 1.25 and Minus multiplies it back. The tolerance is a
    // fraction of the view's width, so it suits a polynomial of any scale.
    EXPECT_NEAR(v->view().width(), start.width() / 1.25, 1e-9 * start.width());
    QTest::keyClick(v, Qt::Key_Minus);
    EXPECT_NEAR(v->view().width(), start.width(), 1e-9 * start.width());
    QTest::keyClick(v, Qt::Key_Right);
    // An arrow key moves the view by a tenth of its own size. Plus and Minus have cancelled each
    // other by now, so the step is measured from the starting box.
    EXPECT_NEAR(v->view().left, start.left + 0.1 * start.width(), 1e-9 * start.width());
    QTest::keyClick(v, Qt::Key_Up);
    EXPECT_NEAR(v->view().bottom, start.bottom + 0.1 * start.height(), 1e-9 * start.height());
    QTest::keyClick(v, Qt::Key_0);
    // The comparison is exact, unlike those above: a reset has to restore the original box itself,
    // not undo the steps one by one and gather rounding errors.
    EXPECT_EQ(v->view().left, start.left);
    EXPECT_EQ(v->view().top, start.top);

    // Dragging moves the plane with the pointer: to the right shows more of the left.
    const QPoint centre = v->rect().center();
    QTest::mousePress(v, Qt::LeftButton, {}, centre);
    // The two button arguments differ in meaning: a move is caused by no button, hence NoButton,
    // while the left one is held down during it. Without the held button the event would be a
    // plain hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(50, 0)),
                     QPointF(v->mapToGlobal(centre + QPoint(50, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(v, &move);
    QTest::mouseRelease(v, Qt::LeftButton, {}, centre + QPoint(50, 0));
    EXPECT_LT(v->view().left, start.left);
    // A drag shifts the plane without scaling it, so the width must stay as it was.
    EXPECT_NEAR(v->view().width(), start.width(), 1e-9 * start.width());

    // The drag has moved the view, so it goes back to the start before the wheel is tried.
    v->resetView();
    // An angle of 120 is one notch of an ordinary wheel. It must zoom by the same factor as the
    // Plus key, 1.25.
    QWheelEvent wheel(QPointF(centre), QPointF(v->mapToGlobal(centre)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v, &wheel);
    EXPECT_NEAR(v->view().width(), start.width() / 1.25, 1e-9 * start.width());
}

TEST_F(LabWindowTest, the_compressed_scale_keeps_the_quadrants_and_brings_the_curve_closer) {
    auto w = open();
    type(*w, QStringLiteral("1 3 7 9 8 4 1"));
    // Both figures are copied. A reference would follow the view, and after the click the
    // compressed figure would be compared with itself.
    const figures::Figure plain = w->mikhailovView()->figure();
    w->compressedScale()->click();
    const figures::Figure compressed = w->mikhailovView()->figure();
    EXPECT_EQ(compressed.caption, plain.caption);
    EXPECT_LT(compressed.view.width(), plain.view.width() / 5);
    ASSERT_EQ(compressed.curves[0].points.size(), plain.curves[0].points.size());
    // Every 97th point is enough, as this curve has over a thousand points and so gives at least
    // eleven samples. The sizes are asserted equal first, because the same index must mean the
    // same point on both curves.
    for (size_t i = 0; i < plain.curves[0].points.size(); i += 97) {
        const figures::Point a = plain.curves[0].points[i];
        const figures::Point b = compressed.curves[0].points[i];
        // Compressing may change distances but not signs. The Mikhailov criterion reads the order
        // of the quadrants, so a point that crossed an axis would change what the figure says.
        EXPECT_EQ(a.x > 0, b.x > 0);
        EXPECT_EQ(a.y > 0, b.y > 0);
    }
}

TEST_F(LabWindowTest, tab_moves_from_the_line_to_the_button_and_on_to_the_panes) {
    auto w = open();
    w->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks below make sense only after activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->coefficientLine()->setFocus();
    QTest::keyClick(w->coefficientLine(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->calculateButton());
    QTest::keyClick(w->calculateButton(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->tabs()->tabBar());

    // The shortcuts reach the panes and the line.
    QTest::keySequence(w.get(), QKeySequence(Qt::CTRL | Qt::Key_4));
    EXPECT_EQ(w->tabs()->currentIndex(), lab::LabWindow::MikhailovTab);
    EXPECT_EQ(QApplication::focusWidget(), w->mikhailovView());
    QTest::keySequence(w.get(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(QApplication::focusWidget(), w->coefficientLine());
}

TEST_F(LabWindowTest, every_control_has_a_name_for_screen_readers) {
    auto w = open();
    type(*w, QStringLiteral("1 2 1"));
    int controls = 0;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        // Only the widgets a user operates or reads as a table or figure are examined. Plain
        // containers and labels are passed over, as the labels have a test of their own.
        const bool named = qobject_cast<QAbstractButton *>(c) || qobject_cast<QLineEdit *>(c) ||
                           qobject_cast<QTableWidget *>(c) || qobject_cast<lab::FigureView *>(c) ||
                           qobject_cast<QTabWidget *>(c) || qobject_cast<QComboBox *>(c);
        // Qt's own parts (scroll arrows of the tab bar, a table's corner) name themselves.
        if (!named || c->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<QTabBar *>(c->parentWidget()) ||
            qobject_cast<QAbstractItemView *>(c->parentWidget()))
            continue;
        // The count guards against a filter that skips everything: the loop would then pass
        // without having checked a single control.
        ++controls;
        const auto *button = qobject_cast<QAbstractButton *>(c);
        // A button may go without an accessible name if it has visible text, which serves as its
        // name. Any other control must have one set.
        EXPECT_FALSE(c->accessibleName().isEmpty() && !(button && !button->text().isEmpty()))
            << c->metaObject()->className() << " " << c->objectName().toStdString() << " "
            << (button ? button->text().toStdString() : std::string());
    }
    EXPECT_GT(controls, 10);
    EXPECT_FALSE(w->rootsView()->accessibleDescription().isEmpty());
    EXPECT_FALSE(w->mikhailovView()->accessibleDescription().isEmpty());
}

TEST_F(LabWindowTest, the_analysis_runs_off_the_gui_thread_and_a_newer_input_supersedes_it) {
    auto w = open();
    // The spy has to exist before calculate(), since it records only signals emitted after its
    // creation.
    QSignalSpy finished(w.get(), &lab::LabWindow::analysisFinished);
    w->coefficientLine()->setText(QStringLiteral("1 2 1"));
    w->calculate();
    // calculate() has returned before any result: the window says that it is working.
    EXPECT_TRUE(w->busy());
    EXPECT_FALSE(w->analysis().has_value());
    EXPECT_EQ(w->verdictLabel()->text(), QStringLiteral("Идёт расчёт…"));
    EXPECT_EQ(w->statusBar()->currentMessage(), QStringLiteral("Идёт расчёт…"));

    // The second input is given while the first is still in work and without letting the event
    // loop run, so the first result cannot have been delivered yet.
    w->coefficientLine()->setText(QStringLiteral("1 3 3 1"));
    w->calculate();
    ASSERT_TRUE(w->waitForAnalysis());
    // Time for the first run's result to arrive, had it not been dropped.
    QTest::qWait(200);
    // One signal for two calls shows that the superseded run is dropped silently and not reported
    // as finished. The signal's first argument is true for a successful analysis.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_EQ(w->analysis()->degree, 3);
    EXPECT_EQ(w->hurwitzMatrix()->rowCount(), 3);
    EXPECT_EQ(w->statusBar()->currentMessage(), QStringLiteral("Система устойчива"));
    EXPECT_FALSE(w->busy());
}

TEST_F(LabWindowTest, every_result_label_gives_screen_readers_its_current_text) {
    auto w = open();
    // Each label here must have text for any good polynomial, because the loop asserts it. The
    // notes on the closed loop and on a negative leading coefficient are left out, since they are
    // empty for ordinary input.
    const std::vector<lab::ResultLabel *> labels = {
        w->polynomialLabel(),          w->verdictLabel(),       w->reasonLabel(),
        w->hurwitzPane()->summary(),   w->routhPane()->notes(), w->rootsPane()->counts(),
        w->mikhailovPane()->caption(),
    };
    // Two different results in turn show that the description follows the text. A description set
    // once would match the first line and fail on the second.
    for (const char *line : {"1 1 2 2 1", "1 2 1"}) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(type(*w, QString::fromUtf8(line)));
        for (lab::ResultLabel *label : labels) {
            SCOPED_TRACE(label->accessibleName().toStdString());
            ASSERT_FALSE(label->text().isEmpty());
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(label);
            ASSERT_NE(a, nullptr);
            // The caption names it, the text is what it says now.
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
            EXPECT_EQ(a->text(QAccessible::Description), label->text());
        }
    }
    EXPECT_EQ(w->verdictLabel()->accessibleDescription(), QStringLiteral("Система устойчива"));
    // An error must reach screen readers in the same way as a verdict, so the two descriptions are
    // checked once more after a failing input.
    w->coefficientLine()->setText(QStringLiteral("1 x"));
    w->calculate();
    EXPECT_FALSE(w->waitForAnalysis());
    EXPECT_EQ(w->verdictLabel()->accessibleDescription(), QStringLiteral("Ошибка"));
    EXPECT_EQ(w->reasonLabel()->accessibleDescription(), w->reasonLabel()->text());
}

TEST_F(LabWindowTest, degree_40_keeps_the_row_labels_in_view_and_every_long_value_reachable) {
    auto w = open();
    ASSERT_TRUE(type(*w, degree40()));
    QTableWidget *minors = w->hurwitzMinors();
    ASSERT_EQ(minors->rowCount(), 40);
    const QString last = text(minors, 39, 0);
    // The cell holds the 235 digits and the sign words " > 0" after them, so its text is longer
    // than the number alone.
    EXPECT_GT(last.size(), 235);
    EXPECT_EQ(minors->verticalHeaderItem(39)->text(), QStringLiteral("Δ40"));
    EXPECT_TRUE(minors->item(39, 0)->textAlignment() & Qt::AlignLeft);
    // The value is elided in the table's width instead of widening it.
    EXPECT_EQ(minors->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(minors->textElideMode(), Qt::ElideMiddle);

    // The whole value: in the tooltip, through Ctrl+C, and for screen readers. A value in full
    // sight has no tooltip.
    const QRect first = minors->visualItemRect(minors->item(0, 0));
    // The help event is sent by hand to the viewport, where item rectangles are measured, so the
    // test needn't hover and wait. This check comes before the long value's, while no tooltip is
    // up.
    QHelpEvent shortHelp(QEvent::ToolTip, first.center(),
                         minors->viewport()->mapToGlobal(first.center()));
    QCoreApplication::sendEvent(minors->viewport(), &shortHelp);
    EXPECT_FALSE(QToolTip::isVisible());
    // Scrolling comes before the rectangle is taken. visualItemRect() is relative to the visible
    // part, and without scrolling the last row would lie outside the viewport and the event would
    // miss it.
    minors->scrollToBottom();
    const QRect cell = minors->visualItemRect(minors->item(39, 0));
    QHelpEvent help(QEvent::ToolTip, cell.center(), minors->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(minors->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    // The tooltip breaks the long number into lines. With the line breaks taken out it must equal
    // the cell's full text.
    EXPECT_EQ(QToolTip::text().remove(QLatin1Char('\n')), last);
    QToolTip::hideText();

    minors->setFocus();
    minors->setCurrentCell(39, 0);
    QTest::keyClick(minors, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), last);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(minors);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    QAccessibleInterface *a = table->tableInterface()->cellAt(39, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), last);

    // The Hurwitz matrix and the Routh table: powers and numbers in the vertical header, narrow
    // columns, left-aligned values; a block of cells copies as rows of tab-separated values.
    QTableWidget *routh = w->routhTable();
    EXPECT_EQ(routh->verticalHeaderItem(0)->text(), QStringLiteral("p^40"));
    EXPECT_EQ(routh->verticalHeaderItem(40)->text(), QStringLiteral("p^0"));
    for (QTableWidget *t : {w->hurwitzMatrix(), routh}) {
        SCOPED_TRACE(t->accessibleName().toStdString());
        EXPECT_FALSE(t->verticalHeader()->isHidden());
        // The limit is the width of seventeen zeros in the table's own font plus 12 pixels, so it
        // adapts to the font of the machine running the test.
        for (int c = 0; c < t->columnCount(); ++c)
            EXPECT_LE(t->columnWidth(c), t->fontMetrics().horizontalAdvance(QString(17, '0')) + 12);
        EXPECT_TRUE(t->item(5, 1)->textAlignment() & Qt::AlignLeft);
    }
    QTableWidget *h = w->hurwitzMatrix();
    // The range is given as top, left, bottom, right: two rows by three columns. With binomial
    // coefficients the first row is a1 a3 a5 = 40, 9880, 658008 and the second a0 a2 a4 = 1, 780,
    // 91390.
    h->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 2), true);
    // The accessor returns the base class, while copySelection() belongs to ResultTable. The cast
    // is unchecked, so it holds only as long as the pane builds its matrix as a ResultTable.
    static_cast<lab::ResultTable *>(h)->copySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("40\t9880\t658008\n1\t780\t91390"));

    // The hodograph's caption is whole, its turn included.
    EXPECT_TRUE(w->mikhailovPane()->caption()->text().endsWith(
        QStringLiteral("поворот 40·π/2; степень 40")))
        << w->mikhailovPane()->caption()->text().toStdString();
    EXPECT_TRUE(w->mikhailovPane()->caption()->wordWrap());
}

// Whether the visible widgets of a layout lie inside `area` and apart from one another.
void expectApart(QLayout *layout, const QRect &area, const std::string &where) {
    // The two vectors run in parallel: least[i] belongs to shown[i], so they must be filled
    // together.
    std::vector<QWidget *> shown;
    std::vector<int> least; // the layout's own minimum for the widget
    // Only direct widget items count. Spacers and nested layouts have no widget and are skipped,
    // and so are hidden widgets, whose old geometry would report false overlaps.
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *child = layout->itemAt(i)->widget(); child && child->isVisible()) {
            shown.push_back(child);
            least.push_back(layout->itemAt(i)->minimumSize().height());
        }
    for (size_t i = 0; i < shown.size(); ++i) {
        // The geometry is in the parent's coordinates, so the area passed in must be the rect() of
        // the widget that owns the layout.
        const QRect g = shown[i]->geometry();
        EXPECT_TRUE(area.contains(g))
            << where << ": " << shown[i]->metaObject()->className() << " lies outside";
        EXPECT_GE(g.height(), least[i])
            << where << ": " << shown[i]->metaObject()->className() << " is squeezed";
        // Starting at i + 1 compares each pair once and never a widget with itself. Widgets that
        // merely touch do not intersect and pass.
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(g.intersects(shown[j]->geometry()))
                << where << ": " << shown[i]->metaObject()->className() << " overlaps "
                << shown[j]->metaObject()->className();
    }
}

TEST_F(LabWindowTest, the_window_opens_on_its_screen_and_at_its_minimum_size_no_pane_overlaps) {
    auto w = open();
    const QRect screen = w->screen()->availableGeometry();
    // The frame is included, so a title bar pushed off the screen fails the check as well.
    EXPECT_TRUE(screen.contains(w->frameGeometry()))
        << w->frameGeometry().width() << "x" << w->frameGeometry().height();
    // What the smallest screens leave to a window under its frame.
    EXPECT_LE(w->minimumSize().width(), 1000);
    EXPECT_LE(w->minimumSize().height(), 680);

    // The longest results go in before the window is shrunk, since short ones might fit where
    // these would not.
    ASSERT_TRUE(type(*w, degree40()));
    // Qt limits a resize to the minimum size, so asking for 1 by 1 gives the smallest window a
    // user can reach.
    w->resize(1, 1);
    EXPECT_EQ(w->size(), w->minimumSize());
    for (int tab = 0; tab < w->tabs()->count(); ++tab) {
        // Each page is made current and the events are processed before measuring, because a page
        // gets its layout settled once it is shown.
        w->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        QWidget *pane = w->tabs()->widget(tab);
        expectApart(pane->layout(), pane->rect(), w->tabs()->tabText(tab).toStdString());
    }
    expectApart(w->centralWidget()->layout(), w->centralWidget()->rect(), "window");
    EXPECT_GE(w->mikhailovView()->height(), w->mikhailovView()->minimumHeight());
}

TEST_F(LabWindowTest, the_roots_tab_shows_all_its_columns_at_the_opening_size) {
    auto w = open();
    w->tabs()->setCurrentIndex(lab::LabWindow::RootsTab);
    // Short roots are shown first, so the columns have to be fitted again when the long ones
    // arrive and cannot keep their earlier widths.
    ASSERT_TRUE(type(*w, QStringLiteral("1 2 1")));
    // Roots of twelve digits: -0.287815479557 ± 1.41609308017j and the like.
    ASSERT_TRUE(type(*w, QStringLiteral("1 2 3 4 5")));
    QCoreApplication::processEvents();
    QTableWidget *roots = w->rootsTable();
    // This makes sure that the values really are long. With short roots the width checks below
    // would pass trivially.
    EXPECT_GT(text(roots, 0, 0).size(), 12);
    EXPECT_LE(roots->horizontalHeader()->length(), roots->viewport()->width());
    EXPECT_EQ(roots->horizontalScrollBar()->maximum(), 0);
}

TEST_F(LabWindowTest, a_negative_leading_coefficient_is_noted_once_under_the_polynomial) {
    auto w = open();
    ASSERT_TRUE(type(*w, QStringLiteral("-1 -2 -1")));
    const QString note = QString::fromStdString(w->analysis()->leadNote);
    // The note must not be empty before the labels are counted, because every string contains the
    // empty string and each label would then count.
    ASSERT_FALSE(note.isEmpty());
    EXPECT_TRUE(w->leadNoteLabel()->isVisibleTo(w.get()));
    EXPECT_EQ(w->leadNoteLabel()->text(), note);
    int saying = 0;
    // Each label that contains the note adds one, so the sum is the number of places that say it.
    // A second label repeating it would give 2.
    for (const QLabel *l : w->findChildren<QLabel *>())
        saying += l->text().contains(note);
    EXPECT_EQ(saying, 1);
    EXPECT_TRUE(w->hurwitzPane()->summary()->text().contains(QStringLiteral("полинома −D(p)")));

    // An ordinary polynomial must take the note away again, both its text and the space it
    // occupies.
    ASSERT_TRUE(type(*w, QStringLiteral("1 2 1")));
    EXPECT_FALSE(w->leadNoteLabel()->isVisibleTo(w.get()));
    EXPECT_TRUE(w->leadNoteLabel()->text().isEmpty());
}

// The Russian noun depends on the number: 1 and 21 take "корень", 2 and 3 take "корня", 0 and 5
// take "корней". The remark on zero roots appears only when there are some, and its adjective
// changes between 1 and 2.
TEST(RootsPane, counts_and_bounds_read_as_words_in_their_forms) {
    const struct {
        int right, imaginary, zero, left;
        const char *text;
    } rows[] = {
        {0, 0, 0, 3, "Справа от мнимой оси 0 корней, на мнимой оси 0 корней, слева 3 корня."},
        {1, 2, 1, 21,
         "Справа от мнимой оси 1 корень, на мнимой оси 2 корня (из них 1 нулевой), слева 21 "
         "корень."},
        {0, 5, 2, 0,
         "Справа от мнимой оси 0 корней, на мнимой оси 5 корней (из них 2 нулевых), слева 0 "
         "корней."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        stability::Analysis a;
        a.right = row.right;
        a.imaginary = row.imaginary;
        a.zeroRoots = row.zero;
        a.left = row.left;
        EXPECT_EQ(lab::rootCountsText(a), QString::fromUtf8(row.text));
    }

    // A root no double holds: its coordinate and bound are words, never "nan" or "inf".
    const stability::Polynomial p = stability::ParsePolynomial({"1", "2", "1"});
    // A real analysis supplies everything the pane needs, and only its roots are replaced. That
    // gives values which this simple polynomial would not produce by itself.
    stability::Analysis a = stability::Analyze(p);
    a.roots = {{-1, 0, 1, 0x1p-52}, {std::nan(""), 0, 1, HUGE_VAL}};
    lab::RootsPane pane;
    pane.show(p, a);
    QTableWidget *t = pane.table();
    // 2^-52 is about 2.2204e-16, yet the cell says 2.3e-16. The bound is rounded up, since 2.2e-16
    // would be smaller than the true value and the "≤" would be false.
    EXPECT_EQ(text(t, 0, 3), QStringLiteral("≤ 2.3e-16"));
    EXPECT_EQ(text(t, 1, 0), QStringLiteral("вне диапазона"));
    EXPECT_EQ(text(t, 1, 3), QStringLiteral("вне диапазона"));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FALSE(text(t, r, c).contains(QStringLiteral("nan"), Qt::CaseInsensitive));
}

// The tabs the window shows now, in order.
std::vector<lab::LabWindow::Tab> visibleTabs(const lab::LabWindow &w) {
    std::vector<lab::LabWindow::Tab> tabs;
    // The tab's index is used directly as the enum's value, so the enum must list the tabs in the
    // order in which the window adds them. Hidden tabs keep their index and are only left out of
    // the result.
    for (int i = 0; i < w.tabs()->count(); ++i)
        if (w.tabs()->isTabVisible(i))
            tabs.push_back(lab::LabWindow::Tab(i));
    return tabs;
}

TEST_F(LabWindowTest, the_line_takes_a_formula_and_what_it_holds_picks_the_mode_and_the_tabs) {
    using lab::Mode;
    // The mode chosen and the mode shown can differ, as the content of the line decides. A free K
    // turns a polynomial into a parameter study: p^3 + 6p^2 + 8p + K is stable up to 6·8 = 48. The
    // variable z makes it discrete, where z^2 - z + 1/2 has roots of modulus √(1/2) < 1, while z^2
    // - 3z + 1 has one at about 2.62.
    const struct {
        Mode chosen;
        const char *line;
        Mode shown;
        bool two;
        const char *polynomial;
        const char *loopNote; // a part of it; "" for none
        const char *verdict;
    } rows[] = {
        {Mode::Polynomial, "(p+1)(p+2)(p+3)", Mode::Polynomial, false,
         "D(p) = p^3 + 6p^2 + 11p + 6, степень 3", "", "Система устойчива"},
        {Mode::Polynomial, "s^2 + 2s + 1", Mode::Polynomial, false,
         "D(p) = p^2 + 2p + 1, степень 2", "", "Система устойчива"},
        {Mode::Polynomial, "10/(p(p+2)(p+4))", Mode::Polynomial, false,
         "D(p) = p^3 + 6p^2 + 8p + 10, степень 3", "D(p) + N(p) = p^3 + 6p^2 + 8p + 10",
         "Система устойчива"},
        {Mode::Polynomial, "K/(p(p+2)(p+4))", Mode::Parameter, false,
         "D(p) = p^3 + 6p^2 + 8p + K, параметр K", "D(p) + N(p)",
         "Система устойчива при 0 < K < 48"},
        {Mode::Transfer, "A p^3 + 2p^2 + p + B", Mode::Parameter, true,
         "D(p) = Ap^3 + 2p^2 + p + B, параметры A и B", "",
         "Система устойчива при A > 0, 2 - AB > 0, B > 0"},
        {Mode::Transfer, "10/(p(p+2)(p+4))", Mode::Transfer, false, "W(p) = 10/(p^3 + 6p^2 + 8p)",
         "D + N = p^3 + 6p^2 + 8p + 10", "Замкнутая система устойчива"},
        {Mode::Polynomial, "z^2 - z + 1/2", Mode::Discrete, false,
         "D(z) = z^2 - z + 1/2, степень 2", "", "Система устойчива"},
        {Mode::Discrete, "1 -3 1", Mode::Discrete, false, "D(z) = z^2 - 3z + 1, степень 2", "",
         "Система неустойчива"},
        // Coefficients are never a transfer function: the polynomial they give.
        {Mode::Transfer, "1 2 1", Mode::Polynomial, false, "D(p) = p^2 + 2p + 1, степень 2", "",
         "Система устойчива"},
    };
    auto w = open();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        ASSERT_TRUE(typeIn(*w, row.chosen, QString::fromUtf8(row.line)))
            << w->reasonLabel()->text().toStdString();
        EXPECT_EQ(w->mode(), row.shown);
        // The selector displays the mode in effect, while requestedMode() keeps the user's own
        // choice.
        EXPECT_EQ(w->modeSelector()->currentData().toInt(), int(row.shown));
        // The choice stays for the next line that reads either way.
        EXPECT_EQ(w->requestedMode(), row.chosen);
        EXPECT_EQ(visibleTabs(*w), lab::LabWindow::tabsOf(row.shown, row.two));
        EXPECT_EQ(w->tabs()->currentIndex(), lab::LabWindow::tabsOf(row.shown, row.two).front());
        EXPECT_EQ(w->polynomialLabel()->text(), QString::fromUtf8(row.polynomial));
        EXPECT_EQ(w->verdictLabel()->text(), QString::fromUtf8(row.verdict));
        const QString note = w->loopNoteLabel()->text();
        // Both checks on the note are needed. For an expected "" the contains() below is true of
        // any text, so this one alone catches a note that shouldn't be there.
        EXPECT_EQ(note.isEmpty(), !*row.loopNote) << note.toStdString();
        EXPECT_TRUE(note.contains(QString::fromUtf8(row.loopNote))) << note.toStdString();
        // The plain analysis exists in polynomial mode only. The other modes leave it empty and
        // are read through outcome().
        EXPECT_EQ(w->analysis().has_value(), row.shown == Mode::Polynomial);
        // The delay field follows the choice and not the result: for "1 2 1" chosen as a transfer
        // function it stays visible although a polynomial is shown.
        EXPECT_EQ(w->delayLine()->isVisibleTo(w.get()), row.chosen == Mode::Transfer);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(LabWindowTest, a_formula_that_cannot_be_analysed_says_why_in_the_verdict_area) {
    const struct {
        lab::Mode mode;
        const char *line;
        const char *delay;
        const char *message;
    } rows[] = {
        {lab::Mode::Polynomial, "p^2 + K + T + A", "",
         "В формуле 3 параметра (K, T, A): исследуются один или два параметра."},
        {lab::Mode::Transfer, "(p+1)^2/(p+2)", "",
         "Степень числителя больше степени знаменателя: p^2 + 2p + 1 и p + 2."},
        {lab::Mode::Transfer, "1/(p+1)", "-1", "Запаздывание не может быть отрицательным"},
        {lab::Mode::Transfer, "1/(p+1)", "x", "Запаздывание τ: "},
        {lab::Mode::Discrete, "z^2 + K", "", "В формуле остался параметр K"},
    };
    auto w = open();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        // The delay goes in before the line, because typeIn() ends with Enter and starts the
        // analysis. The rows with an empty delay also clear what an earlier row left.
        w->delayLine()->setText(QString::fromUtf8(row.delay));
        EXPECT_FALSE(typeIn(*w, row.mode, QString::fromUtf8(row.line)));
        EXPECT_EQ(w->verdictLabel()->text(), QStringLiteral("Ошибка"));
        // Only the beginning is compared, since some of the rows give just the first part of their
        // message.
        EXPECT_TRUE(w->reasonLabel()->text().startsWith(QString::fromUtf8(row.message)))
            << w->reasonLabel()->text().toStdString();
        EXPECT_FALSE(w->outcome().has_value());
        EXPECT_TRUE(w->nyquistPane()->view()->figure().curves.empty());
        EXPECT_TRUE(w->parameterPane()->details()->text().isEmpty());
    }
}

// The closed loop is p^3 + 6p^2 + 8p + K. At K = 0 it has the root p = 0, and at K = 48 it factors
// into (p + 6)(p^2 + 8), which gives the pair ±j2√2. These two values are the boundaries that
// every view in the pane has to agree on.
TEST_F(LabWindowTest, one_parameter_shows_its_stable_range_bar_locus_and_d_partition) {
    auto w = open();
    ASSERT_TRUE(type(*w, QStringLiteral("K/(p(p+2)(p+4))")));
    lab::ParameterPane *pane = w->parameterPane();
    const QString details = pane->details()->text();
    // The lines of zelmar-cli range.
    for (const char *line : {
             "Система устойчива при 0 < K < 48.",
             "Границы:",
             "  K = 0: апериодическая граница, корень p = 0; корней справа 0, на мнимой оси 1, "
             "слева 2",
             "  K = 48: колебательная граница, корни ±jω, ω = 2√2; корней справа 0, на мнимой оси "
             "2, слева 1",
             "  K < 0: корней справа 1, на мнимой оси 0, слева 2",
             "  0 < K < 48: корней справа 0, на мнимой оси 0, слева 3 — устойчива",
             "  K > 48: корней справа 2, на мнимой оси 0, слева 1",
         })
        EXPECT_TRUE(details.split(QLatin1Char('\n')).contains(QString::fromUtf8(line)))
            << line << "\n"
            << details.toStdString();
    EXPECT_EQ(w->reasonLabel()->text(),
              QStringLiteral("Границы: K = 0 (апериодическая), K = 48 (колебательная)."));

    const lab::CountsBar *bar = pane->bar();
    // Two cuts divide the line of K into three segments. An unstable segment is labelled with its
    // number of roots on the right, the stable one with a word.
    EXPECT_EQ(bar->segmentLabels(),
              (std::vector<QString>{QStringLiteral("справа 1"), QStringLiteral("устойчива"),
                                    QStringLiteral("справа 2")}));
    EXPECT_EQ(bar->cutLabels(), (std::vector<QString>{QStringLiteral("0"), QStringLiteral("48")}));
    EXPECT_TRUE(bar->accessibleDescription().contains(QStringLiteral("0 < K < 48: устойчива")))
        << bar->accessibleDescription().toStdString();
    EXPECT_TRUE(bar->accessibleDescription().contains(QStringLiteral("K > 48: 2 корня справа")));

    const figures::Figure &locus = pane->locusPane()->view()->figure();
    // rfind() with position 0 can match only at the very start, so a result of 0 means that the
    // title begins with this text.
    EXPECT_EQ(locus.title.rfind("Корневой годограф: K/(p(p+2)(p+4))", 0), 0u) << locus.title;
    EXPECT_FALSE(locus.curves.empty());
    EXPECT_EQ(locus.markers.size(), 3u); // the open-loop poles
    const figures::Figure &partition = pane->partitionPane()->view()->figure();
    EXPECT_EQ(partition.title, "D-разбиение по параметру K: K/(p(p+2)(p+4))");
    // One hatched curve is enough. The test doesn't fix which of them carries the hatching.
    bool hatched = false;
    for (const figures::Curve &c : partition.curves)
        hatched = hatched || c.hatch != 0;
    EXPECT_TRUE(hatched);

    // Ctrl+S saves the figure focused last, under its own name.
    w->tabs()->setCurrentIndex(lab::LabWindow::ParameterTab);
    // This tab holds two figures, and the focus decides which one the shortcut saves. The tab must
    // be current first, as a widget on a hidden page cannot take the focus.
    pane->partitionPane()->view()->setFocus();
    QCoreApplication::processEvents();
    QString suggested;
    const QString path = m_files.filePath("d.svg");
    w->setFileChooser([&](const QString &s) {
        suggested = s;
        return path;
    });
    QTest::keySequence(w.get(), QKeySequence::Save);
    EXPECT_EQ(QFileInfo(suggested).fileName(), QStringLiteral("d-razbienie.svg"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("K/(p(p+2)(p+4))")));

    // A parameter in a higher power has its range, and the figures say why they are empty.
    ASSERT_TRUE(type(*w, QStringLiteral("p^3 + 2p^2 + p + K^2")));
    EXPECT_FALSE(pane->details()->text().isEmpty());
    for (lab::FigurePane *f : {pane->locusPane(), pane->partitionPane()}) {
        EXPECT_TRUE(f->view()->figure().curves.empty());
        EXPECT_TRUE(f->caption()->text().startsWith(
            QStringLiteral("Не строится: Характеристический полином не линеен по параметру K")))
            << f->caption()->text().toStdString();
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(LabWindowTest, a_point_of_the_plane_of_two_parameters_clicked_or_typed_shows_its_roots) {
    auto w = open();
    ASSERT_TRUE(type(*w, QStringLiteral("A p^3 + 2p^2 + p + B")));
    lab::StabilityRegionPane *pane = w->regionPane();
    // A reference into the view, read again further down to find the pixel to click. It serves
    // only while this figure stays on show.
    const figures::Figure &f = pane->figurePane()->view()->figure();
    EXPECT_EQ(f.title, "D-разбиение по параметрам A и B: A p^3 + 2p^2 + p + B");
    EXPECT_TRUE(pane->details()->text().contains(
        QStringLiteral("Условия устойчивости (критерий Гурвица): A > 0; 2 - AB > 0; B > 0")))
        << pane->details()->text().toStdString();
    EXPECT_TRUE(pane->details()->text().contains(QStringLiteral("ω > 0 (пара корней ±jω): ")));

    // Typed: the exact analysis at the rational point, Enter in a field.
    pane->firstField()->setText(QStringLiteral("1"));
    pane->secondField()->setText(QStringLiteral("1/2"));
    QTest::keyClick(pane->secondField(), Qt::Key_Return);
    ASSERT_TRUE(pane->waitForPoint());
    EXPECT_EQ(pane->pointResult()->text(),
              QStringLiteral("При A = 1, B = 1/2: корней справа 0, на мнимой оси 0, слева 3. Все "
                             "корни в левой полуплоскости: система устойчива."));
    EXPECT_EQ(pane->pointRoots()->rowCount(), 3);
    ASSERT_TRUE(pane->figurePane()->view()->cursorPoint().has_value());
    // The second parameter is on the vertical axis, so B = 1/2 must appear as the cursor's y.
    EXPECT_DOUBLE_EQ(pane->figurePane()->view()->cursorPoint()->y, 0.5);

    // On the boundary AB = 2 a pair of roots is on the axis.
    pane->firstField()->setText(QStringLiteral("1"));
    pane->secondField()->setText(QStringLiteral("2"));
    QTest::mouseClick(pane->pointButton(), Qt::LeftButton);
    ASSERT_TRUE(pane->waitForPoint());
    EXPECT_TRUE(pane->pointResult()->text().startsWith(
        QStringLiteral("При A = 1, B = 2: корней справа 0, на мнимой оси 2, слева 1.")))
        << pane->pointResult()->text().toStdString();

    // Clicked: the point under the pointer, rounded to the view's digits.
    w->tabs()->setCurrentIndex(lab::LabWindow::RegionTab);
    QCoreApplication::processEvents();
    lab::FigureView *v = pane->figurePane()->view();
    const QRectF plot = figures::plotArea(v->rect());
    // The plane point (2.5, 2.5) is turned into a pixel from the same box the view shows, fitted
    // to the plot's size. There 2 − 2.5·2.5 is negative, so two roots are expected on the right.
    const QPointF at = figures::toScreen(
        plot, figures::shownView(f, v->view(), plot.width(), plot.height()), {2.5, 2.5});
    QTest::mouseClick(v, Qt::LeftButton, {}, at.toPoint());
    ASSERT_TRUE(pane->waitForPoint());
    // The tolerance covers two roundings: of the position to a whole pixel, and of the clicked
    // value to the digits the fields show.
    EXPECT_NEAR(pane->firstField()->text().toDouble(), 2.5, 0.05);
    EXPECT_NEAR(pane->secondField()->text().toDouble(), 2.5, 0.05);
    EXPECT_TRUE(pane->pointResult()->text().contains(QStringLiteral("корней справа 2")))
        << pane->pointResult()->text().toStdString();

    // A point that is no number is said, and the roots go.
    pane->firstField()->setText(QStringLiteral("x"));
    pane->showPoint();
    // A point that cannot be read makes waitForPoint() return false, in the same way as
    // waitForAnalysis() does for a bad line.
    EXPECT_FALSE(pane->waitForPoint());
    EXPECT_EQ(pane->pointResult()->text(), QStringLiteral("Коэффициент \"x\" не является числом."));
    EXPECT_EQ(pane->pointRoots()->rowCount(), 0);
    EXPECT_TRUE(errors().empty());
}

// The phase reaches −180° at ω = √8 = 2√2, where |W| = 10/48 = 0.208333. The gain margin is the
// inverse, 4.8, or 20·lg 4.8 = 13.62 dB, and the stable range of K ends at the same number.
TEST_F(LabWindowTest, an_open_loop_shows_its_nyquist_and_bode_plots_and_every_margin) {
    auto w = open();
    ASSERT_TRUE(typeIn(*w, lab::Mode::Transfer, QStringLiteral("10/(p(p+2)(p+4))")));
    const figures::Figure &nyquist = w->nyquistPane()->view()->figure();
    EXPECT_EQ(nyquist.title.rfind("АФХ W(p) = 10/(p^3 + 6p^2 + 8p)", 0), 0u) << nyquist.title;
    EXPECT_FALSE(nyquist.curves.empty());

    lab::MarginsPane *m = w->marginsPane();
    EXPECT_EQ(m->verdicts()->text(),
              QStringLiteral("По критерию Найквиста: устойчива (переходов 0, P/2 = 0); по корням "
                             "D + N: устойчива (справа 0, на мнимой оси 0)."));
    QStringList rows;
    // Each table row is joined into one string, so the expected rows can be looked up whole and in
    // any order.
    for (int r = 0; r < m->table()->rowCount(); ++r)
        rows << text(m->table(), r, 0) + QStringLiteral(" | ") + text(m->table(), r, 1) +
                    QStringLiteral(" | ") + text(m->table(), r, 2);
    for (const char *row : {
             "Фаза −180° | 2√2 ≈ 2.82843 | |W| = 0.208333, запас 4.8 (13.62 дБ), при увеличении "
             "усиления",
             "Запас по амплитуде вверх |  | 4.8 (13.62 дБ)",
             "Запас по амплитуде вниз |  | не ограничен",
             "Запас по фазе |  | 47.0229°",
             "Запас по запаздыванию |  | 0.769952 с",
             "Устойчивые K при K·W |  | 0 < K < 4.8",
         })
        EXPECT_TRUE(rows.contains(QString::fromUtf8(row))) << row << "\n"
                                                           << rows.join('\n').toStdString();
    EXPECT_TRUE(m->reports()->text().contains(QStringLiteral("Запас по запаздыванию: 0.769952 с")));
    EXPECT_EQ(w->reasonLabel()->text(),
              QStringLiteral("Запас по фазе 47.0229°; по амплитуде 4.8 (при увеличении усиления); "
                             "критерий Найквиста и корни D + N совпадают."));

    // The asymptotes are switched off and on; the curves of the two figures differ.
    lab::BodePane *bode = w->bodePane();
    // The number of curves is taken before the click, because the figure is rebuilt without the
    // asymptotes.
    const size_t with = bode->view()->figure().curves.size();
    bode->asymptotes()->click();
    EXPECT_LT(bode->view()->figure().curves.size(), with);
    EXPECT_EQ(bode->view()->figure().title.rfind("ЛАЧХ и ЛФЧХ W(p) = 10/(p^3 + 6p^2 + 8p)", 0), 0u);

    // A delay beyond the delay margin: the Nyquist count decides, and it says unstable.
    w->delayLine()->setText(QStringLiteral("1"));
    QTest::keyClick(w->delayLine(), Qt::Key_Return);
    ASSERT_TRUE(w->waitForAnalysis());
    EXPECT_EQ(w->verdictLabel()->text(), QStringLiteral("Замкнутая система неустойчива"));
    EXPECT_TRUE(m->verdicts()->text().endsWith(
        QStringLiteral("с запаздыванием вывод — по критерию Найквиста.")))
        << m->verdicts()->text().toStdString();
    EXPECT_TRUE(w->polynomialLabel()->text().contains(QStringLiteral("e^(-p)")))
        << w->polynomialLabel()->text().toStdString();
    EXPECT_TRUE(errors().empty());
}

// D(1) = −1/2 and D(2) = 1/2, so one real root lies between 1 and 2, outside the unit circle. The
// other two are inside, and at least one Jury condition has to fail.
TEST_F(LabWindowTest, a_discrete_system_shows_jury_the_w_transform_its_roots_and_hodograph) {
    auto w = open();
    ASSERT_TRUE(type(*w, QStringLiteral("z^3 - 2z^2 + 1/2")));
    lab::JuryPane *jury = w->juryPane();
    // This refers to data inside the window's current outcome. A new analysis in this test would
    // leave it dangling, so no other line may be typed while it is in use.
    const stability::DiscreteAnalysis &a = w->outcome()->discrete->analysis;
    ASSERT_EQ(jury->conditions()->rowCount(), int(a.jury.conditions.size()));
    int failing = 0;
    for (int r = 0; r < jury->conditions()->rowCount(); ++r) {
        const bool holds = a.jury.conditions[r].holds;
        // The failing conditions are counted so that the test is known to have seen the negative
        // wording as well, not only rows that hold.
        failing += !holds;
        EXPECT_EQ(text(jury->conditions(), r, 0),
                  QString::fromStdString(a.jury.conditions[r].text));
        EXPECT_EQ(text(jury->conditions(), r, 1),
                  holds ? QStringLiteral("✓ выполнено") : QStringLiteral("✗ не выполнено"));
    }
    EXPECT_GT(failing, 0);
    EXPECT_EQ(jury->table()->rowCount(), int(a.jury.rows.size()));
    // The first Jury row starts with the constant term, 1/2, and not with the leading coefficient.
    EXPECT_EQ(text(jury->table(), 0, 0), QStringLiteral("1/2"));
    EXPECT_TRUE(jury->conclusion()->text().startsWith(QString::fromStdString(a.jury.conclusion)));
    EXPECT_EQ(w->reasonLabel()->text(), QString::fromStdString(a.reason));

    lab::WTransformPane *wt = w->wTransformPane();
    EXPECT_TRUE(wt->polynomial()->text().contains(QStringLiteral("W(w) = (1 − w)^3·D")));
    QTableWidget *routh = wt->routh()->table();
    ASSERT_EQ(routh->rowCount(), int(a.w.routh.rows.size()));
    EXPECT_TRUE(routh->verticalHeaderItem(0)->text().startsWith(QStringLiteral("w^")));
    EXPECT_EQ(wt->minors()->rowCount(), int(a.w.hurwitzMinors.size()));

    lab::ZRootsPane *roots = w->zRootsPane();
    EXPECT_EQ(roots->table()->rowCount(), int(a.roots.size()));
    EXPECT_TRUE(roots->counts()->text().startsWith(
        QStringLiteral("Внутри единичной окружности 2, на окружности 0, вне её 1; спектральный "
                       "радиус ")))
        << roots->counts()->text().toStdString();
    const figures::Figure &z = roots->figurePane()->view()->figure();
    EXPECT_EQ(z.title, "Корни D(z) = z^3 - 2z^2 + 1/2 на плоскости z");
    EXPECT_EQ(z.markers.size(), a.roots.size());
    ASSERT_FALSE(z.curves.empty());
    // The first curve is the unit circle itself, so every one of its points must lie at distance 1
    // from the origin.
    for (const figures::Point &pt : z.curves[0].points)
        EXPECT_NEAR(std::hypot(pt.x, pt.y), 1.0, 1e-12);
    EXPECT_EQ(w->discreteHodographPane()->view()->figure().title.rfind(
                  "Дискретный годограф D(e^jθ), θ от 0 до π, для D(z) = z^3 - 2z^2 + 1/2", 0),
              0u);

    // Ctrl+1 … Ctrl+4 go to the discrete tabs.
    QTest::keySequence(w.get(), QKeySequence(Qt::CTRL | Qt::Key_4));
    EXPECT_EQ(w->tabs()->currentIndex(), lab::LabWindow::DiscreteHodographTab);
    EXPECT_EQ(QApplication::focusWidget(), w->discreteHodographPane()->view());
    QTest::keySequence(w.get(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(w->tabs()->currentIndex(), lab::LabWindow::JuryTab);
}

TEST_F(LabWindowTest, every_new_figure_saves_and_prints_titled_with_its_formula) {
    // The suggested file name tells which figure was saved. The two parameter rows use the same
    // mode but different tabs, since a single parameter leads to the range and a pair of them to
    // the region.
    const struct {
        lab::Mode mode;
        const char *line;
        lab::LabWindow::Tab tab;
        const char *file;
        const char *title; // a part of the saved file
    } rows[] = {
        {lab::Mode::Parameter, "K/(p(p+2)(p+4))", lab::LabWindow::ParameterTab,
         "godograf-kornei.svg", "K/(p(p+2)(p+4))"},
        {lab::Mode::Parameter, "p^3 + A p^2 + B p + 1", lab::LabWindow::RegionTab,
         "oblast-ustoichivosti.svg", "p^3 + A p^2 + B p + 1"},
        {lab::Mode::Transfer, "10/(p(p+2)(p+4))", lab::LabWindow::NyquistTab, "afh.svg",
         "10/(p^3 + 6p^2 + 8p)"},
        {lab::Mode::Transfer, "10/(p(p+2)(p+4))", lab::LabWindow::BodeTab, "lachh.svg",
         "10/(p^3 + 6p^2 + 8p)"},
        {lab::Mode::Discrete, "z^2 - z + 1/2", lab::LabWindow::ZRootsTab, "korni-z.svg",
         "z^2 - z + 1/2"},
        {lab::Mode::Discrete, "z^2 - z + 1/2", lab::LabWindow::DiscreteHodographTab,
         "godograf-z.svg", "z^2 - z + 1/2"},
    };
    auto w = open();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        // The line is typed anew in every pass, because the tab to be saved belongs to the mode of
        // its own row and has no current figure in another.
        ASSERT_TRUE(typeIn(*w, row.mode, QString::fromUtf8(row.line)));
        const QString path = m_files.filePath(QString::fromUtf8(row.file));
        QString suggested;
        w->setFileChooser([&](const QString &s) {
            suggested = s;
            return path;
        });
        w->saveFigure(row.tab);
        EXPECT_EQ(QFileInfo(suggested).fileName(), QString::fromUtf8(row.file));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // SVG is text, so the formula in the title can be searched for directly in the saved file.
        EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(QString::fromUtf8(row.title)));

        // The extension is added to the SVG's name, as in "afh.svg.pdf", so printing never
        // overwrites the file that was just saved.
        const QString pdf = m_files.filePath(QString::fromUtf8(row.file) + ".pdf");
        w->setPrintDialog([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        w->printFigure(row.tab);
        EXPECT_EQ(head(pdf, 5), QByteArray("%PDF-"));
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(LabWindowTest, the_chosen_mode_and_the_delay_come_back_at_the_next_start) {
    {
        auto w = open();
        // The delay is set before typeIn(), so the analysis that Enter starts already includes it.
        w->delayLine()->setText(QStringLiteral("1/4"));
        ASSERT_TRUE(typeIn(*w, lab::Mode::Transfer, QStringLiteral("10/(p(p+2)(p+4))")));
    }
    auto again = open();
    // The chosen mode and the delay must be back as soon as the window is open. The mode in effect
    // and its tabs are checked only after the analysis, which is what determines them.
    EXPECT_EQ(again->requestedMode(), lab::Mode::Transfer);
    EXPECT_EQ(again->delayLine()->text(), QStringLiteral("1/4"));
    ASSERT_TRUE(again->waitForAnalysis());
    EXPECT_EQ(again->mode(), lab::Mode::Transfer);
    EXPECT_EQ(visibleTabs(*again), lab::LabWindow::tabsOf(lab::Mode::Transfer));
    EXPECT_TRUE(again->outcome()->transfer->w.hasDelay());
}

TEST_F(LabWindowTest, every_mode_fits_its_tabs_into_the_smallest_window) {
    auto w = open();
    const std::pair<lab::Mode, const char *> lines[] = {
        {lab::Mode::Parameter, "K/(p(p+2)(p+4))"},
        {lab::Mode::Parameter, "A p^3 + 2p^2 + p + B"},
        {lab::Mode::Transfer, "10/(p(p+2)(p+4))"},
        {lab::Mode::Discrete, "z^3 - 2z^2 + 1/2"},
    };
    for (const auto &[mode, line] : lines) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(typeIn(*w, mode, QString::fromUtf8(line)));
        // The new tabs' layouts settle, and the window's minimum with them.
        QCoreApplication::processEvents();
        // The minimum is checked anew for every line, because each mode shows a different set of
        // tabs and any of them could force the window wider or higher than 1000 by 680.
        w->resize(1, 1);
        EXPECT_EQ(w->size(), w->minimumSize());
        EXPECT_LE(w->minimumSize().width(), 1000);
        EXPECT_LE(w->minimumSize().height(), 680);
        // Only the tabs of the current mode are visited, since the others are hidden from the
        // user.
        for (lab::LabWindow::Tab tab : visibleTabs(*w)) {
            w->tabs()->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            QWidget *pane = w->tabs()->widget(tab);
            expectApart(pane->layout(), pane->rect(), w->tabs()->tabText(tab).toStdString());
        }
        expectApart(w->centralWidget()->layout(), w->centralWidget()->rect(), "window");
    }
}

} // namespace
