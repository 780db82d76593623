#pragma once

// The one program-wide error handler. Every event handler runs through invokeGuarded(), so an
// exception escaping it ends here and never crosses Qt's event loop.

#include <functional>
#include <string>

namespace platform {

// A message box with the error icon, captioned with the application's title; the event loop goes
// on.
void reportError(const std::string &message);
// The text shown for a message: a full stop is appended when its last character sorts after ".".
std::string errorDisplayText(const std::string &message);
// Set through the machine (platform/machine.h): tests capture errors instead of showing a message
// box; an empty function restores the box.
void setErrorReporter(std::function<void(const std::string &)> reporter);

// Runs an event handler; nothing it throws crosses into Qt's event loop.
void invokeGuarded(const std::function<void()> &handler);

} // namespace platform
