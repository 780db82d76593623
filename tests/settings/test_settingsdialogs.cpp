// The settings dialogs reading the held settings and writing the choice to the store at once, and
// what they do where the store refuses a write.

#include "tests/settings/settingswindows.h"

#include <QAccessible>

using namespace settingswindows;

namespace {

// The values stored before and after are separate columns because confirming writes what the
// dialog made of them: 7 in PECH comes back as 1, and 7 in nolekran comes back as 5.
struct PrintRow {
    const char *name;
    std::int32_t pech, nolekran; // in the store at start-up
    int shownFlag, shownKind;    // the items selected on opening
    int pickFlag, pickKind;      // -1: left as shown
    std::int32_t storedPech, storedKind;
};

// GoogleTest finds this overload through the type of its argument and shows the name in its
// messages, where it would otherwise dump the bytes of the row.
void PrintTo(const PrintRow &row, std::ostream *os) {
    *os << row.name;
}

class PrintSettings : public SettingsWindows, public ::testing::WithParamInterface<PrintRow> {};

TEST_P(PrintSettings, shows_the_held_settings_and_writes_the_choice_at_once) {
    const PrintRow &row = GetParam();
    // The raw numbers go into the store past the setters, so that LoadSettings meets values the
    // dialog's items do not stand for, such as 7 or -1.
    storeRaw(row.pech, row.nolekran);
    settings::LoadSettings();
    bool dialogSeen = false;
    attempt(settings::GetPassword(), [&](TPasOFORM *f) {
        typeInto(f->Password, kInitial);
        // This handler has to be waiting before OK is clicked, since the click is what opens the
        // print dialog. If it did not run, its checks would be skipped in silence, and dialogSeen
        // turns that into a failure.
        whenShown<TNactForm>([&](TNactForm *dialog) {
            dialogSeen = true;
            settle();
            EXPECT_EQ(dialog->RadioGroup1->itemIndex(), row.shownFlag);
            EXPECT_EQ(dialog->RadioGroup2->itemIndex(), row.shownKind);
            if (row.pickFlag >= 0)
                dialog->RadioGroup1->item(row.pickFlag)->click();
            if (row.pickKind >= 0)
                dialog->RadioGroup2->item(row.pickKind)->click();
            dialog->SpeedButton1->click();
            // Both names are read back right after the click and still inside the handler, so the
            // values must have reached the store by the time the click returns.
            EXPECT_EQ(storedInteger("PECH"), row.storedPech);
            EXPECT_EQ(storedInteger("nolekran"), row.storedKind);
            EXPECT_FALSE(dialog->isVisible());
        });
        f->OKBtn->click();
    });
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(settings::GetPrintFlag(), row.storedPech != 0);
    EXPECT_EQ(settings::GetEntryKind(), row.storedKind);
    EXPECT_TRUE(testsupport::errors().empty());
}

// The held kind has 16 bits: 65537 is 0x10001, whose low half is 1, and -1 leaves 65535 there,
// which like 7 lies past the last item and is shown as 5. The names become part of the test names,
// so they must be unique and made of letters, digits and underscores.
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
    // The two passes meet different held values: 1 and 2 from the setters above, then 0 and 4 from
    // the setters at the end of the first pass.
    for (int opening = 0; opening < 2; ++opening) {
        attempt(settings::GetPassword(), [&](TPasOFORM *f) {
            typeInto(f->Password, QStringLiteral("лес"));
            whenShown<TNactForm>([&](TNactForm *dialog) {
                settle();
                // The selection is noted before the click below changes it. In the other order the
                // first opening would report kind 5 in place of 2.
                seen.push_back(
                    {dialog->RadioGroup1->itemIndex(), dialog->RadioGroup2->itemIndex()});
                // A choice left unstored must not reach the next opening.
                dialog->RadioGroup2->item(5)->click();
                dialog->closeForm();
            });
            f->OKBtn->click();
        });
        settings::SetPrintFlag(false);
        settings::SetEntryKind(4);
    }
    // A fatal check, because the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].flag, 1);
    EXPECT_EQ(seen[0].kind, 2);
    EXPECT_EQ(seen[1].flag, 0);
    EXPECT_EQ(seen[1].kind, 4);
}

