// The star window as a user drives it: the size typed or pasted into the spin field, "вперед"
// pressed with the mouse (which takes the focus and so clamps the size first), the list in the
// memo and the stars on the window.

#include "platform/canvas.h"
#include "platform/controls.h"
#include "starcalc/unit1.h"
#include "tests/support/guifixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using testsupport::pixelOf;
using testsupport::settle;

namespace {

// Points 0 to 9 for size 50 at top offset 30; point 10 only closes the outline and gets no line.
// The centre is (50,80), so point 0 is 50 above it, and point 1, 36 degrees on at 0.4 of that
// radius, rounds to (62,64).
const QStringList kSize50Lines = {"(50,30),",  "(62,64),",  "(98,65),", "(69,86),", "(79,120),",
                                  "(50,100),", "(21,120),", "(31,86),", "(2,65),",  "(38,64),"};

const QColor kRed(255, 0, 0);

class StarForm : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        settle();
    }

    // Replaces the spin field's text as typing does.
    void typeSize(const QString &text) {
        // The click gives the editor the focus, and the selection lets the first accepted key
        // replace the old text. Keys pass through the field's own filtering, so the result can
        // differ from the text passed in.
        QLineEdit *editor = form->SpinEdit1->editor();
        QTest::mouseClick(editor, Qt::LeftButton);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    void pressForward() {
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle();
    }

    // Each test gets a new window, but StarSize, TopOffset and StarPoints live outside it, so a
    // test must press the button before reading them.
    std::unique_ptr<TForm1> form;
};

TEST_F(StarForm, is_defined_as_the_star_window) {
    EXPECT_EQ(form->caption(), QStringLiteral("Form1"));
    EXPECT_EQ(form->geometry(), QRect(192, 114, 870, 882));
    EXPECT_EQ(form->borderStyle(), platform::Form::BorderStyle::Sizeable);
    EXPECT_TRUE(form->borderIcons() & platform::Form::SystemMenu);
    EXPECT_EQ(form->Memo1->geometry(), QRect(648, 8, 185, 257));
    EXPECT_EQ(form->Button1->geometry(), QRect(648, 272, 75, 25));
    EXPECT_EQ(form->BitBtn1->geometry(), QRect(776, 272, 75, 25));
    EXPECT_EQ(form->SpinEdit1->geometry(), QRect(656, 328, 121, 22));
    EXPECT_EQ(form->Memo1->text(), QStringLiteral("Memo1"));
    EXPECT_EQ(form->Button1->caption(), QStringLiteral("вперед"));
    EXPECT_EQ(form->BitBtn1->caption(), QStringLiteral("&Close"));
    EXPECT_EQ(form->SpinEdit1->value(), 50);
}

TEST_F(StarForm, tab_runs_memo_button_close_button_spin_field) {
    // Starting and ending at the memo shows that the ring closes and that the memo passes Tab on
    // instead of taking it as text.
    form->Memo1->setFocus();
    const std::vector<QWidget *> order = {form->Button1, form->BitBtn1, form->SpinEdit1->editor(),
                                          form->Memo1};
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
}

TEST_F(StarForm, the_first_press_replaces_the_memo_text_with_the_ten_lines) {
    pressForward();
    EXPECT_EQ(form->Memo1->lines(), kSize50Lines);
    EXPECT_EQ(StarSize, 50);
    EXPECT_EQ(TopOffset, 30);
    EXPECT_EQ(StarPoints[10], StarPoints[0]);
    pressForward();
    EXPECT_EQ(form->Memo1->lines(), kSize50Lines) << "a second press replaces, not appends";
}

struct EntryCase {
    const char *name;
    const char *typed;
    int size;               // used by the calculation
    const char *shownAfter; // the spin field's text after the press
    const char *firstLine;
};

void PrintTo(const EntryCase &c, std::ostream *os) {
    *os << '"' << c.typed << '"';
}

