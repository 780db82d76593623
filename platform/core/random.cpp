/*
 * Steps a 32-bit seed, wrapping modulo 2^32, and scales it to the range asked for.
 */
#include "platform/core/random.h"

namespace platform {

std::uint32_t RandomGenerator::next(std::uint32_t n) {
    m_seed = m_seed * 134775813u + 1u;
    // The high half of the product lies below n; from seed 0 the first draw is 0.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(m_seed) * n) >> 32);
}

RandomGenerator &randomGenerator() {
    static RandomGenerator generator;
    return generator;
}

} // namespace platform
