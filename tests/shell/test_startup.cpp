// The whole run of zelmar in the test process: loading, the order of the windows, the event loop
// ending with the menu, the settings written back; and a store that cannot be loaded.

#include "shell/startup.h"

#include "calc/gurv3.h"
#include "calc/gurv4.h"
#include "calc/gurv5.h"
#include "calc/korni.h"
#include "platform/application.h"
#include "platform/core/registry.h"
#include "platform/core/registryfile.h"
#include "settings/nact.h"
#include "settings/nekran.h"
#include "settings/p__s.h"
#include "settings/pasoform.h"
#include "settings/store/settings.h"
#include "shell/etiketka.h"
#include "shell/mainform.h"
#include "shell/menus.h"
#include "tests/support/guifixture.h"
#include "vish/vish.h"
#include "vish/vishgrafics.h"
#include "vish/vishnegrad.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The key that holds the program's settings; the tests seed it before a run and read it back
// afterwards.
constexpr const char *kKey = "\\SOFTWARE\\ZELMAR_S\\INF";

// Kept at file scope because Qt goes on referring to argc and argv while an application object
// lives. The name is a writable array and the list ends with a null pointer, as for a real main.
int g_argc = 1;
char g_name[] = "zelmar";
char *g_argv[] = {g_name, nullptr};

// Counts top-level forms whether visible or hidden, since Qt lists both. Callers compare it with a
// count taken before the run.
int formsOnScreen() {
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<platform::Form *>(w) != nullptr;
    return count;
}

void writeInteger(const char *name, std::int32_t value) {
    platform::Registry registry;
    registry.setRootKey(platform::Hive::LocalMachine);
    // Creates the key if it is absent. On failure only this helper is left, with nothing written.
    ASSERT_TRUE(registry.openKey(kKey, true));
    registry.writeInteger(name, value);
}

// Runs the whole program and records registry writes and start-up steps in one log, so a test can
// check how the two interleave.
class Run : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::errors().clear();
        settings::resetSettingsForTests();
        // The watcher captures the fixture, so TearDown must remove it before the fixture is
        // destroyed; a later write would otherwise reach a dead object.
        platform::setRegistryWatcher(
            [this](platform::Hive, const std::string &, const std::string &name) {
                log.push_back("write " + name);
            });
    }
    void TearDown() override { platform::setRegistryWatcher({}); }

    int run() {
        return shell::runZelmar(g_argc, g_argv,
                                [this](const std::string &step, platform::Form *form) {
                                    // The step is logged before the hook runs, so anything the
                                    // hook causes to be written would appear after it.
                                    log.push_back(step);
                                    onStep(step, form);
                                });
    }

    testsupport::TempRegistry registry;
    testsupport::FakeClock clock{0, 1};
    std::vector<std::string> log;
    // Does nothing by default, because calling an empty std::function would throw in a test that
    // sets no hook.
    std::function<void(const std::string &, platform::Form *)> onStep = [](const std::string &,
                                                                           platform::Form *) {};
};

