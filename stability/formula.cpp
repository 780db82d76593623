/*
 * Turns a typed formula in one variable and named parameters into exact polynomials, and
 * polynomials back into text. Parser first decodes UTF-8 into characters, then cuts them into
 * tokens; expression, term, factor and primary call each other downwards and compute expanded
 * Terms while reading, with no syntax tree between. A division by an expression in the variable is
 * kept apart as num and den until parse adds the two into the characteristic polynomial. Input
 * that breaks the grammar or a limit ends in a ParseError. looksLikeFormula is a separate quick
 * scan of raw bytes.
 */
#include "stability/formula.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

namespace stability {

namespace {

// A monomial: [power of the variable, power of parameter 0, parameter 1, ...], trailing zeros
// removed, so a parameter met later does not change the keys already made.
using Monomial = std::vector<int>;
using Terms = std::map<Monomial, mpq_class>;

// Limb-operation budget of all the products of one formula (a product of m and n terms with
// coefficients of la and lb limbs costs m*n*(1 + (la + lb)^2)): far above any lesson's formula,
// a few tenths of a second at worst.
constexpr long long kMaxWork = 25'000'000;
// Counts the digits after the letter: T123 passes and T1234 is refused.
constexpr int kMaxParameterDigits = 3;

// A default Token is the End mark. tokenize puts one after the last real token, so peek has
// something to return once the text is used up.
struct Token {
    enum Kind { Number, Name, Operator, End } kind = End;
    std::string text; // as typed ("2,5", "T1", "−")
    char op = 0;      // + - * / ^ ( ) for an operator
    mpq_class value;  // of a number
    // Set for digits alone: 2.0 and 1e1 are whole numbers in value but do not count, and factor
    // refuses them as exponents.
    bool integer = false;
    int position = 0; // 1-based, in characters
};

// A quotient in expanded form. Zero coefficients are removed from Terms, so an empty num is the
// number zero, while an empty den stands for one.
struct Value {
    Terms num;
    Terms den; // empty: no division by an expression
    // The first such "/", kept so that an error noticed later can still point at it.
    int divisionPosition = 0;
};

std::string quoted(const std::string &s) {
    return "\"" + s + "\"";
}

std::string found(const Token &t) {
    return t.kind == Token::End ? std::string("найден конец формулы") : "найдено " + quoted(t.text);
}

// A key shorter than i has had its zeros cut off, so the missing power reads as 0.
int exponentOf(const Monomial &m, std::size_t i) {
    return i < m.size() ? m[i] : 0;
}

long limbs(const mpq_class &q) {
    return static_cast<long>(mpz_size(q.get_num_mpz_t()) + mpz_size(q.get_den_mpz_t()));
}

class Parser {
public:
    explicit Parser(const std::string &text)
        : m_text(text) {}

    Formula parse();

private:
    // Reading characters.
    void decode();
    void tokenize();
    const Token &peek() const { return m_tokens[m_index]; }
    // Callers check the kind of token first, because taking End would move the index past the last
    // token.
    Token take() { return m_tokens[m_index++]; }
    bool isOp(char op) const { return peek().kind == Token::Operator && peek().op == op; }

    [[noreturn]] void fail(int position, const std::string &what, const std::string &piece) const;
    // «ожидалось …, найдено "x"»; `what` holds its own verb.
    [[noreturn]] void expected(const std::string &what) const;
    [[noreturn]] void quotientInSum(int position) const;
    [[noreturn]] void degreeTooHigh(std::size_t slot, int position) const;

    // Grammar.
    Value expression(int depth);
    Value term(int depth);
    Terms factor(int depth);
    Terms primary(int depth);

    // Arithmetic with the bounds.
    Terms multiply(const Terms &a, const Terms &b, int position);
    Terms power(const Terms &a, int n, int position);
    void checkSize(const Terms &t, int position);
    int parameterIndex(const std::string &name, int position);

