#pragma once

// Placeholder until this window is built: it opens and closes with its close button.

#include "shell/ekran.h"

#include "platform/controls.h"

class Tp__s : public Tekran_Form {
    Q_OBJECT
public:
    explicit Tp__s(QWidget *owner = nullptr);
    platform::BitBtn *BitBtn1;
};

extern Tp__s *p__s;
