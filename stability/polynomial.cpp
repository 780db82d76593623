/*
 * Turns typed coefficient texts into exact rationals and writes such polynomials back as text,
 * with no floating point on the way. ParsePolynomial reads the texts in order through
 * ParseCoefficient, then fromCoefficients checks the degree range and the leading coefficient.
 * Malformed input leaves as a ParseError carrying the untrimmed text, while faults of the whole
 * polynomial carry an empty one. PolynomialText relies on ExactText for its numbers. The functions
 * share no state.
 */
#include "stability/polynomial.h"

#include <cctype>

namespace stability {

namespace {

// Exponents beyond this would make 10^e allocate without bound; no coefficient of a lesson needs
// more.
constexpr long kMaxExponent = 10000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void notANumber(const std::string &text) {
    throw ParseError("Коэффициент \"" + text + "\" не является числом", text);
}

std::string trimmed(const std::string &text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

// The power must not be negative, since the cast to unsigned would turn it into a huge one;
// callers pass the absolute value of the scale.
mpz_class tenTo(long power) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, static_cast<unsigned long>(power));
    return r;
}

// Splitting at the first slash leaves a second one in the denominator, so "1/2/3" fails the digit
// check, as do inner blanks and decimal marks.
mpq_class parseFraction(const std::string &original, const std::string &s, std::size_t slash) {
    std::string num = s.substr(0, slash), den = s.substr(slash + 1);
    std::size_t start = (!num.empty() && (num[0] == '-' || num[0] == '+')) ? 1 : 0;
    auto allDigits = [](const std::string &t, std::size_t from) {
        if (t.size() <= from)
            return false;
        for (std::size_t i = from; i < t.size(); ++i)
            if (!isDigit(t[i]))
                return false;
        return true;
    };
    if (!allDigits(num, start) || !allDigits(den, 0))
        notANumber(original);
    // The sign is cut off because GMP's string reader rejects a leading plus. Base 10 is explicit,
    // so "010" stays ten.
    mpz_class n(num.substr(start), 10), d(den, 10);
    // Must come before the rational is canonicalized: GMP raises a division by zero on a zero
    // denominator.
    if (d == 0)
        throw ParseError("В коэффициенте \"" + original + "\" знаменатель равен нулю", original);
    if (num[0] == '-')
        n = -n;
    mpq_class q(n, d);
    q.canonicalize();
    return q;
}

} // namespace

mpq_class ParseCoefficient(const std::string &original) {
    const std::string s = trimmed(original);
    if (const std::size_t slash = s.find('/'); slash != std::string::npos)
        return parseFraction(original, s, slash);

    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    std::string digits; // integer and fraction digits together
    long fractionDigits = 0;
    bool seenMark = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            digits += s[i];
            if (seenMark)
                ++fractionDigits;
        } else if ((s[i] == ',' || s[i] == '.') && !seenMark) {
            seenMark = true;
        } else {
            // A second mark also stops here; unless an exponent follows, the final check for
            // leftover characters rejects the text.
            break;
        }
    }
    if (digits.empty())
        notANumber(original);
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            expNegative = s[i++] == '-';
        if (i >= s.size())
            notANumber(original);
        for (; i < s.size() && isDigit(s[i]); ++i) {
            exponent = exponent * 10 + (s[i] - '0');
            // Checked after each digit, so a long run of digits throws before the long can
            // overflow.
            if (exponent > kMaxExponent)
                throw ParseError("Порядок в коэффициенте \"" + original + "\" слишком велик",
                                 original);
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        notANumber(original);

    mpq_class q{mpz_class(digits, 10)};
    // Digits were gathered without the mark, so its place moves into the power of ten: "-2,5e3"
    // gives 25 and 3 - 1 = 2, hence -2500.
    const long scale = exponent - fractionDigits;
    if (scale > 0)
        q *= tenTo(scale);
    else if (scale < 0)
        q /= tenTo(-scale);
    q.canonicalize();
    return negative ? mpq_class(-q) : q;
}

Polynomial Polynomial::fromCoefficients(std::vector<mpq_class> coefficients) {
    const int degree = static_cast<int>(coefficients.size()) - 1;
    // An empty vector has degree -1 and is rejected here, before coefficients[0] is read.
    if (degree < kMinDegree || degree > kMaxDegree)
        throw ParseError("Степень полинома должна быть от 1 до 40", "");
    if (coefficients[0] == 0)
        throw ParseError("Старший коэффициент a0 равен нулю", "");
    for (mpq_class &c : coefficients)
        c.canonicalize(); // values built from two integers may come unreduced
    return Polynomial{std::move(coefficients)};
}

Polynomial ParsePolynomial(const std::vector<std::string> &texts) {
    std::vector<mpq_class> coefficients;
    coefficients.reserve(texts.size());
    // Texts are parsed before their number is checked, so a bad coefficient is reported ahead of a
    // wrong degree.
    for (const std::string &text : texts)
        coefficients.push_back(ParseCoefficient(text));
    return Polynomial::fromCoefficients(std::move(coefficients));
}

std::string ExactText(const mpq_class &q) {
    // A value built from two integers without canonicalize() would print unreduced.
    mpq_class reduced = q;
    reduced.canonicalize();
    return reduced.get_str();
}

std::string PolynomialText(const Polynomial &p) {
    std::string out;
    const int n = p.degree();
    for (int k = 0; k <= n; ++k) {
        const mpq_class &c = p.coefficients[k];
        if (c == 0)
            continue;
        const int power = n - k;
        const mpq_class magnitude = abs(c);
        if (out.empty())
            out += c < 0 ? "-" : "";
        else
            out += c < 0 ? " - " : " + ";
        std::string factor;
        // A magnitude of 1 is written only for the free term: "p", but "1".
        if (power == 0 || magnitude != 1) {
            factor = ExactText(magnitude);
            // The blank keeps p out of the denominator: 3/2 at power 2 gives "3/2 p^2".
            if (power > 0 && magnitude.get_den() != 1)
                factor += " ";
        }
        if (power >= 1)
            factor += "p";
        if (power >= 2)
            factor.append("^").append(std::to_string(power));
        out += factor;
    }
    return out.empty() ? "0" : out;
}

} // namespace stability
