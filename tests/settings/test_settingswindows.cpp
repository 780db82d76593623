// The password lock and the settings dialogs as the user drives them: the pre-filled field, the
// check behind both buttons and both keys, the change-password dialog, and the settings dialogs
// reading the held settings and writing the choice to the store at once.

#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "settings/dialogparts.h"
#include "settings/nact.h"
#include "settings/nekran.h"
#include "settings/p__s.h"
#include "settings/pasoform.h"
#include "settings/store/settings.h"
#include "tests/support/guifixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::settle;
using testsupport::whenShown;

namespace {

// Both texts come from macros set by the build, so the expectations follow the configured values.
// kFallback is what opens the lock when no password is set.
const std::string kFallback = ZELMAR_FALLBACK_PASSWORD;
const QString kInitial = QStringLiteral(ZELMAR_INITIAL_PASSWORD); // what the store seeds
// The helpers below go to this key directly, so it has to be the one the settings code uses.
constexpr const char *kKey = "\\SOFTWARE\\ZELMAR_S\\INF";

// A fresh registry object with read access looks at the store itself, apart from what the settings
// code holds. EXPECT is used because ASSERT returns without a value and so cannot stand in a
// function with a result.
std::int32_t storedInteger(const std::string &name) {
    platform::Registry registry(platform::RegistryAccess::Read);
    registry.setRootKey(platform::Hive::LocalMachine);
    EXPECT_TRUE(registry.openKey(kKey, false));
    return registry.readInteger(name);
}

std::string storedText(const std::string &name) {
    platform::Registry registry(platform::RegistryAccess::Read);
    registry.setRootKey(platform::Hive::LocalMachine);
    EXPECT_TRUE(registry.openKey(kKey, false));
    return registry.readString(name);
}

// Writes the two numbers as they are, with no range check, and leaves the password alone. The
// ASSERT ends this helper and not the calling test, which goes on after the failure.
void storeRaw(std::int32_t pech, std::int32_t nolekran) {
    platform::Registry registry;
    registry.setRootKey(platform::Hive::LocalMachine);
    ASSERT_TRUE(registry.openKey(kKey, true));
    registry.writeInteger("PECH", pech);
    registry.writeInteger("nolekran", nolekran);
}

// Key presses with text, as typing does; QTest's key clicks cannot carry Cyrillic letters.
void typeInto(QWidget *widget, const QString &text) {
    // One press and one release go out for each UTF-16 unit. sendEvent delivers at once and does
    // not take ownership, so the events can live on the stack, and the widget gets them whether or
    // not it has the focus.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The windows other than the lock that were shown, by class, each closed again at once; the
// pointers go null when the lock destroys the window.
class OpenedWindows : public QObject {
public:
    // A filter on the application object sees the events of the objects in the main thread, so the
    // windows need not be known beforehand. It works from construction to destruction, which is
    // why the tests give it a narrow scope.
    OpenedWindows() { qApp->installEventFilter(this); }
    ~OpenedWindows() override { qApp->removeEventFilter(this); }

    // Both vectors are filled in the same step, so they run in parallel and keep the order of
    // showing. A window shown twice would be listed twice.
    std::vector<std::string> classes;
    std::vector<QPointer<platform::Form>> windows;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *form = qobject_cast<platform::Form *>(watched);
        // The cast gives null for child widgets and other objects, which are passed over. The lock
        // is left out because showing it is part of the attempt itself.
        if (event->type() == QEvent::Show && form && !qobject_cast<TPasOFORM *>(form)) {
            classes.emplace_back(form->metaObject()->className());
            windows.emplace_back(form);
            // Closing waits for the event loop, because the show event is still being delivered
            // here. The form is the timer's context object, so the call is dropped if the form is
            // destroyed first.
            QTimer::singleShot(0, form, [form] { form->closeForm(); });
        }
        // False lets the event go on to its receiver, so the window is shown as usual.
        return false;
    }
};

// The store takes a lock file beside its file for every change. A lock path that leads nowhere
// makes a change fail after its key has been opened, as a refused write does, while reads go on.
class RefusedWrites {
public:
    explicit RefusedWrites(const testsupport::TempRegistry &registry)
        : m_lock(registry.path() + ".lock") {
        ::unlink(m_lock.c_str());
        // The link can be made although the folder of its target is not there, and opening through
        // it then fails. The unlink before it clears whatever lies at that path, since symlink
        // refuses a path that exists.
        const std::string nowhere = registry.folder() + "/absent/lock";
        EXPECT_EQ(::symlink(nowhere.c_str(), m_lock.c_str()), 0);
    }
    // Removes the link itself and not its target, after which changes go through again. A test can
    // therefore retry once the scope ends.
    ~RefusedWrites() { ::unlink(m_lock.c_str()); }

private:
    std::string m_lock;
};

class SettingsWindows : public ::testing::Test {
protected:
    // The settings go back to their start before the lock is built. The fixed seed gives every
    // test the same run of random numbers, so expectations such as one, one and eight pre-filled
    // letters can hold.
    void SetUp() override {
        settings::resetSettingsForTests();
        platform::randomGenerator().setSeed(0);
        testsupport::errors().clear();
        m_lock = std::make_unique<TPasOFORM>();
        // The global borrows the pointer, while m_lock owns the window.
        PasOFORM = m_lock.get();
    }

