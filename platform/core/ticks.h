#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since the system started, as an unsigned 32-bit counter that wraps every ~49.7 days.
std::uint32_t tickCount();

// A short pause for loops that poll the tick counter, so that they do not burn a core.
void tickPause();

// Tests replace the clock (and the pause that lets it advance); empty functions restore the
// system's.
void setTickSource(std::function<std::uint32_t()> ticks, std::function<void()> pause = {});

} // namespace platform
