/*
 * Builds the window for a fifth-degree polynomial, with six coefficient fields running from A5 on
 * the left to A0 on the right. GetTexts copies the wording from a constant, and Calculate passes
 * the six values to calc::Gurv5Result and returns its string for the base class to show.
 */
#include "calc/gurv5.h"

#include "calc/core/criteria.h"

TGurv5Form *Gurv5Form = nullptr;

TGurv5Form::TGurv5Form(QWidget *owner)
    : TrabsForm(owner) {
    setLeft(192);
    setTop(114);
    setOuterSize(966, 319);

    // "A5=" and "A4=" begin with the Latin A, the others with the Cyrillic А, as the users know
    // them.
    LabeledEdit5 = addCoefficientField(24, QStringLiteral("A5="));
    Label4 = addExponentLabel(120, QStringLiteral("P!5"));
    LabeledEdit4 = addCoefficientField(152, QStringLiteral("A4="));
    Label5 = addExponentLabel(248, QStringLiteral("P!4"));
    LabeledEdit3 = addCoefficientField(280, QStringLiteral("А3="));
    Label6 = addExponentLabel(384, QStringLiteral("P!3"));
    LabeledEdit2 = addCoefficientField(408, QStringLiteral("А2="));
    Label9 = addExponentLabel(504, QStringLiteral("P!2"));
    LabeledEdit1 = addCoefficientField(536, QStringLiteral("А1="));
    Label8 = addExponentLabel(640, QStringLiteral("P"));
    LabeledEdit0 = addCoefficientField(664, QStringLiteral("А0="));
    // Same order as the left offsets, 24 to 664. The first entry also receives the focus, so
    // LabeledEdit5 must stay in front.
    setCoefficientTabOrder(
        {LabeledEdit5, LabeledEdit4, LabeledEdit3, LabeledEdit2, LabeledEdit1, LabeledEdit0});
}

void TGurv5Form::GetTexts(std::string &title, std::string &prompt, std::string &explanation) {
    title = calc::kGurv5Texts.title;
    prompt = calc::kGurv5Texts.prompt;
    explanation = calc::kGurv5Texts.explanation;
}

std::string TGurv5Form::Calculate() {
    // One statement per field keeps A0 first; the first unreadable field ends the calculation
    // before the later ones are read.
    const calc::Number a0 = readCoefficient(LabeledEdit0);
    const calc::Number a1 = readCoefficient(LabeledEdit1);
    const calc::Number a2 = readCoefficient(LabeledEdit2);
    const calc::Number a3 = readCoefficient(LabeledEdit3);
    const calc::Number a4 = readCoefficient(LabeledEdit4);
    const calc::Number a5 = readCoefficient(LabeledEdit5);
    return calc::Gurv5Result(a0, a1, a2, a3, a4, a5);
}
