// The number texts under arbitrary input. The bytes are read three ways: as a field text for
// ParseNumber and as a text for TextToNumber (each checked against a model of what it reads, with
// glibc's correctly rounded strtold as the arithmetic), and as the bit pattern of a Number for
// FormatGeneral and FormatFixed3 (each checked by reading its text back). A broken property aborts
// with the values, so libFuzzer keeps the input as a crash.

#include "calc/core/numbertext.h"
#include "fuzz/property.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using calc::ConversionError;
using calc::Number;
using fuzz::broken;
using fuzz::quoted;

namespace {

// The separators a user's regional settings can hand in: the two common ones and a two-byte one.
const std::string kSeparators[] = {",", ".", "\xD9\xAB"};

// The extended range holds every integer of up to 4932 digits and none of 4934 or more.
constexpr std::size_t kMaxDigitsInRange = 4932;

// One unit in the last place of the 64-bit significand, relative.
const Number kUlp = std::ldexp(1.0L, -63);

std::string show(Number x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", x);
    return buf;
}

Number powerOfTen(long e) {
    return std::strtold(("1e" + std::to_string(e)).c_str(), nullptr);
}

// The decimal exponent E with 10^(E-1) <= x < 10^E, or one more near a power of ten: the bounds
// below grow with E, so erring upwards keeps them correct.
long decade(Number x) {
    long e = std::lround(std::floor(std::log10(x))) + 1;
    while (x >= powerOfTen(e) * (1 - kUlp))
        ++e;
    return e;
}

// Worst error of a 15-digit text of x read back: half a unit in the 15th digit, half a unit in the
// 18th (the text is rounded from 18 digits, not from x), and the reading's own roundings.
Number fifteenDigitBound(Number x) {
    return powerOfTen(decade(x) - 15) * 0.5005L + 4 * kUlp * x;
}

// The decimal the text spells, by strtold; `digits` gets how many digits it holds.
Number decimalValue(const std::string &text, std::size_t &digits, const char **end = nullptr) {
    digits = 0;
    for (char c : text)
        digits += c >= '0' && c <= '9';
    char *stop = nullptr;
    const Number v = std::strtold(text.c_str(), &stop);
    if (end)
        *end = stop;
    return v;
}

// Reading n digits one by one rounds at most twice per digit once past 2^64; scaling by powers of
// ten adds a few more roundings.
bool closeToDecimal(Number got, Number exact, std::size_t digits) {
    const Number bound = (2 * static_cast<Number>(digits) + 16) * kUlp * std::fabs(exact);
    return std::fabs(got - exact) <= bound;
}

bool isNormal(Number x) {
    return std::isfinite(x) && std::fabs(x) >= LDBL_MIN;
}

void checkParseNumber(const std::string &text) {
    // What the tolerant reading sees: one leading minus, the digits before the first non-digit and
    // all digits after it; ".00" appended, "00" put in front.
    const bool negative = !text.empty() && text.front() == '-';
    std::string integer = "00", fraction;
    bool inFraction = false;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            (inFraction ? fraction : integer) += c;
        else
            inFraction = true;
    }
    fraction += "00";
    const std::string all = integer + fraction;
    const std::size_t first = all.find_first_not_of('0');
    const std::size_t significant = first == std::string::npos ? 0 : all.size() - first;

    for (const auto &separator : kSeparators) {
        Number v = 0;
        try {
            v = calc::ParseNumber(text, separator);
        } catch (const ConversionError &e) {
            if (significant <= kMaxDigitsInRange)
                broken("ParseNumber rejects only digit strings beyond the range",
                       std::to_string(significant) + " digits: " + e.what());
            continue;
        }
        if (significant > kMaxDigitsInRange + 1)
            broken("a digit string beyond the range is a ConversionError",
                   std::to_string(significant) + " digits read as " + show(v));
        if (!std::isfinite(v) || std::signbit(v) != negative)
            broken("ParseNumber gives a finite value, negative after a leading minus",
                   quoted(text) + " -> " + show(v));
        std::size_t digits = 0;
        const Number exact = decimalValue(integer + "." + fraction, digits);
        if (significant == 0 ? v != 0
                             : isNormal(exact) && !closeToDecimal(std::fabs(v), exact, digits))
            broken("ParseNumber reads the digits before and after the first non-digit",
                   quoted(text) + " -> " + show(v) + ", expected " + show(exact));
    }
}

