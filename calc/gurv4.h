#pragma once

// Placeholder until this window is built: it opens and closes with its close button.

#include "shell/ekran.h"

#include "platform/controls.h"

class TGurv4Form : public Tekran_Form {
    Q_OBJECT
public:
    explicit TGurv4Form(QWidget *owner = nullptr);
    platform::BitBtn *BitBtn1;
};

extern TGurv4Form *Gurv4Form;