    void TearDown() override {
        // The global is cleared before the window goes, so that it does not point at a destroyed
        // form.
        PasOFORM = nullptr;
        m_lock.reset();
        settings::resetSettingsForTests();
    }

    // One attempt at the lock in front of the print settings dialog, with what `inLock` does
    // once the password dialog is up; returns the text WORK hands back.
    std::string attempt(const std::string &password, std::function<void(TPasOFORM *)> inLock) {
        // WORK gets a variable it may write to. Returning it tells a test whether the password was
        // changed during the attempt.
        std::string variable = password;
        // The handler is registered before WORK shows the lock, and it keeps its own copy of
        // inLock. The callers end the showing from inLock, by a button, a key or closeForm.
        whenShown<TPasOFORM>([inLock](TPasOFORM *f) {
            settle();
            inLock(f);
        });
        // The class passed here is the dialog that the right password opens through OK; the cancel
        // button leads to Tp__s instead.
        PasOFORM->WORK(platform::formClassOf<TNactForm>(), variable);
        return variable;
    }

    // Exists before SetUp runs, so the settings meet a store made for this test. Being declared
    // before m_lock, it is also destroyed after it.
    testsupport::TempRegistry m_registry;
    std::unique_ptr<TPasOFORM> m_lock;
};

TEST_F(SettingsWindows, the_first_three_showings_offer_one_one_and_eight_masked_letters_selected) {
    settings::SetPassword("лес");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred((screen.width() - PasOFORM->width()) / 2,
                         (screen.height() - PasOFORM->height()) / 2);
    struct Showing {
        int letters;
        QPoint place;
    };
    // The order of the rows matters, as the fixture is seeded once and the same lock is shown
    // three times: it is centred at first and sits in the corner from the second showing on.
    for (const Showing expected : {Showing{1, centred}, Showing{1, {0, 0}}, Showing{8, {0, 0}}}) {
        attempt(settings::GetPassword(), [&](TPasOFORM *f) {
            // The field holds the letter A but shows asterisks, so its text and its displayed text
            // are compared apart.
            EXPECT_EQ(f->Password->text(), QString(expected.letters, QLatin1Char('A')));
            EXPECT_EQ(f->Password->displayText(), QString(expected.letters, QLatin1Char('*')));
            EXPECT_EQ(f->Password->selectedText(), f->Password->text());
            EXPECT_TRUE(f->Password->hasFocus());
            EXPECT_EQ(f->pos(), expected.place);
            // Typing replaces the pre-filled letters.
            typeInto(f->Password, QStringLiteral("лес"));
            EXPECT_EQ(f->Password->text(), QStringLiteral("лес"));
            f->closeForm(); // the close box: counts as a cancel and shows nothing
        });
    }
}

// Enter stands for the OK button and Escape for the cancel button, so a row with the key expects
// the same window as a row with its button.
enum class Way { OkButton, CancelButton, EnterKey, EscKey };

struct AttemptRow {
    const char *name;
    std::string password; // set before the attempt; empty: no password
    QString typed;        // empty: the pre-filled letters stay
    Way way;
    // Class names in order of showing; an empty list means that no window may open.
    std::vector<std::string> opened;
};

void PrintTo(const AttemptRow &row, std::ostream *os) {
    *os << row.name;
}

class LockAttempt : public SettingsWindows, public ::testing::WithParamInterface<AttemptRow> {};

TEST_P(LockAttempt, opens_the_window_of_the_button_only_for_the_password) {
    const AttemptRow &row = GetParam();
    settings::SetPassword(row.password);
    // Lives for this one attempt and closes what opens, so the test needs no handler for the
    // second window.
    OpenedWindows opened;
    const std::string handedBack = attempt(settings::GetPassword(), [&](TPasOFORM *f) {
        if (!row.typed.isEmpty())
            typeInto(f->Password, row.typed);
        switch (row.way) {
        case Way::OkButton:
            f->OKBtn->click();
            break;
        case Way::CancelButton:
            f->CancelBtn->click();
            break;
        case Way::EnterKey:
            QTest::keyClick(f->Password, Qt::Key_Return);
            break;
        case Way::EscKey:
            QTest::keyClick(f->Password, Qt::Key_Escape);
            break;
        }
    });
    EXPECT_EQ(opened.classes, row.opened);
    // A QPointer turns null when its object is destroyed, so this checks that the dialog was
    // deleted and not merely hidden.
    for (const auto &window : opened.windows)
        EXPECT_TRUE(window.isNull()) << "the opened window outlives its showing";
    EXPECT_FALSE(PasOFORM->isVisible());
    // No row enters a new password, so the text comes back unchanged.
    EXPECT_EQ(handedBack, settings::GetPassword());
    // Nothing typed stays in the field, nor in its undo history.
    EXPECT_TRUE(PasOFORM->Password->text().isEmpty());
    EXPECT_FALSE(PasOFORM->Password->isUndoAvailable());
    EXPECT_TRUE(testsupport::errors().empty());
}

const std::vector<std::string> kPrintDialog{"TNactForm"};
const std::vector<std::string> kChangeDialog{"Tp__s"};
// Built from kFallback, which stands earlier in the same file and is therefore initialised first.
const QString kFallbackTyped = QString::fromStdString(kFallback);

// Each row starts with a new lock and seed 0, so its showing offers a single letter A. That is why
// the password "A" opens with nothing typed, while "лес" does not. The row for another digit picks
// 1 when the fallback is 0 and 0 otherwise, so it cannot match.
INSTANTIATE_TEST_SUITE_P(
    Rows, LockAttempt,
    ::testing::Values(
        AttemptRow{"right_password_and_ok", "лес", "лес", Way::OkButton, kPrintDialog},
        AttemptRow{"right_password_and_enter", "лес", "лес", Way::EnterKey, kPrintDialog},
        AttemptRow{"right_password_and_change", "лес", "лес", Way::CancelButton, kChangeDialog},
        AttemptRow{"right_password_and_esc", "лес", "лес", Way::EscKey, kChangeDialog},
        AttemptRow{"wrong_password_and_ok", "лес", "лис", Way::OkButton, {}},
        AttemptRow{"wrong_password_and_esc", "лес", "лис", Way::EscKey, {}},
        AttemptRow{"other_capitals_and_ok", "лес", "Лес", Way::OkButton, {}},
        AttemptRow{"other_capitals_and_change", "лес", "ЛЕС", Way::CancelButton, {}},
        AttemptRow{"pre_filled_letters_against_a_password", "лес", "", Way::OkButton, {}},
        AttemptRow{"pre_filled_letters_that_are_the_password", "A", "", Way::OkButton,
                   kPrintDialog},
        AttemptRow{"no_password_and_the_fallback_digit", "", kFallbackTyped, Way::OkButton,
                   kPrintDialog},
        AttemptRow{"no_password_and_the_fallback_digit_for_a_change", "", kFallbackTyped,
                   Way::EscKey, kChangeDialog},
        AttemptRow{
            "no_password_and_another_digit", "", kFallback == "0" ? "1" : "0", Way::OkButton, {}},
        AttemptRow{"no_password_and_the_pre_filled_letters", "", "", Way::OkButton, {}},
        AttemptRow{"no_password_and_the_initial_password", "", "лес", Way::OkButton, {}}),
    [](const ::testing::TestParamInfo<AttemptRow> &info) { return std::string(info.param.name); });

TEST_F(SettingsWindows, a_new_password_opens_the_lock_at_once_and_for_later_attempts) {
    settings::SetPassword("лес");
    std::string password = settings::GetPassword();
    bool changeDialogSeen = false;
    // The result replaces the variable, so the later attempts use the text the lock handed back.
    password = attempt(password, [&](TPasOFORM *f) {
        typeInto(f->Password, QStringLiteral("лес"));
        whenShown<Tp__s>([&](Tp__s *change) {
            changeDialogSeen = true;
            settle();
            EXPECT_TRUE(change->Edit1->text().isEmpty());
            EXPECT_EQ(change->pos(), QPoint(0, 0));
            typeInto(change->Edit1, QStringLiteral("Пихта 2"));
            change->Button1->click();
            EXPECT_TRUE(change->isVisible()) << "the dialog stays open after storing";
            // Checked while the change dialog is still open: storing must update the lock at once
            // and not when the dialog closes.
            EXPECT_EQ(PasOFORM->CurrentPassword, settings::GetPassword());
            change->BitBtn1->click();
        });
        f->CancelBtn->click();
    });
    ASSERT_TRUE(changeDialogSeen);
    EXPECT_EQ(password, settings::GetPassword());
    const std::string stored = storedText("PAROL");
    EXPECT_EQ(stored, settings::GetPassword());
    // The stored text equals the held one and yet does not contain the typed word, so the password
    // is not kept as it was typed.
    EXPECT_EQ(stored.find("Пихта"), std::string::npos);

    // Both the former password and the new one with a small first letter have to fail.
    for (const char *old : {"лес", "пихта 2"}) {
        // A new watcher for each attempt, so that its list starts empty.
        OpenedWindows opened;
        attempt(password, [&](TPasOFORM *f) {
            typeInto(f->Password, QString::fromUtf8(old));
            f->OKBtn->click();
        });
        EXPECT_TRUE(opened.classes.empty()) << old;
    }
    OpenedWindows opened;
    attempt(password, [&](TPasOFORM *f) {
        typeInto(f->Password, QStringLiteral("Пихта 2"));
        f->OKBtn->click();
    });
    EXPECT_EQ(opened.classes, kPrintDialog);
}

TEST_F(SettingsWindows, the_change_dialog_empties_its_field_and_moves_to_the_corner_on_activation) {
    Tp__s change;
    // Text is put in first so that there is something to empty, and the position is read before
    // the showing so that the move to 0, 0 can be put down to it.
    change.Edit1->setText(QStringLiteral("старый"));
    EXPECT_EQ(change.pos(), QPoint(200, 111));
    whenShown<Tp__s>([](Tp__s *f) {
        settle();
        EXPECT_TRUE(f->Edit1->text().isEmpty());
        EXPECT_EQ(f->pos(), QPoint(0, 0));
        f->BitBtn1->click();
    });
    EXPECT_EQ(change.showModal(), platform::mrCancel);
}

TEST_F(SettingsWindows, an_empty_new_password_leaves_only_the_fallback_digit) {
    settings::SetPassword("лес");
    std::string password = attempt(settings::GetPassword(), [&](TPasOFORM *f) {
        typeInto(f->Password, QStringLiteral("лес"));
        whenShown<Tp__s>([&](Tp__s *change) {
            settle();
            // Edit1 is left empty, so this click stores an empty password.
            change->Button1->click();
            change->BitBtn1->click();
        });
        QTest::keyClick(f->Password, Qt::Key_Escape);
    });
    EXPECT_EQ(password, "");
    EXPECT_EQ(storedText("PAROL"), "");
    // With no password held, the old one must open nothing and the fallback must open one window.
    for (const auto &[typed, opens] : {std::pair{QStringLiteral("лес"), false},
                                       std::pair{QString::fromStdString(kFallback), true}}) {
        OpenedWindows opened;
        attempt(password, [&](TPasOFORM *f) {
            typeInto(f->Password, typed);
            f->OKBtn->click();
        });
        EXPECT_EQ(opened.classes.size(), opens ? 1u : 0u) << typed.toStdString();
    }
}

// For nolekran the item index and the stored number agree from 0 to 5: clicking item 4 stores 4. A
// held kind past 5 has no item of its own and is shown and stored as 5.
struct PrintRow {
    const char *name;
    std::int32_t pech, nolekran; // in the store at start-up
    int shownFlag, shownKind;    // the items selected on opening
    int pickFlag, pickKind;      // -1: left as shown
    std::int32_t storedPech, storedKind;
};

void PrintTo(const PrintRow &row, std::ostream *os) {
    *os << row.name;
}

// Joins the fixture with the row parameter, so each row runs with a fresh store and a fresh lock.
class PrintSettings : public SettingsWindows, public ::testing::WithParamInterface<PrintRow> {};

TEST_P(PrintSettings, shows_the_held_settings_and_writes_the_choice_at_once) {
    const PrintRow &row = GetParam();
    // The numbers are written first and loaded afterwards, as at a start of the program. In the
    // other order the settings would still hold what they had before.
    storeRaw(row.pech, row.nolekran);
    settings::LoadSettings();
    bool dialogSeen = false;
    attempt(settings::GetPassword(), [&](TPasOFORM *f) {
        // storeRaw writes no password, so the one the store seeds is what opens the lock here.
        typeInto(f->Password, kInitial);
        whenShown<TNactForm>([&](TNactForm *dialog) {
            dialogSeen = true;
            settle();
            EXPECT_EQ(dialog->RadioGroup1->itemIndex(), row.shownFlag);
            EXPECT_EQ(dialog->RadioGroup2->itemIndex(), row.shownKind);
            // A row with -1 clicks nothing, so confirming writes what was shown: 7 opens on item
            // 5, and 5 is stored.
            if (row.pickFlag >= 0)
                dialog->RadioGroup1->item(row.pickFlag)->click();
            if (row.pickKind >= 0)
                dialog->RadioGroup2->item(row.pickKind)->click();
            dialog->SpeedButton1->click();
            EXPECT_EQ(storedInteger("PECH"), row.storedPech);
            EXPECT_EQ(storedInteger("nolekran"), row.storedKind);
            EXPECT_FALSE(dialog->isVisible());
        });
        f->OKBtn->click();
    });
    // Catches the case where the dialog did not open and the checks in its handler did not run.
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(settings::GetPrintFlag(), row.storedPech != 0);
    EXPECT_EQ(settings::GetEntryKind(), row.storedKind);
    EXPECT_TRUE(testsupport::errors().empty());
}

// The kind is cut to 16 bits: 65537 - 65536 = 1, and all bits set gives 65535, which is past the
// last item and appears as 5. A PECH of 7 counts as on, so it opens on item 1 and is stored as 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, PrintSettings,
    ::testing::Values(PrintRow{"printing_on_switched_off_and_star_2", 1, 3, 1, 3, 0, 4, 0, 4},
                      PrintRow{"printing_off_switched_on_and_plain", 0, 5, 0, 5, 1, 0, 1, 0},
                      PrintRow{"kind_7_shows_star_3_and_stores_5", 0, 7, 0, 5, -1, -1, 0, 5},
                      PrintRow{"all_bits_set_shows_star_3_and_stores_5", 0, -1, 0, 5, -1, -1, 0, 5},
                      PrintRow{"kind_65537_is_seen_as_1", 0, 65537, 0, 1, -1, -1, 0, 1},
                      PrintRow{"pech_7_is_on_and_written_again_as_1", 7, 2, 1, 2, -1, -1, 1, 2}),
    [](const ::testing::TestParamInfo<PrintRow> &info) { return std::string(info.param.name); });