TEST_F(Run, loads_creates_every_window_in_order_runs_until_the_menu_closes_and_writes_back) {
    // 65537 is entry kind 1 for the run; the run changes no setting, so none is written back.
    writeInteger("nolekran", 65537);
    // Drops the entry left by the seeding above, so the log holds only what the run itself writes.
    log.clear();

    // Each window's instance global, read when the window has just been created.
    const std::map<std::string, std::function<platform::Form *()>> globals = {
        {"mainForm", [] { return mainForm; }},
        {"vish_Form", [] { return vish_Form; }},
        {"Vishnegrad_Form", [] { return Vishnegrad_Form; }},
        {"vishgraficsForm", [] { return vishgraficsForm; }},
        {"PasOFORM", [] { return PasOFORM; }},
        {"p__s", [] { return p__s; }},
        {"Gurv3Form", [] { return Gurv3Form; }},
        {"Gurv4Form", [] { return Gurv4Form; }},
        {"korni2Form", [] { return korni2Form; }},
        {"main2Form", [] { return main2Form; }},
        {"main3Form", [] { return main3Form; }},
        {"main4Form", [] { return main4Form; }},
        {"main5Form", [] { return main5Form; }},
        {"main6Form", [] { return main6Form; }},
        {"NekranForm", [] { return NekranForm; }},
        {"NactForm", [] { return NactForm; }},
        {"main1Form", [] { return main1Form; }},
        {"Gurv5Form", [] { return Gurv5Form; }},
    };
    const int before = formsOnScreen();
    // Starts at -1, a value the later check rejects, so a load step that is never reported cannot
    // pass as zero windows.
    int formsAtLoad = -1;
    const auto parsesBefore = platform::registryfile::hivesParsed();
    std::uint64_t parsesAtLoad = 0;
    bool splashOnDuringHold = false;
    std::uint32_t holdMs = 0;
    platform::Form *menuShown = nullptr;
    bool menuWasMain2 = false;
    std::map<std::string, bool> globalAssigned;
    onStep = [&](const std::string &step, platform::Form *form) {
        if (step == "settings loaded") {
            formsAtLoad = formsOnScreen() - before;
            parsesAtLoad = platform::registryfile::hivesParsed() - parsesBefore;
        }
        // This step is reported once the main window exists, so its hold is already over. The
        // splash must still be up then. The clock began at 0, so its reading is the time elapsed.
        if (step == "mainForm") {
            splashOnDuringHold = EtiketkaForm && EtiketkaForm->isVisible();
            holdMs = clock.now;
            EXPECT_EQ(platform::Application::instance()->mainForm(), form);
        }
        // Steps that are not window names are skipped. The global is compared at the step itself,
        // because the windows are gone by the time the run returns.
        if (auto it = globals.find(step); it != globals.end())
            globalAssigned[step] = form && it->second() == form;
        // The comparison has to be made here, while main2Form still stands for a living window.
        if (step == "event loop ended")
            menuWasMain2 = menuShown && menuShown == main2Form;
    };
    // Set up before the run, which does not return until the menu has closed and the event loop
    // has ended.
    testsupport::whenModal(
        [](platform::Form *f) { return dynamic_cast<TmainactionForm *>(f) != nullptr; },
        [&](platform::Form *f) {
            menuShown = f;
            f->closeForm();
        },
        15000);

    EXPECT_EQ(run(), 0);

    // The two writes come before the load step because both values are missing from the fresh
    // store and are seeded while loading. No write follows the end of the event loop, even though
    // the settings are stored then.
    const std::vector<std::string> expected = {
        "write PECH",
        "write PAROL",
        "settings loaded",
        "application",
        "splash shown",
        "mainForm",
        "vish_Form",
        "Vishnegrad_Form",
        "vishgraficsForm",
        "PasOFORM",
        "p__s",
        "Gurv3Form",
        "Gurv4Form",
        "korni2Form",
        "main2Form",
        "main3Form",
        "main4Form",
        "main5Form",
        "main6Form",
        "NekranForm",
        "NactForm",
        "main1Form",
        "Gurv5Form",
        "splash destroyed",
        "event loop",
        "event loop ended",
        "settings stored",
        "windows destroyed",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(formsAtLoad, 0);
    // The start's reads share one parse of the store; each of the two seeds re-reads it under the
    // writers' lock.
    EXPECT_EQ(parsesAtLoad, 3u);
    EXPECT_TRUE(splashOnDuringHold);
    EXPECT_GT(holdMs, 9000u);
    // A hold that begins within second 0 ends on the boundary at 10000.
    EXPECT_LE(holdMs, 10000u);
    EXPECT_TRUE(menuWasMain2);
    // Matches the size of the table above, so a window whose step never came is caught although it
    // has no entry to test.
    EXPECT_EQ(globalAssigned.size(), 18u);
    for (const auto &[name, ok] : globalAssigned)
        EXPECT_TRUE(ok) << name;
    EXPECT_EQ(mainForm, nullptr);
    EXPECT_EQ(formsOnScreen(), before);
    EXPECT_TRUE(testsupport::errors().empty());

    platform::Registry reader(platform::RegistryAccess::Read);
    reader.setRootKey(platform::Hive::LocalMachine);
    ASSERT_TRUE(reader.openKey(kKey, false));
    EXPECT_EQ(reader.readInteger("PECH"), 0);
    // The full number is still there, so neither loading nor storing cut it down to its low 16
    // bits.
    EXPECT_EQ(reader.readInteger("nolekran"), 65537);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // the password is stored as an Argon2id hash.
    EXPECT_EQ(reader.readString("PAROL").rfind("$argon2id$", 0), 0u);
}

TEST_F(Run, a_store_that_cannot_be_loaded_stops_the_run_before_any_window_with_a_message) {
    // The password is read as a string, so an integer under its name makes the load fail.
    writeInteger("PAROL", 5);
    log.clear();
    const int before = formsOnScreen();
    EXPECT_NE(run(), 0);
    // The print flag was seeded before the password failed to read; no step of the run followed.
    EXPECT_EQ(log, std::vector<std::string>{"write PECH"});
    EXPECT_EQ(formsOnScreen(), before);
    // Comparing the whole list also shows that the failure is reported once, with the store's path
    // and the value's name.
    EXPECT_EQ(testsupport::errors(),
              std::vector<std::string>{"Настройки не загружены: " + registry.path() +
                                       ": Invalid data type for 'PAROL'"});
}

TEST(Splash, is_a_borderless_lime_panel_with_zelmar_in_olive_across_its_client_area) {
    TEtiketkaForm splash;
    EXPECT_EQ(splash.borderStyle(), platform::Form::BorderStyle::None);
    EXPECT_EQ(QPoint(splash.left(), splash.top()), QPoint(192, 114));
    EXPECT_EQ(splash.size(), QSize(919, 447));
    EXPECT_EQ(splash.Label1->geometry(), QRect(0, 0, 916, 444));
    splash.show();
    testsupport::settle();
    const QImage image = splash.clientImage();
    // Near the label's lower right corner, where no letter reaches, so the plain background shows.
    EXPECT_EQ(image.pixelColor(900, 430), QColor(0, 255, 0));
    EXPECT_NE(image.pixelColor(917, 445), QColor(0, 255, 0)); // beyond the label
    int olive = 0;
    // Scans the upper 200 rows over the label's width and counts exact matches only, so blended
    // pixels at the edges of the letters do not count.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 916; ++x)
            olive += image.pixelColor(x, y) == QColor(128, 128, 0);
    }
    // Letters some 130 pixels high leave thousands of pixels of their colour.
    EXPECT_GT(olive, 5000);
}

} // namespace
