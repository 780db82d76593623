// The toolkit's windows as a desktop meets them: the desktop's close request, the keys that press
// a window's buttons, placement inside the work area, windows that are never mapped, the focus on
// opening, radio groups from the keyboard, and what screen readers are told.

#include "platform/controls.h"
#include "platform/form.h"
#include "tests/support/guifixture.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

using namespace platform;
using testsupport::settle;

namespace {

// A window with a close-kind button that counts its presses, and a check-mark-like tool button.
class DeskForm : public Form {
public:
    explicit DeskForm(QWidget *owner = nullptr)
        : Form(owner) {
        setBorderStyle(BorderStyle::Sizeable);
        setBorderIcons(NoIcons);
        setClientSize(300, 200);
        first = new Edit(client());
        first->setBounds(10, 10, 100, 21);
        second = new Edit(client());
        second->setBounds(120, 10, 100, 21);
        close = new BitBtn(client());
        close->setBounds(10, 60, 75, 25);
        // The press is counted before the window closes, so a test can tell from closePresses
        // whether a close went through this button or straight to the window.
        close->onClick = [this] {
            ++closePresses;
            closeForm();
        };
        store = new SpeedButton(client());
        store->setBounds(100, 60, 23, 22);
        store->onClick = [this] {
            ++storePresses;
            closeForm();
        };
        onClick = [this] { ++backgroundClicks; };
    }
    Edit *first;
    Edit *second;
    BitBtn *close;
    SpeedButton *store;
    int closePresses = 0;
    int storePresses = 0;
    int backgroundClicks = 0;
};

TEST(CloseRequest, closes_a_window_with_a_close_box_and_presses_the_close_button_of_one_without) {
    struct Row {
        const char *name;
        bool closeBox;
        bool closeButton;
        bool closes;
        int presses;
    };
    // With both a box and a button the press count must be 0, which is what tells the box's way of
    // closing from the button's; without a box the same button must be pressed exactly once.
    const Row rows[] = {
        {"close box", true, false, true, 0},
        {"close box and button: the box wins, as its click does", true, true, true, 0},
        {"own close button", false, true, true, 1},
        {"neither: the request is refused", false, false, false, 0},
    };
    for (const Row &row : rows) {
        DeskForm form;
        form.setBorderIcons(row.closeBox ? Form::SystemMenu : Form::NoIcons);
        if (row.closeButton)
            form.setCloseButton(form.close);
        bool stillShown = false;
        // The callback has to be set up before showModal(), which does not return until the window
        // is closed. stillShown is captured by reference and read only after that return.
        testsupport::whenShown<DeskForm>([&](DeskForm *f) {
            f->requestClose();
            settle();
            // Taken before the clean-up below, so it records what the request did and not the
            // test's own close. A refused request leaves the modal loop running, and without
            // closeForm() the test would hang in showModal().
            stillShown = f->isVisible();
            if (stillShown)
                f->closeForm();
        });
        EXPECT_EQ(form.showModal(), mrCancel) << row.name;
        EXPECT_EQ(!stillShown, row.closes) << row.name;
        EXPECT_EQ(form.closePresses, row.presses) << row.name;
    }
}

TEST(Keys, enter_escape_and_the_context_key_press_what_the_window_names) {
    struct Row {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int storePresses, closePresses, backgroundClicks;
        bool closes;
    };
    const Row rows[] = {
        {"Enter presses the default button, a tool button too", Qt::Key_Return, Qt::NoModifier, 1,
         0, 0, true},
        {"keypad Enter likewise", Qt::Key_Enter, Qt::KeypadModifier, 1, 0, 0, true},
        {"Escape presses the cancel button", Qt::Key_Escape, Qt::NoModifier, 0, 1, 0, true},
        {"the context-menu key clicks the background", Qt::Key_Menu, Qt::NoModifier, 0, 0, 1,
         false},
        {"Shift+F10 likewise", Qt::Key_F10, Qt::ShiftModifier, 0, 0, 1, false},
        {"F10 alone does nothing", Qt::Key_F10, Qt::NoModifier, 0, 0, 0, false},
    };
    for (const Row &row : rows) {
        DeskForm form;
        form.setDefaultButton(form.store);
        form.setCancelButton(form.close);
        bool stillShown = false;
        testsupport::whenShown<DeskForm>([&](DeskForm *f) {
            settle();
            // The focus sits in an edit, not on a button, so a press can only come from the window
            // handling a key that its field was given.
            f->first->setFocus();
            QTest::keyClick(f->first, row.key, row.modifiers);
            settle();
            stillShown = f->isVisible();
            if (stillShown)
                f->closeForm();
        });
        form.showModal();
        EXPECT_EQ(form.storePresses, row.storePresses) << row.name;
        EXPECT_EQ(form.closePresses, row.closePresses) << row.name;
        EXPECT_EQ(form.backgroundClicks, row.backgroundClicks) << row.name;
        EXPECT_EQ(!stillShown, row.closes) << row.name;
    }
}

// A window is moved back by the amount it sticks out, then its left and top edges win. Over the
// right edge: 1000 + 400 is 120 past 1280, so x becomes 880. Taller than the area: 112 + 1100 is
// 188 past 1024, which would give -76, so y stops at 0.
TEST(Placement, a_window_partly_off_the_work_area_moves_just_enough_to_show_its_caption_first) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area, QRect(0, 0, 1280, 1024)); // the test main's screen
    struct Row {
        const char *name;
        QRect placed;
        QRect outline; // empty: not shaped
        QPoint shownAt;
    };
    // For the shaped row the outline counts, not the size: 112 + 935 is 23 past 1024, so y goes
    // from 112 to 89. The full height of 988 would have asked for 36.
    const Row rows[] = {
        {"inside stays", {192, 114, 870, 319}, {}, {192, 114}},
        {"over the right edge", {1000, 100, 400, 300}, {}, {880, 100}},
        {"over the bottom edge", {100, 900, 300, 300}, {}, {100, 724}},
        {"over the left and top edges", {-50, -20, 300, 300}, {}, {0, 0}},
        {"taller than the area: the top stays in", {180, 112, 1074, 1100}, {}, {180, 0}},
        {"wider than the area: the left stays in", {10, 10, 1400, 200}, {}, {0, 10}},
        {"a shaped window counts its outline", {180, 112, 1074, 988}, {0, 0, 976, 935}, {180, 89}},
        {"an outline that fits keeps the window in place",
         {900, 100, 600, 600},
         {0, 0, 300, 60},
         {900, 100}},
    };
    for (const Row &row : rows) {
        Form form;
        form.setBorderStyle(Form::BorderStyle::Dialog);
        form.setOuterSize(row.placed.width(), row.placed.height());
        form.move(row.placed.topLeft());
        // QRect's right and bottom lie one pixel inside the edge, so the corners need a step
        // outwards: {0, 0, 976, 935} has its bottom right at (975, 934), and the outline gets
        // (976, 935).
        if (!row.outline.isEmpty())
            form.setOutline({row.outline.topLeft(), row.outline.topRight() + QPoint(1, 0),
                             row.outline.bottomRight() + QPoint(1, 1),
                             row.outline.bottomLeft() + QPoint(0, 1)});
        // The position is compared right after show() with no events run in between, so the
        // correction has to be done by show() itself.
        form.show();
        EXPECT_EQ(form.pos(), row.shownAt) << row.name;
        form.hide();
    }
}

