/*
 * Checks how formula text becomes exact polynomials and which message a bad input gets. Text goes
 * through ParseFormula; the resulting Formula is inspected directly or handed to toPolynomial,
 * toParametric or toTwoParameter, whose coefficients are compared as exact rationals. The error
 * tables share one runner, expectErrors, which takes the call under test as a function, so one row
 * shape serves both parsing and conversion. Table messages are compared whole, position included,
 * so a change of wording in the parser must be repeated here. The last test covers
 * looksLikeFormula, which tells formulas from plain coefficient lists.
 */
#include "stability/formula.h"
#include "stability/parametric.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace stability;

// One accepted input with the results expected from it. For an open loop N/D, characteristic holds
// D + N and not the quotient as typed.
struct FormulaCase {
    const char *name;
    std::string text;
    std::string characteristic; // as formulaPolynomialText writes it
    // Expected to be p even where the text names no variable, as in K + 1.
    char variable;
    // Order matters because whole vectors are compared: kp + K expects k before K, which is order
    // of appearance and not byte order.
    std::vector<std::string> parameters;
    // Set by division by an expression in the variable. Division by plain numbers, as in p/2 +
    // (p+1)/3, leaves it false.
    bool openLoop;
};

// The expected text is a normal form: powers descend, decimals become fractions (2,5 gives 5/2),
// cancelled terms vanish and a coefficient of several terms is bracketed. For K/(p+1)/(p+2), D is
// p^2 + 3p + 2 and N is K, so the row expects p^2 + 3p + (K + 2).
TEST(ParseFormula, readsWhatATeacherWrites) {
    const FormulaCase cases[] = {
        {"plain with a parameter", "p^3 + 5p^2 + 4p + K", "p^3 + 5p^2 + 4p + K", 'p', {"K"}, false},
        {"products of brackets",
         "(p+1)(p+2)(p+3) + K",
         "p^3 + 6p^2 + 11p + (K + 6)",
         'p',
         {"K"},
         false},
        {"open loop", "K/((p+1)(p+2)(p+3))", "p^3 + 6p^2 + 11p + (K + 6)", 'p', {"K"}, true},
        {"open loop with a time constant", "K/(p(Tp+1))", "Tp^2 + p + K", 'p', {"K", "T"}, true},
        {"open loop divided twice", "K/(p+1)/(p+2)", "p^2 + 3p + (K + 2)", 'p', {"K"}, true},
        {"open loop, gain after the quotient", "1/(p+1) * 2K", "p + (2K + 1)", 'p', {"K"}, true},
        {"open loop with a numerator in p", "(p+2)/(p(p+1))", "p^2 + 2p + 2", 'p', {}, true},
        {"decimal comma, point, exponent",
         "2,5p^2 + 1.5p + 1e-3",
         "5/2 p^2 + 3/2 p + 1/1000",
         'p',
         {},
         false},
        {"division by numbers", "p/2 + (p+1)/3", "5/6 p + 1/3", 'p', {}, false},
        {"a fraction then a letter is (3/7)p", "3/7p + 1", "3/7 p + 1", 'p', {}, false},
        {"number times bracket squared", "2(p+1)^2", "2p^2 + 4p + 2", 'p', {}, false},
        {"variable s", "s^2 + 2s + 1", "s^2 + 2s + 1", 's', {}, false},
        {"variable z", "z - 1/2", "z - 1/2", 'z', {}, false},
        {"Unicode minus and dot", "−p^2 − p·(p + 1)", "-2p^2 - p", 'p', {}, false},
        {"negated parameter sum", "-(K - 1)p + 2", "-(K - 1)p + 2", 'p', {"K"}, false},
        {"parameters with digits, implicit products",
         "K^2p + T1T2 + 2T1p",
         "(K^2 + 2T1)p + T1T2",
         'p',
         {"K", "T1", "T2"},
         false},
        {"fraction before letters", "Kp/2 + 1", "1/2 Kp + 1", 'p', {"K"}, false},
        {"lower and upper case are two parameters", "kp + K", "kp + K", 'p', {"k", "K"}, false},
        {"power of a power", "(p^2)^3", "p^6", 'p', {}, false},
        {"zero power", "p^0 + (K+1)^0", "2", 'p', {"K"}, false},
        {"number exponent before a letter", "1e3p + 2*3", "1000p + 6", 'p', {}, false},
        {"terms that cancel", "p^2 - p^2 + p", "p", 'p', {}, false},
        {"no variable", "K + 1", "K + 1", 'p', {"K"}, false},
        {"blanks everywhere", "  2 p ^ 2  +  K  ", "2p^2 + K", 'p', {"K"}, false},
    };
    for (const FormulaCase &c : cases) {
        // The EXPECT checks below let the loop go on after a failure, so the trace is what tells
        // which row failed.
        SCOPED_TRACE(c.name);
        // An exception here is not caught: it fails the test and the remaining rows do not run.
        const Formula f = ParseFormula(c.text);
        EXPECT_EQ(f.characteristicText, c.characteristic);
        // Printing the stored polynomial again must give the stored text, so the two fields of
        // Formula cannot drift apart.
        EXPECT_EQ(formulaPolynomialText(f.characteristic, f.variable, f.parameters),
                  c.characteristic);
        EXPECT_EQ(f.variable, c.variable);
        EXPECT_EQ(f.parameters, c.parameters);
        EXPECT_EQ(f.openLoop, c.openLoop);
        // The text reads back as the same polynomial.
        EXPECT_EQ(ParseFormula(f.characteristicText).characteristicText, c.characteristic);
    }
}

