#include "calc/core/numbertext.h"

#include "platform/core/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace calc {
namespace {

std::string g_separator = ".";

// The character at pos; a stray byte counts as one character.
std::string characterAt(const std::string &text, std::size_t pos) {
    if (pos >= text.size())
        return {};
    return text.substr(pos, platform::utf8::sequenceLength(static_cast<unsigned char>(text[pos])));
}

std::string normalSeparator(const std::string &setting) {
    return setting.empty() ? std::string(".") : characterAt(setting, 0);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void raiseConversion(const std::string &text) {
    throw ConversionError("'" + text + "' is not a valid floating point value");
}

// The largest power of ten that the extended range holds.
constexpr std::int64_t kMaxPowerOfTen = std::numeric_limits<Number>::max_exponent10;

// 10^k correctly rounded. Up to 10^27 the powers are exact (5^27 < 2^64), so a text of up to 19
// significant digits with up to 27 fraction digits comes out correctly rounded by one division.
Number powerOfTen(std::int64_t k) {
    static const auto exact = [] {
        std::array<Number, 28> p{};
        p[0] = 1;
        for (std::size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    if (k < static_cast<std::int64_t>(exact.size()))
        return exact[static_cast<std::size_t>(k)];
    // The library's decimal reading is correctly rounded; powl is off by one unit now and then.
    const std::string text = "1e" + std::to_string(k);
    Number p = 0;
    std::from_chars(text.data(), text.data() + text.size(), p);
    return p;
}

// v × 10^e for an integer v of at most the extended range. Steps beyond the largest power of ten
// only arise when the result overflows or underflows anyway, so at most a few are taken.
Number scaleByPowerOfTen(Number v, std::int64_t e) {
    while (v != 0 && e > 0 && std::isfinite(v)) {
        const std::int64_t step = std::min(e, kMaxPowerOfTen);
        v *= powerOfTen(step);
        e -= step;
    }
    while (v != 0 && e < 0) {
        const std::int64_t step = std::min(-e, kMaxPowerOfTen);
        v /= powerOfTen(step);
        e += step;
    }
    return v;
}

struct Decimal {
    std::string digits; // significant digits, the first not zero
    int exponent = 0;   // magnitude = 0.digits × 10^exponent
};

// The magnitude to 18 significant digits, nearest with ties to even. The library conversion is
// exact for the whole extended range, subnormals included, and does not depend on the C locale.
Decimal eighteenDigits(Number magnitude) {
    std::array<char, 64> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                   std::chars_format::scientific, 17)
                         .ptr;
    Decimal d;
    const char *p = buf.data();
    for (; p != end && *p != 'e'; ++p) {
        if (isDigit(*p))
            d.digits += *p;
    }
    ++p; // 'e'
    if (p != end && *p == '+')
        ++p;
    std::from_chars(p, end, d.exponent);
    d.exponent += 1;
    return d;
}

// Cuts to 15 digits, up at a 16th digit of 5 or more, and drops trailing zeros.
void cutToFifteen(Decimal &d) {
    constexpr std::size_t kKept = 15;
    if (d.digits.size() > kKept) {
        const bool up = d.digits[kKept] >= '5';
        d.digits.resize(kKept);
        if (up) {
            std::size_t i = kKept;
            while (i > 0 && d.digits[i - 1] == '9')
                d.digits[--i] = '0';
            if (i == 0) {
                d.digits.insert(d.digits.begin(), '1');
                d.digits.pop_back();
                ++d.exponent;
            } else {
                ++d.digits[i - 1];
            }
        }
    }
    const auto last = d.digits.find_last_not_of('0');
    d.digits.resize(last == std::string::npos ? 0 : last + 1);
}

} // namespace

std::string decimalSeparator() {
    return g_separator;
}

void setDecimalSeparator(const std::string &setting) {
    g_separator = normalSeparator(setting);
}

Number TextToNumber(const std::string &text, const std::string &separatorSetting) {
    const std::string separator = normalSeparator(separatorSetting);
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    // All digits, integer and fraction together, go into one integer; the text is beyond the
    // extended range exactly when that integer is. So trailing fraction zeros count (each one
    // multiplies the integer by ten) and leading zeros do not.
    Number digits = 0;
    std::int64_t digitCount = 0;
    std::int64_t fractionCount = 0;
    for (; i < size && isDigit(text[i]); ++i, ++digitCount)
        digits = digits * 10 + (text[i] - '0');
    if (text.compare(i, separator.size(), separator) == 0) {
        i += separator.size();
        for (; i < size && isDigit(text[i]); ++i, ++fractionCount)
            digits = digits * 10 + (text[i] - '0');
        digitCount += fractionCount;
    }
    if (digitCount == 0)
        raiseConversion(text);

    std::int64_t exponent = 0;
    if (i < size && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        if (i == size || !isDigit(text[i]))
            raiseConversion(text);
        // Held far below the int64 limit; any exponent that large overflows or underflows alike.
        constexpr std::int64_t kExponentCap = std::int64_t{1} << 40;
        for (; i < size && isDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < size && text[i] == ' ')
        ++i;
    if (i != size || std::isinf(digits))
        raiseConversion(text);

    const Number value = scaleByPowerOfTen(digits, exponent - fractionCount);
    if (std::isinf(value))
        raiseConversion(text);
    return negative ? -value : value;
}

Number TextToNumber(const std::string &text) {
    return TextToNumber(text, g_separator);
}

Number ParseNumber(const std::string &text, const std::string &separatorSetting) {
    // Learnt from the general conversion itself, so that reading always agrees with writing.
    const std::string separator = characterAt(FormatGeneral(1.1L, separatorSetting), 1);

    // One pass over the working text "00" + text (less a leading minus) + ".00", building the
    // digits, the separator at the first non-digit, and the digits after it.
    const bool negative = !text.empty() && text.front() == '-';
    std::string built;
    built.reserve(text.size() + separator.size() + 4);
    bool inFraction = false;
    const auto take = [&](char c) {
        if (isDigit(c)) {
            built += c;
        } else if (!inFraction) {
            built += separator;
            inFraction = true;
        }
    };
    take('0');
    take('0');
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i)
        take(text[i]);
    take('.');
    take('0');
    take('0');

    const Number value = TextToNumber(built, separator);
    return negative ? -value : value;
}

Number ParseNumber(const std::string &text) {
    return ParseNumber(text, g_separator);
}

std::string FormatFixed3(Number value) {
    if (!std::isfinite(value))
        return FormatGeneral(value, ",");
    const Number a = std::fabs(value);
    Number n = std::trunc(a);
    // a − n is exact; the one rounding is that of the product.
    Number t = std::nearbyint((a - n) * 1000);
    if (t == 1000) {
        n += 1;
        t = 0;
    }
    // Beyond 2^31 the integer part does not fit the 32-bit field of the fixed form; it is written
    // in full instead (all of its digits, up to the 4933 of the largest Number), which keeps the
    // text exact. Such magnitudes have no fraction bits beyond 2^63, so t is then 0.
    std::string text = value < 0 ? "-" : "";
    std::array<char, std::numeric_limits<Number>::max_exponent10 + 8> integer{};
    const auto end = std::to_chars(integer.data(), integer.data() + integer.size(), n,
                                   std::chars_format::fixed, 0)
                         .ptr;
    text.append(integer.data(), end);
    const int thousandths = static_cast<int>(t);
    text += ',';
    text += static_cast<char>('0' + thousandths / 100);
    text += static_cast<char>('0' + thousandths / 10 % 10);
    text += static_cast<char>('0' + thousandths % 10);
    return text;
}

std::string FormatGeneral(Number value, const std::string &separatorSetting) {
    if (value == 0)
        return "0";
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    const std::string separator = normalSeparator(separatorSetting);
    Decimal d = eighteenDigits(std::fabs(value));
    cutToFifteen(d);
    const std::string &digits = d.digits;
    const int e = d.exponent;

    std::string text = value < 0 ? "-" : "";
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            text += '0';
            text += separator;
            text.append(static_cast<std::size_t>(-e), '0');
            text += digits;
        } else {
            const std::size_t whole = static_cast<std::size_t>(e);
            text += digits.substr(0, whole);
            if (digits.size() < whole)
                text.append(whole - digits.size(), '0');
            else if (digits.size() > whole)
                text += separator + digits.substr(whole);
        }
    } else {
        text += digits[0];
        if (digits.size() > 1)
            text += separator + digits.substr(1);
        text += 'E';
        text += std::to_string(e - 1);
    }
    return text;
}

std::string FormatGeneral(Number value) {
    return FormatGeneral(value, g_separator);
}

Number ReadCoefficient(CoefficientField &field, const std::string &separator) {
    const Number value = ParseNumber(field.text(), separator);
    field.setText(FormatGeneral(value, separator));
    return value;
}

Number ReadCoefficient(CoefficientField &field) {
    return ReadCoefficient(field, g_separator);
}

} // namespace calc
