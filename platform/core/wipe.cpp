#include "platform/core/wipe.h"

#include <sodium.h>

namespace platform {

void wipeBytes(void *data, std::size_t size) {
    if (size != 0)
        sodium_memzero(data, size);
}

void wipe(std::string &text) {
    // The whole buffer: a text that shrank may have left characters past its end.
    wipeBytes(text.data(), text.capacity());
    text.clear();
}

} // namespace platform
