// The four calculator windows as the user drives them: coefficient fields read and rewritten,
// results in the label and the field, and failures left to the program-wide handler.

#include "tests/calc/calcwindows.h"

using namespace calcwindows;

namespace {

TEST_F(CalculatorWindow, creation_shows_the_texts_of_each_calculator_and_the_initial_result_line) {
    const struct {
        Kind kind;
        const char *title;
        const char *prompt;
        const char *explanation;
        std::vector<std::string> captions; // A0 first; \u0410 is the Cyrillic capital
    } rows[] = {
        {Kind::Gurv3,
         "Критерий Гурвица 3 степени",
         "Коэффициенты  уравнения  3 степени :A3*P!3+A2*P!2+A1*P+A0",
         "После довольно объёменой аргументации для 3 степени имеем выражение  "
         "\u04301*\u04302-\u04300*\u04303>0 для критерия Гурвица",
         {"\u04100=", "\u04101=", "\u04102=", "\u04103="}},
        {Kind::Gurv4,
         "Критерий Гурвица 4 степени",
         "Коэффициенты  уравнения  4 степени : A4*P!4+A3*P!3+A2*P!2+A1*P+A0",
         "После довольно объёменой аргументации для 4 степени имеем выражения   "
         "\u04301*(\u04302*\u04303-\u04301*\u04304)-\u04303*\u04303*\u04300>0  и "
         "\u04303*\u04302-\u04301*\u04304>0    для критерия Гурвица-4",
         {"\u04100=", "\u04101=", "\u04102=", "\u04103=", "A4="}},
        {Kind::Gurv5,
         "Критерий Гурвица 5 степени",
         "Коэффициенты  уравнения  5 степени :A5*P!5+ A4*P!4+A3*P!3+A2*P!2+A1*P+A0",
         "После довольно объёменой аргументации для 5 степени имеем выражения   "
         "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)>0  и a4*a3-a5*a2>0    для "
         "критерия Гурвица-5",
         {"\u04100=", "\u04101=", "\u04102=", "\u04103=", "A4=", "A5="}},
        {Kind::Korni2,
         "Корни уравнен 2 степени",
         "Коэффициенты  уравнения  2 степени :A2*P!2+A1*P+A0",
         "Русский ученый Ляпунов А.М. показал ,что только при отрицательных действительных "
         "корнях и при отрицательной действительной части комплексных сопряженных корней "
         "характеристического уравнения будут устойчивы и линеаризованная и действительная "
         "системы. Иначе система неустойчива.",
         {"\u04100=", "\u04101=", "\u04102="}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(nameOf(row.kind));
        const Window w = create(row.kind);
        EXPECT_EQ(w.form->caption().toStdString(), row.title);
        EXPECT_EQ(w.form->Label1->caption().toStdString(), row.prompt);
        // The expected list has a single element, so the explanation must be one line of the memo
        // however it wraps on the screen.
        EXPECT_EQ(w.form->Memo1->lines(), QStringList{QString::fromUtf8(row.explanation)});
        // These two texts stand until a calculation succeeds, and the test of unreadable fields
        // relies on them to show that no result was written.
        EXPECT_EQ(resultLabel(w), "Число");
        EXPECT_EQ(resultField(w), "Edit_");
        std::vector<std::string> captions;
        for (const platform::LabeledEdit *f : w.fields)
            captions.push_back(f->editLabel()->caption().toStdString());
        EXPECT_EQ(captions, row.captions);
        // The vector is built from a count alone, so it holds one empty string per field: a new
        // window has no coefficients filled in.
        EXPECT_EQ(fieldTexts(w), std::vector<std::string>(w.fields.size()));
    }
}

// Runs each row through a window of its own: fill the fields, press Button1, then compare the
// rewritten fields and the result shown in two places. The spacing in the result strings is part
// of the expectation and differs between the degrees, for example "=0,000 <0" for degree 3 and
// "=0,000  <0  " for degree 4.
TEST_F(CalculatorWindow, calculate_shows_the_result_in_the_label_and_the_field) {
    const struct {
        const char *name;
        Kind kind;
        // Input need not be in normal form. In the last row "abc" becomes 0, "-2.5" becomes -2,5
        // and " 1,2,3" becomes 0,123: the first character that is no digit acts as the separator
        // and later ones are dropped. The roots are then (2.5 + 2.5) / 0.246 = 20.325 and 0.
        std::vector<std::string> coefficients; // A0 first
        std::vector<std::string> shown;        // the fields afterwards
        // One sign word serves both expressions of degrees 4 and 5 and follows the first. For 1 to
        // 5 the first is 2·(3·4 − 2·5) − 4·4·1 = −12 and the second 4·3 − 2·5 = 2, yet both show
        // <0. Zero counts as not positive. In complex roots the signs before the imaginary parts
        // are fixed text: for −1, 0, −1 the part is 2 / −2 = −1, which gives "+-1,000" and
        // "--1,000".
        const char *result;
    } rows[] = {
        {"cube_of_p_plus_1",
         Kind::Gurv3,
         {"1", "3", "3", "1"},
         {"1", "3", "3", "1"},
         "a1*a2-a0*a3 =8,000  >0"},
        {"zero_is_not_positive",
         Kind::Gurv3,
         {"1", "1", "1", "1"},
         {"1", "1", "1", "1"},
         "a1*a2-a0*a3 =0,000 <0"},
        {"degree_3_empty_fields",
         Kind::Gurv3,
         {"", "", "", ""},
         {"0", "0", "0", "0"},
         "a1*a2-a0*a3 =0,000 <0"},
        {"fourth_power_of_p_plus_1",
         Kind::Gurv4,
         {"1", "4", "6", "4", "1"},
         {"1", "4", "6", "4", "1"},
         "a1(a2a3-a1a4)-a0a3a3 =64,000  >0    a3*a2-a1*a4 =20,000  >0    "},
        {"second_value_takes_the_main_word",
         Kind::Gurv4,
         {"1", "2", "3", "4", "5"},
         {"1", "2", "3", "4", "5"},
         "a1(a2a3-a1a4)-a0a3a3 =-12,000  <0  a3*a2-a1*a4 =2,000  <0  "},
        {"degree_4_empty_fields",
         Kind::Gurv4,
         {"", "", "", "", ""},
         {"0", "0", "0", "0", "0"},
         "a1(a2a3-a1a4)-a0a3a3 =0,000  <0  a3*a2-a1*a4 =0,000  <0  "},
        {"fifth_power_of_p_plus_1",
         Kind::Gurv5,
         {"1", "5", "10", "10", "5", "1"},
         {"1", "5", "10", "10", "5", "1"},
         "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=1024  >0    a4*a3-a5*a2 =40  >0    "},
        {"degree_5_negative",
         Kind::Gurv5,
         {"1", "2", "3", "4", "5", "6"},
         {"1", "2", "3", "4", "5", "6"},
         "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=-12  <0  a4*a3-a5*a2 =2  <0  "},
        {"degree_5_exponent_form",
         Kind::Gurv5,
         {"0", "0", "0", powerOfTen(15), "1", "0"},
         {"0", "0", "0", "1E15", "1", "0"},
         "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=0  <0  a4*a3-a5*a2 =1E15  <0  "},
        {"degree_5_empty_fields",
         Kind::Gurv5,
         {"", "", "", "", "", ""},
         {"0", "0", "0", "0", "0", "0"},
         "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=0  <0  a4*a3-a5*a2 =0  <0  "},
        {"two_real_roots",
         Kind::Korni2,
         {"2", "-3", "1"},
         {"2", "-3", "1"},
         "КОРНИ: 1:2,000 2:1,000"},
        {"double_root", Kind::Korni2, {"1", "2", "1"}, {"1", "2", "1"}, "КОРНИ: 1:-1,000 2:-1,000"},
        {"complex_roots",
         Kind::Korni2,
         {"5", "2", "1"},
         {"5", "2", "1"},
         "КОРНИ:  1:-1,000  +2,000 I     2:-1,000  -2,000 I"},
        {"complex_roots_of_a_negative_a2",
         Kind::Korni2,
         {"-1", "0", "-1"},
         {"-1", "0", "-1"},
         "КОРНИ:  1:0,000  +-1,000 I     2:0,000  --1,000 I"},
        {"a_zero_root", Kind::Korni2, {"0", "1", "2"}, {"0", "1", "2"}, "КОРНИ: 1:0,000 2:-0,500"},
        {"fields_in_normal_form",
         Kind::Korni2,
         {"abc", "-2.5", " 1,2,3"},
         {"0", "-2,5", "0,123"},
         "КОРНИ: 1:20,325 2:0,000"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new window for each row keeps a result left by the row before from passing as this
        // row's own.
        const Window w = create(row.kind);
        fill(w, row.coefficients);
        w.form->Button1->click();
        EXPECT_EQ(errors(), std::vector<std::string>{});
        EXPECT_EQ(fieldTexts(w), row.shown);
        EXPECT_EQ(resultLabel(w), row.result);
        EXPECT_EQ(resultField(w), row.result);
        // A result wider than the field is seen from its beginning.
        EXPECT_EQ(w.form->Edit_->cursorPosition(), 0);
        // EXPECT failures do not stop the loop, so the shared list is emptied here to keep one
        // row's error from failing the next.
        errors().clear();
    }
}

// Sends real key and mouse events instead of setting the texts, so whatever the fields do to typed
// keys takes part in the test. The window has to be shown and settled before the events are sent.
TEST_F(CalculatorWindow, typed_coefficients_are_read_as_the_user_typed_them) {
    const Window w = create(Kind::Gurv3);
    w.form->show();
    settle();
    // A3 to A0 from left to right, as on the screen.
    QTest::keyClicks(w.fields[3], "1");
    // The point is accepted although the comma is the held separator; both "3.0" and "3,00" come
    // back as 3.
    QTest::keyClicks(w.fields[2], "3.0");
    QTest::keyClicks(w.fields[1], "3,00");
    // The letter e does not start an exponent: it is taken as the separator, so the field comes
    // back as 1,1 and not as 10.
    QTest::keyClicks(w.fields[0], "1e1");
    QTest::mouseClick(w.form->Button1, Qt::LeftButton);
    EXPECT_EQ(fieldTexts(w), (std::vector<std::string>{"1,1", "3", "3", "1"}));
    // 3*3 - 1.1*1
    EXPECT_EQ(resultField(w), "a1*a2-a0*a3 =7,900  >0");
    w.form->hide();
}

TEST_F(CalculatorWindow, fields_are_written_back_with_the_held_decimal_separator) {
    // Replaces the comma pinned by the fixture, before the window is created. The input still says
    // 0,5, so the test shows that reading accepts the comma while the field and the result are
    // written with the point: 0.5·1 − 0·0 = 0.5.
    calc::setDecimalSeparator(".");
    const Window w = create(Kind::Gurv5);
    fill(w, {"0", "0", "0", "1", "0,5", "0"});
    w.form->Button1->click();
    EXPECT_EQ(fieldTexts(w), (std::vector<std::string>{"0", "0", "0", "1", "0.5", "0"}));
    EXPECT_EQ(resultField(w),
              "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=0  <0  a4*a3-a5*a2 =0.5  <0  ");
}

// Each row first makes a good calculation, so that there is a result to keep, then a failing one,
// then the good one again in the same window. The fields are read and rewritten before the
// calculation fails, which is why shown holds normal forms such as 5 for "5x" even though the
// result stays.
TEST_F(CalculatorWindow, a_failing_calculation_reports_the_error_and_keeps_the_previous_result) {
    // 10^3000 fits the extended range, which ends near 1.19·10^4932, so the field itself is read
    // without error; the product of two such coefficients, 10^6000, is what overflows.
    const std::string huge = powerOfTen(3000);
    const struct {
        const char *name;
        Kind kind;
        std::vector<std::string> good;    // A0 first
        std::vector<std::string> failing; // A0 first
        // For the roots the error depends on A1 once A2 is zero: with A1 = 5 it is a division by
        // zero, with all coefficients zero an invalid operation.
        const char *error;
        std::vector<std::string> shown; // the fields afterwards
    } rows[] = {
        {"roots_a2_zero",
         Kind::Korni2,
         {"2", "-3", "1"},
         {"2", "5x", "abc"},
         "Floating point division by zero",
         {"2", "5", "0"}},
        {"roots_empty_fields",
         Kind::Korni2,
         {"2", "-3", "1"},
         {"", "", ""},
         "Invalid floating point operation",
         {"0", "0", "0"}},
        {"degree_3_overflow",
         Kind::Gurv3,
         {"1", "3", "3", "1"},
         {"1", huge, huge, "1"},
         "Floating point overflow",
         {"1", "1E3000", "1E3000", "1"}},
        {"degree_4_overflow",
         Kind::Gurv4,
         {"1", "4", "6", "4", "1"},
         {"1", "1", huge, huge, "1"},
         "Floating point overflow",
         {"1", "1", "1E3000", "1E3000", "1"}},
        {"degree_5_overflow",
         Kind::Gurv5,
         {"1", "5", "10", "10", "5", "1"},
         {"1", "1", "1", huge, huge, "1"},
         "Floating point overflow",
         {"1", "1", "1", "1E3000", "1E3000", "1"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Window w = create(row.kind);
        fill(w, row.good);
        w.form->Button1->click();
        // Taken from the label but later compared with the field too, so a failure that changed
        // only one of them would be noticed.
        const std::string previous = resultLabel(w);
        ASSERT_EQ(errors(), std::vector<std::string>{});

        fill(w, row.failing);
        w.form->Button1->click();
        EXPECT_EQ(errors(), std::vector<std::string>{row.error});
        EXPECT_EQ(fieldTexts(w), row.shown);
        EXPECT_EQ(resultLabel(w), previous);
        EXPECT_EQ(resultField(w), previous);

        // The window goes on working.
        errors().clear();
        // Repeats the good input after the error: the same result must return, with no message
        // left over from the failure.
        fill(w, row.good);
        w.form->Button1->click();
        EXPECT_EQ(errors(), std::vector<std::string>{});
        EXPECT_EQ(resultField(w), previous);
        errors().clear();
    }
}

TEST_F(CalculatorWindow, a_field_that_cannot_be_read_keeps_its_text_and_later_fields_stay_unread) {
    // Beyond the extended range: about 10^5000.
    const std::string unreadable(5000, '9');
    // The message quotes the text as it is handed to the conversion, with 00 in front and the
    // separator and 00 behind, not as it stands in the field.
    const std::string message = "'00" + unreadable + ",00' is not a valid floating point value";
    for (Kind kind : {Kind::Gurv3, Kind::Gurv4, Kind::Gurv5, Kind::Korni2}) {
        SCOPED_TRACE(nameOf(kind));
        const Window w = create(kind);
        // "2x" changes visibly when it is read, to "2", so each field shows whether the reading
        // reached it. Field 1 exists in all four kinds, with at least one field after it to remain
        // "2x".
        std::vector<std::string> texts(w.fields.size(), "2x");
        texts[1] = unreadable;
        fill(w, texts);
        w.form->Button1->click();
        EXPECT_EQ(errors(), std::vector<std::string>{message});
        std::vector<std::string> expected = texts;
        expected[0] = "2"; // A0 is read first
        EXPECT_EQ(fieldTexts(w), expected);
        EXPECT_EQ(resultLabel(w), "Число");
        EXPECT_EQ(resultField(w), "Edit_");
        errors().clear();
    }
}

// The next control the Tab key stops at, hidden ones included; labels take no focus.
QWidget *nextTabStop(QWidget *w) {
    // Steps at least once, so a control is not its own successor at the start. Qt's focus chain is
    // circular, so the loop ends as long as some widget in it accepts Tab. The mask also matches
    // wider policies such as StrongFocus, which contain the TabFocus bit.
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

TEST_F(CalculatorWindow, opens_in_its_highest_coefficient_and_tabs_in_reading_order) {
    for (Kind kind : {Kind::Gurv3, Kind::Gurv4, Kind::Gurv5, Kind::Korni2}) {
        const Window w = create(kind);
        TrabsForm *f = w.form.get();
        // The highest power at the left, A0 at the right, then the rows below.
        std::vector<QWidget *> expected(w.fields.rbegin(), w.fields.rend());
        // Button2 belongs in the order although the print flag is in its reset state and the
        // button is therefore hidden: its place must be right for when printing is on.
        expected.insert(expected.end(), {f->Button1, f->BitBtn1, f->Button2, f->Memo1, f->Edit_});
        // Compares neighbouring pairs, so the step from the last control back to the first is not
        // checked.
        for (std::size_t i = 0; i + 1 < expected.size(); ++i)
            EXPECT_EQ(nextTabStop(expected[i]), expected[i + 1]) << nameOf(kind) << " " << i;
        QWidget *focused = nullptr;
        testsupport::whenShown<TrabsForm>([&](TrabsForm *shown) {
            // Pending events are handled first, so that the focus has reached its control before
            // it is read; it must be read while the modal window is open.
            settle();
            focused = QApplication::focusWidget();
            shown->closeForm();
        });
        f->showModal();
        EXPECT_EQ(focused, w.fields.back()) << nameOf(kind);
    }
}

// Takes one way of closing per pass, each on a new window: the Escape key sent to whichever
// control has the focus, then requestClose. Both must end showModal with mrCancel, the result the
// close button gives. The streamed flag prints 1 for the Escape pass and 0 for the other.
TEST_F(CalculatorWindow, escape_and_the_desktops_close_request_close_it_as_its_button_does) {
    for (const bool escape : {true, false}) {
        const Window w = create(Kind::Gurv3);
        fill(w, {"1", "3", "3", "1"});
        testsupport::whenShown<TrabsForm>([&](TrabsForm *shown) {
            settle();
            if (escape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                shown->requestClose();
        });
        EXPECT_EQ(w.form->showModal(), platform::mrCancel) << escape;
        EXPECT_FALSE(w.form->isVisible()) << escape;
        // Closing keeps what was typed, as the close button does.
        EXPECT_EQ(fieldTexts(w), (std::vector<std::string>{"1", "3", "3", "1"})) << escape;
    }
}

} // namespace
