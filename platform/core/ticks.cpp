/*
 * Serves a millisecond tick count and a polling pause from two replaceable hooks; the boot-time
 * clock stands in for a missing tick hook.
 */
#include "platform/core/ticks.h"

#include <chrono>
#include <thread>
#include <time.h>

namespace platform {
namespace {

std::function<std::uint32_t()> g_ticks;
std::function<void()> g_pause;

std::uint32_t systemTicks() {
    timespec ts{};
    // CLOCK_BOOTTIME also counts time spent suspended, unlike CLOCK_MONOTONIC.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

} // namespace

std::uint32_t tickCount() {
    return g_ticks ? g_ticks() : systemTicks();
}

void tickPause() {
    // The real sleep runs only when neither hook is set.
    if (g_pause)
        g_pause();
    else if (!g_ticks)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void setTickSource(std::function<std::uint32_t()> ticks, std::function<void()> pause) {
    g_ticks = std::move(ticks);
    g_pause = std::move(pause);
}

} // namespace platform
