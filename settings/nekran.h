#pragma once

// The screen settings dialog: the entry kind, which picks the menu window at the next start. One
// instance lives for the whole run; each activation resets its selection from the held value.

#include "ekran/ekran.h"

#include "platform/controls.h"

class TNekranForm : public Tekran_Form {
    Q_OBJECT
public:
    explicit TNekranForm(QWidget *owner = nullptr);

    void FormActivate();
    void SpeedButton1Click();

    platform::RadioGroup *RadioGroup2;
    platform::SpeedButton *SpeedButton1;
};

extern TNekranForm *NekranForm;
