// A sampled system's whole analysis against the stability analysis of the same polynomial, degree
// 40 with 10-digit integer coefficients (the same polynomials as bench_stability): the discrete
// one runs Analyze on D (for its roots) and the table, minors and counts on W besides the Jury
// table and the hodograph, and should stay within three times Analyze. The Jury table apart, as
// its share.

#include "bench/stability/benchinputs.h"
#include "stability/analysis.h"
#include "stability/discrete.h"
#include "stability/jury.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stability;
using benchinputs::tenDigitPolynomial;

// All roots inside the circle (a0 above the sum of the others' moduli), so every Jury condition
// holds and the table runs to its end.
Polynomial stableTenDigitPolynomial(int degree) {
    Polynomial p = tenDigitPolynomial(degree);
    mpq_class rest = 0;
    for (std::size_t k = 1; k < p.coefficients.size(); ++k)
        rest += abs(p.coefficients[k]);
    p.coefficients[0] = rest + 1;
    return p;
}

void BM_Stability(benchmark::State &state) {
    const Polynomial p = tenDigitPolynomial(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Analyze(p));
}
BENCHMARK(BM_Stability)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_Discrete(benchmark::State &state) {
    const Polynomial p = tenDigitPolynomial(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyzeDiscrete(p));
}
BENCHMARK(BM_Discrete)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_DiscreteStable(benchmark::State &state) {
    const Polynomial p = stableTenDigitPolynomial(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyzeDiscrete(p));
}
BENCHMARK(BM_DiscreteStable)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_StabilityStable(benchmark::State &state) {
    const Polynomial p = stableTenDigitPolynomial(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Analyze(p));
}
BENCHMARK(BM_StabilityStable)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_JuryTable(benchmark::State &state) {
    const Polynomial p = stableTenDigitPolynomial(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(juryTable(p.coefficients));
}
BENCHMARK(BM_JuryTable)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
