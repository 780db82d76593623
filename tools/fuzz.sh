#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a bounded time.
# Usage: tools/fuzz.sh [seconds per target, default 60]
# Each target starts from the seeds in fuzz/corpus/<name>/, copied into build-fuzz/corpus/<name>/
# so that what a run adds stays out of the repository (and is kept for the next local run).
# A crash, a sanitizer report or a broken property leaves the input in build-fuzz/artifacts/ and
# makes the script exit non-zero, after every target has run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build-fuzz
jobs="$(nproc 2>/dev/null || echo 2)"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELMAR_BUILD_FUZZERS=ON -DZELMAR_BUILD_TESTS=OFF -DZELMAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_numbertext fuzz_registry fuzz_formula -j"$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
# A field text is read in full whatever its length; 6000 bytes reach past the 4933 digits where
# the extended range ends. A few KB hold every construct of a hive file, but a store may hold
# thousands of values: 256 KB reach past the large seeds, so that inputs of that size are tried.
# A formula's cost comes from its degree and numbers, which a few hundred bytes already reach.
# Each entry is name:max_len:timeout. An analysis that takes a second in Release takes ten or more
# here (sanitizers, coverage), so the formulas' timeout catches hangs, not slow inputs; those are
# the benchmarks' to find.
for entry in numbertext:6000:25 registry:262144:25 formula:1024:120; do
    IFS=: read -r name maxLen timeout <<<"$entry"
    corpus="$build/corpus/$name"
    artifacts="$build/artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    cp fuzz/corpus/"$name"/* "$corpus"/
    echo "== fuzz_$name for ${seconds}s"
    if ! "$build/bin/fuzz_$name" -max_total_time="$seconds" -max_len="$maxLen" -timeout="$timeout" \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"; then
        echo "fuzz_$name failed; the input is in $artifacts/" >&2
        status=1
    fi
done
exit "$status"
