// The toolkit layer as the windows use it: modal results, activation, the error handler, outlines,
// the retained canvas, controls' input rules and printing a window's image.

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/printer.h"
#include "tests/support/guifixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;
using testsupport::settle;

namespace {

// The close button gets neither a handler nor a result: its click ends the window by itself and
// the showing gives mrCancel. The starting -1 of resultSeenInHandler stays when the OK handler has
// not run.
class DialogForm : public Form {
public:
    explicit DialogForm(QWidget *owner = nullptr)
        : Form(owner) {
        setBorderStyle(BorderStyle::Dialog);
        setClientSize(200, 100);
        ok = new Button(client());
        ok->setBounds(10, 10, 75, 25);
        ok->setCaption(QStringLiteral("OK"));
        ok->setModalResult(mrOk);
        ok->onClick = [this] { resultSeenInHandler = modalResult(); };
        close = new BitBtn(client());
        close->setBounds(100, 10, 75, 25);
        onActivate = [this] { ++activations; };
    }
    Button *ok;
    BitBtn *close;
    int activations = 0;
    int resultSeenInHandler = -1;
};

TEST(ModalShowing, button_with_modal_result_sets_it_before_its_handler_and_closes_after) {
    DialogForm form;
    testsupport::whenShown<DialogForm>([](DialogForm *f) { f->ok->click(); });
    EXPECT_EQ(form.showModal(), mrOk);
    EXPECT_EQ(form.resultSeenInHandler, mrOk);
    EXPECT_FALSE(form.isVisible());
}

TEST(ModalShowing, closing_the_window_gives_cancel) {
    DialogForm form;
    testsupport::whenShown<DialogForm>([](DialogForm *f) { f->close->click(); });
    EXPECT_EQ(form.showModal(), mrCancel);
}

// Opens inner from a click on outer and closes it again, which hands the activation back to outer.
// That return must not run onActivate again, while showing the same outer object a second time
// must.
TEST(ModalShowing, activation_runs_once_per_showing_and_not_after_a_nested_modal_window) {
    DialogForm outer;
    DialogForm inner;
    // Without a modal result the click only runs its handler, so outer stays open around the
    // nested showing.
    outer.ok->setModalResult(mrNone);
    outer.ok->onClick = [&] {
        testsupport::whenModal([&](Form *f) { return f == &inner; },
                               [](Form *f) { f->closeForm(); });
        inner.showModal();
    };
    testsupport::whenModal([&](Form *f) { return f == &outer; },
                           [&](Form *) {
                               settle();
                               outer.ok->click();
                               // Gives a repeated activation of outer time to show up before the
                               // window closes; without the wait the count of 1 could be read too
                               // early.
                               settle(20);
                               outer.closeForm();
                           });
    outer.showModal();
    EXPECT_EQ(outer.activations, 1);
    EXPECT_EQ(inner.activations, 1);

    testsupport::whenModal([&](Form *f) { return f == &outer; }, [](Form *f) { f->closeForm(); });
    outer.showModal();
    EXPECT_EQ(outer.activations, 2);
}

TEST(ErrorHandler, appends_a_full_stop_only_after_characters_that_sort_after_it) {
    struct Row {
        const char *message;
        const char *shown;
    };
    // Only the last character matters, and it is compared with the full stop's code 0x2E. A
    // closing bracket is 0x29 and gets none; the digit 5 is 0x35 and a Cyrillic letter is far
    // higher, so both get one. The full stop does not sort after itself, and an empty message
    // stays empty.
    const Row rows[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"ends with a dot.", "ends with a dot."},
        {"ends with a bracket)", "ends with a bracket)"},
        {"ends with a digit 5", "ends with a digit 5."},
        {"value '1,5'", "value '1,5'"}, // "'" sorts before "."
        {"Ошибка", "Ошибка."},
        {"", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(errorDisplayText(row.message), row.shown) << row.message;
}

TEST(ErrorHandler, an_exception_in_a_handler_is_reported_and_the_loop_goes_on) {
    testsupport::errors().clear();
    DialogForm form;
    // With its mrOk the first click could close the window; mrNone keeps it open for the second
    // click, which shows that the loop survived the first exception.
    form.ok->setModalResult(mrNone);
    form.ok->onClick = [] { throw Error("Floating point division by zero"); };
    testsupport::whenShown<DialogForm>([](DialogForm *f) {
        f->ok->click();
        f->ok->click();
        f->closeForm();
    });
    EXPECT_EQ(form.showModal(), mrCancel);
    EXPECT_EQ(testsupport::errors(), (std::vector<std::string>{"Floating point division by zero",
                                                               "Floating point division by zero"}));
}

TEST(ErrorHandler, the_message_box_has_the_error_icon_and_the_application_title) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Started before the error is raised, since the box runs its own event loop inside
    // invokeGuarded(). The timer fires in that loop, reads the box and accepts it, which is what
    // lets invokeGuarded() return.
    QTimer::singleShot(50, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        }
    });
    {
        // While this object lives, errors go to the real box and not to the recorded list.
        const testsupport::MessageBoxErrors realBox;
        invokeGuarded([] { throw Error("Invalid floating point operation"); });
    }
    EXPECT_EQ(title, Application::instance()->title());
    EXPECT_EQ(text, QStringLiteral("Invalid floating point operation."));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(Outline, the_region_follows_the_nonzero_winding_rule_in_window_coordinates) {
    Form form;
    form.setBorderStyle(Form::BorderStyle::Dialog);
    form.setClientSize(513, 462);
    // Three spots joined by edges of zero width.
    form.setOutline({{0, 0},
                     {150, 0},
                     {150, 100},
                     {300, 100},
                     {300, 130},
                     {450, 130},
                     {450, 100},
                     {100, 100},
                     {150, 100},
                     {150, 250},
                     {300, 250},
                     {300, 300},
                     {150, 300},
                     {150, 70},
                     {0, 70}});
    // The second spot is drawn the other way round from the first and third. It counts all the
    // same, because under this rule a winding of -1 is as much inside as +1.
    const QRegion r = form.outline();
    EXPECT_TRUE(r.contains(QPoint(10, 10)));
    EXPECT_TRUE(r.contains(QPoint(400, 110)));
    EXPECT_TRUE(r.contains(QPoint(200, 280)));
    // (200, 50) is right of the first spot, (100, 90) under its lower edge at 70, and (200, 200)
    // between the upper spots and the lower one, beside an edge walked down and up again, which
    // adds no area.
    EXPECT_FALSE(r.contains(QPoint(200, 50)));
    EXPECT_FALSE(r.contains(QPoint(100, 90)));
    EXPECT_FALSE(r.contains(QPoint(200, 200)));
}

