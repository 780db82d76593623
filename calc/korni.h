#pragma once

// Roots of the quadratic A2*P^2 + A1*P + A0 = 0, real or complex conjugate.

#include "calc/rabs.h"

class Tkorni2Form : public TrabsForm {
    Q_OBJECT
public:
    explicit Tkorni2Form(QWidget *owner = nullptr);

    void GetTexts(std::string &title, std::string &prompt, std::string &explanation) override;
    std::string Calculate() override;

    platform::LabeledEdit *LabeledEdit2;
    platform::Label *Label5;
    platform::LabeledEdit *LabeledEdit1;
    platform::Label *Label6;
    platform::LabeledEdit *LabeledEdit0;
};

extern Tkorni2Form *korni2Form;
