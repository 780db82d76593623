#pragma once

// What GUI suites share: a temporary registry file, a fake tick counter, a recording printer, the
// errors the program-wide handler received, and drivers for modal windows. The test main (guimain)
// runs on the offscreen platform, routes errors into errors() instead of message boxes, and runs a
// watchdog that fails a test whose modal window stays open unattended instead of hanging.

#include "platform/application.h"
#include "platform/core/registry.h"
#include "platform/form.h"
#include "platform/printer.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A registry hive file of the test's own, in a temporary folder.
class TempRegistry {
public:
    TempRegistry();
    ~TempRegistry();
    std::string path() const { return m_path; }
    std::string folder() const;

private:
    QTemporaryDir m_dir;
    std::string m_path;
    std::string m_previous;
};

// A tick counter that moves only when asked to, or by `step` at every pause of a polling loop.
class FakeClock {
public:
    explicit FakeClock(std::uint32_t start = 0, std::uint32_t step = 1);
    ~FakeClock();
    std::uint32_t now = 0;
    std::uint32_t step = 1;
    std::uint64_t readings = 0;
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
    ~RecordingPrinter();
    bool available = true;
    int jobsStarted = 0;
    std::vector<PrintedPage> pages;
    // Called when a job begins, so a test can look at the windows while printing runs.
    std::function<void()> onBegin;

private:
    int m_resolution;
    QSize m_pageSize;
};

// The messages the program-wide handler received since the last clear.
std::vector<std::string> &errors();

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
