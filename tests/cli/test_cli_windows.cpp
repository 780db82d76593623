// The command line's calculator texts equal the windows': the same field texts are typed into the
// real calculator windows and given to RunCli, and the result line, or the message the program-wide
// handler shows, must be the same, with either decimal separator.

#include "calc/core/numbertext.h"
#include "calc/gurv3.h"
#include "calc/gurv4.h"
#include "calc/gurv5.h"
#include "calc/korni.h"
#include "cli/cli.h"
#include "platform/application.h"
#include "settings/store/settings.h"
#include "tests/support/guifixture.h"
#include "vish/vish.h"
#include "vish/vishnegrad.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testsupport::errors;

namespace {

// What a user sees after "Расчет": the result line, or the text of the error's message box.
struct Shown {
    // Compared apart from the text, so a message shown as an error never matches the same words
    // shown as a result.
    bool failed = false;
    std::string text;
};

// Short texts are typed key by key, as a user types them; very long ones are pasted.
void enter(platform::LabeledEdit *field, const std::string &text) {
    // Key clicks add to what the field already holds, so any starting text has to go first.
    field->clear();
    // Among the cases only the texts of 3001 and 5000 digits pass this limit; all others go
    // through the keyboard.
    if (text.size() <= 40)
        QTest::keyClicks(field, QString::fromStdString(text));
    else
        field->setText(QString::fromStdString(text));
}

// A recorded error takes precedence over the result line. Only the first one is shown, and the
// list is emptied so that nothing carries over into the next case.
Shown afterCalculation(const std::string &before, const std::string &after) {
    if (!errors().empty()) {
        Shown s{true, platform::errorDisplayText(errors().front())};
        errors().clear();
        return s;
    }
    // The marker stands for a click that left the result line as it was. The test refuses it,
    // because an old caption would say nothing about the calculation.
    return {false, after == before ? std::string("(unchanged)") : after};
}

// Field texts A0 first.
Shown inWindow(const std::string &command, const std::vector<std::string> &texts) {
    errors().clear();
    // This window needs a second one: the diagram is reached through the global Vishnegrad_Form,
    // which must be set before the button is clicked.
    if (command == "vish") {
        TVishnegrad_Form diagram;
        Vishnegrad_Form = &diagram;
        Tvish_Form window;
        platform::LabeledEdit *fields[] = {window.LabeledEdit0, window.LabeledEdit1,
                                           window.LabeledEdit2, window.LabeledEdit3};
        for (size_t i = 0; i < texts.size(); ++i)
            enter(fields[i], texts[i]);
        // Read after the typing and just before the click, so that only the click can account for
        // a change.
        const std::string before = window.Labeltoch->caption().toStdString();
        window.Button1->click();
        // The diagram is a local object and dies on return, so the global must not keep pointing
        // to it.
        Vishnegrad_Form = nullptr;
        return afterCalculation(before, window.Labeltoch->caption().toStdString());
    }
    // The form is owned through the base class, which also gives the result line and the button.
    // The fields exist only in the derived forms, so each branch collects them before the exact
    // type is lost.
    std::unique_ptr<TrabsForm> form;
    std::vector<platform::LabeledEdit *> fields;
    if (command == "g3") {
        auto *f = platform::createOwnedForm<TGurv3Form>(nullptr);
        form.reset(f);
        fields = {f->LabeledEdit0, f->LabeledEdit1, f->LabeledEdit2, f->LabeledEdit3};
    } else if (command == "g4") {
        auto *f = platform::createOwnedForm<TGurv4Form>(nullptr);
        form.reset(f);
        fields = {f->LabeledEdit0, f->LabeledEdit1, f->LabeledEdit2, f->LabeledEdit3,
                  f->LabeledEdit4};
    } else if (command == "g5") {
        auto *f = platform::createOwnedForm<TGurv5Form>(nullptr);
        form.reset(f);
        fields = {f->LabeledEdit0, f->LabeledEdit1, f->LabeledEdit2,
                  f->LabeledEdit3, f->LabeledEdit4, f->LabeledEdit5};
    } else {
        // Any name not handled above opens this window, in practice "k2". A new calculator needs a
        // branch of its own before it.
        auto *f = platform::createOwnedForm<Tkorni2Form>(nullptr);
        form.reset(f);
        fields = {f->LabeledEdit0, f->LabeledEdit1, f->LabeledEdit2};
    }
    // The texts set the length of the loop, so a case must not have more of them than its window
    // has fields.
    for (size_t i = 0; i < texts.size(); ++i)
        enter(fields[i], texts[i]);
    const std::string before = form->Labeltoch->caption().toStdString();
    form->Button1->click();
    return afterCalculation(before, form->Labeltoch->caption().toStdString());
}

Shown onCommandLine(const std::string &command, const std::vector<std::string> &texts,
                    const std::string &separator) {
    // The texts follow the command in field order, A0 first, and the separator comes last, for
    // example: k2 2 -3 1 --separator ",".
    std::vector<std::string> args{command};
    args.insert(args.end(), texts.begin(), texts.end());
    args.insert(args.end(), {"--separator", separator});
    std::ostringstream out, err;
    const int status = cli::RunCli(args, out, err);
    if (status == cli::kExitOk) {
        // Each run must write to one stream only: a result leaves the error stream empty, and an
        // error leaves the output empty.
        EXPECT_EQ(err.str(), "");
        std::string text = out.str();
        EXPECT_EQ(text.back(), '\n');
        // The final newline belongs to the terminal output and not to the text; the window's
        // caption has none, so it is cut off before the comparison.
        text.pop_back();
        return {false, text};
    }
    // Any status but kExitOk must be exactly kExitError, so a usage mistake cannot pass for a
    // calculation error.
    EXPECT_EQ(status, cli::kExitError) << err.str();
    EXPECT_EQ(out.str(), "");
    std::string text = err.str();
    EXPECT_EQ(text.back(), '\n');
    text.pop_back();
    return {true, text};
}

// The same texts go unchanged to the window and to the command line, in field order; the name only
// labels a failure.
struct Case {
    const char *name;
    const char *command;
    std::vector<std::string> texts; // A0 first
};

// The calculators' own cases, and the failures they show.
std::vector<Case> cases() {
    // This is 10^3000, far above the largest double, about 1.8·10^308.
    const std::string huge = "1" + std::string(3000, '0');
    const std::string unreadable(5000, '9');
    const std::string e15 = "1" + std::string(15, '0');
    // For k2 the first text is the constant term: 2, -3, 1 is p^2 − 3p + 2 with roots 1 and 2. The
    // g3 case of four ones sits on the border, where 1·1 − 1·1 = 0.
    return {
        {"g3 cube of p plus 1", "g3", {"1", "3", "3", "1"}},
        {"g3 zero is not positive", "g3", {"1", "1", "1", "1"}},
        {"g3 empty fields", "g3", {"", "", "", ""}},
        {"g3 typed texts", "g3", {"1e1", "3,00", "3.0", "1"}},
        {"g3 fraction digits", "g3", {"3,14159", "1.05", "12abc34", "-2,5"}},
        {"g3 overflow", "g3", {"1", huge, huge, "1"}},
        {"g3 unreadable", "g3", {"2x", unreadable, "2x", "2x"}},
        {"g4 fourth power of p plus 1", "g4", {"1", "4", "6", "4", "1"}},
        {"g4 second value takes the main word", "g4", {"1", "2", "3", "4", "5"}},
        {"g4 empty fields", "g4", {"", "", "", "", ""}},
        {"g4 overflow", "g4", {"1", "1", huge, huge, "1"}},
        {"g4 unreadable", "g4", {"2x", unreadable, "2x", "2x", "2x"}},
        {"g5 fifth power of p plus 1", "g5", {"1", "5", "10", "10", "5", "1"}},
        {"g5 negative", "g5", {"1", "2", "3", "4", "5", "6"}},
        {"g5 exponent form", "g5", {"0", "0", "0", e15, "1", "0"}},
        {"g5 decimals", "g5", {"0", "0", "0", "1", "0,5", "0"}},
        {"g5 thirds", "g5", {"1", "3", "0", "1", "1", "0"}},
        {"g5 empty fields", "g5", {"", "", "", "", "", ""}},
        {"g5 overflow", "g5", {"1", "1", "1", huge, huge, "1"}},
        {"k2 two real roots", "k2", {"2", "-3", "1"}},
        {"k2 double root", "k2", {"1", "2", "1"}},
        {"k2 complex roots", "k2", {"5", "2", "1"}},
        {"k2 complex roots of a negative a2", "k2", {"-1", "0", "-1"}},
        {"k2 a zero root", "k2", {"0", "1", "2"}},
        {"k2 fields in normal form", "k2", {"abc", "-2.5", " 1,2,3"}},
        {"k2 a2 zero", "k2", {"2", "5x", "abc"}},
        {"k2 empty fields", "k2", {"", "", ""}},
        {"k2 unreadable", "k2", {"2x", unreadable, "2x"}},
        {"vish cusp", "vish", {"1", "3", "3", "1"}},
        {"vish a0 zero", "vish", {"0", "3", "3", "1"}},
        {"vish empty fields", "vish", {"", "", "", ""}},
        {"vish a0 negative", "vish", {"-1", "1", "1", "1"}},
        {"vish cube roots", "vish", {"2", "3", "5", "7"}},
        {"vish normal form", "vish", {"-1e", "2", "4.0", "8x"}},
        {"vish unreadable", "vish", {"2.50", unreadable, "x7", "x7"}},
        {"vish A beyond a double", "vish", {"1", "1", huge, "1"}},
    };
}

// The decimal separator is state of the whole process, so the fixture saves it before each test
// and puts it back afterwards.
class CliAgainstWindows : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        settings::resetSettingsForTests();
        m_previous = calc::decimalSeparator();
        errors().clear();
    }
    void TearDown() override {
        calc::setDecimalSeparator(m_previous);
        settings::resetSettingsForTests();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so both settings resets
    // run while it exists.
    testsupport::TempRegistry m_registry;

private:
    std::string m_previous;
};

TEST_P(CliAgainstWindows, every_calculator_case_shows_the_same_text) {
    const std::string separator = GetParam();
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so the window does not depend on what the command-line run
        // before it left behind.
        calc::setDecimalSeparator(separator);
        const Shown window = inWindow(c.command, c.texts);
        // Without a fresh result there is nothing to compare, so the test stops here.
        ASSERT_NE(window.text, "(unchanged)");
        const Shown line = onCommandLine(c.command, c.texts, separator);
        EXPECT_EQ(line.failed, window.failed);
        EXPECT_EQ(line.text, window.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, CliAgainstWindows, testing::Values(",", "."),
                         [](const auto &info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the separators are spelled out.
                             return info.param == "," ? std::string("comma") : std::string("dot");
                         });

} // namespace
