#pragma once

// A soft assert for programmer errors (a broken invariant, a window that should exist and does
// not): it logs the condition with its file and line and runs `action`, usually a return, instead
// of crashing.
//
//     ZELMAR_ASSERT(target, return);

#include <cstdio>

namespace platform {

inline void softAssertFailed(const char *condition, const char *file, int line) {
    std::fprintf(stderr, "SOFT ASSERT: \"%s\" in %s:%d\n", condition, file, line);
    std::fflush(stderr);
}

} // namespace platform

#define ZELMAR_ASSERT(cond, action)                                                                \
    if (cond) {                                                                                    \
    } else {                                                                                       \
        ::platform::softAssertFailed(#cond, __FILE__, __LINE__);                                   \
        action;                                                                                    \
    }                                                                                              \
    do {                                                                                           \
    } while (0)
