#pragma once

// Overwrites memory that held a secret (a typed password, a copy of it) before it is given back,
// in a way the compiler may not leave out.

#include <cstddef>
#include <string>

namespace platform {

void wipeBytes(void *data, std::size_t size);

// Overwrites the text's characters and empties it.
void wipe(std::string &text);

} // namespace platform
