/*
 * Builds the window for a third-degree polynomial: the constructor lays out four coefficient
 * fields from A3 down to A0 with power labels between them. TrabsForm owns the rest of the flow,
 * calling GetTexts at creation and Calculate from its button, then showing the returned string.
 */
#include "calc/gurv3.h"

#include "calc/core/criteria.h"

TGurv3Form *Gurv3Form = nullptr;

TGurv3Form::TGurv3Form(QWidget *owner)
    : TrabsForm(owner) {
    setLeft(194);
    setTop(110);
    setOuterSize(619, 324);

    // The captions begin with the Cyrillic capital А.
    LabeledEdit3 = addCoefficientField(56, QStringLiteral("А3="));
    Label4 = addExponentLabel(152, QStringLiteral("P!3"));
    LabeledEdit2 = addCoefficientField(184, QStringLiteral("А2="));
    Label5 = addExponentLabel(280, QStringLiteral("P!2"));
    LabeledEdit1 = addCoefficientField(312, QStringLiteral("А1="));
    Label6 = addExponentLabel(416, QStringLiteral("P"));
    LabeledEdit0 = addCoefficientField(440, QStringLiteral("А0="));
    setCoefficientTabOrder({LabeledEdit3, LabeledEdit2, LabeledEdit1, LabeledEdit0});
}

void TGurv3Form::GetTexts(std::string &title, std::string &prompt, std::string &explanation) {
    title = calc::kGurv3Texts.title;
    prompt = calc::kGurv3Texts.prompt;
    explanation = calc::kGurv3Texts.explanation;
}

std::string TGurv3Form::Calculate() {
    // Separate statements fix the reading order, which an argument list would leave unspecified.
    // With both A0 and A3 unreadable, the error is about A0.
    const calc::Number a0 = readCoefficient(LabeledEdit0);
    const calc::Number a1 = readCoefficient(LabeledEdit1);
    const calc::Number a2 = readCoefficient(LabeledEdit2);
    const calc::Number a3 = readCoefficient(LabeledEdit3);
    return calc::Gurv3Result(a0, a1, a2, a3);
}