    // A reference, so the text has to live as long as the parser; ParseFormula finishes with the
    // parser in a single expression.
    const std::string &m_text;
    // Runs parallel to m_charTexts: the same index gives the code point here and its original
    // bytes there. Positions in messages are this index plus 1.
    std::vector<char32_t> m_chars;
    std::vector<std::string> m_charTexts;
    std::vector<Token> m_tokens;
    std::size_t m_index = 0;
    // Stays 0 until primary meets p, s or z, and then admits only that letter.
    char m_variable = 0;
    // In order of first appearance. Parameter i owns slot i + 1 of a Monomial, since slot 0 is the
    // variable.
    std::vector<std::string> m_parameters;
    // Summed over the products of the whole formula and not reset, so many small products can use
    // up the budget as well as one large one.
    long long m_work = 0;
};

void Parser::fail(int position, const std::string &what, const std::string &piece) const {
    throw ParseError("Ошибка в формуле на позиции " + std::to_string(position) + ": " + what,
                     piece);
}

void Parser::expected(const std::string &what) const {
    fail(peek().position, what + ", " + found(peek()), peek().text);
}

void Parser::quotientInSum(int position) const {
    fail(position,
         "делить на выражение с " + std::string(1, m_variable) +
             " можно только всю формулу сразу: N/D",
         "/");
}

// slot is an index into a Monomial, hence the shift by one for parameters. With no variable read
// yet the message falls back to p.
void Parser::degreeTooHigh(std::size_t slot, int position) const {
    const std::string name =
        slot == 0 ? std::string(1, m_variable ? m_variable : 'p') : m_parameters[slot - 1];
    fail(position, "степень по " + name + " больше " + std::to_string(kMaxDegree), "");
}

void Parser::decode() {
    const auto bad = [&](std::size_t at) {
        fail(static_cast<int>(m_chars.size()) + 1, "неверная кодировка текста (нужна UTF-8)",
             m_text.substr(at, 1));
    };
    for (std::size_t i = 0; i < m_text.size();) {
        const unsigned char c = static_cast<unsigned char>(m_text[i]);
        // The leading bits of the first byte give the length: 110 means two bytes, 1110 three,
        // 11110 four. A continuation byte in first place matches none of these and gives 0.
        int length = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
        // Tested before the inner loop, which reads length - 1 further bytes.
        if (length == 0 || i + length > m_text.size())
            bad(i);
        // The shifted mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for two,
        // three or four bytes. E2 88 92 starts with 2, becomes 0x88 and ends as 0x2212, the minus
        // sign.
        char32_t code = length == 1 ? c : (c & (0x7F >> length));
        for (int k = 1; k < length; ++k) {
            const unsigned char cc = static_cast<unsigned char>(m_text[i + k]);
            if ((cc >> 6) != 0x2)
                bad(i);
            code = (code << 6) | (cc & 0x3F);
        }
        m_chars.push_back(code);
        m_charTexts.push_back(m_text.substr(i, static_cast<std::size_t>(length)));
        i += static_cast<std::size_t>(length);
        // The limit counts characters and not bytes, and is tested inside the loop so that a very
        // long text is not decoded to its end.
        if (m_chars.size() > static_cast<std::size_t>(kMaxFormulaLength))
            throw ParseError("Формула длиннее " + std::to_string(kMaxFormulaLength) + " знаков",
                             "");
    }
}

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool isLatin(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isBlank(char32_t c) {
    // Takes in the no-break, thin and narrow no-break spaces that come with pasted text. A line
    // break is not blank, so tokenize refuses it as an unknown sign.
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x2009 || c == 0x202F;
}

// Maps typographic signs to their ASCII operator, so the grammar knows one minus and one
// multiplication sign. 0 means the character is no operator.
char operatorOf(char32_t c) {
    switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '(':
    case ')':
        return static_cast<char>(c);
    case 0x2212: // minus sign
    case 0x2013: // en dash
        return '-';
    case 0xB7:   // middle dot
    case 0xD7:   // multiplication sign
    case 0x22C5: // dot operator
        return '*';
    default:
        return 0;
    }
}

// Works from the left and takes the longest number or name at each step. Names are one letter with
// digits, so "KT1p" becomes K, T1 and p, which term later multiplies.
void Parser::tokenize() {
    const std::size_t n = m_chars.size();
    const auto textOf = [&](std::size_t from, std::size_t to) {
        std::string s;
        for (std::size_t k = from; k < to; ++k)
            s += m_charTexts[k];
        return s;
    };
    std::size_t i = 0;
    while (i < n) {
        const char32_t c = m_chars[i];
        const int position = static_cast<int>(i) + 1;
        if (isBlank(c)) {
            ++i;
            continue;
        }
        Token t;
        t.position = position;
        if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(m_chars[i + 1]))) {
            std::size_t j = i;
            // Allows one decimal mark per number. In "1.2.3" the second point ends the number, .3
            // becomes another one, and term then asks for a "*" between them.
            bool mark = false;
            while (j < n) {
                if (isDigit(m_chars[j])) {
                    ++j;
                } else if (!mark && m_chars[j] == '.') {
                    mark = true;
                    ++j;
                } else if (!mark && m_chars[j] == ',' && j > i && isDigit(m_chars[j - 1]) &&
                           j + 1 < n && isDigit(m_chars[j + 1])) {
                    // A comma counts as the decimal mark only with a digit on both sides.
                    // Otherwise the number ends before it and the comma is refused in the next
                    // round.
                    mark = true;
                    ++j;
                } else {
                    break;
                }
            }
            bool exponent = false;
            // j moves past the "e" only if a digit follows it, directly or after a sign. "2e-3" is
            // one number, while "2e" gives 2 and the name e, which primary refuses with its own
            // message.
            if (j < n && (m_chars[j] == 'e' || m_chars[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < n && (m_chars[k] == '+' || m_chars[k] == '-'))
                    ++k;
                if (k < n && isDigit(m_chars[k])) {
                    exponent = true;
                    while (k < n && isDigit(m_chars[k]))
                        ++k;
                    j = k;
                }
            }
            t.kind = Token::Number;
            t.text = textOf(i, j);
            t.integer = !mark && !exponent;
            // The error is replaced by one that carries the position within the formula.
            try {
                t.value = ParseCoefficient(t.text);
            } catch (const ParseError &) {
                fail(position, "порядок числа " + quoted(t.text) + " слишком велик", t.text);
            }
            i = j;
        } else if (isLatin(c)) {
            std::size_t j = i + 1;
            while (j < n && isDigit(m_chars[j]))
                ++j;
            t.kind = Token::Name;
            t.text = textOf(i, j);
            i = j;
        } else if (const char op = operatorOf(c)) {
            t.kind = Token::Operator;
            t.op = op;
            t.text = m_charTexts[i];
            ++i;
        } else if (c == ',') {
            fail(position,
                 "запятая допускается только внутри числа между цифрами (2,5); коэффициенты "
                 "списком пишутся без знаков действий",
                 ",");
        } else if (c >= 0x400 && c <= 0x4FF) {
            fail(position,
                 "русская буква " + quoted(m_charTexts[i]) +
                     "; параметры и переменная пишутся латинскими буквами",
                 m_charTexts[i]);
        } else {
            fail(position, "непонятный знак " + quoted(m_charTexts[i]), m_charTexts[i]);
        }
        m_tokens.push_back(std::move(t));
    }
    Token end;
    // One past the last character, so "end found" messages point just behind the text.
    end.position = static_cast<int>(n) + 1;
    m_tokens.push_back(end);
}

// Finds a name or adds it. Names are compared exactly, so k and K are two parameters, and an index
// once given does not change, which keeps existing keys valid.
int Parser::parameterIndex(const std::string &name, int position) {
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i] == name)
            return static_cast<int>(i);
    if (static_cast<int>(m_parameters.size()) >= kMaxFormulaParameters)
        fail(position,
             "параметров больше " + std::to_string(kMaxFormulaParameters) + ": " + quoted(name),
             name);
    m_parameters.push_back(name);
    return static_cast<int>(m_parameters.size()) - 1;
}