TEST(Geometry, client_area_sits_inside_the_drawn_frame_and_caption) {
    Form form;
    form.setBorderStyle(Form::BorderStyle::Dialog);
    form.setClientSize(513, 462);
    EXPECT_EQ(form.width(), 513 + 2 * kDialogFrameWidth);
    EXPECT_EQ(form.height(), 462 + 2 * kDialogFrameWidth + kCaptionHeight);
    EXPECT_EQ(form.clientOrigin(), QPoint(kDialogFrameWidth, kDialogFrameWidth + kCaptionHeight));
    form.setOuterSize(870, 640);
    // A new border style keeps the outer size and gives or takes from the client area: 870 less
    // two frame widths when sizeable, the full 870 with no frame.
    form.setBorderStyle(Form::BorderStyle::Sizeable);
    EXPECT_EQ(form.size(), QSize(870, 640));
    EXPECT_EQ(form.clientWidth(), 870 - 2 * kSizeableFrameWidth);
    form.setBorderStyle(Form::BorderStyle::None);
    EXPECT_EQ(form.clientWidth(), 870);
    form.setLeft(3000);
    form.setTop(7);
    EXPECT_EQ(form.left(), 3000);
    EXPECT_EQ(form.top(), 7);
}

TEST(Geometry, a_resizable_frame_is_resized_by_dragging_its_corner_and_a_fixed_one_is_not) {
    auto drag = [](Form &form, QPoint from, QPoint by) {
        const QPoint global = form.pos() + from;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(global), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), QPointF(global + by), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from + by), QPointF(global + by),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &release);
    };
    Form sizeable;
    sizeable.setBorderStyle(Form::BorderStyle::Sizeable);
    sizeable.setOuterSize(300, 200);
    sizeable.show();
    // (299, 199) is the last pixel of a 300 by 200 window, so it lies in the frame's corner;
    // moving it by (40, 30) gives 340 by 230.
    drag(sizeable, QPoint(299, 199), QPoint(40, 30));
    EXPECT_EQ(sizeable.size(), QSize(340, 230));
    EXPECT_EQ(sizeable.clientWidth(), 340 - 2 * kSizeableFrameWidth);

    Form dialog;
    dialog.setBorderStyle(Form::BorderStyle::Dialog);
    dialog.setOuterSize(300, 200);
    dialog.show();
    drag(dialog, QPoint(299, 199), QPoint(40, 30));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
}

TEST(Canvas, a_picture_survives_repainting_while_shown_and_is_cleared_by_hiding) {
    Form form;
    form.setClientSize(100, 100);
    form.setColor(QColor(0, 128, 128));
    form.show();
    settle();
    form.canvas().setBrushColor(QColor(255, 0, 0));
    form.canvas().rectangle(10, 10, 40, 40);
    settle();
    // Nothing is drawn between this and the first painting, so the red square has to come from
    // what the canvas retained. It covers (20, 20) and not (60, 60), where the window's colour
    // must remain.
    form.repaint();
    EXPECT_EQ(testsupport::pixelOf(&form, 20, 20), QColor(255, 0, 0));
    EXPECT_EQ(testsupport::pixelOf(&form, 60, 60), QColor(0, 128, 128));
    form.hide();
    form.show();
    settle();
    EXPECT_EQ(testsupport::pixelOf(&form, 20, 20), QColor(0, 128, 128));
}

