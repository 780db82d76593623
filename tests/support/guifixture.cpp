/*
 * Replaces parts of the machine for tests and drives windows through the event loop. Small
 * builders fill one member of a platform::Machine each, and the fixture objects pin that member
 * through a MachineScope; the replacements keep pointers or references back to the test's objects,
 * which must therefore outlive the scope. The modal helpers work from timers, because code that
 * shows a modal window does not return until it closes, while timers still fire in its event loop.
 */
#include "tests/support/guifixture.h"

#include "platform/canvas.h"
#include "platform/core/ticks.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace testsupport {

namespace {

// Pausing adds the step to the counter instead of sleeping: from 0 with step 1, a loop waiting for
// tick 10 ends after ten pauses, without real delay.
platform::Machine withTicks(FakeClock *clock) {
    platform::Machine m;
    m.ticks = [clock] {
        ++clock->readings;
        return clock->now;
    };
    m.pause = [clock] { clock->now += clock->step; };
    return m;
}

} // namespace

// m_scope is the last member, so the counters are set before the clock is pinned and still exist
// when the scope is released.
FakeClock::FakeClock(std::uint32_t start, std::uint32_t stepSize)
    : now(start)
    , step(stepSize)
    , m_scope(platform::Machine::Ticks, withTicks(this)) {}

namespace {

class RecordingJob : public platform::PrintJob {
public:
    RecordingJob(RecordingPrinter *owner, std::vector<PrintedPage> *pages, int resolution,
                 QSize size)
        : m_pages(pages)
        , m_resolution(resolution)
        , m_image(size, QImage::Format_RGB32)
        , m_canvas(&m_image) {
        (void)owner;
        // A new QImage has undefined content, so the paper has to be painted white first.
        m_image.fill(Qt::white);
    }
    platform::Canvas &canvas() override { return m_canvas; }
    int resolutionX() const override { return m_resolution; }
    int resolutionY() const override { return m_resolution; }
    // The page is recorded only here, so a job dropped without end() leaves none.
    void end() override {
        m_canvas.flush();
        m_pages->push_back({m_image, m_resolution});
    }

private:
    std::vector<PrintedPage> *m_pages;
    int m_resolution;
    QImage m_image;
    platform::DeviceCanvas m_canvas;
};

class RecordingBackend : public platform::PrinterBackend {
public:
    RecordingBackend(RecordingPrinter *owner, std::vector<PrintedPage> *pages, int resolution,
                     QSize size)
        : m_owner(owner)
        , m_pages(pages)
        , m_resolution(resolution)
        , m_size(size) {}
    // Without a printer this throws before counting, so jobsStarted leaves out refused jobs.
    // onBegin runs before the job object exists.
    std::unique_ptr<platform::PrintJob> beginJob() override {
        if (!m_owner->available)
            throw platform::Error(platform::kNoDefaultPrinterMessage);
        ++m_owner->jobsStarted;
        if (m_owner->onBegin)
            m_owner->onBegin();
        return std::make_unique<RecordingJob>(m_owner, m_pages, m_resolution, m_size);
    }

private:
    RecordingPrinter *m_owner;
    std::vector<PrintedPage> *m_pages;
    int m_resolution;
    QSize m_size;
};

} // namespace

namespace {

// The page size is in hundredths of an inch: 827 by 1169 at 300 dots per inch gives 2481 by 3507
// pixels. Dividing last keeps the fraction of an inch.
platform::Machine withPrinter(RecordingPrinter *owner, std::vector<PrintedPage> *pages,
                              int resolution, QSize pageInches100) {
    platform::Machine m;
    m.printer = std::make_shared<RecordingBackend>(
        owner, pages, resolution,
        QSize(pageInches100.width() * resolution / 100, pageInches100.height() * resolution / 100));
    return m;
}

platform::Machine withErrorReporter(std::function<void(const std::string &)> reporter) {
    platform::Machine m;
    m.errorReporter = std::move(reporter);
    return m;
}

} // namespace

RecordingPrinter::RecordingPrinter(int resolution, QSize pageInches100)
    : m_scope(platform::Machine::Printer, withPrinter(this, &pages, resolution, pageInches100)) {}

std::vector<std::string> &errors() {
    static std::vector<std::string> list;
    return list;
}

RecordingErrorReporter::RecordingErrorReporter(std::vector<std::string> &into)
    : m_scope(platform::Machine::ErrorReporter,
              withErrorReporter([&into](const std::string &message) { into.push_back(message); })) {
}

MessageBoxErrors::MessageBoxErrors()
    : m_scope(platform::Machine::ErrorReporter, withErrorReporter({})) {}

// Returns at once, so call it before the code that opens the window. The timer and clock are on
// the heap because they outlive this call.
void whenModal(std::function<bool(platform::Form *)> match,
               std::function<void(platform::Form *)> action, int timeoutMs) {
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<platform::Form *>(w);
            if (form && form->isVisible() && form->isShownModal() && match(form)) {
                // The polling is shut down before the action, which may run an event loop of its
                // own. The return afterwards keeps the deleted clock from being read below.
                timer->stop();
                timer->deleteLater();
                delete clock;
                action(form);
                return;
            }
        }
        if (clock->elapsed() > timeoutMs) {
            ADD_FAILURE() << "the expected modal window did not appear";
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}

namespace {

int g_watchdogLimit = 8000;

} // namespace

void setWatchdogLimit(int milliseconds) {
    g_watchdogLimit = milliseconds;
}

// Started by the test main.
void startWatchdog() {
    static std::map<platform::Form *, QElapsedTimer> seen;
    auto *timer = new QTimer(qApp);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (g_watchdogLimit <= 0)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<platform::Form *>(w);
            if (!form)
                continue;
            // A window seen hidden loses its entry, so its next showing gets the full limit again.
            if (!(form->isVisible() && form->isShownModal())) {
                seen.erase(form);
                continue;
            }
            // Timing starts at the first tick that sees the window, so with a limit of 8000 it is
            // closed at the first tick after more than 8000 ms.
            auto [it, fresh] = seen.try_emplace(form);
            if (fresh)
                it->second.start();
            else if (it->second.elapsed() > g_watchdogLimit) {
                ADD_FAILURE() << "modal window left open: " << form->caption().toStdString();
                seen.erase(it);
                // Closing can change the set of windows, so this tick ends here and the next takes
                // a new list.
                form->closeForm();
                return;
            }
        }
    });
    timer->start();
}

// Runs at least one round even for 0 milliseconds; the last call handles events that the final
// round gave rise to.
void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents();
    } while (clock.elapsed() < milliseconds);
    QApplication::processEvents();
}

// Takes a new image at each call and does not run pending events, so call settle() first when a
// repaint is due.
QColor pixelOf(platform::Form *form, int clientX, int clientY) {
    const QImage image = form->clientImage();
    return image.pixelColor(clientX, clientY);
}

} // namespace testsupport
