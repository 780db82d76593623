#pragma once

#include "platform/form.h"

// Common base of the full-size windows (calculators, settings dialogs, the main window, the
// splash): it only contributes window properties. No title-bar icons: these windows are left with
// their own buttons.
class Tekran_Form : public platform::Form {
    Q_OBJECT
public:
    explicit Tekran_Form(QWidget *owner = nullptr);
    // A derived window's own place and outer size (frame included) and caption, over the base's.
    Tekran_Form(QWidget *owner, const QRect &outer, const QString &caption);
};
