#pragma once

// The row of coefficient fields of the calculators and the Vyshnegradsky window: labelled fields
// 121 x 21 at top 72 with "Аk=" above them, the powers of P between them at top 56, each field
// read with the held decimal separator and rewritten in its normal form.

#include "calc/core/numbertext.h"

#include "platform/controls.h"

#include <string>

namespace calc {

// Lets ReadCoefficient read and rewrite a labelled edit field (texts in UTF-8).
class LabeledEditField : public CoefficientField {
public:
    explicit LabeledEditField(platform::LabeledEdit *edit)
        : m_edit(edit) {}
    std::string text() const override;
    void setText(const std::string &text) override;

private:
    platform::LabeledEdit *m_edit;
};

platform::LabeledEdit *addCoefficientField(QWidget *parent, int left, const QString &caption);
// "P" is 7 pixels wide, the powers 16; the label sizes itself to its caption.
platform::Label *addExponentLabel(QWidget *parent, int left, const QString &caption);
// ReadCoefficient on one field.
Number readCoefficient(platform::LabeledEdit *field);

} // namespace calc
