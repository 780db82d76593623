#pragma once

#include "ekran/ekran.h"

#include "platform/controls.h"

// The splash: a borderless lime panel with "ZELMAR" in very large letters, shown while the main
// window's creation holds the program.
class TEtiketkaForm : public Tekran_Form {
    Q_OBJECT
public:
    explicit TEtiketkaForm(QWidget *owner = nullptr);

    platform::Label *Label1;
};

extern TEtiketkaForm *EtiketkaForm;
