#pragma once

// What GUI suites share: a temporary registry file, a fake tick counter, a recording printer, a
// recording error reporter, and drivers for modal windows. Each pins its part of the machine
// (platform/machine.h) for its life. The test main (guimain) runs on the offscreen platform,
// records errors into errors() instead of showing message boxes, and runs a watchdog that fails a
// test whose modal window stays open unattended instead of hanging.

#include "platform/application.h"
#include "platform/core/registry.h"
#include "platform/form.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "tests/support/temphive.h"

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A registry hive file of the test's own, in a temporary folder.
using TempRegistry = TempHive;

// A tick counter that moves only when asked to, or by `step` at every pause of a polling loop.
class FakeClock {
public:
    explicit FakeClock(std::uint32_t start = 0, std::uint32_t step = 1);
    std::uint32_t now = 0;
    std::uint32_t step = 1;
    std::uint64_t readings = 0;

private:
    platform::MachineScope m_scope;
};

struct PrintedPage {
    QImage image; // the page at the backend's resolution, white where nothing was drawn
    int resolution = 0;
};

// A printer whose pages the test can look at; without `available` it behaves as a machine that
// has no default printer.
class RecordingPrinter {
public:
    explicit RecordingPrinter(int resolution = 300, QSize pageInches100 = QSize(827, 1169));
    bool available = true;
    int jobsStarted = 0;
    std::vector<PrintedPage> pages;
    // Called when a job begins, so a test can look at the windows while printing runs.
    std::function<void()> onBegin;

private:
    platform::MachineScope m_scope;
};

// The messages the program-wide handler received since the last clear.
std::vector<std::string> &errors();

// Records what the program-wide handler receives into a list instead of showing message boxes;
// the test main keeps one recording into errors() for the whole run.
class RecordingErrorReporter {
public:
    explicit RecordingErrorReporter(std::vector<std::string> &into = errors());

private:
    platform::MachineScope m_scope;
};

// Shows the real message box for the object's life, for the tests of the box itself.
class MessageBoxErrors {
public:
    MessageBoxErrors();

private:
    platform::MachineScope m_scope;
};

// Runs `action` on the first visible window for which `match` holds once it is shown modally,
// polling the event loop; fails the test if none appears within the timeout.
void whenModal(std::function<bool(platform::Form *)> match,
               std::function<void(platform::Form *)> action, int timeoutMs = 5000);

template <class T> void whenShown(std::function<void(T *)> action, int timeoutMs = 5000) {
    whenModal([](platform::Form *f) { return dynamic_cast<T *>(f) != nullptr; },
              [action](platform::Form *f) { action(dynamic_cast<T *>(f)); }, timeoutMs);
}

// Closes any modal window the watchdog finds unattended for longer than this; 0 turns it off.
void setWatchdogLimit(int milliseconds);

// Lets posted events (activation, repaints) run.
void settle(int milliseconds = 0);

// The colour of a pixel of a window as it is on the screen now, controls and canvas included.
QColor pixelOf(platform::Form *form, int clientX, int clientY);

} // namespace testsupport
