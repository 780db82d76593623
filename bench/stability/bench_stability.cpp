// The whole analysis of one polynomial with 10-digit integer coefficients, by degree; each exact
// step apart (the root finder's share of Analyze is left to it); a plain fraction-free integer
// Routh table as the yardstick for the table and the minors; and the costliest inputs the bounds
// still accept, and the refusals, which must come before the costly work.

#include "bench/stability/benchinputs.h"
#include "stability/analysis.h"
#include "stability/counts.h"
#include "stability/hurwitz.h"
#include "stability/mikhailov.h"
#include "stability/routh.h"
#include "stability/zpoly.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

using namespace stability;
using benchinputs::ascending;
using benchinputs::tenDigitPolynomial;
using benchinputs::widestSpreadAccepted;

// a1 = 0: the Routh table carries ε from its second row down, the costliest table there is.
Polynomial epsilonFromTheTop(int degree) {
    Polynomial p = tenDigitPolynomial(degree);
    p.coefficients[1] = 0;
    return p;
}

void BM_Analyze(benchmark::State &state) {
    const Polynomial p = tenDigitPolynomial(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Analyze(p));
}
BENCHMARK(BM_Analyze)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_AnalyzeEpsilonFromTheTop(benchmark::State &state) {
    const Polynomial p = epsilonFromTheTop(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Analyze(p));
}
BENCHMARK(BM_AnalyzeEpsilonFromTheTop)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_RouthTable(benchmark::State &state) {
    const Polynomial p = tenDigitPolynomial(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(exact::routh(p));
}
BENCHMARK(BM_RouthTable)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_RouthTableEpsilonFromTheTop(benchmark::State &state) {
    const Polynomial p = epsilonFromTheTop(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(exact::routh(p));
}
BENCHMARK(BM_RouthTableEpsilonFromTheTop)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_HurwitzMinors(benchmark::State &state) {
    const Polynomial p = tenDigitPolynomial(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(exact::hurwitz(p));
}
BENCHMARK(BM_HurwitzMinors)->Arg(40)->Unit(benchmark::kMillisecond);

// The yardstick: the integer rows r_k = (r_(k-1),0 r_(k-2),j+1 - r_(k-2),0 r_(k-1),j+1) /
// r_(k-3),0, whose first column is the Hurwitz minors; no texts, no rationals.
std::vector<std::vector<mpz_class>> fractionFreeIntegerTable(const Polynomial &p) {
    const int n = p.degree();
    std::vector<std::vector<mpz_class>> rows(n + 1);
    for (int k = 0; k <= n; ++k)
        rows[k].assign((n - k) / 2 + 1, 0);
    for (int i = 0; i <= n; ++i)
        rows[i % 2][i / 2] = p.coefficients[i].get_num();
    for (int k = 2; k <= n; ++k)
        for (std::size_t j = 0; j < rows[k].size(); ++j) {
            auto at = [&](int r, std::size_t c) {
                return c < rows[r].size() ? rows[r][c] : mpz_class(0);
            };
            mpz_class x = rows[k - 1][0] * at(k - 2, j + 1) - rows[k - 2][0] * at(k - 1, j + 1);
            if (k >= 4)
                mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), rows[k - 3][0].get_mpz_t());
            rows[k][j] = std::move(x);
        }
    return rows;
}

void BM_FractionFreeIntegerTable(benchmark::State &state) {
    const Polynomial p = tenDigitPolynomial(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(fractionFreeIntegerTable(p));
}
BENCHMARK(BM_FractionFreeIntegerTable)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_Mikhailov(benchmark::State &state) {
    const exact::ZPoly d = ascending(tenDigitPolynomial(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(exact::mikhailov(d));
}
BENCHMARK(BM_Mikhailov)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_ExactCounts(benchmark::State &state) {
    const exact::ZPoly d = ascending(tenDigitPolynomial(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(exact::exactCounts(d));
}
BENCHMARK(BM_ExactCounts)->Arg(40)->Unit(benchmark::kMillisecond);

// The goals as ratios, both sides timed in turn within one run so that a busy machine slows
// them alike: the Routh table against the yardstick (at most 3), the analysis of an ε table
// against a regular analysis of the same degree (at most 5).
template <class Measured, class Reference>
void compare(benchmark::State &state, Measured measured, Reference reference) {
    using Clock = std::chrono::steady_clock;
    Clock::duration a{}, b{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        measured();
        const auto t1 = Clock::now();
        state.PauseTiming();
        const auto t2 = Clock::now();
        reference();
        b += Clock::now() - t2;
        state.ResumeTiming();
        a += t1 - t0;
    }
    const double ratio = std::chrono::duration<double>(a) / std::chrono::duration<double>(b);
    state.counters["ratio"] = ratio;
    char label[32];
    std::snprintf(label, sizeof label, "%.2fx the reference", ratio);
    state.SetLabel(label);
}

void BM_RouthTableAgainstIntegerTable(benchmark::State &state) {
    const Polynomial p = tenDigitPolynomial(static_cast<int>(state.range(0)));
    compare(
        state, [&] { benchmark::DoNotOptimize(exact::routh(p)); },
        [&] { benchmark::DoNotOptimize(fractionFreeIntegerTable(p)); });
}
BENCHMARK(BM_RouthTableAgainstIntegerTable)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_AnalyzeEpsilonAgainstRegular(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const Polynomial p = epsilonFromTheTop(n), regular = tenDigitPolynomial(n);
    compare(
        state, [&] { benchmark::DoNotOptimize(Analyze(p)); },
        [&] { benchmark::DoNotOptimize(Analyze(regular)); });
}
BENCHMARK(BM_AnalyzeEpsilonAgainstRegular)->Arg(40)->Unit(benchmark::kMillisecond);

// C(32, k) with the middle one replaced by 2,000 nines: large entries in a regular table.
Polynomial binomialWithNines() {
    std::vector<std::string> texts;
    mpz_class c = 1;
    for (int k = 0; k <= 32; ++k) {
        texts.push_back(k == 16 ? std::string(2000, '9') : c.get_str());
        c = c * (32 - k) / (k + 1);
    }
    return ParsePolynomial(texts);
}

void BM_AnalyzeWidestSpreadAccepted(benchmark::State &state) {
    const Polynomial p = widestSpreadAccepted();
    for (auto _ : state)
        benchmark::DoNotOptimize(Analyze(p));
}
BENCHMARK(BM_AnalyzeWidestSpreadAccepted)->Unit(benchmark::kMillisecond);

void BM_AnalyzeBinomialWithNines(benchmark::State &state) {
    const Polynomial p = binomialWithNines();
    for (auto _ : state)
        benchmark::DoNotOptimize(Analyze(p));
}
BENCHMARK(BM_AnalyzeBinomialWithNines)->Unit(benchmark::kMillisecond);

// Random coefficients of `digits` digits with the given ones zero.
Polynomial digitsWithZeros(int digits, unsigned seed, const std::vector<int> &zeros) {
    std::mt19937 rng(seed);
    std::vector<std::string> texts;
    for (int k = 0; k <= 40; ++k) {
        std::string text(1, static_cast<char>('1' + rng() % 9));
        for (int i = 1; i < digits; ++i)
            text += static_cast<char>('0' + rng() % 10);
        texts.push_back(text);
    }
    for (int k : zeros)
        texts[k] = "0";
    return ParsePolynomial(texts);
}

// a1 = a3 = 0 with 20-digit coefficients: ε tables close to their bound, still accepted.
void BM_AnalyzeEpsilonNearTheBound(benchmark::State &state) {
    const Polynomial p = digitsWithZeros(20, 7, {1, 3});
    for (auto _ : state)
        benchmark::DoNotOptimize(Analyze(p));
}
BENCHMARK(BM_AnalyzeEpsilonNearTheBound)->Unit(benchmark::kMillisecond);

void refuse(benchmark::State &state, const Polynomial &p) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(Analyze(p));
            state.SkipWithError("accepted");
        } catch (const TooLargeError &) {
        }
    }
}

// 1e100 and forty 3s: ε in every third row.
void BM_RefuseEpsilonTable(benchmark::State &state) {
    std::vector<std::string> texts{"1e100"};
    texts.resize(41, "3");
    refuse(state, ParsePolynomial(texts));
}
BENCHMARK(BM_RefuseEpsilonTable)->Unit(benchmark::kMillisecond);

// a1 = 0 with 60-digit coefficients: the refusal that comes after the most work.
void BM_RefuseEpsilonTableLate(benchmark::State &state) {
    refuse(state, digitsWithZeros(60, 60, {1}));
}
BENCHMARK(BM_RefuseEpsilonTableLate)->Unit(benchmark::kMillisecond);

void BM_RefuseTooManyDigits(benchmark::State &state) {
    std::vector<std::string> texts(41, std::string(250, '7'));
    refuse(state, ParsePolynomial(texts));
}
BENCHMARK(BM_RefuseTooManyDigits)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
