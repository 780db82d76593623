#pragma once

#include <cstdint>

namespace platform {

// The toolkit's pseudo-random generator: a linear congruential sequence that starts from seed 0
// and is never seeded from the clock, so every run draws the same numbers.
class RandomGenerator {
public:
    // A uniform integer in 0..n-1.
    std::uint32_t next(std::uint32_t n);
    std::uint32_t seed() const { return m_seed; }
    void setSeed(std::uint32_t seed) { m_seed = seed; }

private:
    std::uint32_t m_seed = 0;
};

// The program's one generator; tests reset it with setSeed(0).
RandomGenerator &randomGenerator();

} // namespace platform