// Throws if the expanded terms pass a limit on count, degree or number size; position is where the
// message should point, usually the operator that produced them.
void Parser::checkSize(const Terms &t, int position) {
    if (t.size() > static_cast<std::size_t>(kMaxFormulaTerms))
        fail(position,
             "формула слишком громоздка: больше " + std::to_string(kMaxFormulaTerms) +
                 " членов после раскрытия скобок",
             "");
    for (const auto &[m, c] : t) {
        for (std::size_t i = 0; i < m.size(); ++i)
            if (m[i] > kMaxDegree)
                degreeTooHigh(i, position);
        // Numerator and denominator bits count together, so a long fraction is stopped as well as
        // a long integer.
        if (static_cast<long>(mpz_sizeinbase(c.get_num_mpz_t(), 2) +
                              mpz_sizeinbase(c.get_den_mpz_t(), 2)) > kMaxFormulaNumberBits)
            fail(position, "числа в формуле слишком велики для точного расчёта", "");
    }
}

Terms Parser::multiply(const Terms &a, const Terms &b, int position) {
    long la = 0, lb = 0;
    for (const auto &[m, c] : a)
        la = std::max(la, limbs(c));
    for (const auto &[m, c] : b)
        lb = std::max(lb, limbs(c));
    const long long size = 1 + (la + lb) * static_cast<long long>(la + lb);
    // Charged before the product is formed, so one that is over budget does not start. Ten by ten
    // terms with one-limb numerators and denominators have la = lb = 2 and cost 100 * (1 + 16) =
    // 1700.
    m_work += static_cast<long long>(a.size()) * static_cast<long long>(b.size()) * size;
    if (m_work > kMaxWork)
        fail(position, "формула слишком громоздка для точного расчёта", "");
    Terms out;
    for (const auto &[ma, ca] : a) {
        for (const auto &[mb, cb] : b) {
            // Neither key ends in a zero and exponents are not negative, so the sum does not end
            // in a zero either and needs no trimming to stay a unique key.
            Monomial m(std::max(ma.size(), mb.size()), 0);
            for (std::size_t i = 0; i < m.size(); ++i)
                m[i] = exponentOf(ma, i) + exponentOf(mb, i);
            // A degree beyond the bound is refused before the terms can multiply further.
            for (std::size_t i = 0; i < m.size(); ++i)
                if (m[i] > kMaxDegree)
                    degreeTooHigh(i, position);
            mpq_class &slot = out[m];
            // Terms can cancel, as the two p terms of (p + 1)(p - 1) do. The entry is then erased,
            // because emptiness and size tests elsewhere rely on there being no zero coefficients.
            slot += ca * cb;
            if (slot == 0)
                out.erase(m);
        }
        // Tested after each term of a, so out can pass the limit by at most b.size() terms before
        // it is refused.
        if (out.size() > static_cast<std::size_t>(kMaxFormulaTerms))
            checkSize(out, position);
    }
    checkSize(out, position);
    return out;
}

