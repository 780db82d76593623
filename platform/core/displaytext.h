#pragma once

// Error messages as a message box shows them: a message may quote a field's text, which can be
// as long as the field allows (tens of thousands of characters of a paste), and a box that shows
// it whole is unreadable.

#include <string>

namespace platform {

// The quoted part of the message (from its first single quote to its last) cut to 64 characters
// and the whole cut to 1,000, each cut marked with "…"; a message within both bounds is returned
// as it is. Characters are counted as UTF-8 sequences and never split.
std::string shortenedMessage(const std::string &message);

} // namespace platform
