#pragma once

// The Vyshnegradsky calculator: "Расчет" reads a3..a0 (in the order a0, a1, a2, a3), turns them
// into (A, B), adds the point to the diagram window's list and writes A, B and AB as one line;
// "Диаграмма" shows the diagram window with every point since this window was opened.

#include "ekran/ekran.h"

#include "platform/controls.h"

class Tvish_Form : public Tekran_Form {
    Q_OBJECT
public:
    explicit Tvish_Form(QWidget *owner = nullptr);

    platform::Label *Label1;
    platform::Label *Label4;
    platform::Label *Label5;
    platform::Label *Label6;
    platform::LabeledEdit *LabeledEdit3;
    platform::LabeledEdit *LabeledEdit2;
    platform::LabeledEdit *LabeledEdit1;
    platform::LabeledEdit *LabeledEdit0;
    platform::Label *Labeltoch;
    platform::Button *Button3;
    platform::Button *Button4;
    platform::Button *Button5;
    platform::Button *Button1;
    platform::Button *Button2;
    platform::BitBtn *BitBtn1;
    platform::Memo *Memo1;
    platform::Edit *Edit1;

    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

private:
    void setupLabels();
    void setupFields();
    void setupButtons();
    void setupTexts();
};

extern Tvish_Form *vish_Form;