TEST_F(SettingsWindows, each_fresh_print_dialog_shows_the_settings_held_at_its_opening) {
    settings::SetPassword("лес");
    settings::SetPrintFlag(true);
    settings::SetEntryKind(2);
    struct Opening {
        int flag, kind;
    };
    std::vector<Opening> seen;
    for (int opening = 0; opening < 2; ++opening) {
        attempt(settings::GetPassword(), [&](TPasOFORM *f) {
            typeInto(f->Password, QStringLiteral("лес"));
            whenShown<TNactForm>([&](TNactForm *dialog) {
                settle();
                // Noted before the click on item 5, which would otherwise be what the test sees.
                seen.push_back(
                    {dialog->RadioGroup1->itemIndex(), dialog->RadioGroup2->itemIndex()});
                // A choice left unstored must not reach the next opening.
                dialog->RadioGroup2->item(5)->click();
                dialog->closeForm();
            });
            f->OKBtn->click();
        });
        // Set after the first dialog has closed, so the second opening has to read the settings
        // again to show 0 and 4.
        settings::SetPrintFlag(false);
        settings::SetEntryKind(4);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].flag, 1);
    EXPECT_EQ(seen[0].kind, 2);
    EXPECT_EQ(seen[1].flag, 0);
    EXPECT_EQ(seen[1].kind, 4);
}

