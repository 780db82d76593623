/*
 * A menu window that takes its commands from TmainactionForm and supplies its own outline,
 * placement and background click, which opens the screen settings.
 */
#pragma once

#include "shell/mainaction.h"

class Tmain2Form : public TmainactionForm {
    Q_OBJECT
public:
    explicit Tmain2Form(QWidget *owner = nullptr);

    platform::Button *Button1;
    platform::Button *Button2;
    platform::Button *Button3;
    platform::Button *Button4;
    platform::Button *Button5;
    platform::Button *Button6;
    platform::BitBtn *BitBtn1;

protected:
    void ApplyShape() override;
};

extern Tmain2Form *main2Form;
