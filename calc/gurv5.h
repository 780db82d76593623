/*
 * Declares the window that supplies TrabsForm with its texts and its calculation for six
 * coefficients.
 */
#pragma once

// Hurwitz criterion of degree 5: A5*P^5 + A4*P^4 + A3*P^3 + A2*P^2 + A1*P + A0.

#include "calc/rabs.h"

class TGurv5Form : public TrabsForm {
    Q_OBJECT
public:
    explicit TGurv5Form(QWidget *owner = nullptr);

    void GetTexts(std::string &title, std::string &prompt, std::string &explanation) override;
    std::string Calculate() override;

    // The row's controls in screen order, left to right. They have no initial values, so they are
    // usable only once the constructor has assigned them.
    platform::LabeledEdit *LabeledEdit5;
    platform::Label *Label4;
    platform::LabeledEdit *LabeledEdit4;
    platform::Label *Label5;
    platform::LabeledEdit *LabeledEdit3;
    platform::Label *Label6;
    platform::LabeledEdit *LabeledEdit2;
    platform::Label *Label9;
    platform::LabeledEdit *LabeledEdit1;
    platform::Label *Label8;
    platform::LabeledEdit *LabeledEdit0;
};

extern TGurv5Form *Gurv5Form;
