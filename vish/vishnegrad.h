#pragma once

// Placeholder until this window is built: it opens and closes with its close button.

#include "shell/ekran.h"

#include "platform/controls.h"

class TVishnegrad_Form : public Tekran_Form {
    Q_OBJECT
public:
    explicit TVishnegrad_Form(QWidget *owner = nullptr);
    platform::BitBtn *BitBtn1;
};

extern TVishnegrad_Form *Vishnegrad_Form;
