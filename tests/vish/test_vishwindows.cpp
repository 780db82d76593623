// The diagram window and the Vyshnegradsky calculator as the user drives them: the picture by its
// pixels, the point list across showings, the result line, printing, and the print button.

#include "vish/vish.h"
#include "vish/vishnegrad.h"

#include "calc/core/numbertext.h"
#include "platform/printer.h"
#include "settings/store/settings.h"
#include "tests/support/guifixture.h"
#include "tests/support/separator.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testsupport::pixelOf;
using testsupport::settle;

namespace {

const QColor kGreen(0, 128, 0);
const QColor kBlack(0, 0, 0);

// Counts its drawings; AfterDraw must run after every pass on the window and never when printing.
class CountingDiagram : public TVishnegrad_Form {
public:
    void AfterDraw() override { ++afterDraws; }
    int afterDraws = 0;
};

// Counts the pixels that have exactly the fill colour of the user's points and, on request, gives
// the smallest rectangle round them. box starts null, and |= on a null rectangle takes the other
// operand, so it stays null when nothing is green.
int countGreen(const QImage &image, QRect *bounds = nullptr) {
    int n = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == kGreen) {
                ++n;
                box |= QRect(x, y, 1, 1);
            }
    if (bounds)
        *bounds = box;
    return n;
}

// Holds both forms and the state they depend on. Members are built in declaration order and
// destroyed in reverse, so the temporary registry and the comma separator are in force before the
// forms exist and outlast them.
class VishWindows : public ::testing::Test {
protected:
    void SetUp() override {
        settings::resetSettingsForTests();
        // The error list is shared by the whole process, so messages left by an earlier test would
        // otherwise be counted here.
        testsupport::errors().clear();
        Vishnegrad_Form = &diagram;
        vish_Form = &calculator;
    }
    // GoogleTest calls this before it destroys the fixture, so the globals are cleared while the
    // forms they point at still exist.
    void TearDown() override {
        Vishnegrad_Form = nullptr;
        vish_Form = nullptr;
    }

    // Shows the diagram on its own, as the calculator's "Диаграмма" would, without a modal loop.
    void showDiagram() {
        diagram.show();
        settle();
    }

    // Runs the steps while the calculator is shown modally, then closes it with its button.
    void inCalculator(const std::function<void()> &steps) {
        // Registered before showModal, because that call returns only after the form has closed. A
        // failed ASSERT inside steps leaves just that lambda, so the closing click still runs and
        // the modal loop ends.
        testsupport::whenShown<Tvish_Form>([&](Tvish_Form *form) {
            settle();
            steps();
            form->BitBtn1->click();
        });
        calculator.showModal();
    }

    // Takes the coefficients from a3 down to a0. The digit in a field's name is the coefficient's
    // index, so "8", "4", "2", "1" means a3 = 8, a2 = 4, a1 = 2, a0 = 1.
    void typeCoefficients(const char *a3, const char *a2, const char *a1, const char *a0) {
        calculator.LabeledEdit3->setText(QString::fromUtf8(a3));
        calculator.LabeledEdit2->setText(QString::fromUtf8(a2));
        calculator.LabeledEdit1->setText(QString::fromUtf8(a1));
        calculator.LabeledEdit0->setText(QString::fromUtf8(a0));
    }

    // Presses "Диаграмма" and returns the points the diagram holds while it is shown.
    std::vector<vish::DiagramPoint> pointsShownByDiagram() {
        std::vector<vish::DiagramPoint> shown;
        testsupport::whenShown<TVishnegrad_Form>([&](TVishnegrad_Form *form) {
            settle();
            // PointCount, not the vector's size, says how many entries are points: after a reset
            // Points can hold a stale slot.
            shown.assign(form->Points.begin(), form->Points.begin() + form->PointCount);
            form->BitBtn1->click();
        });
        calculator.Button2->click();
        return shown;
    }

