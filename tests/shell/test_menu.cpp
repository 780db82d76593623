// The menu windows: the six layouts' outlines, controls and commands, and the background click.

#include "shell/mainaction.h"

#include "calc/gurv3.h"
#include "calc/gurv4.h"
#include "calc/gurv5.h"
#include "calc/korni.h"
#include "settings/nact.h"
#include "settings/nekran.h"
#include "settings/pasoform.h"
#include "shell/menus.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/guifixture.h"
#include "vish/vish.h"
#include "vish/vishnegrad.h"

#include <QPolygon>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using Menu = StartedWindows;

// Reads the globals at each call, so it is only useful once the fixture has created the windows.
// Layout n stands at index n - 1.
std::vector<TmainactionForm *> layouts() {
    return {main1Form, main2Form, main3Form, main4Form, main5Form, main6Form};
}

// Searches all descendants of the client area and returns the first match, or null when no button
// has the caption. Callers that click the result directly rely on the caption being there.
platform::Button *buttonCaptioned(platform::Form *form, const QString &caption) {
    for (auto *button : form->client()->findChildren<platform::Button *>()) {
        if (button->caption() == caption)
            return button;
    }
    return nullptr;
}

// With the winding rule, parts of the polygon that overlap stay filled, where the odd-even rule
// would cut holes in them. A region built with the other rule could differ from the window's.
QRegion windingRegion(const std::vector<QPoint> &points) {
    return QRegion(QPolygon(QList<QPoint>(points.begin(), points.end())), Qt::WindingFill);
}

// The star outline as the star point tool computes it for size S, after a strip S wide.
std::vector<QPoint> starOutline(int size) {
    std::vector<QPoint> points{{0, 0}, {size, 0}};
    const long double pi = std::numbers::pi_v<long double>;
    // Even steps are the tips at the full radius and odd steps the notches at 0.4 of it. Step 10
    // returns to step 0, so the star closes on itself. For size 200, step 2 gives x = 200 * (1 +
    // 0.951) = 390 and y = 200 * (1 - 0.309) = 138, plus 30 for the strip, which is 168.
    for (int i = 0; i <= 10; ++i) {
        const long double r = i % 2 == 0 ? 1.0L : 0.4L;
        const long double x = std::nearbyint(size * (1 + r * std::sin(i * pi / 5)));
        const long double y = std::nearbyint(size * (1 - r * std::cos(i * pi / 5))) + 30;
        points.emplace_back(static_cast<int>(x), static_cast<int>(y));
    }
    // The star starts and ends at (size, 30), the strip's lower right corner. This point leads
    // back along the strip's lower edge, and the polygon then closes up to (0, 0).
    points.emplace_back(0, 30);
    return points;
}

// Clicks the menu's background at a client point inside its outline and clear of its controls.
void clickBackground(TmainactionForm *menu, QPoint point) {
    // The outline is in window coordinates and the point in client coordinates, hence the shift by
    // the client origin. A failed assertion leaves only this helper; the caller goes on without
    // the click having been made.
    ASSERT_TRUE(menu->outline().contains(point + menu->clientOrigin()));
    // Over a control the click would not be one on the background, so the point must have no child
    // widget under it.
    ASSERT_EQ(menu->client()->childAt(point), nullptr);
    QTest::mouseClick(menu->client(), Qt::LeftButton, {}, point);
}