TEST_F(SettingsWindows, the_screen_dialog_is_reset_from_the_held_kind_at_every_showing) {
    settings::SetEntryKind(7);
    // One dialog object serves all three showings and is built while 7 is held, so a selection
    // made once at construction would fail on the second showing, where 1 is held.
    TNekranForm dialog;
    struct Showing {
        int held;  // set behind the dialog before it is shown
        int shown; // the item selected on opening
        int pick;
        std::int32_t stored;
    };
    // Traced: 7 lies past the last item and opens on 5, then a click on 4 stores 4. Next 1 is set
    // and the dialog opens on 1, not on the 4 left from before. Last, 65535 opens on 5 and, with
    // no pick, is stored as 5.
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

TEST_F(SettingsWindows, the_screen_dialog_is_used_from_the_keyboard_and_every_way_out_stores) {
    // Opened on the held kind 2, with the focus on it; two steps down choose "Звезда 2".
    struct Way {
        // Added to the failure messages, as all three ways run through the same checks.
        const char *name;
        std::function<void(TNekranForm *)> leave;
    };
    const Way ways[] = {
        {"Enter",
         [](TNekranForm *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"Escape",
         [](TNekranForm *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"the desktop's close request", [](TNekranForm *f) { f->requestClose(); }},
    };
    TNekranForm dialog;
    for (const Way &way : ways) {
        // Each way starts from kind 2 again, because the way before it ended on 4.
        settings::SetEntryKind(2);
        QWidget *focused = nullptr;
        whenShown<TNekranForm>([&](TNekranForm *f) {
            settle();
            // The focus is noted before the first key press, since the arrows move it together
            // with the selection. For the same reason the second press asks for the focused widget
            // anew.
            focused = QApplication::focusWidget();
            QTest::keyClick(focused, Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            way.leave(f);
            settle();
        });
        dialog.showModal();
        EXPECT_EQ(focused, dialog.RadioGroup2->item(2)) << way.name;
        EXPECT_FALSE(dialog.isVisible()) << way.name;
        // Two steps down from item 2 give 2 + 1 + 1 = 4, whichever way out was taken.
        EXPECT_EQ(storedInteger("nolekran"), 4) << way.name;
    }
    EXPECT_TRUE(testsupport::errors().empty());
}

TEST_F(SettingsWindows, the_print_dialog_stores_on_enter_with_the_choice_made_by_the_arrows) {
    settings::SetPassword("лес");
    settings::SetPrintFlag(false);
    settings::SetEntryKind(0);
    attempt(settings::GetPassword(), [&](TPasOFORM *f) {
        typeInto(f->Password, QStringLiteral("лес"));
        whenShown<TNactForm>([&](TNactForm *dialog) {
            settle();
            // The groups are separate stops for the keyboard: Down goes from item 0 to item 1
            // within the first, and Tab then lands on the selected item of the second.
            EXPECT_EQ(QApplication::focusWidget(), dialog->RadioGroup1->item(0));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dialog->RadioGroup2->item(0));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        f->OKBtn->click();
    });
    EXPECT_EQ(storedInteger("PECH"), 1);
    EXPECT_EQ(storedInteger("nolekran"), 5); // up from the first item goes round to the last
}

TEST_F(SettingsWindows, the_dialogs_are_announced_as_dialogs_with_a_named_check_mark) {
    TNekranForm screen;
    TNactForm print;
    Tp__s change;
    // Three dialogs are built here, while the lock is the one the fixture already made. Base class
    // pointers let one loop cover four classes.
    for (platform::Form *f :
         std::initializer_list<platform::Form *>{&screen, &print, PasOFORM, &change}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f);
        // Fatal on null, since the next lines go through the pointer.
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Dialog) << f->caption().toStdString();
        EXPECT_EQ(iface->text(QAccessible::Name), f->caption());
    }
    // The mark is a picture, so the buttons need a name of their own for a screen reader to speak.
    for (QWidget *button :
         {static_cast<QWidget *>(screen.SpeedButton1), static_cast<QWidget *>(print.SpeedButton1)})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                  settings::checkMarkName());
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
            // The refusal ends with this block, so the click after the checks can write again.
            RefusedWrites refused(m_registry);
            f->SpeedButton1->click();
        }
        EXPECT_EQ(testsupport::errors(), std::vector<std::string>{refusedMessage()});
        EXPECT_TRUE(f->isVisible());
        // The click has hidden the first group although the form stays up, so the failure came
        // partway through its steps.
        EXPECT_FALSE(f->RadioGroup1->isVisible());
        EXPECT_FALSE(settings::GetPrintFlag()) << "the new value is held all the same";
        EXPECT_EQ(storedInteger("PECH"), 1);
        // PECH is written before nolekran, so a failure on the first leaves the 3 in the second.
        EXPECT_EQ(storedInteger("nolekran"), 3) << "the later step did not run";
        f->SpeedButton1->click();
    });
    dialog.showModal();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(storedInteger("PECH"), 0);
    EXPECT_EQ(storedInteger("nolekran"), 4);
    // The count is still one, which shows that the second click reported nothing.
    EXPECT_EQ(testsupport::errors().size(), 1u);
}

