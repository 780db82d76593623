#include "calc/coefficientrow.h"

namespace calc {

std::string LabeledEditField::text() const {
    return m_edit->text().toStdString();
}

void LabeledEditField::setText(const std::string &text) {
    // Shown from its beginning, as the classic edit field shows a text set by the program.
    m_edit->setText(QString::fromStdString(text));
}

platform::LabeledEdit *addCoefficientField(QWidget *parent, int left, const QString &caption) {
    auto *field = new platform::LabeledEdit(parent);
    field->setBounds(left, 72, 121, 21);
    field->setLabelCaption(caption);
    return field;
}

platform::Label *addExponentLabel(QWidget *parent, int left, const QString &caption) {
    auto *label = new platform::Label(parent);
    label->setBounds(left, 56, caption.size() == 1 ? 7 : 16, 13);
    label->setCaption(caption);
    return label;
}

Number readCoefficient(platform::LabeledEdit *field) {
    LabeledEditField adapter(field);
    return ReadCoefficient(adapter);
}

} // namespace calc