TEST_F(SettingsWindows, the_screen_dialog_is_reset_from_the_held_kind_at_every_showing) {
    settings::SetEntryKind(7);
    // The same object is shown three times, so the selection of one showing would carry over into
    // the next unless it were reset.
    TNekranForm dialog;
    struct Showing {
        int held;  // set behind the dialog before it is shown
        int shown; // the item selected on opening
        int pick;
        std::int32_t stored;
    };
    // The middle row is the telling one: the first leaves item 4 selected, and item 1 must appear
    // although the kind was set behind the dialog. The last holds 65535, opens on 5 and stores 5
    // without a pick.
    for (const Showing s : {Showing{7, 5, 4, 4}, Showing{1, 1, -1, 1}, Showing{65535, 5, -1, 5}}) {
        settings::SetEntryKind(static_cast<std::uint16_t>(s.held));
        whenShown<TNekranForm>([&](TNekranForm *f) {
            settle();
            EXPECT_EQ(f->RadioGroup2->itemIndex(), s.shown);
            if (s.pick >= 0)
                f->RadioGroup2->item(s.pick)->click();
            f->SpeedButton1->click();
            EXPECT_EQ(storedInteger("nolekran"), s.stored);
        });
        dialog.showModal();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(settings::GetEntryKind(), s.stored);
    }
    EXPECT_TRUE(testsupport::errors().empty());
}

