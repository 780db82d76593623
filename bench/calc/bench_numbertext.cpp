#include "calc/core/numbertext.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Letters, blanks, signs and separators between the digits. All digits, integer and fraction
// together, form the one integer that must stay in the extended range, so they are zeros except for
// a short tail: the text then parses without error however long it is.
std::string pastedText(std::size_t size) {
    const std::string pattern = "ab0 -0x,0+Q0.0zz0";
    std::string text = "-";
    while (text.size() + pattern.size() + 8 < size)
        text += pattern;
    text += "98765432";
    text.resize(size, ' ');
    return text;
}

void BM_ParseNumber(benchmark::State &state) {
    const std::string text = pastedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::ParseNumber(text, ","));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ParseNumber)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

} // namespace
