#pragma once

// Placeholder until this window is built: it opens and closes with its close button.

#include "shell/ekran.h"

#include "platform/controls.h"

class Tvish_Form : public Tekran_Form {
    Q_OBJECT
public:
    explicit Tvish_Form(QWidget *owner = nullptr);
    platform::BitBtn *BitBtn1;
};

extern Tvish_Form *vish_Form;