TEST(Canvas, pictures_lie_under_the_controls) {
    Form form;
    form.setClientSize(100, 100);
    auto *panel = new Panel(form.client());
    panel->setBounds(0, 0, 50, 50);
    form.show();
    settle();
    form.canvas().setBrushColor(QColor(255, 0, 0));
    form.canvas().rectangle(0, 0, 100, 100);
    settle();
    EXPECT_NE(testsupport::pixelOf(&form, 25, 25), QColor(255, 0, 0));
    EXPECT_EQ(testsupport::pixelOf(&form, 75, 75), QColor(255, 0, 0));
}

TEST(Controls, radio_group_selects_the_last_item_for_an_index_beyond_it) {
    Form form;
    auto *group = new RadioGroup(form.client());
    group->setBounds(16, 8, 129, 209);
    group->setItems({"a", "b", "c"});
    EXPECT_EQ(group->itemIndex(), -1);
    group->setItemIndex(7);
    EXPECT_EQ(group->itemIndex(), 2);
    group->setItemIndex(0);
    EXPECT_EQ(group->itemIndex(), 0);
    group->item(1)->click();
    EXPECT_EQ(group->itemIndex(), 1);
}

TEST(Controls, labelled_edit_keeps_its_label_three_pixels_above) {
    Form form;
    auto *edit = new LabeledEdit(form.client());
    edit->setLabelCaption(QStringLiteral("А0="));
    edit->setBounds(440, 72, 121, 21);
    // QRect::bottom() is the last row inside, so 1 leads to the first row below the label and 3 is
    // the gap: the label's last row must be 68 for an edit at 72.
    EXPECT_EQ(edit->editLabel()->geometry().bottom() + 1 + 3, 72);
    EXPECT_EQ(edit->editLabel()->x(), 440);
}

TEST(Controls, spin_edit_refuses_other_keys_and_clamps_when_it_loses_the_focus) {
    Form form;
    auto *spin = new SpinEdit(form.client());
    spin->setBounds(10, 10, 121, 22);
    spin->setRange(50, 500);
    spin->setIncrement(10);
    spin->setValue(50);
    auto *other = new Button(form.client());
    other->setBounds(10, 50, 75, 25);
    form.show();
    settle();
    spin->editor()->setFocus();
    spin->editor()->selectAll();
    // The selection is replaced by what gets through: x and ! are refused, which leaves 1, 0, 0.
    QTest::keyClicks(spin->editor(), QStringLiteral("1x0!0"));
    EXPECT_EQ(spin->text(), QStringLiteral("100"));
    QTest::keyClick(spin->editor(), Qt::Key_Return);
    EXPECT_EQ(spin->text(), QStringLiteral("100"));
    spin->editor()->selectAll();
    // Typed past the upper end of the range; losing the focus is what must bring it to 500, before
    // value() is read.
    QTest::keyClicks(spin->editor(), QStringLiteral("1000"));
    other->setFocus();
    EXPECT_EQ(spin->text(), QStringLiteral("500"));
    EXPECT_EQ(spin->value(), 500);
    QTest::keyClick(spin->editor(), Qt::Key_Up);
    EXPECT_EQ(spin->value(), 500);
    QTest::keyClick(spin->editor(), Qt::Key_Down);
    EXPECT_EQ(spin->value(), 490);
    // Text that is no number reads as the lower end of the range.
    spin->setText(QStringLiteral("abc"));
    EXPECT_EQ(spin->value(), 50);
}

TEST(Printing, a_window_image_prints_at_the_page_corner_scaled_to_the_printer) {
    testsupport::RecordingPrinter printer(192);
    Form form;
    form.setBorderStyle(Form::BorderStyle::None);
    form.setClientSize(60, 40);
    form.setColor(QColor(0, 0, 255));
    form.show();
    settle();
    form.printImage();
    ASSERT_EQ(printer.pages.size(), 1u);
    const QImage &page = printer.pages[0].image;
    // With 192 dots per inch on paper and, say, 96 on the screen the scale is 2: the 60 by 40
    // window fills 120 by 80 dots, (118, 78) is still blue and (122, 1) white. The margin of 2
    // dots allows for rounding at the edge.
    const double scale = 192.0 / form.screen()->logicalDotsPerInchX();
    EXPECT_EQ(page.pixelColor(1, 1), QColor(0, 0, 255));
    EXPECT_EQ(page.pixelColor(int(60 * scale) - 2, int(40 * scale) - 2), QColor(0, 0, 255));
    EXPECT_EQ(page.pixelColor(int(60 * scale) + 2, 1), QColor(Qt::white));
}

TEST(Printing, without_a_default_printer_the_job_fails_with_the_toolkit_message) {
    testsupport::RecordingPrinter printer;
    printer.available = false;
    try {
        // Qualified because the local recording printer hides the function of the same name.
        platform::printer().beginDoc();
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_STREQ(e.what(), "There is no default printer currently selected");
    }
}

} // namespace