void checkTextToNumber(const std::string &text) {
    for (const auto &separator : kSeparators) {
        Number v = 0;
        try {
            v = calc::TextToNumber(text, separator);
        } catch (const ConversionError &e) {
            // what() ends at the first NUL of the text it names.
            const std::string expected = "'" + text + "' is not a valid floating point value";
            if (std::strcmp(e.what(), expected.c_str()) != 0)
                broken("TextToNumber names the text it rejects", e.what());
            continue;
        }
        if (!std::isfinite(v))
            broken("TextToNumber gives a finite value", quoted(text) + " -> " + show(v));
        if (separator != ".")
            continue;
        // strtold reads the same grammar (and more); its C locale's separator is the dot.
        std::string trimmed = text;
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        std::size_t digits = 0;
        const char *end = nullptr;
        const Number exact = decimalValue(trimmed, digits, &end);
        if (end != trimmed.c_str() + trimmed.size())
            broken("TextToNumber accepts only a decimal number", quoted(text));
        if (isNormal(exact) && !closeToDecimal(v, exact, digits))
            broken("TextToNumber reads the decimal the text spells",
                   quoted(text) + " -> " + show(v) + ", expected " + show(exact));
    }
}

// The general text: an optional minus, digits with at most one separator, optionally "E" and a
// signed exponent; at most 15 significant digits, no trailing zeros after the separator.
bool wellFormedGeneral(const std::string &t, const std::string &separator, bool &exponentForm) {
    std::size_t i = t.starts_with('-') ? 1 : 0;
    std::string digits;
    bool fraction = false;
    std::size_t integerDigits = 0;
    for (; i < t.size() && t[i] != 'E'; ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digits += t[i];
        } else if (!fraction && t.compare(i, separator.size(), separator) == 0) {
            fraction = true;
            integerDigits = digits.size();
            i += separator.size() - 1;
        } else {
            return false;
        }
    }
    exponentForm = i < t.size();
    if (exponentForm) {
        const std::string exponent = t.substr(i + 1 + (t.compare(i, 2, "E-") == 0));
        if (exponent.empty() || exponent.find_first_not_of("0123456789") != std::string::npos ||
            (exponent.size() > 1 && exponent[0] == '0'))
            return false;
    }
    if (!fraction)
        integerDigits = digits.size();
    const std::size_t first = digits.find_first_not_of('0');
    return first != std::string::npos && digits.size() - first <= 15 &&
           (!fraction || digits.back() != '0') && (digits[0] != '0' || integerDigits == 1);
}

void checkFormatGeneral(Number x, const std::string &separator) {
    const std::string t = calc::FormatGeneral(x, separator);
    if (x == 0) {
        if (t != "0")
            broken("zero is written \"0\"", t);
        return;
    }
    bool exponentForm = false;
    if (!wellFormedGeneral(t, separator, exponentForm) || t.starts_with('-') != (x < 0))
        broken("FormatGeneral writes at most 15 digits in fixed or exponent form",
               show(x) + " -> " + t);

    const Number a = std::fabs(x);
    // Every normal value's text reads back within its 15 digits; far down in the subnormals the
    // reading's scaling by powers of ten loses digits of its own.
    if (a >= 1e-4900L) {
        const Number back = calc::TextToNumber(t, separator);
        if (std::fabs(back - x) > fifteenDigitBound(a))
            broken("FormatGeneral keeps 15 digits of the value",
                   show(x) + " -> " + t + " -> " + show(back));
    }

    if (a < 1e-4L || a >= 1e15L)
        return;
    // From 0.0001 to below 10^15 the field's text is read again as the same value. The one
    // exception: values within half a unit of the 15th digit below 10^15 round up to "1E15".
    if (exponentForm) {
        if (a < 999999999999999.49L)
            broken("FormatGeneral writes the fixed form from 0.0001 to below 10^15",
                   show(x) + " -> " + t);
        return;
    }
    const Number back = calc::ParseNumber(t, separator);
    if (std::fabs(back - x) > fifteenDigitBound(a))
        broken("ParseNumber reads back FormatGeneral within 15 digits",
               show(x) + " -> " + t + " -> " + show(back));
    const std::string again = calc::FormatGeneral(back, separator);
    if (again != t)
        broken("a written-back field keeps its text on the next reading", t + " -> " + again);
}

