// The password lock as the user drives it: the pre-filled field, the check behind both buttons and
// both keys, and the change-password dialog.

#include "tests/settings/settingswindows.h"

using namespace settingswindows;

namespace {

// Each attempt closes the lock as a cancel, so the fixture's one lock object goes through three
// showings in a row. SetUp builds that lock afresh and seeds the random generator with 0, which
// keeps the sequence of 1, 1 and 8 letters repeatable. Only the first showing is centred; the
// later ones stand at the corner.
TEST_F(SettingsWindows, the_first_three_showings_offer_one_one_and_eight_masked_letters_selected) {
    settings::SetPassword("лес");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred((screen.width() - PasOFORM->width()) / 2,
                         (screen.height() - PasOFORM->height()) / 2);
    struct Showing {
        int letters;
        QPoint place;
    };
    for (const Showing expected : {Showing{1, centred}, Showing{1, {0, 0}}, Showing{8, {0, 0}}}) {
        attempt(settings::GetPassword(), [&](TPasOFORM *f) {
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

// The keys are sent to the password field and must act as the buttons do: Enter as OK, Esc as
// Cancel. Cancel is not a plain refusal here, since with the right password it leads to the
// change-password dialog.
enum class Way { OkButton, CancelButton, EnterKey, EscKey };

// One way through the lock. `opened` holds class names in the order the windows were shown; an
// empty list means the lock must let nothing through.
struct AttemptRow {
    const char *name;
    std::string password; // set before the attempt; empty: no password
    QString typed;        // empty: the pre-filled letters stay
    Way way;
    std::vector<std::string> opened;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const AttemptRow &row, std::ostream *os) {
    *os << row.name;
}

// SettingsWindows already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LockAttempt : public SettingsWindows, public ::testing::WithParamInterface<AttemptRow> {};

TEST_P(LockAttempt, opens_the_window_of_the_button_only_for_the_password) {
    const AttemptRow &row = GetParam();
    settings::SetPassword(row.password);
    // Has to be in place before the attempt: it sees windows through their show events and closes
    // each one, so a dialog opened by the lock does not wait for input.
    OpenedWindows opened;
    const std::string handedBack = attempt(settings::GetPassword(), [&](TPasOFORM *f) {
        // With nothing typed the field keeps what the first showing offers, a single A. That is
        // why the row whose password is "A" opens the dialog without typing.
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
    for (const auto &window : opened.windows)
        EXPECT_TRUE(window.isNull()) << "the opened window outlives its showing";
    // The lock is only hidden after an attempt. The fixture still owns it, so its field can be
    // examined below.
    EXPECT_FALSE(PasOFORM->isVisible());
    // Compares the stored hash itself: storing even the same password again would give another
    // string, because each hash has a fresh salt.
    EXPECT_EQ(handedBack, settings::GetPassword());
    // Nothing typed stays in the field, nor in its undo history.
    EXPECT_TRUE(PasOFORM->Password->text().isEmpty());
    EXPECT_FALSE(PasOFORM->Password->isUndoAvailable());
    EXPECT_TRUE(testsupport::errors().empty());
}

const std::vector<std::string> kPrintDialog{"TNactForm"};
const std::vector<std::string> kChangeDialog{"Tp__s"};
const QString kFallbackTyped = QString::fromStdString(kFallback);

// The row that types another digit picks 1 when the fallback is 0 and otherwise 0, so it differs
// from the fallback in every build. Row names become parts of test names, so they must be unique
// and hold only letters, digits and underscores.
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
    // WORK changes the variable it is given, and `attempt` returns it. The result must be kept, as
    // the later attempts are checked against the new hash and not the one read at the start.
    password = attempt(password, [&](TPasOFORM *f) {
        typeInto(f->Password, QStringLiteral("лес"));
        // Registered before the click on CancelBtn that opens the dialog, because the callback has
        // to run while the dialog is up.
        whenShown<Tp__s>([&](Tp__s *change) {
            changeDialogSeen = true;
            settle();
            EXPECT_TRUE(change->Edit1->text().isEmpty());
            EXPECT_EQ(change->pos(), QPoint(0, 0));
            typeInto(change->Edit1, QStringLiteral("Пихта 2"));
            change->Button1->click();
            EXPECT_TRUE(change->isVisible()) << "the dialog stays open after storing";
            // The lock takes over the new hash as soon as it is stored, while the change dialog is
            // still open.
            EXPECT_EQ(PasOFORM->CurrentPassword, settings::GetPassword());
            change->BitBtn1->click();
        });
        f->CancelBtn->click();
    });
    // Without this check a dialog that never appeared would skip the expectations in its callback,
    // and the test would still pass them by.
    ASSERT_TRUE(changeDialogSeen);
    EXPECT_EQ(password, settings::GetPassword());
    const std::string stored = storedText("PAROL");
    EXPECT_EQ(stored, settings::GetPassword());
    EXPECT_EQ(stored.find("Пихта"), std::string::npos);

    // Neither the replaced password nor the new one in other capitals may open the lock. The
    // recorder is created inside the loop so that each password starts with an empty list.
    for (const char *old : {"лес", "пихта 2"}) {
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

// The callback is registered before showModal, which returns only after BitBtn1 has closed the
// dialog with mrCancel. The position 200, 111 is the one before the first activation.
TEST_F(SettingsWindows, the_change_dialog_empties_its_field_and_moves_to_the_corner_on_activation) {
    Tp__s change;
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

// Activation has emptied Edit1, so pressing Button1 at once stores an empty password. It is kept
// as an empty string, not as a hash of one, and the lock hands the same empty string back.
TEST_F(SettingsWindows, an_empty_new_password_leaves_only_the_fallback_digit) {
    settings::SetPassword("лес");
    std::string password = attempt(settings::GetPassword(), [&](TPasOFORM *f) {
        typeInto(f->Password, QStringLiteral("лес"));
        whenShown<Tp__s>([&](Tp__s *change) {
            settle();
            change->Button1->click();
            change->BitBtn1->click();
        });
        QTest::keyClick(f->Password, Qt::Key_Escape);
    });
    EXPECT_EQ(password, "");
    EXPECT_EQ(storedText("PAROL"), "");
    // The old password must open nothing, while the fallback must open exactly one window.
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

} // namespace
