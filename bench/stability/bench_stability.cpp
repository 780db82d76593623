// The whole analysis of one polynomial with 10-digit integer coefficients, by degree.

#include "stability/analysis.h"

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

} // namespace

BENCHMARK_MAIN();
