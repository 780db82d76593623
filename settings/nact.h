#pragma once

// The print settings dialog: the print flag and the entry kind. Only the password lock shows it,
// as a fresh window for each opening, so every opening starts from the designed state and is
// filled from the held settings when it becomes active.

#include "ekran/ekran.h"

#include "platform/controls.h"

class TNactForm : public Tekran_Form {
    Q_OBJECT
public:
    explicit TNactForm(QWidget *owner = nullptr);

    void FormActivate();
    void SpeedButton1Click();

    platform::RadioGroup *RadioGroup1;
    platform::SpeedButton *SpeedButton1;
    platform::RadioGroup *RadioGroup2;
};

// The print flag of an item of "Включен_выключен": item 1 is on, any other off.
bool IndexToFlag(int index);

extern TNactForm *NactForm;