TEST_F(SettingsWindows, a_failed_password_write_is_reported_and_the_change_dialog_stays_open) {
    settings::LoadSettings();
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
            EXPECT_EQ(testsupport::errors(), std::vector<std::string>{refusedMessage()});
            EXPECT_TRUE(change->isVisible());
            EXPECT_EQ(PasOFORM->CurrentPassword, before) << "the later step did not run";
            change->BitBtn1->click();
        });
        f->CancelBtn->click();
    });
    // With the write refused, the lock hands back the text it was given and the store keeps it
    // too, while the settings hold the new password, as the last check shows.
    EXPECT_EQ(handedBack, before);
    EXPECT_EQ(storedText("PAROL"), before);
    EXPECT_TRUE(settings::CheckPassword("ель", settings::GetPassword()));
}

// A store that may not be written is not an error (a user without write rights): the choice is
// held for the run and the dialog closes as usual.
TEST_F(SettingsWindows, a_store_that_may_not_be_written_keeps_the_choice_for_the_run_only) {
    // The store is filled first, so that its file exists to be made read-only and the 0 read at
    // the end has a known origin.
    storeRaw(0, 0);
    settings::LoadSettings();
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
    // Fatal, because the loops below read pixels up to column 31 and row 15.
    ASSERT_EQ(glyph.size(), QSize(32, 16));
    EXPECT_EQ(glyph.format(), QImage::Format_Indexed8);
    EXPECT_LE(glyph.colorCount(), 16);
    // Gathers the distinct colours of one 16 by 16 half, leaving out fully transparent pixels. The
    // half starts at column 0 for the red mark and at column 16 for the grey one.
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
    EXPECT_EQ(coloursOf(0), (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 0, 0)}));
    // The test is looser than for the first half: grey must be there and red must not, while other
    // colours are allowed.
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
        const QImage image = picture->grab().toImage();
        ASSERT_EQ(image.size(), picture->size());
        // Grows to the bounding box of whatever was drawn. A null QRect joined with the first
        // pixel gives that pixel, so no starting case is needed.
        QRect drawn;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() != 0)
                    drawn |= QRect(x, y, 1, 1);
            }
        }
        // The bounds use integer division: a picture 50 wide must be drawn more than 37 across,
        // and one 50 high more than 25 down.
        EXPECT_GT(drawn.width(), image.width() * 3 / 4);
        EXPECT_GT(drawn.height(), image.height() / 2);
    }
}

} // namespace
