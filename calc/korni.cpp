#include "calc/korni.h"

#include "calc/core/criteria.h"

Tkorni2Form *korni2Form = nullptr;

Tkorni2Form::Tkorni2Form(QWidget *owner)
    : TrabsForm(owner) {
    setLeft(192);
    setTop(114);
    setOuterSize(619, 318);

    // The captions begin with the Cyrillic capital А.
    LabeledEdit2 = addCoefficientField(56, QStringLiteral("А2="));
    Label5 = addExponentLabel(152, QStringLiteral("P!2"));
    LabeledEdit1 = addCoefficientField(184, QStringLiteral("А1="));
    Label6 = addExponentLabel(280, QStringLiteral("P"));
    LabeledEdit0 = addCoefficientField(312, QStringLiteral("А0="));
    setCoefficientTabOrder({LabeledEdit2, LabeledEdit1, LabeledEdit0});
}

void Tkorni2Form::GetTexts(std::string &title, std::string &prompt, std::string &explanation) {
    title = calc::kKorni2Texts.title;
    prompt = calc::kKorni2Texts.prompt;
    explanation = calc::kKorni2Texts.explanation;
}

// A zero A2 fails at the division: "Floating point division by zero", or an invalid operation
// when A1 is zero too.
std::string Tkorni2Form::Calculate() {
    const calc::Number a0 = readCoefficient(LabeledEdit0);
    const calc::Number a1 = readCoefficient(LabeledEdit1);
    const calc::Number a2 = readCoefficient(LabeledEdit2);
    return calc::Korni2Result(a0, a1, a2);
}