    testsupport::TempRegistry registry;
    testsupport::ScopedDecimalSeparator separator{","};
    CountingDiagram diagram;
    Tvish_Form calculator;
};

TEST_F(VishWindows, the_diagram_shows_frame_grid_and_the_points_where_they_map) {
    diagram.ResetPoints();
    diagram.AddPoint(3, 3);
    diagram.AddPoint(1, 1);
    showDiagram();
    EXPECT_EQ(diagram.pos(), QPoint(1, 1));

    const QColor background = diagram.color();
    struct Probe {
        const char *what;
        int x, y;
        QColor expected;
    };
    // (3, 3) maps to (217, 283) and (1, 1) to (86, 414), each drawn as a disc whose box reaches 5
    // pixels from the centre. Probes one pixel beside a line expect the background, so a line that
    // is shifted or too thick shows up.
    const Probe probes[] = {
        {"cusp point centre", 217, 283, kGreen},
        {"cusp point inside left", 213, 283, kGreen},
        {"cusp point inside right", 220, 283, kGreen},
        {"cusp point inside top", 217, 279, kGreen},
        {"cusp point inside bottom", 217, 286, kGreen},
        {"cusp point outline left", 212, 284, kBlack},
        {"point (1, 1) centre", 86, 414, kGreen},
        {"frame left", 20, 250, kBlack},
        {"left of the frame", 19, 250, background},
        {"frame top", 250, 20, kBlack},
        {"above the frame", 250, 19, background},
        {"frame bottom", 250, 480, kBlack},
        {"frame right", 480, 250, kBlack},
        {"right of the frame", 481, 250, background},
        {"grid column A = 2", 151, 440, kBlack},
        {"beside grid column A = 2", 152, 440, background},
        {"grid row B = 2", 400, 349, kBlack},
        {"below grid row B = 2", 400, 350, background},
        {"empty cell", 400, 450, background},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(pixelOf(&diagram, p.x, p.y), p.expected) << p.what;

    // Only the two user points are green: the curves are black dots.
    QRect bounds;
    countGreen(diagram.canvasImage(), &bounds);
    // The boxes run from (81, 409) to (91, 419) and from (212, 278) to (222, 288). The outline
    // takes the left and top pixels and the last ones before the right and bottom edges. That
    // leaves green from 82 = 81 + 1 to 220 = 222 - 2 across, and from 279 = 278 + 1 to 417 = 419 -
    // 2 down.
    EXPECT_EQ(bounds, QRect(QPoint(82, 279), QPoint(220, 417)));
}

TEST_F(VishWindows, the_picture_survives_repainting_and_a_new_showing_starts_clean) {
    diagram.ResetPoints();
    diagram.AddPoint(3, 3);
    showDiagram();
    diagram.client()->repaint();
    settle();
    EXPECT_EQ(pixelOf(&diagram, 217, 283), kGreen);

    // "Повтор" draws again on top; the point stays where it was.
    diagram.Button2->click();
    settle();
    EXPECT_EQ(pixelOf(&diagram, 217, 283), kGreen);
    // One pass for the showing and one for the button. The forced repaint adds none, so it must
    // bring the picture back without drawing it again.
    EXPECT_EQ(diagram.afterDraws, 2);

    diagram.hide();
    diagram.ResetPoints();
    showDiagram();
    // Green left here would mean that the picture of the previous showing was kept under the new
    // one.
    EXPECT_EQ(countGreen(diagram.canvasImage()), 0);
    EXPECT_EQ(pixelOf(&diagram, 20, 250), kBlack);
    EXPECT_EQ(diagram.afterDraws, 3);
}

TEST_F(VishWindows, a_point_beyond_any_pixel_stops_the_pass_with_the_invalid_operation) {
    diagram.ResetPoints();
    diagram.AddPoint(3, 3);
    // AddPoint takes the value without complaint; the fault comes when the pass maps it during the
    // showing, and it ends up in errors(). What was drawn before it stays, the point after it is
    // missing, and AfterDraw is not reached.
    diagram.AddPoint(1e300, 1);
    diagram.AddPoint(1, 1);
    showDiagram();
    EXPECT_EQ(testsupport::errors(), std::vector<std::string>{"Invalid floating point operation"});
    EXPECT_EQ(diagram.afterDraws, 0);
    EXPECT_EQ(pixelOf(&diagram, 217, 283), kGreen);
    EXPECT_NE(pixelOf(&diagram, 86, 414), kGreen); // after the fault: not drawn
}

TEST_F(VishWindows, the_point_list_keeps_a_spare_slot_after_a_reset_and_grows_by_one) {
    EXPECT_TRUE(diagram.Points.empty());
    EXPECT_EQ(diagram.PointCount, 0);
    diagram.AddPoint(4, 0.5);
    diagram.ResetPoints();
    // The reset sets the count to 0 but keeps one slot with its old contents. The next AddPoint
    // fills that slot, so two more points give a size of 2, not 3.
    ASSERT_EQ(diagram.Points.size(), 1u);
    EXPECT_EQ(diagram.Points[0].A, 4); // left as it was; drawing ignores it
    EXPECT_EQ(diagram.PointCount, 0);
    diagram.AddPoint(1, 2);
    diagram.AddPoint(3, 4);
    ASSERT_EQ(diagram.Points.size(), 2u);
    EXPECT_EQ(diagram.PointCount, 2);
    EXPECT_EQ(diagram.Points[1].A, 3);
    EXPECT_EQ(diagram.Points[1].B, 4);
}

TEST_F(VishWindows, the_title_bar_close_box_ends_the_modal_showing) {
    testsupport::whenShown<TVishnegrad_Form>([](TVishnegrad_Form *form) {
        // Frame and caption lie inside the widget's own area, so a click sent to the form itself
        // can hit the close box. Its centre is worked out from the right and top edges with the
        // platform's frame and button sizes.
        const int f = platform::kSizeableFrameWidth;
        const QPoint closeBox(form->width() - f - 2 - platform::kCaptionButtonSize / 2 - 2,
                              f + 2 + platform::kCaptionButtonSize / 2);
        QTest::mouseClick(form, Qt::LeftButton, {}, closeBox);
    });
    EXPECT_EQ(diagram.showModal(), platform::mrCancel);
    EXPECT_FALSE(diagram.isVisible());
}

TEST_F(VishWindows, printing_draws_the_same_pass_on_the_page_with_the_panel_hidden) {
    testsupport::RecordingPrinter printer;
    bool panelHiddenWhilePrinting = false;
    // The panel is visible again by the time the click returns, so its state has to be caught when
    // the job begins.
    printer.onBegin = [&] { panelHiddenWhilePrinting = diagram.Panel1->isHidden(); };
    diagram.ResetPoints();
    diagram.AddPoint(3, 3);
    showDiagram();
    const int drawsBefore = diagram.afterDraws;

    diagram.Button1->click();

    EXPECT_EQ(printer.jobsStarted, 1);
    ASSERT_EQ(printer.pages.size(), 1u);
    EXPECT_TRUE(panelHiddenWhilePrinting);
    EXPECT_FALSE(diagram.Panel1->isHidden());
    // The page gets its own pass, but the count must not move: AfterDraw belongs to drawings on
    // the window.
    EXPECT_EQ(diagram.afterDraws, drawsBefore);
    // At screen pixel coordinates, not scaled to the printer's resolution.
    const QImage &page = printer.pages[0].image;
    EXPECT_EQ(page.pixelColor(217, 283), kGreen);
    EXPECT_EQ(page.pixelColor(20, 250), kBlack);
    // An empty cell and a spot outside the frame are paper white, not the window's background
    // colour.
    EXPECT_EQ(page.pixelColor(400, 450), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(600, 600), QColor(Qt::white));
    EXPECT_TRUE(testsupport::errors().empty());
}

TEST_F(VishWindows, without_a_printer_the_error_is_shown_and_the_panel_stays_hidden) {
    testsupport::RecordingPrinter printer;
    printer.available = false;
    showDiagram();

    diagram.Button1->click();
    EXPECT_EQ(testsupport::errors(),
              std::vector<std::string>{"There is no default printer currently selected"});
    // The panel is hidden before the printer is asked for, and the error leaves it so. The next
    // job that succeeds shows it again, as the second half checks.
    EXPECT_TRUE(diagram.Panel1->isHidden());
    EXPECT_TRUE(printer.pages.empty());

    printer.available = true;
    diagram.PrintDiagram();
    EXPECT_FALSE(diagram.Panel1->isHidden());
    EXPECT_EQ(printer.pages.size(), 1u);
}

TEST_F(VishWindows, calculation_writes_the_result_line_and_adds_the_point) {
    struct Row {
        const char *name;
        const char *a3, *a2, *a1, *a0;
        const char *line;
        double A, B;
    };
    // Empty fields count as 0. In the last row A's base, a0 * a3^2 = -1, is not positive and gives
    // A = 0, while B's base, a0^2 * a3 = 1, gives B = 1.
    const Row rows[] = {
        {"cusp", "1", "3", "3", "1", "График A:=3  B:=3     AB=9", 3, 3},
        {"a0 zero", "1", "3", "3", "0", "График A:=0  B:=0     AB=0", 0, 0},
        {"empty fields", "", "", "", "", "График A:=0  B:=0     AB=0", 0, 0},
        {"a0 negative", "1", "1", "1", "-1", "График A:=0  B:=1     AB=0", 0, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        inCalculator([&] {
            typeCoefficients(row.a3, row.a2, row.a1, row.a0);
            calculator.Button1->click();
            EXPECT_EQ(calculator.Labeltoch->caption().toStdString(), row.line);
            EXPECT_EQ(calculator.Edit1->text().toStdString(), row.line);
            // Opening the calculator puts (3, 3) at index 0, and the calculated point follows at
            // index 1. The count is 2 for each row because each one opens the calculator anew.
            ASSERT_EQ(diagram.PointCount, 2);
            EXPECT_EQ(diagram.Points[1].A, row.A);
            EXPECT_EQ(diagram.Points[1].B, row.B);
        });
    }
    EXPECT_TRUE(testsupport::errors().empty());
}

TEST_F(VishWindows, fields_are_read_from_a0_up_and_rewritten_in_normal_form) {
    inCalculator([&] {
        // The number at the start of a field counts and the rest is dropped: "8x" gives 8 and
        // "-1e" gives -1. The cleaned value is written back to the field.
        typeCoefficients("8x", "4.0", "2", "-1e");
        calculator.Button1->click();
        EXPECT_EQ(calculator.LabeledEdit3->text(), QStringLiteral("8"));
        EXPECT_EQ(calculator.LabeledEdit2->text(), QStringLiteral("4"));
        EXPECT_EQ(calculator.LabeledEdit1->text(), QStringLiteral("2"));
        EXPECT_EQ(calculator.LabeledEdit0->text(), QStringLiteral("-1"));
    });
}

TEST_F(VishWindows, an_unreadable_field_stops_the_calculation_there) {
    const QString tooLong(5000, QLatin1Char('9'));
    inCalculator([&] {
        calculator.LabeledEdit3->setText(QStringLiteral("x7"));
        calculator.LabeledEdit2->setText(QStringLiteral("x7"));
        // 5000 nines are close to 1e5000, too large for a double or an 80-bit extended. Fields are
        // read in the order a0, a1, a2, a3, so a0 is already rewritten when this one fails.
        calculator.LabeledEdit1->setText(tooLong);
        calculator.LabeledEdit0->setText(QStringLiteral("2.50"));
        calculator.Button1->click();

        ASSERT_EQ(testsupport::errors().size(), 1u);
        const std::string &message = testsupport::errors()[0];
        EXPECT_TRUE(message.ends_with("' is not a valid floating point value")) << message;
        // A point is accepted as well as the comma in force, but the text written back uses the
        // comma.
        EXPECT_EQ(calculator.LabeledEdit0->text(), QStringLiteral("2,5"));
        EXPECT_EQ(calculator.LabeledEdit1->text(), tooLong);
        // Still "x7", which shows that the field was not reached: reading it would have rewritten
        // it.
        EXPECT_EQ(calculator.LabeledEdit2->text(), QStringLiteral("x7"));
        // Just the point from the opening; the failed calculation adds none and leaves both result
        // texts at their initial values.
        EXPECT_EQ(diagram.PointCount, 1);
        EXPECT_EQ(calculator.Labeltoch->caption(), QStringLiteral("График A:  B: "));
        EXPECT_EQ(calculator.Edit1->text(), QStringLiteral("Edit1"));
    });
}

TEST_F(VishWindows, the_diagram_gathers_every_point_since_the_calculator_was_opened) {
    std::vector<vish::DiagramPoint> first, second;
    inCalculator([&] {
        typeCoefficients("1", "3", "3", "1");
        calculator.Button1->click();
        // A = 4 / cbrt(1 * 64) = 1 and B = 2 / cbrt(1 * 8) = 1.
        typeCoefficients("8", "4", "2", "1");
        calculator.Button1->click();
        first = pointsShownByDiagram();
        typeCoefficients("1", "3", "3", "0");
        calculator.Button1->click();
        // The second showing still has the three points of the first, so opening the diagram does
        // not reset the list.
        second = pointsShownByDiagram();
    });
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 4u);
    // The first entry is the point set at the opening; the second is the same place calculated
    // from 1, 3, 3, 1. Equal points are not merged.
    const double expected[][2] = {{3, 3}, {3, 3}, {1, 1}, {0, 0}};
    for (std::size_t i = 0; i < second.size(); ++i) {
        EXPECT_NEAR(second[i].A, expected[i][0], 1e-15) << i;
        EXPECT_NEAR(second[i].B, expected[i][1], 1e-15) << i;
    }

    // The next opening starts the list afresh with the meeting point of the curves.
    std::vector<vish::DiagramPoint> reopened;
    inCalculator([&] { reopened = pointsShownByDiagram(); });
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].A, 3);
    EXPECT_EQ(reopened[0].B, 3);
}

