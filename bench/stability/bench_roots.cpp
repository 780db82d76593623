// All roots of one polynomial, proven and shown as doubles: degree 40 with 10-digit integer
// coefficients, and the hardest inputs the bound on exact sizes accepts.

#include "bench/stability/benchinputs.h"
#include "stability/counts.h"
#include "stability/polynomial.h"
#include "stability/roots.h"
#include "stability/zpoly.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace stability;
using namespace stability::exact;

// 41 coefficients of about 60 digits, within the bound.
ZPoly sixtyDigits() {
    std::mt19937 rng(60);
    ZPoly p;
    for (int k = 0; k <= 40; ++k) {
        std::string digits = std::to_string(1 + rng() % 9);
        while (digits.size() < 59)
            digits += static_cast<char>('0' + rng() % 10);
        p.emplace_back((rng() % 2 ? "-" : "") + digits);
    }
    return p;
}

// x^40 - 2 (a x - 1)^2 with a of about 190 digits: two roots about 10^-3990 apart near 1/a.
ZPoly mignotte() {
    mpz_class a;
    mpz_ui_pow_ui(a.get_mpz_t(), 10, 190);
    ZPoly p(41, 0);
    p[0] = -2;
    p[1] = 4 * a;
    p[2] = -2 * a * a;
    p[40] = 1;
    return p;
}

// The costliest accepted input found: x^39 - 2 (49^e x^2 + 1)^2 with the largest e within the
// bound, two pairs of roots about 10^-8400 apart just off the imaginary axis, conjugate to each
// other, near +-j / 7^e.
ZPoly closePairsOffTheAxis() {
    ZPoly best;
    for (unsigned long e = 1;; ++e) {
        mpz_class a;
        mpz_ui_pow_ui(a.get_mpz_t(), 49, e);
        ZPoly p(40, 0); // x^39 - 2 (a x^2 + 1)^2
        p[0] = -2;
        p[2] = -4 * a;
        p[4] = -2 * a * a;
        p[39] = 1;
        if (bitCount(p) > kMaxExactBits)
            return best;
        best = std::move(p);
    }
}

ZPoly onePlusPTo40() {
    ZPoly p{1};
    for (int i = 0; i < 40; ++i)
        p = multiply(p, {1, 1});
    return p;
}

void run(benchmark::State &state, const ZPoly &p) {
    if (bitCount(p) > kMaxExactBits)
        state.SkipWithError("beyond the bound on exact sizes");
    const int zero = lowestIndex(p);
    for (auto _ : state)
        benchmark::DoNotOptimize(allRoots(p, zero));
}

void BM_RootsTenDigits(benchmark::State &state) {
    run(state, benchinputs::tenDigitIntegers(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_RootsTenDigits)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_RootsWidestSpread(benchmark::State &state) {
    run(state, benchinputs::ascending(benchinputs::widestSpreadAccepted()));
}
BENCHMARK(BM_RootsWidestSpread)->Unit(benchmark::kMillisecond);

void BM_RootsSixtyDigits(benchmark::State &state) {
    run(state, sixtyDigits());
}
BENCHMARK(BM_RootsSixtyDigits)->Unit(benchmark::kMillisecond);

void BM_RootsMignotte(benchmark::State &state) {
    run(state, mignotte());
}
BENCHMARK(BM_RootsMignotte)->Unit(benchmark::kMillisecond);

void BM_RootsClosePairsOffTheAxis(benchmark::State &state) {
    run(state, closePairsOffTheAxis());
}
BENCHMARK(BM_RootsClosePairsOffTheAxis)->Unit(benchmark::kMillisecond);

void BM_RootsOnePlusPTo40(benchmark::State &state) {
    run(state, onePlusPTo40());
}
BENCHMARK(BM_RootsOnePlusPTo40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
