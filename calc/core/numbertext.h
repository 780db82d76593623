#pragma once

// Number texts of the calculators. A coefficient field is read by ParseNumber, which forgives any
// text, and rewritten with FormatGeneral so the user sees how the text was understood; results are
// written with FormatFixed3 or FormatGeneral. Values are 80-bit extended Numbers throughout.
// Every conversion that depends on the decimal separator comes in two forms: one that is handed the
// separator (so that tests and callers can pin it) and one that uses the separator held here.

#include "platform/core/error.h"
#include "platform/core/fpu.h"

#include <string>

namespace calc {

using platform::Number;

// A text that TextToNumber cannot read, or a digit string beyond the extended range.
class ConversionError : public platform::Error {
public:
    using Error::Error;
};

// The user's regional decimal separator, set by the application from the locale at start and
// refreshed by it when the user changes the regional settings. Only the first (UTF-8) character of
// the setting counts; an empty setting means ".". Every separator handed to the functions below is
// taken the same way.
std::string decimalSeparator();
void setDecimalSeparator(const std::string &setting);

// Strict conversion: blanks, an optional sign, digits with at most one separator, an optional
// exponent ("E" or "e", optional sign, digits), blanks. Throws ConversionError
// "'<text>' is not a valid floating point value".
Number TextToNumber(const std::string &text, const std::string &separator);
Number TextToNumber(const std::string &text);

// Tolerant reading of an entry field: the digits before the first non-digit are the integer part,
// all later digits the fraction, one leading minus makes the value negative. Never rejects a text
// except a digit string beyond the extended range (ConversionError naming the text it built).
Number ParseNumber(const std::string &text, const std::string &separator);
Number ParseNumber(const std::string &text);

// Sign, integer part, "," and three decimals (ties to even); the comma does not follow the user's
// separator.
std::string FormatFixed3(Number value);

// At most 15 significant digits: fixed form for magnitudes from 0.0001 to below 10^15, otherwise
// the exponent form "1,5E-7".
std::string FormatGeneral(Number value, const std::string &separator);
std::string FormatGeneral(Number value);

// What ReadCoefficient needs of an entry field; the window layer adapts its labelled edit to it.
class CoefficientField {
public:
    virtual ~CoefficientField() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string &text) = 0;
};

// Parses the field and writes the number back in its normal form. When parsing fails the error
// propagates and the field keeps its text.
Number ReadCoefficient(CoefficientField &field, const std::string &separator);
Number ReadCoefficient(CoefficientField &field);

} // namespace calc