TEST_F(VishWindows, zeroing_hides_the_buttons_until_checked_and_leaves_the_diagram_without_points) {
    inCalculator([&] {
        calculator.Button3->click();
        EXPECT_TRUE(calculator.Button1->isHidden());
        EXPECT_TRUE(calculator.Button2->isHidden());
    });
    // The hidden state must survive closing and reopening the calculator. The button pressed last
    // here shows both buttons again.
    inCalculator([&] {
        EXPECT_TRUE(calculator.Button1->isHidden());
        EXPECT_TRUE(calculator.Button2->isHidden());
        calculator.Button3->click();
        calculator.Button4->click();
        EXPECT_FALSE(calculator.Button1->isHidden());
        EXPECT_FALSE(calculator.Button2->isHidden());

        // Starts at -1 so that a diagram that was never shown cannot pass for one without points.
        int green = -1;
        testsupport::whenShown<TVishnegrad_Form>([&](TVishnegrad_Form *form) {
            settle();
            green = countGreen(form->canvasImage());
            form->closeForm();
        });
        calculator.Button2->click();
        // Zeroing also removes the (3, 3) that the opening had put in the list, and showing the
        // buttons again does not bring it back.
        EXPECT_EQ(green, 0);
    });
}

TEST_F(VishWindows, print_button_follows_the_print_flag_at_each_opening) {
    testsupport::RecordingPrinter printer;
    // The same form is opened twice with the flag changed in between, so the button's visibility
    // has to be worked out at each opening, not once at construction.
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag ? "printing enabled" : "printing disabled");
        settings::SetPrintFlag(flag);
        const int jobsBefore = printer.jobsStarted;
        inCalculator([&] {
            EXPECT_EQ(calculator.Button5->isHidden(), !flag);
            // Called directly, so the handler runs even while its button is hidden; with the flag
            // off it must start no job by itself.
            calculator.Button5Click();
        });
        EXPECT_EQ(printer.jobsStarted - jobsBefore, flag ? 1 : 0);
    }
    EXPECT_TRUE(testsupport::errors().empty());
}

