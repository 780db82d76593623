// The root locus and the D-partition at degree 10: the exact points and the figure data that
// "zelmar-cli locus/dpartition --plot" draws.

#include "figures/core/dpartitionfigures.h"
#include "figures/core/locusfigures.h"
#include "stability/dpartition.h"
#include "stability/locus.h"

#include <benchmark/benchmark.h>

namespace {

// Ten poles spread over the left half-plane, two zeros.
const char kLocus[] = "K(p+3)(p+7)/(p(p+1)(p+2)(p+4)(p+5)(p+6)(p^2+2p+5)(p^2+6p+13))";
// A multiplies p^8 and B multiplies p^5, an even and an odd power, so on p = jw A enters only the
// real part and B only the imaginary part. Each w other than 0 thus fixes one boundary point: at w
// = 1 the parts are A - 9 and B - 84, giving A = 9, B = 84.
const char kPlane[] = "p^10 + 4p^9 + Ap^8 + 30p^7 + 60p^6 + Bp^5 + 90p^4 + 70p^3 + 40p^2 + "
                      "12p + 2";

// The formula is parsed before the loop, so the time is that of the points alone.
void BM_LocusPoints(benchmark::State &state) {
    const stability::LinearFamily f = stability::linearFamily(kLocus);
    for (auto _ : state)
        benchmark::DoNotOptimize(stability::rootLocus(f));
}
BENCHMARK(BM_LocusPoints)->Unit(benchmark::kMillisecond);

// Points and figure are both rebuilt in each iteration; subtracting BM_LocusPoints, which uses the
// same family, leaves roughly the figure's share.
void BM_LocusFigure(benchmark::State &state) {
    const stability::LinearFamily f = stability::linearFamily(kLocus);
    for (auto _ : state) {
        const stability::LocusResult r = stability::rootLocus(f);
        benchmark::DoNotOptimize(figures::LocusFigure(r, kLocus));
    }
}
BENCHMARK(BM_LocusFigure)->Unit(benchmark::kMillisecond);

// The goal: within 0.5 s.
void BM_TwoParameterPartitionFigure(benchmark::State &state) {
    // Parsing and conversion stay outside the timing; the partition and its figure are inside.
    const stability::TwoParameterPolynomial t =
        stability::toTwoParameter(stability::ParseFormula(kPlane));
    for (auto _ : state) {
        const stability::TwoParameterPartition d = stability::twoParameterPartition(t);
        benchmark::DoNotOptimize(figures::TwoPartitionFigure(d, kPlane));
    }
}
BENCHMARK(BM_TwoParameterPartitionFigure)->Unit(benchmark::kMillisecond);

// Takes the same family in K as the locus benchmarks, so the times compare directly.
void BM_OneParameterPartitionFigure(benchmark::State &state) {
    const stability::LinearFamily f = stability::linearFamily(kLocus);
    for (auto _ : state) {
        const stability::OneParameterPartition d = stability::oneParameterPartition(f);
        benchmark::DoNotOptimize(figures::OnePartitionFigure(d, kLocus));
    }
}
BENCHMARK(BM_OneParameterPartitionFigure)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
