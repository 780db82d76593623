#pragma once

#include <string>

namespace platform {

// The user's decimal separator (the first character of the regional setting, "." when empty).
std::string systemDecimalSeparator();

} // namespace platform
