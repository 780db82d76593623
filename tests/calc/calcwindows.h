/*
 * Lets one test body drive any of the four calculators. A Kind goes into create, which returns the
 * form as a TrabsForm together with its coefficient fields indexed by power; the helpers for
 * filling and reading then work on that pair without knowing the kind. Tests run on the
 * CalculatorWindow fixture, which resets the settings and empties the shared error list before the
 * body makes a window.
 */
#pragma once

// What the calculator suites share: making each of the four windows, filling its fields, reading
// its fields and results back, and the fixture with a temporary store and the separator pinned.

#include "calc/core/numbertext.h"
#include "calc/gurv3.h"
#include "calc/gurv4.h"
#include "calc/gurv5.h"
#include "calc/korni.h"
#include "settings/store/settings.h"
#include "tests/support/guifixture.h"
#include "tests/support/separator.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace calcwindows {

using testsupport::errors;
using testsupport::settle;

enum class Kind { Gurv3, Gurv4, Gurv5, Korni2 };

inline const char *nameOf(Kind kind) {
    switch (kind) {
    case Kind::Gurv3:
        return "Gurv3";
    case Kind::Gurv4:
        return "Gurv4";
    case Kind::Gurv5:
        return "Gurv5";
    case Kind::Korni2:
        return "korni2";
    }
    return "?";
}

// form owns the window, while fields only points at edits belonging to it, so the pointers must
// not be used after form is gone. The unique_ptr makes a Window movable but not copyable, hence
// the const references in the helpers.
struct Window {
    std::unique_ptr<TrabsForm> form;
    std::vector<platform::LabeledEdit *> fields; // A0 first
};

// A calculator of degree n yields n + 1 fields, from three for Korni2 to six for Gurv5, and
// fields[i] is the coefficient of power i. A value outside the enum yields a null form and no
// fields.
inline Window create(Kind kind) {
    switch (kind) {
    case Kind::Gurv3: {
        auto *f = platform::createOwnedForm<TGurv3Form>(nullptr);
        return {std::unique_ptr<TrabsForm>(f),
                {f->LabeledEdit0, f->LabeledEdit1, f->LabeledEdit2, f->LabeledEdit3}};
    }
    case Kind::Gurv4: {
        auto *f = platform::createOwnedForm<TGurv4Form>(nullptr);
        return {
            std::unique_ptr<TrabsForm>(f),
            {f->LabeledEdit0, f->LabeledEdit1, f->LabeledEdit2, f->LabeledEdit3, f->LabeledEdit4}};
    }
    case Kind::Gurv5: {
        auto *f = platform::createOwnedForm<TGurv5Form>(nullptr);
        return {std::unique_ptr<TrabsForm>(f),
                {f->LabeledEdit0, f->LabeledEdit1, f->LabeledEdit2, f->LabeledEdit3,
                 f->LabeledEdit4, f->LabeledEdit5}};
    }
    case Kind::Korni2: {
        auto *f = platform::createOwnedForm<Tkorni2Form>(nullptr);
        return {std::unique_ptr<TrabsForm>(f), {f->LabeledEdit0, f->LabeledEdit1, f->LabeledEdit2}};
    }
    }
    return {};
}

// Texts for the fields, A0 first.
inline void fill(const Window &w, const std::vector<std::string> &texts) {
    // A failed ASSERT leaves only this function: no field is written, the failure is recorded, and
    // the calling test goes on.
    ASSERT_EQ(texts.size(), w.fields.size());
    for (size_t i = 0; i < texts.size(); ++i)
        w.fields[i]->setText(QString::fromStdString(texts[i]));
}

inline std::vector<std::string> fieldTexts(const Window &w) {
    std::vector<std::string> texts;
    for (const platform::LabeledEdit *f : w.fields)
        texts.push_back(f->text().toStdString());
    return texts;
}

inline std::string resultLabel(const Window &w) {
    return w.form->Labeltoch->caption().toStdString();
}
inline std::string resultField(const Window &w) {
    return w.form->Edit_->text().toStdString();
}

// A digit string whose value is 10^exponent.
inline std::string powerOfTen(int exponent) {
    // powerOfTen(3) is "1000". The exponent must not be negative, since the cast to size_t would
    // turn it into an enormous length.
    return "1" + std::string(static_cast<size_t>(exponent), '0');
}

class CalculatorWindow : public testing::Test {
protected:
    void SetUp() override {
        settings::resetSettingsForTests();
        errors().clear();
    }
    void TearDown() override { settings::resetSettingsForTests(); }

    // The fixture's members are constructed before SetUp and destroyed after TearDown, so both
    // settings resets run during this object's lifetime.
    testsupport::TempRegistry m_registry;

private:
    testsupport::ScopedDecimalSeparator m_separator{","};
};

} // namespace calcwindows
