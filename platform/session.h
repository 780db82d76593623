#pragma once

// Before the Qt application object exists: which Qt platform the programs run on, and whether the
// display that platform will open can be reached. The windows need absolute positions and window
// shapes, which Wayland does not give a client, so a Wayland session runs them on X11 through
// XWayland unless the user chose a platform. Qt aborts with a core dump when its display cannot be
// reached; checking first turns that into one line on stderr and exit status 1. No Qt here.

#include <functional>
#include <string>

namespace platform {

struct SessionPlan {
    enum class Check { None, X11, Wayland };

    // Set as QT_QPA_PLATFORM before Qt starts; empty leaves the environment alone.
    std::string forcePlatform;
    // Which display the platform opens; None where it is one this check does not know.
    Check check = Check::None;
    // The display's name as Qt takes it (empty when the variable is unset), and where from.
    std::string display;
    std::string source;
    bool waylandSession = false;
};

// Reads an environment variable; null when it is unset.
using EnvLookup = std::function<const char *(const char *name)>;

// Qt's order: "-platform" on the command line, then QT_QPA_PLATFORM, then the session type; xcb
// also takes "-display" before DISPLAY.
SessionPlan planSession(const EnvLookup &env, int argc, const char *const *argv);

// The line printed when the planned display cannot be reached.
std::string unreachableDisplayMessage(const std::string &program, const SessionPlan &plan);

// Plans from the process's environment, applies the plan and probes the display. False after
// printing the line: the caller exits with status 1.
bool openSession(const char *program, int argc, char **argv);

} // namespace platform
