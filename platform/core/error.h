#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Every fault the program reports to its user travels as this exception (or one derived from it)
// up to the one handler that event handlers are bound through; its message is shown as it stands.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string &message)
        : std::runtime_error(message) {}
};

} // namespace platform
