#pragma once

// The change-password dialog, opened by the password lock as a fresh window. "Пароль принят"
// stores the field's text as the new password at once and hands its stored form to the lock; the
// dialog stays open until its close button.

#include "platform/controls.h"
#include "platform/form.h"

class Tp__s : public platform::Form {
    Q_OBJECT
public:
    explicit Tp__s(QWidget *owner = nullptr);
    // Wipes what was typed as the new password.
    ~Tp__s() override;

    void FormActivate();
    void Button1Click();

    platform::Edit *Edit1;
    platform::Button *Button1;
    platform::BitBtn *BitBtn1;
    platform::Label *Label1;
    platform::Image *Image1;
};

extern Tp__s *p__s;