TEST_F(VishWindows, the_explanation_has_eleven_lines_and_opens_at_the_first) {
    inCalculator([&] {
        const QStringList lines = calculator.Memo1->lines();
        ASSERT_EQ(lines.size(), 11);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Основоположник  классической")));
        EXPECT_EQ(lines[8], QStringLiteral("АВ=1)."));
        // The two empty lines at the end count towards the eleven.
        EXPECT_TRUE(lines[9].isEmpty());
        EXPECT_TRUE(lines[10].isEmpty());
        EXPECT_EQ(calculator.Memo1->verticalScrollBar()->value(), 0);
    });
}

// The next control the Tab key stops at, hidden ones included; labels take no focus.
QWidget *nextTabStop(QWidget *w) {
    // Steps forward before it looks, so w itself is not taken as its own successor. The focus
    // chain is a ring, so the walk comes back round if no other widget takes Tab.
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

TEST_F(VishWindows, tab_order_runs_in_reading_order_from_a3_to_the_result_field) {
    const std::vector<QWidget *> expected = {
        calculator.LabeledEdit3, calculator.LabeledEdit2, calculator.LabeledEdit1,
        calculator.LabeledEdit0, calculator.Button3,      calculator.Button4,
        calculator.Button5,      calculator.Button1,      calculator.Button2,
        calculator.BitBtn1,      calculator.Memo1,        calculator.Edit1};
    // Compares neighbours, which gives 11 pairs from 12 controls; where Tab goes after the result
    // field is left open.
    for (std::size_t i = 0; i + 1 < expected.size(); ++i)
        EXPECT_EQ(nextTabStop(expected[i]), expected[i + 1]) << i;
}

TEST_F(VishWindows, the_diagram_describes_its_axes_and_its_points_to_screen_readers) {
    // Two showings with different counts: the text must be renewed each time, and points at the
    // same place are counted separately.
    for (int points : {1, 3}) {
        diagram.ResetPoints();
        for (int i = 0; i < points; ++i)
            diagram.AddPoint(3, 3);
        showDiagram();
        EXPECT_EQ(diagram.accessibleDescription(),
                  QStringLiteral("Диаграмма Вышнеградского: A по горизонтали от 0 до 7, B по "
                                 "вертикали от 0 до 7, точек: %1")
                      .arg(points));
        diagram.hide();
    }
}

TEST_F(VishWindows, the_calculator_opens_in_a3_and_escape_and_the_close_request_close_it) {
    for (const bool escape : {true, false}) {
        bool focusInA3 = false;
        testsupport::whenShown<Tvish_Form>([&](Tvish_Form *form) {
            settle();
            // Noted while the form is open, since the focus is lost once it closes. The second
            // round uses the same form again, so the focus must return to a3 at each opening.
            focusInA3 = form->LabeledEdit3->hasFocus();
            if (escape)
                QTest::keyClick(form->LabeledEdit3, Qt::Key_Escape);
            else
                form->requestClose();
        });
        calculator.showModal();
        EXPECT_TRUE(focusInA3) << escape;
        EXPECT_FALSE(calculator.isVisible()) << escape;
    }
}

} // namespace