void checkFormatFixed3(Number x) {
    const Number a = std::fabs(x);
    // Past 2^64 a Number has no fraction bits left; the integer part alone is of no interest here.
    if (a >= 0x1p64L)
        return;
    const std::string t = calc::FormatFixed3(x);
    const std::size_t comma = t.find(',');
    const std::size_t start = t.starts_with('-') ? 1 : 0;
    const bool wellFormed = comma != std::string::npos && comma > start && t.size() == comma + 4 &&
                            t.find_first_not_of("0123456789", start) == comma &&
                            t.find_first_not_of("0123456789", comma + 1) == std::string::npos &&
                            (t[start] != '0' || comma == start + 1);
    if (!wellFormed || (start == 1) != (x < 0))
        broken("FormatFixed3 writes sign, integer part, a comma and three decimals",
               show(x) + " -> " + t);
    const Number back = calc::TextToNumber(t, ",");
    if (std::fabs(back - x) > 0.0005L + 16 * kUlp * std::max(a, 1.0L))
        broken("FormatFixed3 is within half a thousandth", show(x) + " -> " + t);
}

// A finite Number from ten bytes of the x87 layout: 64-bit significand, then sign and exponent.
// The explicit integer bit is set as the FPU sets it, so that only valid encodings come out.
bool numberFrom(const std::uint8_t *p, int exponentOverride, Number &x) {
    std::uint64_t significand;
    std::memcpy(&significand, p, 8);
    std::uint16_t signAndExponent;
    std::memcpy(&signAndExponent, p + 8, 2);
    if (exponentOverride >= 0)
        signAndExponent = static_cast<std::uint16_t>((signAndExponent & 0x8000) | exponentOverride);
    const unsigned exponent = signAndExponent & 0x7FFF;
    if (exponent == 0x7FFF)
        return false; // infinities and NaNs
    const std::uint64_t integerBit = std::uint64_t{1} << 63;
    significand = exponent == 0 ? significand & ~integerBit : significand | integerBit;
    unsigned char raw[sizeof(Number)] = {};
    std::memcpy(raw, &significand, 8);
    std::memcpy(raw + 8, &signAndExponent, 2);
    std::memcpy(&x, raw, sizeof x);
    return true;
}

void checkFormats(Number x, const std::string &separator) {
    checkFormatGeneral(x, separator);
    checkFormatFixed3(x);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    checkParseNumber(text);
    checkTextToNumber(text);

    const std::string &separator = kSeparators[size == 0 ? 0 : data[size - 1] % 3];
    Number x = 0;
    if (size >= 10) {
        if (numberFrom(data, -1, x))
            checkFormats(x, separator);
        // The same significand moved into 2^-14 .. 2^51, so that the range where a written-back
        // field reads the same is hit as often as the rest.
        const int exponent = 0x3FFF - 14 + (size > 10 ? data[10] : data[9]) % 66;
        if (numberFrom(data, exponent, x))
            checkFormats(x, separator);
    }
    try {
        checkFormats(calc::ParseNumber(text, ","), separator);
    } catch (const ConversionError &) {
    }
    return 0;
}