TEST_F(Menu, each_outline_holds_what_its_table_draws_and_nothing_else) {
    struct Row {
        int layout;
        std::vector<QPoint> inside;
        std::vector<QPoint> outside;
    };
    // The points sit close to the edges where they can. Layout 1 holds (499, 59) but neither (500,
    // 0) nor (0, 60), so it is 500 by 60 with its right and bottom edges excluded. In layout 5,
    // (20, 166) is inside only because the side tips are levelled to 165: with a tip at 168 the
    // arm's upper edge would pass at about 167.8 there.
    const std::vector<Row> rows = {
        {1, {{0, 0}, {499, 59}, {250, 30}}, {{500, 0}, {0, 60}, {600, 30}}},
        {2,
         {{10, 10}, {149, 69}, {400, 110}, {200, 280}},
         {{200, 50}, {100, 90}, {200, 200}, {225, 100}, {0, 70}}},
        {3,
         {{100, 50}, {199, 99}, {150, 120}, {100, 140}},
         {{150, 130}, {20, 140}, {250, 50}, {100, 151}}},
        {4,
         {{150, 5}, {150, 150}, {5, 91}, {295, 91}, {290, 290}, {10, 290}},
         {{30, 30}, {270, 30}, {150, 285}, {20, 200}, {150, 300}}},
        {5,
         {{100, 15}, {199, 29}, {200, 35}, {200, 200}, {20, 166}, {380, 166}, {200, 305}},
         {{100, 100}, {300, 100}, {210, 20}, {100, 164}, {200, 320}}},
        {6,
         {{250, 15}, {500, 40}, {500, 500}, {30, 377}, {960, 377}},
         {{100, 200}, {900, 100}, {500, 800}, {500, 950}}},
    };
    for (const Row &row : rows) {
        const QRegion outline = layouts()[row.layout - 1]->outline();
        for (const QPoint &p : row.inside)
            EXPECT_TRUE(outline.contains(p))
                << "layout " << row.layout << " at " << p.x() << "," << p.y();
        for (const QPoint &p : row.outside)
            EXPECT_FALSE(outline.contains(p))
                << "layout " << row.layout << " at " << p.x() << "," << p.y();
    }
}

TEST_F(Menu, layout_2_is_three_spots_that_do_not_touch) {
    // The rectangles are given as left, top, width and height. Comparing whole regions also
    // catches stray areas that the sample points of the previous test would miss.
    const QRegion expected =
        QRegion(0, 0, 150, 70) + QRegion(300, 100, 150, 30) + QRegion(150, 250, 150, 50);
    EXPECT_EQ(main2Form->outline(), expected);
}

TEST_F(Menu, layout_1_is_a_strip_that_cuts_the_close_button_at_window_x_500) {
    EXPECT_EQ(main1Form->outline(), QRegion(0, 0, 500, 60));
    // The button's geometry is relative to the client area, so it is moved by the client origin
    // before it is compared with the outline.
    const QRect button = main1Form->BitBtn1->geometry().translated(main1Form->clientOrigin());
    EXPECT_EQ(button.left(), 483);
    // The button starts at 483 and the strip ends at 500, so 17 columns of it remain. Its full
    // height of 25 fits, since 22 + 25 is 47 and the strip is 60 high.
    EXPECT_EQ(main1Form->outline().intersected(button), QRegion(483, 22, 17, 25));
}

TEST_F(Menu, the_star_layouts_follow_the_star_formula_with_layout_5s_side_tips_levelled) {
    EXPECT_EQ(main6Form->outline(), windingRegion(starOutline(500)));

    std::vector<QPoint> levelled = starOutline(200);
    // The first 2 skips the strip's two points and the second number is the star step, here the
    // right and left side tips. The assertions pin the computed points before they are altered.
    ASSERT_EQ(levelled[2 + 2], QPoint(390, 168));
    ASSERT_EQ(levelled[2 + 8], QPoint(10, 168));
    // 165 is also the height of the neighbouring upper notches: 200 * (1 - 0.4 * 0.809) = 135,
    // plus 30. Both arms therefore get a flat upper edge.
    levelled[2 + 2].setY(165);
    levelled[2 + 8].setY(165);
    EXPECT_EQ(main5Form->outline(), windingRegion(levelled));
    // Shows that the levelling changes the region, so the equality above could not also hold for
    // the plain star.
    EXPECT_NE(main5Form->outline(), windingRegion(starOutline(200)));
}

