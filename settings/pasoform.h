#pragma once

// The password lock. WORK shows this dialog for one attempt: a password that CheckPassword accepts
// behind "Пароль введен" opens a fresh window of the target class, behind "Смена пароля" a fresh
// change-password dialog; either button closes the dialog afterwards, whatever the outcome. The
// one instance lives for the whole run.

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"

#include <string>

class TPasOFORM : public platform::Form {
    Q_OBJECT
public:
    explicit TPasOFORM(QWidget *owner = nullptr);

    // Runs one attempt; on return `password` holds CurrentPassword, which a password changed
    // meanwhile has replaced.
    void WORK(platform::FormClass target, std::string &password);
    // The preparation step of WORK; not bound to the activation.
    void FormActivate(platform::FormClass target, const std::string &password);
    // Shows a fresh window of the class modally in place of this dialog, and destroys it.
    void ShowForm(platform::FormClass formClass);

    void OKBtnClick();
    void CancelBtnClick();

    std::string CurrentPassword;               // the stored form in effect for this showing
    platform::FormClass TargetClass = nullptr; // opened after a correct password

    platform::Edit *Password;
    platform::Button *OKBtn;
    platform::Button *CancelBtn;
    platform::Image *Image1;

private:
    // Checks the typed text and empties the field, so nothing typed outlives the check.
    bool typedPasswordOpens();
};

extern TPasOFORM *PasOFORM;