// The parts of the quotient must survive next to the closed-loop sum: N = 2K and D = p^2 + p are
// kept, while the note shows D + N = p^2 + p + 2K.
TEST(ParseFormula, keepsNumeratorAndDenominatorOfAnOpenLoop) {
    const Formula f = ParseFormula("2K/(p(p+1))");
    EXPECT_TRUE(f.openLoop);
    EXPECT_EQ(formulaPolynomialText(f.numerator, 'p', f.parameters), "2K");
    EXPECT_EQ(formulaPolynomialText(f.denominator, 'p', f.parameters), "p^2 + p");
    EXPECT_EQ(f.closedLoopNote, "Замкнутая система с единичной отрицательной обратной связью: "
                                "характеристический полином D(p) + N(p) = p^2 + p + 2K");
    const Formula closed = ParseFormula("p^2 + p + 2K");
    EXPECT_FALSE(closed.openLoop);
    EXPECT_EQ(closed.closedLoopNote, "");
    // A formula that is not a quotient has the denominator 1, not an empty polynomial.
    EXPECT_EQ(formulaPolynomialText(closed.denominator, 'p', closed.parameters), "1");
}

TEST(ToPolynomial, givesExactCoefficientsHighestFirst) {
    EXPECT_EQ(toPolynomial(ParseFormula("(p+1)(p+2)(p+3)")).coefficients,
              (std::vector<mpq_class>{1, 6, 11, 6}));
    // Closing the loop adds the numerator to the constant term: 6 + 6 = 12.
    EXPECT_EQ(toPolynomial(ParseFormula("6/((p+1)(p+2)(p+3))")).coefficients,
              (std::vector<mpq_class>{1, 6, 11, 12}));
    // The missing first power must appear as an explicit 0, or the later coefficients would shift.
    // mpq_class(a, b) does not reduce its fraction and GMP compares canonical values, so expected
    // fractions must be written in lowest terms.
    EXPECT_EQ(toPolynomial(ParseFormula("-2,5 s^2 + 1/3")).coefficients,
              (std::vector<mpq_class>{mpq_class(-5, 2), 0, mpq_class(1, 3)}));
}

// One rejected input with its exact message. The text need not be a bare formula: the ToParametric
// table packs a parameter name into it as well.
struct ErrorCase {
    const char *name;
    std::string text;
    // Positions start at 1 and count characters. Input that ends too early is reported one past
    // its last character: "p^2 + " has six, so the position is 7.
    std::string message;
};

