#pragma once

// The Hurwitz expressions of degrees 3 to 5 and the roots of the quadratic, each turned into the
// result text that its calculator window shows, plus the fixed texts of the four windows. All
// arithmetic is checked extended precision (platform::fp): an overflow, a division by zero or an
// invalid operation throws platform::FloatError, and no result text is produced.

#include "platform/core/fpu.h"

#include <string>

namespace calc {

using platform::Number;

// a1*a2 - a0*a3, with FormatFixed3.
std::string Gurv3Result(Number a0, Number a1, Number a2, Number a3);
// (a2*a3 - a1*a4)*a1 - a0*a3*a3, then a3*a2 - a1*a4, with FormatFixed3.
std::string Gurv4Result(Number a0, Number a1, Number a2, Number a3, Number a4);
// (a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)^2, then a4a3-a5a2, with FormatGeneral and the held separator.
std::string Gurv5Result(Number a0, Number a1, Number a2, Number a3, Number a4, Number a5);
// The two roots of a2*P^2 + a1*P + a0, real or complex, with FormatFixed3.
std::string Korni2Result(Number a0, Number a1, Number a2);

// Window caption, prompt above the coefficients and the explanation in the memo.
struct CalculatorTexts {
    const char *title;
    const char *prompt;
    const char *explanation;
};

// Runs of blanks, and the Cyrillic "а"/"А" next to the Latin "a"/"A", are as the users know them.
inline constexpr CalculatorTexts kGurv3Texts{
    "Критерий Гурвица 3 степени",
    "Коэффициенты  уравнения  3 степени :A3*P!3+A2*P!2+A1*P+A0",
    "После довольно объёменой аргументации для 3 степени имеем выражение  "
    "а1*а2-а0*а3>0 для критерия Гурвица",
};

inline constexpr CalculatorTexts kGurv4Texts{
    "Критерий Гурвица 4 степени",
    "Коэффициенты  уравнения  4 степени : A4*P!4+A3*P!3+A2*P!2+A1*P+A0",
    "После довольно объёменой аргументации для 4 степени имеем выражения   "
    "а1*(а2*а3-а1*а4)-а3*а3*а0>0  и а3*а2-а1*а4>0    для критерия Гурвица-4",
};

inline constexpr CalculatorTexts kGurv5Texts{
    "Критерий Гурвица 5 степени",
    "Коэффициенты  уравнения  5 степени :A5*P!5+ A4*P!4+A3*P!3+A2*P!2+A1*P+A0",
    "После довольно объёменой аргументации для 5 степени имеем выражения   "
    "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)>0  и a4*a3-a5*a2>0    для "
    "критерия Гурвица-5",
};

inline constexpr CalculatorTexts kKorni2Texts{
    "Корни уравнен 2 степени",
    "Коэффициенты  уравнения  2 степени :A2*P!2+A1*P+A0",
    "Русский ученый Ляпунов А.М. показал ,что только при отрицательных "
    "действительных корнях и при отрицательной действительной части комплексных "
    "сопряженных корней характеристического уравнения будут устойчивы и "
    "линеаризованная и действительная системы. Иначе система неустойчива.",
};

} // namespace calc
