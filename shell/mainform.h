#pragma once

#include "ekran/ekran.h"

#include <cstdint>

class TmainactionForm;

// The application's main window. Its creation holds the splash on screen; once the event loop
// shows it, it moves out of sight, shows the menu of the stored entry kind modally and closes
// itself when the menu closes, which ends the program.
class TmainForm : public Tekran_Form {
    Q_OBJECT
public:
    explicit TmainForm(QWidget *owner = nullptr);

    void FormCreate();
    void FormActivate();
};

extern TmainForm *mainForm;

namespace shell {

// The menu window for an entry kind: main1Form for 0 and for anything beyond 5 (defined with the
// table of windows, in windows.cpp).
TmainactionForm *menuForEntryKind(std::uint16_t kind);

// Busy-waits on the tick counter until the tenth second boundary after the first reading, that
// is 10000 - (t0 mod 1000) milliseconds for a first reading t0, handling no messages.
void holdSplash();

} // namespace shell
