/*
 * Builds the window for a fourth-degree polynomial, with five coefficient fields running from A4
 * on the left to A0 on the right. GetTexts supplies the wording, and Calculate reads the fields
 * and hands their values to calc::Gurv4Result, whose string is returned unchanged.
 */
#include "calc/gurv4.h"

#include "calc/core/criteria.h"

TGurv4Form *Gurv4Form = nullptr;

TGurv4Form::TGurv4Form(QWidget *owner)
    : TrabsForm(owner) {
    setLeft(192);
    setTop(114);
    setOuterSize(719, 319);

    // "A4=" begins with the Latin A, the others with the Cyrillic А, as the users know them.
    LabeledEdit4 = addCoefficientField(64, QStringLiteral("A4="));
    Label4 = addExponentLabel(160, QStringLiteral("P!4"));
    LabeledEdit3 = addCoefficientField(192, QStringLiteral("А3="));
    Label5 = addExponentLabel(296, QStringLiteral("P!3"));
    LabeledEdit2 = addCoefficientField(320, QStringLiteral("А2="));
    Label6 = addExponentLabel(432, QStringLiteral("P!2"));
    LabeledEdit1 = addCoefficientField(448, QStringLiteral("А1="));
    Label9 = addExponentLabel(560, QStringLiteral("P"));
    LabeledEdit0 = addCoefficientField(576, QStringLiteral("А0="));
    // Listed from the highest power down, matching the left offsets 64 to 576; a field moved on
    // screen has to move here too.
    setCoefficientTabOrder({LabeledEdit4, LabeledEdit3, LabeledEdit2, LabeledEdit1, LabeledEdit0});
}

void TGurv4Form::GetTexts(std::string &title, std::string &prompt, std::string &explanation) {
    title = calc::kGurv4Texts.title;
    prompt = calc::kGurv4Texts.prompt;
    explanation = calc::kGurv4Texts.explanation;
}

std::string TGurv4Form::Calculate() {
    const calc::Number a0 = readCoefficient(LabeledEdit0);
    const calc::Number a1 = readCoefficient(LabeledEdit1);
    const calc::Number a2 = readCoefficient(LabeledEdit2);
    const calc::Number a3 = readCoefficient(LabeledEdit3);
    const calc::Number a4 = readCoefficient(LabeledEdit4);
    // Arguments go in ascending powers, the reverse of the screen order.
    return calc::Gurv4Result(a0, a1, a2, a3, a4);
}