// Runs the half-open range [begin, end) through run and requires a ParseError with the row's
// message each time. The pointer pair lets tables of different lengths share it.
void expectErrors(const ErrorCase *begin, const ErrorCase *end,
                  const std::function<void(const std::string &)> &run) {
    for (const ErrorCase *c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        try {
            run(c->text);
            // Reached only if run returned normally. ADD_FAILURE records the miss without leaving
            // the loop, so later rows are still tried. Exceptions other than ParseError are not
            // caught here and end the calling test.
            ADD_FAILURE() << "no error for " << c->text;
        } catch (const ParseError &e) {
            EXPECT_EQ(std::string(e.what()), c->message);
        }
    }
}

// The position must point at the token to blame. In "−p·2 + )" the bracket is character 8 but byte
// 11, since the minus takes three bytes and the dot two. In "(p+1)^20 (p-1)^21" each factor is
// within the limit of 40 and the product is not, so position 10, the start of the second factor,
// is named.
TEST(ParseFormula, namesThePositionOfAnError) {
    const ErrorCase cases[] = {
        {"bracket where a factor belongs", "p^2 + )",
         "Ошибка в формуле на позиции 7: ожидалось число, переменная или \"(\", найдено \")\""},
        {"ends after a sign", "p^2 + ",
         "Ошибка в формуле на позиции 7: ожидалось число, переменная или \"(\", найден конец "
         "формулы"},
        {"empty", "",
         "Ошибка в формуле на позиции 1: ожидалось число, переменная или \"(\", найден конец "
         "формулы"},
        {"unclosed bracket", "(p+1",
         "Ошибка в формуле на позиции 5: ожидалась \")\" к скобке на позиции 1, найден конец "
         "формулы"},
        {"extra bracket", "p+1)", "Ошибка в формуле на позиции 4: лишняя \")\""},
        {"positions count characters, not bytes", "−p·2 + )",
         "Ошибка в формуле на позиции 8: ожидалось число, переменная или \"(\", найдено \")\""},
        {"two numbers", "2 3",
         "Ошибка в формуле на позиции 3: перед числом ожидался знак \"*\", найдено \"3\""},
        {"digit after the variable", "p2 + 1",
         "Ошибка в формуле на позиции 1: после переменной p не может идти цифра: \"p2\" (степень "
         "пишется через ^)"},
        {"capital variable", "P^2",
         "Ошибка в формуле на позиции 1: переменная пишется строчной буквой: p, найдено \"P\""},
        {"two variables", "p^2 + s",
         "Ошибка в формуле на позиции 7: в формуле уже есть переменная p, а здесь s"},
        {"imaginary unit", "p + j",
         "Ошибка в формуле на позиции 5: буква j обозначает мнимую единицу и не может быть "
         "параметром"},
        {"e without exponent digits", "2e + p",
         "Ошибка в формуле на позиции 2: буква e обозначает порядок числа (1e-3) и не может быть "
         "параметром"},
        {"capital E as a parameter", "E2p",
         "Ошибка в формуле на позиции 1: буква e обозначает порядок числа (1e-3) и не может быть "
         "параметром"},
        {"negative exponent", "p^-1",
         "Ошибка в формуле на позиции 3: ожидался целый показатель степени, найдено \"-\""},
        {"fractional exponent", "p^1.5",
         "Ошибка в формуле на позиции 3: ожидался целый показатель степени, найдено \"1.5\""},
        {"exponent too large", "p^41",
         "Ошибка в формуле на позиции 3: показатель степени 41 больше 40"},
        {"power of a power", "p^2^3",
         "Ошибка в формуле на позиции 4: степень степени пишется со скобками: (p^2)^3"},
        {"degree too high after multiplying", "(p+1)^20 (p-1)^21",
         "Ошибка в формуле на позиции 10: степень по p больше 40"},
        {"parameter degree too high", "K^40 K",
         "Ошибка в формуле на позиции 6: степень по K больше 40"},
        {"quotient in a sum", "K/(p+1) + 1",
         "Ошибка в формуле на позиции 2: делить на выражение с p можно только всю формулу сразу: "
         "N/D"},
        {"quotient after a sum", "1 + K/(p+1)",
         "Ошибка в формуле на позиции 6: делить на выражение с p можно только всю формулу сразу: "
         "N/D"},
        {"nested quotient", "1/(1/(p+1))",
         "Ошибка в формуле на позиции 5: делить на выражение с p можно только всю формулу сразу: "
         "N/D"},
        {"division by a parameter", "p/K",
         "Ошибка в формуле на позиции 2: делить можно только на число или, всю формулу, на "
         "выражение с p"},
        {"division by zero", "p/(p-p)", "Ошибка в формуле на позиции 2: деление на ноль"},
        {"implicit product after a quotient", "K/p(p+1)",
         "Ошибка в формуле на позиции 4: после деления на выражение множитель без знака "
         "неоднозначен: поставьте скобки, например K/(p(p+1)), или знак \"*\""},
        {"comma outside a number", "p, 1",
         "Ошибка в формуле на позиции 2: запятая допускается только внутри числа между цифрами "
         "(2,5); коэффициенты списком пишутся без знаков действий"},
        {"Cyrillic letter", "Кp + 1",
         "Ошибка в формуле на позиции 1: русская буква \"К\"; параметры и переменная пишутся "
         "латинскими буквами"},
        {"unknown sign", "2p$", "Ошибка в формуле на позиции 3: непонятный знак \"$\""},
        {"sign after an operator", "p * -2",
         "Ошибка в формуле на позиции 5: ожидалось число, переменная или \"(\", найдено \"-\""},
        {"absurd number exponent", "1e99999p",
         "Ошибка в формуле на позиции 1: порядок числа \"1e99999\" слишком велик"},
        {"operand missing between factors", "(p+1) 2",
         "Ошибка в формуле на позиции 7: перед числом ожидался знак \"*\", найдено \"2\""},
        {"invalid UTF-8", "p + \xff",
         "Ошибка в формуле на позиции 5: неверная кодировка текста "
         "(нужна UTF-8)"},
    };
    // The parsed result is dropped; only the exception matters.
    expectErrors(std::begin(cases), std::end(cases),
                 [](const std::string &text) { ParseFormula(text); });
}