// Multiplies step by step, so the limits in multiply apply to each intermediate power. n = 0 gives
// 1, also for a zero base.
Terms Parser::power(const Terms &a, int n, int position) {
    Terms result{{Monomial{}, mpq_class(1)}};
    for (int k = 0; k < n; ++k)
        result = multiply(result, a, position);
    return result;
}

// Keeps the rule that no zero coefficient is stored. into and t must be different objects, since
// erasing from a map while walking it would break the loop.
void addInto(Terms &into, const Terms &t, bool negate) {
    for (const auto &[m, c] : t) {
        mpq_class &slot = into[m];
        if (negate)
            slot -= c;
        else
            slot += c;
        if (slot == 0)
            into.erase(m);
    }
}

// Looks at slot 0 alone; a term made of parameters has 0 there and does not count.
bool holdsVariable(const Terms &t) {
    for (const auto &[m, c] : t)
        if (!m.empty() && m[0] > 0)
            return true;
    return false;
}

// True for the empty map, which is zero, and for a single term with the empty key. When it returns
// false, value is left as it was.
bool isNumber(const Terms &t, mpq_class *value) {
    if (t.empty()) {
        *value = 0;
        return true;
    }
    if (t.size() == 1 && t.begin()->first.empty()) {
        *value = t.begin()->second;
        return true;
    }
    return false;
}

Value Parser::expression(int depth) {
    if (depth > kMaxFormulaNesting)
        fail(peek().position,
             "скобки вложены глубже " + std::to_string(kMaxFormulaNesting) + " уровней",
             peek().text);
    bool negate = false;
    // One sign is accepted here and primary accepts none, so "--p" and "2*-3" are errors.
    if (isOp('-') || isOp('+'))
        negate = take().op == '-';
    Value first = term(depth);
    // Applied after the whole term is read, so -p^2 means -(p^2). For a quotient it is enough to
    // change the numerator.
    if (negate)
        for (auto &[m, c] : first.num)
            c = -c;
    Value result = std::move(first);
    while (isOp('+') || isOp('-')) {
        // A quotient may not be part of a sum on either side: this catches "K/(p+1) + 1" and the
        // test below catches "1 + K/(p+1)". Both point at the "/".
        if (!result.den.empty())
            quotientInSum(result.divisionPosition);
        const Token op = take();
        Value next = term(depth);
        if (!next.den.empty())
            quotientInSum(next.divisionPosition);
        addInto(result.num, next.num, op.op == '-');
        checkSize(result.num, op.position);
    }
    return result;
}

