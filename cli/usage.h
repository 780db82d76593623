#pragma once

#include <string>

namespace cli {

// Arguments that do not form a command: reported with the usage lines, exit status 2.
class UsageError {
public:
    explicit UsageError(std::string problem)
        : message(std::move(problem)) {}
    std::string message;
};

} // namespace cli