TEST_F(SettingsWindows, a_failed_write_is_reported_and_the_print_dialog_stays_open_to_try_again) {
    storeRaw(1, 3);
    settings::LoadSettings();
    TNactForm dialog;
    whenShown<TNactForm>([&](TNactForm *f) {
        settle();
        f->RadioGroup1->item(0)->click();
        f->RadioGroup2->item(4)->click();
        {
            // Writes fail until the end of this block. The checks after it and the second click
            // meet a working store again.
            RefusedWrites refused(m_registry);
            f->SpeedButton1->click();
        }
        // The message names PECH alone, because the click stops at the first write that fails.
        EXPECT_EQ(testsupport::errors(), std::vector<std::string>{"Failed to set data for 'PECH'"});
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->RadioGroup1->isVisible());
        EXPECT_FALSE(settings::GetPrintFlag()) << "the new value is held all the same";
        EXPECT_EQ(storedInteger("PECH"), 1);
        EXPECT_EQ(storedInteger("nolekran"), 3) << "the later step did not run";
        // The second click needs no new choice: it stores the 0 and the 4 picked before the
        // failure.
        f->SpeedButton1->click();
    });
    dialog.showModal();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(storedInteger("PECH"), 0);
    EXPECT_EQ(storedInteger("nolekran"), 4);
    // The single error is the one from the refused click; the retry adds none.
    EXPECT_EQ(testsupport::errors().size(), 1u);
}