Value Parser::term(int depth) {
    Value v;
    v.num = factor(depth);
    // "K/p(p+1)": K/(p(p+1)) or (K/p)(p+1)? Refused rather than guessed.
    bool afterExpressionDivision = false;
    while (true) {
        // The flag is copied and cleared at once, so it affects just the next factor. "K/p(p+1)"
        // is refused, while "K/p*(p+1)" is read from left to right as K(p+1) over p.
        const bool ambiguous = afterExpressionDivision;
        afterExpressionDivision = false;
        if (isOp('*')) {
            const Token op = take();
            v.num = multiply(v.num, factor(depth), op.position);
        } else if (isOp('/')) {
            const Token op = take();
            const Terms d = factor(depth);
            mpq_class number;
            // Decided on the expanded value and not on how it was typed, so "/(1+1)" divides by 2
            // and "/(1-1)" is reported as division by zero.
            if (isNumber(d, &number)) {
                if (number == 0)
                    fail(op.position, "деление на ноль", "/");
                for (auto &[m, c] : v.num)
                    c /= number;
            } else if (holdsVariable(d) && depth == 0) {
                // Reached at depth 0 only, so a den can arise outside brackets alone; primary
                // relies on that.
                afterExpressionDivision = true;
                if (v.den.empty()) {
                    v.den = d;
                    v.divisionPosition = op.position;
                } else {
                    // A second division joins the denominator: K/p/(p+1) has den p(p+1).
                    v.den = multiply(v.den, d, op.position);
                }
            } else if (holdsVariable(d)) {
                quotientInSum(op.position);
            } else {
                // Here the divisor holds parameters but not the variable, as in 1/T. The result
                // would not be a polynomial in T, so it is refused.
                fail(op.position,
                     "делить можно только на число или, всю формулу, на выражение с " +
                         std::string(1, m_variable ? m_variable : 'p'),
                     "/");
            }
        } else if (peek().kind == Token::Name || isOp('(')) {
            // Multiplication without a sign, as in 2p or K(p+1). It has the same rank as "/", so
            // K/2p is (K/2)p. The position is saved first because factor moves on to later tokens.
            const int position = peek().position;
            if (ambiguous)
                fail(position,
                     "после деления на выражение множитель без знака неоднозначен: поставьте "
                     "скобки, например K/(p(p+1)), или знак \"*\"",
                     peek().text);
            v.num = multiply(v.num, factor(depth), position);
        } else if (peek().kind == Token::Number) {
            // "2p" is allowed but "(p+1)2" is not.
            expected("перед числом ожидался знак \"*\"");
        } else {
            break;
        }
    }
    return v;
}

// Binds tighter than multiplication, so 2p^2 is 2(p^2). The exponent has to be a plain whole
// number: a sign, a bracket or a parameter after "^" is refused.
Terms Parser::factor(int depth) {
    Terms base = primary(depth);
    if (isOp('^')) {
        take();
        if (peek().kind != Token::Number || !peek().integer)
            expected("ожидался целый показатель степени");
        const Token exponent = take();
        // Compared while still an exact number, so a huge exponent is refused before the
        // conversion to int below could cut it short.
        if (exponent.value > kMaxDegree)
            fail(exponent.position,
                 "показатель степени " + exponent.text + " больше " + std::to_string(kMaxDegree),
                 exponent.text);
        if (isOp('^'))
            fail(peek().position, "степень степени пишется со скобками: (p^2)^3", "^");
        base = power(base, static_cast<int>(exponent.value.get_num().get_si()), exponent.position);
    }
    return base;
}

