#pragma once

// The run of zelmar from start to end: the settings are loaded before any window exists, the
// splash is shown while the main window's creation holds it, the other windows are created once
// in a fixed order, then the event loop runs until the main window closes, and the entry kind
// and password are written back. The store is parsed once for the whole run: its reads come from
// a platform::RegistrySnapshot, its writes re-read it under the writers' lock.

#include <functional>
#include <string>

namespace platform {
class Application;
class Form;
} // namespace platform

namespace shell {

// Tests follow the run step by step: each step's name in order ("settings loaded",
// "application", "splash shown", then each window's instance name as it is created, "splash
// destroyed", "event loop", "event loop ended", "settings stored", "windows destroyed"), with the
// window concerned where there is one.
using StartupObserver = std::function<void(const std::string &step, platform::Form *form)>;

// The whole run; returns the process's exit code: 0, or 1 when the settings cannot be loaded (a
// message box says what failed and no window is created).
int runZelmar(int &argc, char **argv, const StartupObserver &observer = {});

// The 18 windows of a run, created through the application in their fixed order (mainForm first,
// so it becomes the main window), each assigned to its instance global; both read the table of
// windows in windows.cpp.
void createForms(platform::Application &app, const StartupObserver &observer = {});
// Sets the instance globals back to null once the application has destroyed the windows.
void forgetForms();

} // namespace shell
