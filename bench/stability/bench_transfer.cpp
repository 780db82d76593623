// The frequency criteria of an open loop of degree 20 with 10-digit coefficients: all margins
// (every crossing exact) against the whole analysis of its closed loop of the same degree, the
// Nyquist count, and the Nyquist figure's data, which a pane or --plot draws.

#include "figures/core/transferfigures.h"
#include "stability/analysis.h"
#include "stability/margins.h"
#include "stability/nyquist.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace stability;

std::string tenDigitPolynomial(std::mt19937_64 &rng, int degree) {
    std::uniform_int_distribution<long long> digits(1000000000LL, 9999999999LL);
    std::string s;
    for (int k = degree; k >= 0; --k) {
        s += (s.empty() ? "" : " + ") + std::to_string(digits(rng));
        if (k > 0)
            s += "p^" + std::to_string(k);
    }
    return s;
}

// N of degree 10 over D of degree 20.
std::string loop(int degree) {
    std::mt19937_64 rng(static_cast<unsigned>(degree));
    const std::string n = tenDigitPolynomial(rng, degree / 2);
    return "(" + n + ")/(" + tenDigitPolynomial(rng, degree) + ")";
}

void BM_Margins(benchmark::State &state) {
    const TransferFunction w = parseTransfer(loop(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(margins(w));
}
BENCHMARK(BM_Margins)->Arg(20)->Unit(benchmark::kMillisecond);

// The yardstick: Analyze of the closed loop D + N, of the same degree.
void BM_AnalyzeClosedLoop(benchmark::State &state) {
    const TransferFunction w = parseTransfer(loop(static_cast<int>(state.range(0))));
    Polynomial p;
    for (auto it = w.characteristic.rbegin(); it != w.characteristic.rend(); ++it)
        p.coefficients.emplace_back(*it);
    for (auto _ : state)
        benchmark::DoNotOptimize(Analyze(p));
}
BENCHMARK(BM_AnalyzeClosedLoop)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_Nyquist(benchmark::State &state) {
    const TransferFunction w = parseTransfer(loop(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(nyquist(w));
}
BENCHMARK(BM_Nyquist)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_NyquistFigure(benchmark::State &state) {
    const TransferFunction w = parseTransfer(loop(static_cast<int>(state.range(0))));
    const NyquistResult n = nyquist(w);
    for (auto _ : state)
        benchmark::DoNotOptimize(figures::NyquistFigure(w, n));
}
BENCHMARK(BM_NyquistFigure)->Arg(20)->Unit(benchmark::kMillisecond);

// With a delay: the crossings proven by interval arithmetic on the range where |W| >= 1/64.
void BM_DelayedMargins(benchmark::State &state) {
    const TransferFunction w = parseTransfer("2/(p(p+1)(p+2))", mpq_class(1, 2));
    for (auto _ : state)
        benchmark::DoNotOptimize(margins(w));
}
BENCHMARK(BM_DelayedMargins)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
