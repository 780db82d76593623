#pragma once

// What screen readers get from the toolkit's windows: each window is a frame, or a dialog where it
// says so, named by its caption. Without this a window would be announced as a bare filler.

namespace platform {

// Installs the accessible interfaces once; every window's constructor calls it.
void installAccessibleInterfaces();

} // namespace platform
