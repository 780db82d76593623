#pragma once

// Placeholder until this window is built: it opens and closes with its close button.

#include "shell/ekran.h"

#include "platform/controls.h"

class TNactForm : public Tekran_Form {
    Q_OBJECT
public:
    explicit TNactForm(QWidget *owner = nullptr);
    platform::BitBtn *BitBtn1;
};

extern TNactForm *NactForm;
