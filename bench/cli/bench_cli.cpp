// `zelmar-cli stability --json` as a separate process, degree 3 against degree 40 with 10-digit
// integer coefficients: what a script pays per call, start-up included. The goal is that degree 40
// costs at most twice degree 3. And the same work in process, on the task the page's benchmark
// (web/tests/bench.mjs) times, which it reads as the native side of its ratio.

#include "report/stabilityreport.h"
#include "stability/analysis.h"
#include "stability/polynomial.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

extern char **environ;

namespace {

std::vector<std::string> tenDigitCoefficients(int degree) {
    std::mt19937_64 rng(static_cast<unsigned>(degree));
    std::uniform_int_distribution<long long> digits(1000000000LL, 9999999999LL);
    std::vector<std::string> out;
    for (int k = 0; k <= degree; ++k)
        out.push_back(std::to_string(digits(rng)));
    return out;
}

// Runs the program with its output sent to /dev/null; false when it did not exit with 0.
bool run(const std::vector<std::string> &arguments) {
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CliStabilityJson(benchmark::State &state) {
    std::vector<std::string> arguments{ZELMAR_CLI, "stability", "--json", "--"};
    for (std::string &c : tenDigitCoefficients(static_cast<int>(state.range(0))))
        arguments.push_back(std::move(c));
    for (auto _ : state)
        if (!run(arguments)) {
            state.SkipWithError("zelmar-cli failed");
            break;
        }
}
BENCHMARK(BM_CliStabilityJson)->Arg(3)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page's task: 10-digit coefficients from the same linear congruential sequence as
// web/tests/bench.mjs.
std::vector<std::string> pageTaskCoefficients(int degree) {
    std::uint64_t state = 12345;
    std::vector<std::string> out;
    for (int k = 0; k <= degree; ++k) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        out.push_back(std::to_string(1000000000ULL + state % 9000000000ULL));
    }
    return out;
}

// What zelmar-cli stability --json does between its arguments and its output.
void BM_StabilityJsonInProcess(benchmark::State &state) {
    const std::vector<std::string> words = pageTaskCoefficients(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const stability::Polynomial p = stability::ParsePolynomial(words);
        const stability::Analysis a = stability::Analyze(p);
        benchmark::DoNotOptimize(report::StabilityJson(p, a));
    }
}
BENCHMARK(BM_StabilityJsonInProcess)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
