// The whole analysis of one polynomial with 10-digit integer coefficients, by degree; and the
// costliest inputs the bounds on exact sizes still accept, or refuse only after some work.

#include "stability/analysis.h"
#include "stability/zpoly.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

stability::Polynomial tenDigitPolynomial(int degree) {
    std::mt19937_64 rng(static_cast<unsigned>(degree));
    std::uniform_int_distribution<long long> digits(1000000000LL, 9999999999LL);
    std::vector<mpq_class> coefficients;
    for (int k = 0; k <= degree; ++k)
        coefficients.emplace_back(mpz_class(std::to_string(digits(rng))));
    return stability::Polynomial::fromCoefficients(coefficients);
}

void BM_Analyze(benchmark::State &state) {
    const stability::Polynomial p = tenDigitPolynomial(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(stability::Analyze(p));
}
BENCHMARK(BM_Analyze)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// a1 = 0: the Routh table carries ε from its second row down, the costliest table there is.
void BM_AnalyzeEpsilonFromTheTop(benchmark::State &state) {
    stability::Polynomial p = tenDigitPolynomial(static_cast<int>(state.range(0)));
    p.coefficients[1] = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(stability::Analyze(p));
}
BENCHMARK(BM_AnalyzeEpsilonFromTheTop)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// Powers of ten over the widest range of exponents whose exact size stays within the bound.
stability::Polynomial widestSpreadAccepted() {
    stability::Polynomial best;
    for (int range = 1;; ++range) {
        std::mt19937 rng(2027);
        std::uniform_int_distribution<int> exponent(-range, range);
        std::vector<std::string> texts;
        for (int k = 0; k <= 40; ++k)
            texts.push_back((rng() % 2 ? "-1e" : "1e") + std::to_string(exponent(rng)));
        stability::Polynomial p = stability::ParsePolynomial(texts);
        std::vector<mpq_class> ascending(p.coefficients.rbegin(), p.coefficients.rend());
        long bits = 0;
        for (const mpz_class &c : stability::exact::fromRational(ascending))
            bits += static_cast<long>(mpz_sizeinbase(c.get_mpz_t(), 2));
        if (bits > stability::kMaxExactBits)
            return best;
        best = std::move(p);
    }
}

void BM_AnalyzeWidestSpreadAccepted(benchmark::State &state) {
    const stability::Polynomial p = widestSpreadAccepted();
    for (auto _ : state)
        benchmark::DoNotOptimize(stability::Analyze(p));
}
BENCHMARK(BM_AnalyzeWidestSpreadAccepted)->Unit(benchmark::kMillisecond);

// 1e100 and forty 3s: ε in every third row, refused once its entries outgrow their bound.
void BM_RefuseEpsilonTable(benchmark::State &state) {
    std::vector<std::string> texts{"1e100"};
    texts.resize(41, "3");
    const stability::Polynomial p = stability::ParsePolynomial(texts);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(stability::Analyze(p));
        } catch (const stability::TooLargeError &) {
        }
    }
}
BENCHMARK(BM_RefuseEpsilonTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