// Each input must be stopped by a bound rather than calculated to the end. Nothing measures time,
// so a lost bound would show as a test that hangs or exhausts memory.
TEST(ParseFormula, refusesHostileInputQuickly) {
    // The expected position 66 lies among the opening brackets, so parsing must stop on the way
    // down, long before the p at position 101.
    const std::string deep = std::string(100, '(') + "p" + std::string(100, ')');
    // Nine names, one over the limit, with m at position 17. The list leaves out e and j, which
    // would be refused with other messages.
    const std::string parameters = "a+b+c+d+f+g+h+k+m";
    const ErrorCase cases[] = {
        {"nesting", deep, "Ошибка в формуле на позиции 66: скобки вложены глубже 64 уровней"},
        {"too many parameters", parameters,
         "Ошибка в формуле на позиции 17: параметров больше 8: \"m\""},
        {"too long", std::string(10001, '1'), "Формула длиннее 10000 знаков"},
        {"huge numbers", "1e10000^40 p",
         "Ошибка в формуле на позиции 9: числа в формуле слишком велики для точного расчёта"},
        {"long parameter name", "K1234",
         "Ошибка в формуле на позиции 1: слишком длинное имя "
         "параметра \"K1234\""},
    };
    expectErrors(std::begin(cases), std::end(cases),
                 [](const std::string &text) { ParseFormula(text); });

    // Expansions that would run for minutes or fill the memory stop at a bound instead.
    for (const std::string text :
         {"(a+b+c+d+f+g+h+1)^40", "(K+T+p+1)^40 (K+T+p+2)^40",
          "(123456789012345678901234567890p+98765432109876543210987654321)^40 * (3p+1)^40"}) {
        SCOPED_TRACE(text);
        // Only the exception type is checked, so it may be any bound that trips. The first text
        // would expand to C(47,7) = 62,891,499 terms: all monomials of degree up to 40 in seven
        // parameters.
        EXPECT_THROW(ParseFormula(text), ParseError);
    }
    // Within the length bound, products of large sums add up to more than the work budget.
    std::string many = "1";
    // Each summand adds 27 characters, so the text has 1 + 300 * 27 = 8101, under the limit of
    // 10000. Its degree is 24, under 40. Neither of those bounds can trip, which leaves the work
    // summed over all products.
    for (int i = 0; i < 300; ++i)
        many += " + (K+T+p+1)^12(K+T+p+1)^12";
    try {
        ParseFormula(many);
        ADD_FAILURE() << "no error";
    } catch (const ParseError &e) {
        // Only the phrase is searched for, because the position depends on how far parsing gets
        // before the budget runs out.
        EXPECT_NE(std::string(e.what()).find("формула слишком громоздка для точного расчёта"),
                  std::string::npos)
            << e.what();
    }
}