TEST_F(SettingsWindows, a_failed_password_write_is_reported_and_the_change_dialog_stays_open) {
    settings::LoadSettings();
    // Read after LoadSettings, so it is the loaded password, against which the lock, the store and
    // the text handed back are all compared.
    const std::string before = settings::GetPassword();
    const std::string handedBack = attempt(before, [&](TPasOFORM *f) {
        typeInto(f->Password, kInitial);
        whenShown<Tp__s>([&](Tp__s *change) {
            settle();
            typeInto(change->Edit1, QStringLiteral("ель"));
            {
                RefusedWrites refused(m_registry);
                change->Button1->click();
            }
            EXPECT_EQ(testsupport::errors(),
                      std::vector<std::string>{"Failed to set data for 'PAROL'"});
            EXPECT_TRUE(change->isVisible());
            EXPECT_EQ(PasOFORM->CurrentPassword, before) << "the later step did not run";
            change->BitBtn1->click();
        });
        f->CancelBtn->click();
    });
    EXPECT_EQ(handedBack, before);
    EXPECT_EQ(storedText("PAROL"), before);
    // After the refusal the settings hold the new password, while the lock and the store still
    // have the old one.
    EXPECT_TRUE(settings::CheckPassword("ель", settings::GetPassword()));
}

// A store that may not be written is not an error (a user without write rights): the choice is
// held for the run and the dialog closes as usual.
TEST_F(SettingsWindows, a_store_that_may_not_be_written_keeps_the_choice_for_the_run_only) {
    storeRaw(0, 0);
    settings::LoadSettings();
    // Unlike RefusedWrites, this takes the write permission from the store's own file. The file
    // must exist for that, which is why storeRaw comes first.
    ASSERT_EQ(::chmod(m_registry.path().c_str(), 0444), 0);
    TNekranForm dialog;
    whenShown<TNekranForm>([](TNekranForm *f) {
        settle();
        f->RadioGroup2->item(3)->click();
        f->SpeedButton1->click();
    });
    dialog.showModal();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings::GetEntryKind(), 3);
    EXPECT_EQ(storedInteger("nolekran"), 0);
    EXPECT_TRUE(testsupport::errors().empty());
}

