// The main window: the splash hold on the tick counter, and the menu it opens for each entry kind.

#include "shell/mainform.h"

#include "platform/application.h"
#include "settings/store/settings.h"
#include "shell/menus.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/guifixture.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

TEST(SplashHold, lasts_until_the_tenth_second_boundary_after_the_first_reading) {
    struct Row {
        const char *name;
        std::uint32_t start;
        std::uint32_t lasts;
    };
    // Each hold ends when the seconds count is ten above that of the first reading. 123456 lies in
    // second 123, so the hold ends at 133000, which is 9544 later.
    const Row rows[] = {
        {"on a second boundary", 0, 10000},
        {"last millisecond of a second", 999, 9001},
        {"mid second", 123456, 9544},
        {"starting 2.5 s before the counter wraps", 0xFFFFFFFFu - 2500u, 9205},
        {"starting on the counter's last value", 0xFFFFFFFFu, 9705},
        {"starting 9 s before the counter wraps", 0xFFFFFFFFu - 9000u, 9705},
    };
    for (const Row &row : rows) {
        testsupport::FakeClock clock(row.start, 1);
        shell::holdSplash();
        // Unsigned subtraction keeps the difference right across the wrap: from 4294964795 the
        // clock runs 9205 on and reads 6704.
        EXPECT_EQ(static_cast<std::uint32_t>(clock.now - row.start), row.lasts) << row.name;
    }
}

TEST(SplashHold, handles_no_messages_while_it_waits) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    {
        testsupport::FakeClock clock(0, 1);
        shell::holdSplash();
    }
    // The timer was due before the hold began, so a hold that processed events would have set the
    // flag. The check after settling proves that the timer really was pending.
    EXPECT_FALSE(ran);
    testsupport::settle();
    EXPECT_TRUE(ran);
}

// The clock starts at 500, inside second 0, so creating the form must carry it to exactly 10000.
TEST(SplashHold, runs_when_the_main_window_is_created) {
    testsupport::FakeClock clock(500, 1);
    std::unique_ptr<TmainForm> form(platform::createOwnedForm<TmainForm>(nullptr));
    EXPECT_EQ(clock.now, 10000u);
    EXPECT_EQ(form->left(), 457);
    EXPECT_EQ(form->top(), 264);
    EXPECT_EQ(form->size(), QSize(123, 36));
    EXPECT_EQ(form->caption(), QStringLiteral("mainForm"));
}

using MainWindow = StartedWindows;

TEST_F(MainWindow, activation_moves_it_away_opens_the_menu_of_the_entry_kind_and_closes_it_after) {
    struct Row {
        std::uint16_t kind;
        TmainactionForm *menu;
    };
    // Kinds 0 to 5 pick menus one to six. 6 and 65535 lie outside that range and must fall back to
    // the first menu.
    const Row rows[] = {
        {0, main1Form}, {1, main2Form}, {2, main3Form}, {3, main4Form},
        {4, main5Form}, {5, main6Form}, {6, main1Form}, {65535, main1Form},
    };
    // A main window of its own, so that closing it does not end the test's application.
    std::unique_ptr<TmainForm> form(platform::createOwnedForm<TmainForm>(nullptr));
    for (const Row &row : rows) {
        settings::SetEntryKind(row.kind);
        // The previous pass left the window at 3000, so without this reset the check for the move
        // would pass by itself.
        form->setLeft(457);
        platform::Form *shown = nullptr;
        bool mainWindowAway = false;
        // The position is read while the menu is open, because the main window is hidden again
        // once the menu has closed.
        testsupport::whenModal(
            [](platform::Form *f) { return dynamic_cast<TmainactionForm *>(f) != nullptr; },
            [&](platform::Form *f) {
                shown = f;
                mainWindowAway = form->isVisible() && form->left() == 3000;
                f->closeForm();
            });
        form->show();
        // Bounded, so that a window that never hides fails the check below instead of hanging the
        // test.
        for (int i = 0; i < 200 && form->isVisible(); ++i)
            testsupport::settle(5);
        EXPECT_EQ(shown, row.menu) << "entry kind " << row.kind;
        EXPECT_TRUE(mainWindowAway) << "entry kind " << row.kind;
        EXPECT_FALSE(form->isVisible()) << "entry kind " << row.kind;
    }
}

} // namespace
