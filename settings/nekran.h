#pragma once

// Placeholder until this window is built: it opens and closes with its close button.

#include "shell/ekran.h"

#include "platform/controls.h"

class TNekranForm : public Tekran_Form {
    Q_OBJECT
public:
    explicit TNekranForm(QWidget *owner = nullptr);
    platform::BitBtn *BitBtn1;
};

extern TNekranForm *NekranForm;
