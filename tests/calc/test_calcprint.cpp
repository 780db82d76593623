// The calculators' print button following the print flag, the printed page, and a window opened
// again.

#include "tests/calc/calcwindows.h"

using namespace calcwindows;

namespace {

// Two windows cover both directions: off is created before the flag is set and on afterwards.
// isHidden reads the button's own state, whereas isVisible would be false for any child of a
// window that is not shown yet.
TEST_F(CalculatorWindow, print_button_follows_the_print_flag_at_creation_and_at_each_opening) {
    const Window off = create(Kind::Gurv3);
    EXPECT_TRUE(off.form->Button2->isHidden());

    settings::SetPrintFlag(true);
    const Window on = create(Kind::Korni2);
    EXPECT_FALSE(on.form->Button2->isHidden());
    // Changed while the window is closed: the change shows at its next opening.
    EXPECT_TRUE(off.form->Button2->isHidden());

    // The callback has to be registered before showModal, which returns only when the window
    // closes. Visibility is stored while the window is open, because after closing it would be
    // false in either case. The predicate picks out exactly this window, and the click on BitBtn1
    // ends the modal run.
    auto openAndLook = [&](const Window &w) {
        bool visible = false;
        testsupport::whenModal([&](platform::Form *f) { return f == w.form.get(); },
                               [&](platform::Form *) {
                                   settle();
                                   visible = w.form->Button2->isVisible();
                                   w.form->BitBtn1->click();
                               });
        w.form->showModal();
        return visible;
    };
    EXPECT_TRUE(openAndLook(off));
    settings::SetPrintFlag(false);
    EXPECT_FALSE(openAndLook(off));
    // This window was created with its button showing, so a hidden button here proves that opening
    // reads the flag again.
    EXPECT_FALSE(openAndLook(on));
}

TEST_F(CalculatorWindow, print_puts_the_window_image_on_one_page_at_its_top_left_corner) {
    settings::SetPrintFlag(true);
    const Window w = create(Kind::Korni2);
    fill(w, {"2", "-3", "1"});
    w.form->show();
    settle();
    // Calculating first puts a result into the window, so the printed image is compared with a
    // form that has been used.
    w.form->Button1->click();
    // At the screen's own resolution the page holds the image pixel for pixel.
    testsupport::RecordingPrinter printer(qRound(w.form->screen()->logicalDotsPerInchX()));
    w.form->Button2->click();
    EXPECT_EQ(errors(), std::vector<std::string>{});
    ASSERT_EQ(printer.pages.size(), 1u);
    // QImage equality also requires the same pixel format, so the window's image is converted
    // before it is compared with the page.
    const QImage shown = w.form->clientImage().convertToFormat(QImage::Format_RGB32);
    const QImage &page = printer.pages[0].image;
    EXPECT_EQ(page.copy(0, 0, shown.width(), shown.height()), shown);
    // The image fills columns 0 to width − 1, so width + 1 is the second column past it. White
    // here and below the image shows that it was not stretched over the page.
    EXPECT_EQ(page.pixelColor(shown.width() + 1, 0), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(0, shown.height() + 1), QColor(Qt::white));
    w.form->hide();
}

TEST_F(CalculatorWindow, print_does_nothing_once_printing_is_off) {
    settings::SetPrintFlag(true);
    const Window w = create(Kind::Gurv4);
    testsupport::RecordingPrinter printer;
    // The flag goes off after creation, when the button was already set up for printing, so the
    // click itself must respect the current flag. Checking jobsStarted as well as pages also rules
    // out a job that was started and left empty.
    settings::SetPrintFlag(false);
    w.form->show();
    w.form->Button2->click();
    EXPECT_EQ(printer.jobsStarted, 0);
    EXPECT_TRUE(printer.pages.empty());
    EXPECT_EQ(errors(), std::vector<std::string>{});
    w.form->hide();
}

TEST_F(CalculatorWindow, print_without_a_default_printer_reports_it) {
    settings::SetPrintFlag(true);
    const Window w = create(Kind::Gurv5);
    testsupport::RecordingPrinter printer;
    // With no printer available the click must leave one message in the error list, no page, and
    // the window still open.
    printer.available = false;
    w.form->show();
    settle();
    w.form->Button2->click();
    EXPECT_EQ(errors(), std::vector<std::string>{platform::kNoDefaultPrinterMessage});
    EXPECT_TRUE(printer.pages.empty());
    EXPECT_TRUE(w.form->isVisible());
    w.form->hide();
}

TEST_F(CalculatorWindow, a_window_opened_again_keeps_its_coefficients_and_result) {
    const Window w = create(Kind::Gurv4);
    testsupport::whenShown<TGurv4Form>([](TGurv4Form *f) {
        settle();
        QTest::keyClicks(f->LabeledEdit4, "1");
        QTest::keyClicks(f->LabeledEdit3, "4");
        QTest::keyClicks(f->LabeledEdit2, "6");
        QTest::keyClicks(f->LabeledEdit1, "4");
        // The text "1,0" differs from its normal form "1", so the later check also shows that the
        // rewritten field survives closing.
        QTest::keyClicks(f->LabeledEdit0, "1,0");
        f->Button1->click();
        f->BitBtn1->click();
    });
    EXPECT_EQ(w.form->showModal(), platform::mrCancel);

    std::vector<std::string> fields;
    std::string label, field;
    // The texts are captured during the second opening, before anything is clicked, so they show
    // what the user would find. The values are 4·(6·4 − 4·1) − 1·4·4 = 64 and 4·6 − 4·1 = 20.
    testsupport::whenShown<TGurv4Form>([&](TGurv4Form *) {
        settle();
        fields = fieldTexts(w);
        label = resultLabel(w);
        field = resultField(w);
        w.form->BitBtn1->click();
    });
    w.form->showModal();
    const std::string result = "a1(a2a3-a1a4)-a0a3a3 =64,000  >0    a3*a2-a1*a4 =20,000  >0    ";
    EXPECT_EQ(fields, (std::vector<std::string>{"1", "4", "6", "4", "1"}));
    EXPECT_EQ(label, result);
    EXPECT_EQ(field, result);
}

} // namespace