Terms Parser::primary(int depth) {
    const Token &t = peek();
    if (t.kind == Token::Number) {
        const Token n = take();
        Terms r;
        // Zero is stored as no term at all, the form isNumber and holdsVariable expect.
        if (n.value != 0)
            r[Monomial{}] = n.value;
        checkSize(r, n.position);
        return r;
    }
    if (t.kind == Token::Name) {
        const Token n = take();
        const char letter = n.text[0];
        // Setting bit 0x20 turns an ASCII capital into its small letter, so the reserved letters
        // are caught in both cases.
        const char lower = static_cast<char>(letter | 0x20);
        // Small letters only; P, S and Z get a separate message below instead of becoming
        // parameters.
        const bool variableLetter = letter == 'p' || letter == 's' || letter == 'z';
        if (variableLetter) {
            // "p2" arrives as one Name token, and reading it as p times 2 or p^2 would be a guess.
            if (n.text.size() > 1)
                fail(n.position,
                     "после переменной " + std::string(1, letter) +
                         " не может идти цифра: " + quoted(n.text) + " (степень пишется через ^)",
                     n.text);
            if (m_variable && m_variable != letter)
                fail(n.position,
                     "в формуле уже есть переменная " + std::string(1, m_variable) + ", а здесь " +
                         std::string(1, letter),
                     n.text);
            m_variable = letter;
            return Terms{{Monomial{1}, mpq_class(1)}};
        }
        if (lower == 'p' || lower == 's' || lower == 'z')
            fail(n.position,
                 "переменная пишется строчной буквой: " + std::string(1, lower) + ", найдено " +
                     quoted(n.text),
                 n.text);
        if (lower == 'j')
            fail(n.position, "буква j обозначает мнимую единицу и не может быть параметром",
                 n.text);
        if (lower == 'e')
            fail(n.position, "буква e обозначает порядок числа (1e-3) и не может быть параметром",
                 n.text);
        if (n.text.size() > 1 + kMaxParameterDigits)
            fail(n.position, "слишком длинное имя параметра " + quoted(n.text), n.text);
        const int index = parameterIndex(n.text, n.position);
        // Slot 0 for the variable plus slots up to this parameter: the second one has index 1 and
        // gives {0, 0, 1}, which ends in a nonzero power as a key must.
        Monomial m(static_cast<std::size_t>(index) + 2, 0);
        m.back() = 1;
        return Terms{{m, mpq_class(1)}};
    }
    if (isOp('(')) {
        const Token open = take();
        Value inner = expression(depth + 1);
        if (!isOp(')'))
            expected("ожидалась \")\" к скобке на позиции " + std::to_string(open.position));
        take();
        // Nothing is lost with inner.den: term sets a denominator only at depth 0, and a bracket
        // is read at depth 1 or more.
        return std::move(inner.num);
    }
    expected("ожидалось число, переменная или \"(\"");
}

// Changes from sparse keys to a list with the highest power of the variable first. p^2 + 3 has top
// = 2 and gives three coefficients, the middle one without terms; zero gives an empty list.
FormulaPolynomial toFormulaPolynomial(const Terms &t, std::size_t parameterCount) {
    int top = -1;
    for (const auto &[m, c] : t)
        top = std::max(top, exponentOf(m, 0));
    FormulaPolynomial out;
    out.coefficients.resize(static_cast<std::size_t>(top + 1));
    for (const auto &[m, c] : t) {
        // Keys are padded to the full number of parameters here, so this has to run after the
        // whole text is read and the count is final.
        std::vector<int> key(parameterCount, 0);
        for (std::size_t i = 0; i < parameterCount; ++i)
            key[i] = exponentOf(m, i + 1);
        out.coefficients[static_cast<std::size_t>(top - exponentOf(m, 0))].terms[key] = c;
    }
    return out;
}