// The quoted formula is the normal form and not the input: p^2 + 2 + T comes back as p^2 + (T +
// 2). The degree is also judged after simplification, so p - p + 1 has degree 0.
TEST(ToPolynomial, refusesParametersAndInvalidDegrees) {
    const ErrorCase cases[] = {
        {"parameter left", "p^2 + Kp + 1", "В формуле остался параметр K: p^2 + Kp + 1"},
        {"second parameter left", "p^2 + 2 + T", "В формуле остался параметр T: p^2 + (T + 2)"},
        {"degree 0", "p - p + 1", "Степень полинома должна быть от 1 до 40"},
    };
    // Parsing and conversion both throw ParseError inside this call; the message tells which of
    // them refused.
    expectErrors(std::begin(cases), std::end(cases),
                 [](const std::string &text) { toPolynomial(ParseFormula(text)); });
}

TEST(ToParametric, givesCoefficientsAsPolynomialsInTheParameter) {
    const ParametricPolynomial p = toParametric(ParseFormula("K/((p+1)(p+2)(p+3))"));
    EXPECT_EQ(p.parameter, "K");
    // The outer list runs from the highest power of the variable down, each inner one from the
    // lowest power of the parameter up, so {6, 1} means 6 + K.
    const std::vector<exact::QPoly> expected{{1}, {6}, {11}, {6, 1}};
    EXPECT_EQ(p.coefficients, expected);
    // At K = 60 the constant term is 6 + 60 = 66.
    EXPECT_EQ(p.at(60), (std::vector<mpq_class>{1, 6, 11, 66}));
    EXPECT_EQ(parametricText(p), "p^3 + 6p^2 + 11p + (K + 6)");

    const ParametricPolynomial lead = toParametric(ParseFormula("(K-2)p^2 + K^2/2 p + 1"), "K");
    EXPECT_EQ(lead.coefficients,
              (std::vector<exact::QPoly>{{-2, 1}, {0, 0, mpq_class(1, 2)}, {1}}));
    // K - 2 vanishes at K = 2 and is removed instead of staying as a leading zero; K^2/2 gives 2,
    // which leaves 2p + 1.
    EXPECT_EQ(lead.at(2), (std::vector<mpq_class>{2, 1})); // the degree drops
    // The caller chooses the printed variable, here s, although the formula was written in p.
    EXPECT_EQ(parametricText(lead, 's'), "(K - 2)s^2 + 1/2 K^2s + 1");
    // At K = 1/2: 1/2 - 2 = -3/2 and (1/4)/2 = 1/8.
    EXPECT_EQ(lead.at(mpq_class(1, 2)),
              (std::vector<mpq_class>{mpq_class(-3, 2), mpq_class(1, 8), 1}));

    const ErrorCase cases[] = {
        {"another parameter remains", "K/(p(Tp+1))|K",
         "В формуле остался параметр T: Tp^2 + p + K"},
        {"parameter absent", "p^2 + Kp + 1|M", "В формуле нет параметра M: p^2 + Kp + 1"},
        {"no parameter at all", "p + 1|", "В формуле нет параметра: p + 1"},
        {"which of two", "K/(p(Tp+1))|",
         "В формуле несколько параметров (K, T); укажите, какой из них меняется"},
    };
    expectErrors(std::begin(cases), std::end(cases), [](const std::string &row) {
        // Each row is "formula|parameter". Every row needs the bar, and what follows it, possibly
        // nothing, is passed on as the parameter name.
        const std::size_t bar = row.find('|');
        toParametric(ParseFormula(row.substr(0, bar)), row.substr(bar + 1));
    });
}