TEST(NeverMapped, the_window_counts_as_shown_and_activates_but_reaches_no_screen) {
    Form form;
    int activations = 0;
    form.onActivate = [&] { ++activations; };
    form.setNeverMapped(true);
    form.setOuterSize(123, 36);
    form.move(3000, 5); // beyond the screen: not pulled back either
    form.show();
    settle();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(form.pos(), QPoint(3000, 5));
    // windowHandle() is null until a native window exists, so both outcomes pass: none was made,
    // or one was made and not shown.
    EXPECT_TRUE(!form.windowHandle() || !form.windowHandle()->isVisible());
    form.hide();
}

TEST(ActiveControl, has_the_focus_at_every_opening_wherever_the_focus_was_left) {
    DeskForm form;
    form.setActiveControl(form.second);
    std::vector<QWidget *> focused;
    for (int opening = 0; opening < 2; ++opening) {
        testsupport::whenShown<DeskForm>([&](DeskForm *f) {
            settle();
            focused.push_back(QApplication::focusWidget());
            // Moves the focus off the active control before closing. A window that only restored
            // its last focus would then give first at the second opening.
            f->first->setFocus();
            f->closeForm();
        });
        form.showModal();
    }
    EXPECT_EQ(focused, (std::vector<QWidget *>{form.second, form.second}));
}

