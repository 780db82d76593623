#pragma once

// Placeholder until this window is built: it opens and closes with its close button.

#include "shell/ekran.h"

#include "platform/controls.h"

class Tkorni2Form : public Tekran_Form {
    Q_OBJECT
public:
    explicit Tkorni2Form(QWidget *owner = nullptr);
    platform::BitBtn *BitBtn1;
};

extern Tkorni2Form *korni2Form;
