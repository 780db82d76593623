#pragma once

// Pins the decimal separator the number texts use for the object's life and puts the previous one
// back at its end.

#include "calc/core/numbertext.h"

#include <string>

namespace testsupport {

class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(const std::string &separator)
        : m_saved(calc::decimalSeparator()) {
        calc::setDecimalSeparator(separator);
    }
    ~ScopedDecimalSeparator() { calc::setDecimalSeparator(m_saved); }
    ScopedDecimalSeparator(const ScopedDecimalSeparator &) = delete;
    ScopedDecimalSeparator &operator=(const ScopedDecimalSeparator &) = delete;

private:
    std::string m_saved;
};

} // namespace testsupport