TEST_F(Menu, layout_2_has_its_frame_and_its_controls_at_their_places_in_tab_order) {
    Tmain2Form *f = main2Form;
    EXPECT_EQ(f->caption(), QStringLiteral("Какой критерий нужен"));
    EXPECT_EQ(f->borderStyle(), platform::Form::BorderStyle::Dialog);
    EXPECT_EQ(f->borderIcons(), platform::Form::NoIcons);
    EXPECT_EQ(f->color(), QColor(0, 128, 128));
    EXPECT_EQ(QPoint(f->left(), f->top()), QPoint(216, 117));
    EXPECT_EQ(QSize(f->clientWidth(), f->clientHeight()), QSize(513, 462));

    struct Row {
        platform::Button *control;
        const char *caption;
        QRect place;
    };
    // In tab order.
    const Row rows[] = {
        {f->Button1, "Гурвиц_3", {144, 240, 75, 25}},
        {f->Button2, "Гурвиц_4", {216, 240, 75, 25}},
        {f->Button3, "Вышнеградский", {344, 72, 97, 25}},
        {f->BitBtn1, "&Close", {72, 0, 75, 25}},
        {f->Button4, "Корни", {0, 0, 75, 17}},
        {f->Button5, "Настройка экрана", {24, 24, 97, 17}},
        {f->Button6, "Гурвиц_5", {272, 72, 75, 25}},
    };
    // Null for the first row, which has no predecessor to check. From then on each button must
    // directly follow the one before it in the focus chain, so another widget slipped in between
    // them fails the test, as does a swapped pair.
    QWidget *previous = nullptr;
    for (const Row &row : rows) {
        EXPECT_EQ(row.control->caption(), QString::fromUtf8(row.caption));
        EXPECT_EQ(row.control->geometry(), row.place) << row.caption;
        if (previous) {
            EXPECT_EQ(previous->nextInFocusChain(), row.control) << row.caption;
        }
        previous = row.control;
    }
    // Rules out a button that the table above does not list.
    EXPECT_EQ(f->client()->findChildren<platform::Button *>().size(), 7);
}

TEST_F(Menu, every_command_button_hides_the_menu_shows_its_window_and_shows_the_menu_again) {
    struct Row {
        const char *caption;
        platform::Form *target;
    };
    // Layouts 4 and 5 bind their first four buttons too: a button does what its caption says.
    const Row rows[] = {
        {"Корни", korni2Form},        {"Гурвиц_3", Gurv3Form},          {"Гурвиц_4", Gurv4Form},
        {"Вышнеградский", vish_Form}, {"Настройка экрана", NekranForm}, {"Гурвиц_5", Gurv5Form},
    };
    for (int layout = 1; layout <= 6; ++layout) {
        TmainactionForm *menu = layouts()[layout - 1];
        for (const Row &row : rows) {
            platform::Button *button = buttonCaptioned(menu, QString::fromUtf8(row.caption));
            ASSERT_NE(button, nullptr) << "layout " << layout << " " << row.caption;
            // Set anew for each button, so a handler that never runs leaves them false and fails
            // the expectations instead of passing on an earlier result.
            bool targetShown = false, menuHiddenMeanwhile = false, menuBack = false;
            // Two modal windows are nested here. The outer handler is set up before showModal,
            // which does not return until the menu closes. It sets up the inner handler before it
            // clicks, because the target window opens and closes within that click; only
            // afterwards can it see whether the menu is back.
            testsupport::whenModal([menu](platform::Form *f) { return f == menu; },
                                   [&](platform::Form *) {
                                       testsupport::whenModal(
                                           [&](platform::Form *f) { return f == row.target; },
                                           [&](platform::Form *f) {
                                               targetShown = true;
                                               menuHiddenMeanwhile = !menu->isVisible();
                                               f->closeForm();
                                           });
                                       button->click();
                                       menuBack = menu->isVisible();
                                       menu->closeForm();
                                   });
            menu->showModal();
            EXPECT_TRUE(targetShown) << "layout " << layout << " " << row.caption;
            EXPECT_TRUE(menuHiddenMeanwhile) << "layout " << layout << " " << row.caption;
            EXPECT_TRUE(menuBack) << "layout " << layout << " " << row.caption;
        }
    }
}