TEST(ToTwoParameter, givesBivariateCoefficients) {
    const TwoParameterPolynomial p = toTwoParameter(ParseFormula("K/(p(Tp+1)) "));
    EXPECT_EQ(p.first, "K");
    EXPECT_EQ(p.second, "T");
    using Grid = std::vector<std::vector<mpq_class>>;
    // Indexed by power of p from the highest down, then by power of K, then by power of T. Tp^2 is
    // {{0, 1}}, with the 1 at K^0 T^1; the constant K is {{0}, {1}}, with the 1 at K^1 T^0.
    EXPECT_EQ(p.coefficients, (std::vector<Grid>{{{0, 1}}, {{1}}, {{0}, {1}}}));
    EXPECT_EQ(p.at(2, 3), (std::vector<mpq_class>{3, 1, 2}));
    // T = 0 removes the p^2 term, so the degree drops from 2 to 1.
    EXPECT_EQ(p.at(2, 0), (std::vector<mpq_class>{1, 2}));

    // Naming the parameters sets their roles: T now selects the row and K the column, and at()
    // takes T first.
    const TwoParameterPolynomial swapped = toTwoParameter(ParseFormula("KTp + K^2 + T"), "T", "K");
    // Rows of one grid are padded to equal length: K^2 + T gives {0, 0, 1} for T^0 and {1, 0, 0}
    // for T^1.
    EXPECT_EQ(swapped.coefficients, (std::vector<Grid>{{{0, 0}, {0, 1}}, {{0, 0, 1}, {1, 0, 0}}}));
    // With T = 5 and K = 7: KT = 35 and K^2 + T = 49 + 5 = 54.
    EXPECT_EQ(swapped.at(5, 7), (std::vector<mpq_class>{35, 54}));

    // Exactly two different parameters must be present and named: one alone, the same name twice,
    // or a third left over is an error.
    EXPECT_THROW(toTwoParameter(ParseFormula("p + K")), ParseError);
    EXPECT_THROW(toTwoParameter(ParseFormula("p + K + T"), "K", "K"), ParseError);
    EXPECT_THROW(toTwoParameter(ParseFormula("p + K + T + M"), "K", "T"), ParseError);
}

// Spacing decides for signs: "1 -3 +2" is a list because each sign touches its number, while "1 -
// 3" is a formula. The text need not be valid to count as a formula: "1 +" and the Cyrillic "Кp"
// do, though ParseFormula refuses such input.
TEST(LooksLikeFormula, tellsFormulasFromCoefficientLists) {
    const struct {
        const char *text;
        bool formula;
    } cases[] = {
        {"1 3 3 1", false}, {"1, 3, 3, 1", false}, {"1; -2,5; 3", false}, {"1e-3 2E5", false},
        {"1 -3 +2", false}, {"3/7 1", false},      {"p+1", true},         {"1 - 3", true},
        {"K", true},        {"(1)", true},         {"2*3", true},         {"2^3", true},
        {"−1 2", true},     {"2e", true},          {"Кp", true},          {"1 +", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(looksLikeFormula(c.text), c.formula) << c.text;
}

} // namespace