TEST(CheckMarkGlyph, holds_a_red_check_with_a_black_edge_beside_a_grey_one_in_16_colours) {
    const QImage glyph = settings::checkMarkGlyph();
    // The pixel loops below count on this size, so a mismatch ends the test here.
    ASSERT_EQ(glyph.size(), QSize(32, 16));
    EXPECT_EQ(glyph.format(), QImage::Format_Indexed8);
    EXPECT_LE(glyph.colorCount(), 16);
    // Fully transparent pixels are skipped, so the set holds the colours that can be seen in the
    // half beginning at the given column.
    const auto coloursOf = [&glyph](int left) {
        std::set<QRgb> colours;
        for (int y = 0; y < 16; ++y) {
            for (int x = left; x < left + 16; ++x) {
                const QRgb c = glyph.pixel(x, y);
                if (qAlpha(c) != 0)
                    colours.insert(c);
            }
        }
        return colours;
    };
    // The red half must have exactly these two colours, while the grey half is tested for one
    // colour present and one absent.
    EXPECT_EQ(coloursOf(0), (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 0, 0)}));
    const std::set<QRgb> disabled = coloursOf(16);
    EXPECT_TRUE(disabled.count(qRgb(128, 128, 128)));
    EXPECT_FALSE(disabled.count(qRgb(255, 0, 0)));
    // Both halves have corners left transparent, so the button face shows around the mark.
    EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(glyph.pixel(16, 15)), 0);
}

TEST(DecorativePictures, fill_their_places) {
    TPasOFORM lock;
    Tp__s change;
    for (platform::Image *picture : {lock.Image1, change.Image1}) {
        // grab paints the picture into a pixmap without the window being shown, so neither form
        // has to be opened.
        const QImage image = picture->grab().toImage();
        ASSERT_EQ(image.size(), picture->size());
        // Joined with each painted pixel in turn, this ends as the bounding box. Gaps inside the
        // picture therefore do not count against it.
        QRect drawn;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() != 0)
                    drawn |= QRect(x, y, 1, 1);
            }
        }
        // For a picture 40 wide the box must be more than 30 across, and for one 41 high more than
        // 20 down, as the divisions round down.
        EXPECT_GT(drawn.width(), image.width() * 3 / 4);
        EXPECT_GT(drawn.height(), image.height() / 2);
    }
}

} // namespace
