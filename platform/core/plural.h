#pragma once

// Russian counted words: the form of a noun (or participle) after a number.

#include <string>

namespace platform {

// The form for `count`: `one` after 1, 21, 101…; `few` after 2–4, 22–24…; `many` after 0, 5–20,
// 25–30, 11–14, 111…  PluralForm(2, "корень", "корня", "корней") == "корня".
inline const char *PluralForm(long long count, const char *one, const char *few, const char *many) {
    const long long n = count < 0 ? -count : count;
    const long long tens = n % 100, units = n % 10;
    if (units == 1 && tens != 11)
        return one;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return few;
    return many;
}

// The number and its word: Counted(2403, "точка", "точки", "точек") == "2403 точки".
inline std::string Counted(long long count, const char *one, const char *few, const char *many) {
    return std::to_string(count) + " " + PluralForm(count, one, few, many);
}

} // namespace platform