// Stands in for a window the start-up did not make, for one test.
template <class T> class Missing {
public:
    // The initialisers run before the body, so the pointer is saved before the global is cleared.
    // The window itself is left alone; only the global stops pointing to it.
    explicit Missing(T *&global)
        : m_global(global)
        , m_saved(global) {
        global = nullptr;
    }
    // Puts the pointer back when the scope ends, so the next row and the fixture's teardown find
    // the global as it was.
    ~Missing() { m_global = m_saved; }

private:
    // A reference to the global pointer itself, so that assigning to it changes what the code
    // under test sees.
    T *&m_global;
    T *m_saved;
};

TEST_F(Menu, a_command_whose_window_is_missing_is_logged_and_the_menu_stays_shown) {
    struct Row {
        const char *what;
        std::function<void()> run;
    };
    const Row rows[] = {
        {"Корни",
         [] {
             const Missing missing(korni2Form);
             buttonCaptioned(main1Form, QStringLiteral("Корни"))->click();
         }},
        {"Гурвиц_5",
         [] {
             const Missing missing(Gurv5Form);
             buttonCaptioned(main1Form, QStringLiteral("Гурвиц_5"))->click();
         }},
        {"background",
         [] {
             const Missing missing(PasOFORM);
             main1Form->FormClick();
         }},
        {"Диаграмма",
         [] {
             const Missing missing(Vishnegrad_Form);
             vish_Form->Button2->click();
         }},
    };
    // Shown without a modal loop, so the commands can be run straight from the test body.
    main1Form->show();
    testsupport::settle();
    for (const Row &row : rows) {
        // The capture goes around one action at a time, so a log line from one row cannot satisfy
        // another. Each capture must be ended by fetching its text before the next can start.
        testing::internal::CaptureStderr();
        row.run();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("SOFT ASSERT"), std::string::npos) << row.what;
        // A command normally hides the menu while its window is open. With no window to open, the
        // menu must not be left hidden.
        EXPECT_TRUE(main1Form->isVisible()) << row.what;
    }
    main1Form->hide();
}

TEST_F(Menu, the_close_button_closes_the_menu) {
    for (TmainactionForm *menu : layouts()) {
        testsupport::whenModal(
            [menu](platform::Form *f) { return f == menu; },
            [](platform::Form *f) { buttonCaptioned(f, QStringLiteral("&Close"))->click(); });
        // The result comes from the modal loop, so this shows both that the loop ended and that it
        // ended as a cancel.
        EXPECT_EQ(menu->showModal(), platform::mrCancel);
        EXPECT_FALSE(menu->isVisible());
    }
}

TEST_F(Menu, the_desktops_close_request_closes_every_layout_as_its_close_button_does) {
    for (TmainactionForm *menu : layouts()) {
        testsupport::whenModal([menu](platform::Form *f) { return f == menu; },
                               [](platform::Form *f) { f->requestClose(); });
        // The same result is expected as for the close button, so code that waits for the menu
        // cannot tell the two ways apart.
        EXPECT_EQ(menu->showModal(), platform::mrCancel) << menu->metaObject()->className();
        EXPECT_FALSE(menu->isVisible()) << menu->metaObject()->className();
    }
}

