// The stable range of one parameter for a degree-20 polynomial with 10-digit coefficients linear
// in K, beside the analysis of one such polynomial (goal: within three times Analyze); and a
// family whose candidate boundaries spread over sixty orders, once seconds by a Sturm chain.

#include "stability/analysis.h"
#include "stability/formula.h"
#include "stability/parametric.h"
#include "stability/range.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kDegree = 20;

std::vector<mpq_class> tenDigitCoefficients(int count, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<long long> digits(1000000000LL, 9999999999LL);
    std::vector<mpq_class> c;
    for (int k = 0; k < count; ++k)
        c.emplace_back(mpz_class(std::to_string(digits(rng))));
    return c;
}

// D(p) + K: the closed loop of K / D(p).
stability::ParametricPolynomial gainInTheFreeTerm() {
    stability::ParametricPolynomial f;
    f.parameter = "K";
    for (const mpq_class &c : tenDigitCoefficients(kDegree + 1, kDegree))
        f.coefficients.push_back({c});
    f.coefficients.back().push_back(1);
    return f;
}

// D(p) + K N(p) with N of degree 19: K in every coefficient but the leading one.
stability::ParametricPolynomial gainInEveryCoefficient() {
    stability::ParametricPolynomial f = gainInTheFreeTerm();
    f.coefficients.back().pop_back();
    const std::vector<mpq_class> n = tenDigitCoefficients(kDegree, 7);
    for (int k = 1; k <= kDegree; ++k)
        f.coefficients[k].push_back(n[k - 1]);
    return f;
}

void BM_AnalyzeSameDegree(benchmark::State &state) {
    const stability::Polynomial p =
        stability::Polynomial::fromCoefficients(tenDigitCoefficients(kDegree + 1, kDegree));
    for (auto _ : state)
        benchmark::DoNotOptimize(stability::Analyze(p));
}
BENCHMARK(BM_AnalyzeSameDegree)->Unit(benchmark::kMillisecond);

void BM_RangeGainInTheFreeTerm(benchmark::State &state) {
    const stability::ParametricPolynomial f = gainInTheFreeTerm();
    for (auto _ : state)
        benchmark::DoNotOptimize(stability::stableRange(f));
}
BENCHMARK(BM_RangeGainInTheFreeTerm)->Unit(benchmark::kMillisecond);

void BM_RangeGainInEveryCoefficient(benchmark::State &state) {
    const stability::ParametricPolynomial f = gainInEveryCoefficient();
    for (auto _ : state)
        benchmark::DoNotOptimize(stability::stableRange(f));
}
BENCHMARK(BM_RangeGainInEveryCoefficient)->Unit(benchmark::kMillisecond);

void BM_RangeBoundariesOverManyOrders(benchmark::State &state) {
    const stability::ParametricPolynomial f = stability::toParametric(
        stability::ParseFormula("k^9p^3 - (73k^2 - 1e-60)p^2 - 4k^2p + 11k^7 + 48"));
    for (auto _ : state)
        benchmark::DoNotOptimize(stability::stableRange(f));
}
BENCHMARK(BM_RangeBoundariesOverManyOrders)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
