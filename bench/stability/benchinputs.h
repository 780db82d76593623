#pragma once

// The polynomials the stability benchmarks share, so that their figures speak of the same inputs.

#include "stability/polynomial.h"
#include "stability/results.h"
#include "stability/zpoly.h"

#include <random>
#include <string>
#include <vector>

namespace benchinputs {

// degree + 1 integers of 10 digits, the same ones for the same degree: a0 (the highest power)
// first when read as a Polynomial, the constant first when read as a ZPoly.
inline std::vector<mpz_class> tenDigitIntegers(int degree) {
    std::mt19937_64 rng(static_cast<unsigned>(degree));
    std::uniform_int_distribution<long long> digits(1000000000LL, 9999999999LL);
    std::vector<mpz_class> out;
    for (int k = 0; k <= degree; ++k)
        out.emplace_back(std::to_string(digits(rng)));
    return out;
}

inline stability::Polynomial tenDigitPolynomial(int degree) {
    const std::vector<mpz_class> integers = tenDigitIntegers(degree);
    return stability::Polynomial::fromCoefficients({integers.begin(), integers.end()});
}

inline stability::exact::ZPoly ascending(const stability::Polynomial &p) {
    return stability::exact::fromRational({p.coefficients.rbegin(), p.coefficients.rend()});
}

// Powers of ten over the widest range of exponents whose exact size stays within the bound.
inline stability::Polynomial widestSpreadAccepted() {
    stability::Polynomial best;
    for (int range = 1;; ++range) {
        std::mt19937 rng(2027);
        std::uniform_int_distribution<int> exponent(-range, range);
        std::vector<std::string> texts;
        for (int k = 0; k <= 40; ++k)
            texts.push_back((rng() % 2 ? "-1e" : "1e") + std::to_string(exponent(rng)));
        stability::Polynomial p = stability::ParsePolynomial(texts);
        if (stability::exact::bitCount(ascending(p)) > stability::kMaxExactBits)
            return best;
        best = std::move(p);
    }
}

} // namespace benchinputs