// 1000 is cut to 500, and 20 and -70 are raised to 50, in the field as well as in the calculation.
// A lone sign stays in the field as typed while the calculation uses 50.
const EntryCase kEntries[] = {
    {"within_range", "200", 200, "200", "(200,30),"},
    {"above_maximum", "1000", 500, "500", "(500,30),"},
    {"below_minimum", "20", 50, "50", "(50,30),"},
    {"negative", "-70", 50, "50", "(50,30),"},
    {"sign_only", "+", 50, "+", "(50,30),"},
};

class StarFormEntry : public StarForm, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(StarFormEntry, a_typed_size_is_clamped_as_soon_as_the_button_is_pressed) {
    const EntryCase &c = GetParam();
    typeSize(QString::fromLatin1(c.typed));
    // Even 1000 still stands here as typed, so the clamping checked below comes from the press,
    // not from the typing.
    ASSERT_EQ(form->SpinEdit1->text(), QString::fromLatin1(c.typed));
    pressForward();
    EXPECT_EQ(StarSize, c.size);
    EXPECT_EQ(form->SpinEdit1->text(), QString::fromLatin1(c.shownAfter));
    ASSERT_EQ(form->Memo1->lines().size(), 10);
    EXPECT_EQ(form->Memo1->lines().front(), QString::fromLatin1(c.firstLine));
}

INSTANTIATE_TEST_SUITE_P(Sizes, StarFormEntry, ::testing::ValuesIn(kEntries),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StarForm, a_pasted_text_that_is_not_a_number_reads_as_fifty) {
    // With 300 typed first, a field that fell back to its last good number would give 300 and fail
    // the check for 50.
    typeSize(QStringLiteral("300"));
    QApplication::clipboard()->setText(QStringLiteral("x7"));
    QLineEdit *editor = form->SpinEdit1->editor();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(editor->text(), QStringLiteral("x7"));
    pressForward();
    EXPECT_EQ(StarSize, 50);
    EXPECT_EQ(form->Memo1->lines(), kSize50Lines);
}

TEST_F(StarForm, typed_keys_other_than_number_keys_are_refused) {
    // The letter and the carriage return are dropped, which leaves 3, 0 and 0.
    typeSize(QStringLiteral("3a0\r0"));
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("300"));
}

TEST_F(StarForm, later_stars_are_drawn_over_earlier_ones_and_survive_a_repaint) {
    // Read before a star is drawn, as the background colour for the later checks.
    const QColor face = pixelOf(form.get(), 300, 100);
    typeSize(QStringLiteral("500"));
    pressForward();
    typeSize(QStringLiteral("50"));
    pressForward();

    // A star of size s has its top tip at (s,30) and its centre at (s,s+30), hence (50,80) and
    // (500,530). Point (10,80) is within the small star's bounding box but outside its outline,
    // whose left edge at that height is near x 23.
    auto check = [&](const char *when) {
        EXPECT_EQ(pixelOf(form.get(), 50, 80), kRed) << when << ": inside the small star";
        EXPECT_EQ(pixelOf(form.get(), 500, 530), kRed) << when << ": inside the big star";
        EXPECT_EQ(pixelOf(form.get(), 500, 200), kRed) << when << ": the big star's upper arm";
        EXPECT_EQ(pixelOf(form.get(), 50, 30), QColor(Qt::black))
            << when << ": the small star's top tip";
        EXPECT_EQ(pixelOf(form.get(), 500, 30), QColor(Qt::black))
            << when << ": the big star's top tip";
        EXPECT_EQ(pixelOf(form.get(), 300, 100), face) << when << ": between the stars";
        EXPECT_EQ(pixelOf(form.get(), 10, 80), face) << when << ": left of the small star";
    };
    check("after drawing");
    form->repaint();
    settle();
    check("after a repaint");
}

TEST_F(StarForm, the_close_button_closes_the_window) {
    // The form is still read after closing, so closing must hide the window and leave the object
    // to the fixture's pointer.
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    settle();
    EXPECT_FALSE(form->isVisible());
}

} // namespace