// decode and tokenize must run in this order before the grammar, since each reads what the one
// before it filled in.
Formula Parser::parse() {
    decode();
    tokenize();
    if (peek().kind == Token::End)
        expected("ожидалось число, переменная или \"(\"");
    Value v = expression(0);
    // expression returns at the first token it cannot use, so what is left over has to be checked
    // here or it would be ignored.
    if (isOp(')'))
        fail(peek().position, "лишняя \")\"", ")");
    if (peek().kind != Token::End)
        expected("ожидался знак действия");

    Formula f;
    f.text = m_text;
    // A formula without a variable, such as "K + 1", is treated as a constant polynomial in p.
    f.variable = m_variable ? m_variable : 'p';
    f.parameters = m_parameters;
    const std::size_t count = m_parameters.size();
    Terms characteristic = v.num;
    if (!v.den.empty()) {
        f.openLoop = true;
        // Closing the loop with unit negative feedback turns N/D into N/(D + N), whose poles are
        // the roots of D + N. K/(p(p+1)) gives p^2 + p + K.
        addInto(characteristic, v.den, false);
        checkSize(characteristic, v.divisionPosition);
        f.denominator = toFormulaPolynomial(v.den, count);
    } else {
        f.denominator = toFormulaPolynomial(Terms{{Monomial{}, mpq_class(1)}}, count);
    }
    f.numerator = toFormulaPolynomial(v.num, count);
    f.characteristic = toFormulaPolynomial(characteristic, count);
    f.characteristicText = formulaPolynomialText(f.characteristic, f.variable, f.parameters);
    if (f.openLoop) {
        const std::string x(1, f.variable);
        f.closedLoopNote = "Замкнутая система с единичной отрицательной обратной связью: "
                           "характеристический полином D(" +
                           x + ") + N(" + x + ") = " + f.characteristicText;
    }
    return f;
}

// Graded order for display: higher total degree first, then by the exponents in parameter order.
std::vector<std::pair<std::vector<int>, mpq_class>> displayOrder(const ParameterPolynomial &p) {
    std::vector<std::pair<std::vector<int>, mpq_class>> terms(p.terms.begin(), p.terms.end());
    std::sort(terms.begin(), terms.end(), [](const auto &a, const auto &b) {
        int da = 0, db = 0;
        for (int e : a.first)
            da += e;
        for (int e : b.first)
            db += e;
        if (da != db)
            return da > db;
        // Larger vector first, so with parameters K and T the order is K^2, KT, K, T. Keys are
        // distinct and equally long, so no two terms tie.
        return a.first > b.first;
    });
    return terms;
}

std::string monomialLetters(const std::vector<int> &exponents,
                            const std::vector<std::string> &parameters) {
    std::string out;
    for (std::size_t i = 0; i < exponents.size() && i < parameters.size(); ++i) {
        if (exponents[i] == 0)
            continue;
        out += parameters[i];
        if (exponents[i] > 1)
            out += "^" + std::to_string(exponents[i]);
    }
    return out;
}

// A coefficient magnitude before letters: "", "2", "1/2 ".
std::string factorText(const mpq_class &magnitude, bool lettersFollow) {
    if (!lettersFollow)
        return ExactText(magnitude);
    // A factor of one is left out before letters but written when it stands alone.
    if (magnitude == 1)
        return "";
    std::string s = ExactText(magnitude);
    // The space keeps "1/2 K" from being read as 1 over 2K.
    if (magnitude.get_den() != 1)
        s += " ";
    return s;
}

// Terms joined with " + " / " - "; the first one's sign as "-" when `leadingSign`.
std::string sumText(const ParameterPolynomial &p, const std::vector<std::string> &parameters,
                    bool negateAll) {
    std::string out;
    for (const auto &[exponents, c0] : displayOrder(p)) {
        // The sign is printed as part of the joint and the number as its magnitude, so "+ -2"
        // cannot appear.
        const mpq_class c = negateAll ? mpq_class(-c0) : c0;
        const std::string letters = monomialLetters(exponents, parameters);
        if (out.empty())
            out += c < 0 ? "-" : "";
        else
            out += c < 0 ? " - " : " + ";
        out += factorText(abs(c), !letters.empty()) + letters;
    }
    return out.empty() ? "0" : out;
}

} // namespace

// value may be null when just the answer matters, and is not written when the result is false.
// Constant here means free of parameters; no terms at all counts as zero.
bool ParameterPolynomial::isConstant(mpq_class *value) const {
    if (terms.empty()) {
        if (value)
            *value = 0;
        return true;
    }
    if (terms.size() != 1)
        return false;
    for (int e : terms.begin()->first)
        if (e != 0)
            return false;
    if (value)
        *value = terms.begin()->second;
    return true;
}

std::string parameterPolynomialText(const ParameterPolynomial &p,
                                    const std::vector<std::string> &parameters) {
    return sumText(p, parameters, false);
}