class RadioKeys : public ::testing::Test {
protected:
    void SetUp() override {
        form.setClientSize(200, 260);
        group = new RadioGroup(form.client());
        group->setBounds(10, 10, 129, 209);
        group->setItems({"0", "1", "2", "3", "4", "5"});
        other = new Edit(form.client());
        other->setBounds(10, 225, 100, 21);
        form.show();
        // Keyboard focus belongs to the active window, so hasFocus() would be false for the items
        // until activation is through; the assertion ends the test early when it does not come.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void TearDown() override { form.hide(); }

    int focusedItem() const {
        for (int i = 0; i < group->itemCount(); ++i)
            if (group->item(i)->hasFocus())
                return i;
        return -1;
    }
    int tabStops() const {
        int stops = 0;
        // focusPolicy() is a set of bits, and the Tab bit is also part of the strong and wheel
        // policies, so it is masked and not compared.
        for (int i = 0; i < group->itemCount(); ++i)
            stops += (group->item(i)->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        return stops;
    }

    Form form;
    RadioGroup *group = nullptr;
    Edit *other = nullptr;
};

TEST_F(RadioKeys, the_keyboard_enters_the_group_on_its_checked_item_only) {
    // With -1 nothing is checked and the first item has to take the focus, hence max(-1, 0) = 0. A
    // single tab stop means the next Tab leaves the group instead of walking through its items.
    for (int checked : {-1, 0, 3, 5}) {
        group->setItemIndex(checked);
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Tab);
        EXPECT_EQ(focusedItem(), std::max(checked, 0)) << checked;
        EXPECT_EQ(tabStops(), 1) << checked;
    }
}

TEST_F(RadioKeys, arrow_keys_choose_as_they_move_and_go_round) {
    struct Step {
        Qt::Key key;
        int chosen;
    };
    group->setItemIndex(2);
    group->item(2)->setFocus();
    // From 2 the choice runs 3, 4, 5, then Down goes round to 0 and Up back to 5. Right and Left
    // act as Down and Up.
    for (const Step step : {Step{Qt::Key_Down, 3}, Step{Qt::Key_Right, 4}, Step{Qt::Key_Down, 5},
                            Step{Qt::Key_Down, 0}, Step{Qt::Key_Up, 5}, Step{Qt::Key_Left, 4}}) {
        // Sent to whichever widget has the focus now, so each step starts from the item the last
        // one moved to.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(group->itemIndex(), step.chosen);
        EXPECT_EQ(focusedItem(), step.chosen);
    }
}

TEST_F(RadioKeys, a_choice_made_by_the_program_takes_the_focus_along) {
    group->setItemIndex(0);
    group->item(0)->setFocus();
    group->setItemIndex(4);
    EXPECT_EQ(focusedItem(), 4);
    // Focus elsewhere stays there.
    other->setFocus();
    group->setItemIndex(1);
    EXPECT_TRUE(other->hasFocus());
}

QString accessibleText(QObject *object, QAccessible::Text what = QAccessible::Name) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(what) : QStringLiteral("<none>");
}

QAccessible::Role accessibleRole(QObject *object) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->role() : QAccessible::NoRole;
}

TEST(ScreenReaders, a_window_is_a_frame_or_a_dialog_named_by_its_caption) {
    Form frame;
    frame.setCaption(QStringLiteral("Критерий Гурвица 3 степени"));
    // The plain window is checked without any role call; only setDialogRole() makes the second one
    // a dialog, not its border style, which is left alone in both.
    EXPECT_EQ(accessibleRole(&frame), QAccessible::Window);
    EXPECT_EQ(accessibleText(&frame), QStringLiteral("Критерий Гурвица 3 степени"));
    Form dialog;
    dialog.setCaption(QStringLiteral("Настройка экрана"));
    dialog.setDialogRole(true);
    EXPECT_EQ(accessibleRole(&dialog), QAccessible::Dialog);
    EXPECT_EQ(accessibleText(&dialog), QStringLiteral("Настройка экрана"));
}

TEST(ScreenReaders, fields_are_named_by_their_label_or_their_content) {
    Form form;
    auto *labeled = new LabeledEdit(form.client());
    labeled->setLabelCaption(QStringLiteral("А0="));
    EXPECT_EQ(accessibleText(labeled), QStringLiteral("А0="));

    auto *result = new Edit(form.client());
    result->setText(QStringLiteral("Edit_"));
    result->setNamedByText(true);
    EXPECT_EQ(accessibleText(result), QStringLiteral("Edit_"));
    // The name is read again after a new text without another call to setNamedByText(), so it must
    // follow the content and not be a copy of the first one.
    result->setText(QStringLiteral("a1*a2-a0*a3 =8,000  >0"));
    EXPECT_EQ(accessibleText(result), QStringLiteral("a1*a2-a0*a3 =8,000  >0"));

    auto *spin = new SpinEdit(form.client());
    spin->setFieldName(QStringLiteral("Размер"));
    EXPECT_EQ(accessibleText(spin->editor()), QStringLiteral("Размер"));
    for (QToolButton *arrow : spin->findChildren<QToolButton *>())
        EXPECT_FALSE(accessibleText(arrow).isEmpty());
}

} // namespace