TEST_F(Menu, the_context_key_does_what_a_click_on_the_background_does) {
    // Layout 2 opens the screen settings; the others go through the password lock.
    struct Row {
        TmainactionForm *menu;
        bool screenSettings;
    };
    for (const Row row : {Row{main2Form, true}, Row{main1Form, false}, Row{main6Form, false}}) {
        bool opened = false;
        testsupport::whenModal([&](platform::Form *f) { return f == row.menu; },
                               [&](platform::Form *) {
                                   // The expected window must be awaited before the key is sent,
                                   // as it opens and closes while the key press is being handled.
                                   testsupport::whenModal(
                                       [&](platform::Form *f) {
                                           return row.screenSettings ? f == NekranForm
                                                                     : f == PasOFORM;
                                       },
                                       [&](platform::Form *f) {
                                           // Becomes true only if the expected window came up
                                           // while the menu was hidden.
                                           opened = !row.menu->isVisible();
                                           f->closeForm();
                                       });
                                   // Pending events run first, so that the menu just shown can
                                   // take the focus. The key goes to whichever widget holds it, as
                                   // a real key press would.
                                   testsupport::settle();
                                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
                                   row.menu->closeForm();
                               });
        row.menu->showModal();
        EXPECT_TRUE(opened) << row.menu->metaObject()->className();
    }
}

TEST_F(Menu, a_background_click_in_layout_2_opens_the_screen_settings) {
    bool settingsShown = false;
    testsupport::whenModal([](platform::Form *f) { return f == main2Form; },
                           [&](platform::Form *) {
                               testsupport::whenModal(
                                   [](platform::Form *f) { return f == NekranForm; },
                                   [&](platform::Form *f) {
                                       settingsShown = !main2Form->isVisible();
                                       f->closeForm();
                                   });
                               // The point lies below the buttons of that spot: the lowest of them
                               // starts at 24 and is 17 high, so it ends before 45.
                               clickBackground(main2Form, {10, 45}); // in the first spot
                               EXPECT_TRUE(main2Form->isVisible());
                               main2Form->closeForm();
                           });
    main2Form->showModal();
    EXPECT_TRUE(settingsShown);
}

TEST_F(Menu, a_background_click_elsewhere_goes_through_the_password_lock_to_the_print_settings) {
    struct Row {
        TmainactionForm *menu;
        QPoint background;
    };
    // The points are client coordinates chosen for each outline, and clickBackground checks them
    // before it clicks. Layout 2 is absent because its background leads to another window.
    const Row rows[] = {
        {main1Form, {100, 30}},  {main3Form, {180, 10}},  {main4Form, {150, 180}},
        {main5Form, {200, 200}}, {main6Form, {500, 550}},
    };
    for (const Row &row : rows) {
        // Each menu is tried twice. Without the password being entered the lock must not lead on
        // to the print settings; with it, it must.
        for (const bool right : {false, true}) {
            TmainactionForm *menu = row.menu;
            bool lockShown = false, printSettingsShown = false, menuBack = false;
            testsupport::whenModal([menu](platform::Form *f) { return f == menu; },
                                   [&](platform::Form *) {
                                       testsupport::whenShown<TPasOFORM>([&](TPasOFORM *lock) {
                                           // Holds only if the lock is the instance made at
                                           // start-up and the menu is already hidden behind it.
                                           lockShown = lock == PasOFORM && !menu->isVisible();
                                           // The handler for the print settings is set up before
                                           // OK is pressed, since the dialog opens and closes
                                           // within that press.
                                           if (right) {
                                               // A fresh print settings dialog, not the instance
                                               // made at start-up.
                                               testsupport::whenShown<TNactForm>([&](TNactForm *f) {
                                                   printSettingsShown = f != NactForm;
                                                   f->closeForm();
                                               });
                                               lock->Password->setText(
                                                   QString::fromUtf8(ZELMAR_INITIAL_PASSWORD));
                                           }
                                           lock->OKBtn->click();
                                       });
                                       clickBackground(menu, row.background);
                                       menuBack = menu->isVisible();
                                       menu->closeForm();
                                   });
            menu->showModal();
            EXPECT_TRUE(lockShown) << menu->metaObject()->className();
            // Compares with the pass's own flag, so a dialog that opens without the password fails
            // just as one that stays shut with it.
            EXPECT_EQ(printSettingsShown, right) << menu->metaObject()->className();
            EXPECT_TRUE(menuBack) << menu->metaObject()->className();
        }
    }
}

} // namespace