std::string formulaPolynomialText(const FormulaPolynomial &p, char variable,
                                  const std::vector<std::string> &parameters) {
    std::string out;
    const int n = p.degree();
    for (int k = 0; k <= n; ++k) {
        const ParameterPolynomial &c = p.coefficients[static_cast<std::size_t>(k)];
        if (c.isZero())
            continue;
        // Coefficients run from the highest power down, so entry 0 belongs to power n.
        const int power = n - k;
        std::string x;
        if (power >= 1)
            x = std::string(1, variable);
        if (power >= 2)
            x += "^" + std::to_string(power);
        bool negative;
        std::string body;
        if (c.terms.size() == 1) {
            const auto &[exponents, value] = *c.terms.begin();
            negative = value < 0;
            const std::string letters = monomialLetters(exponents, parameters);
            // The variable counts as letters too, so a coefficient of 1 disappears in "p^2" but
            // stays in a final "1".
            body = factorText(abs(value), !letters.empty() || !x.empty()) + letters;
        } else if (power == 0 && out.empty()) {
            // The whole polynomial is this sum: "K + 1".
            return sumText(c, parameters, false);
        } else {
            // A sum in brackets, its first term made positive: "(K + 6)", "-(K - 1)p".
            negative = displayOrder(c).front().second < 0;
            // When the sign is pulled out, sumText flips the signs inside as well, so the value is
            // unchanged: -K + 1 becomes "-" before "(K - 1)".
            body = "(" + sumText(c, parameters, negative) + ")";
        }
        if (out.empty())
            out += negative ? "-" : "";
        else
            out += negative ? " - " : " + ";
        out += body + x;
    }
    return out.empty() ? "0" : out;
}

Formula ParseFormula(const std::string &text) {
    return Parser(text).parse();
}

// Needs a formula whose parameters have all dropped out of the characteristic polynomial, and
// throws ParseError with the name of one that has not. A parameter that cancelled, as in K - K +
// p, does no harm.
Polynomial toPolynomial(const Formula &formula) {
    std::vector<mpq_class> coefficients;
    for (const ParameterPolynomial &c : formula.characteristic.coefficients) {
        mpq_class value;
        if (!c.isConstant(&value)) {
            // This search ends in the throw: a coefficient that is not constant has a term with a
            // nonzero exponent, so value is not used unset below.
            for (const auto &[exponents, v] : c.terms)
                for (std::size_t i = 0; i < exponents.size(); ++i)
                    if (exponents[i] != 0)
                        throw ParseError("В формуле остался параметр " + formula.parameters[i] +
                                             ": " + formula.characteristicText,
                                         formula.parameters[i]);
        }
        coefficients.push_back(value);
    }
    return Polynomial::fromCoefficients(std::move(coefficients));
}

// Tells a formula from a plain list of numbers without parsing or throwing. "1 -2,5 3e-4" and "1/2
// 3" give false, as does an empty text.
bool looksLikeFormula(const std::string &text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            // The exponent of a number: a digit or mark before, a digit or signed digit after.
            const bool afterNumber =
                i > 0 && (std::isdigit(static_cast<unsigned char>(text[i - 1])) ||
                          text[i - 1] == '.' || text[i - 1] == ',');
            std::size_t k = i + 1;
            if (k < text.size() && (text[k] == '+' || text[k] == '-'))
                ++k;
            const bool digitAfter =
                k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]));
            if ((c == 'e' || c == 'E') && afterNumber && digitAfter) {
                // Jumps to the first digit of the exponent, so that neither the "e" nor its sign
                // is tested again.
                i = k;
                continue;
            }
            return true;
        }
        if (c == '*' || c == '^' || c == '(' || c == ')')
            return true;
        // A sign directly before a digit may belong to a list entry, as in "1 -2". With a blank or
        // nothing after it, as in "1 + 2", it has to be an operation.
        if ((c == '+' || c == '-') &&
            (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t'))
            return true;
        // These are the UTF-8 first bytes for U+0400 to U+047F, which include the Russian
        // alphabet.
        if (c == 0xD0 || c == 0xD1) // a Cyrillic letter: the formula reader names it
            return true;
        // "−" U+2212, "·" U+00B7, "×" U+00D7
        if (text.compare(i, 3, "\xE2\x88\x92") == 0 || text.compare(i, 2, "\xC2\xB7") == 0 ||
            text.compare(i, 2, "\xC3\x97") == 0)
            return true;
    }
    return false;
}

} // namespace stability
