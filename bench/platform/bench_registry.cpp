// The cost of reading the settings store as it grows.
//   ReadValue/n          one operation (an access object opened, one value read) on a store of n
//                        values in keys of ten: it parses the whole file, so linear in n.
//   ReadValueOneKey/n    the same with all n values in the settings key itself.
//   ReadEveryValue/n     every value of a key of n values read through one access object: one
//                        parse and n lookups, so linear in n.
//   StartReads/n         a run's start: the seeding and loading of the three settings inside the
//                        run's snapshot of the store, beside n other values in their key (0: a
//                        normal store).
//   LoadSettings/n       the same loads without a snapshot, each operation parsing on its own.
// "parses" counts the parses of the file per iteration.

#include "platform/core/registry.h"
#include "platform/core/registryfile.h"
#include "settings/store/settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using platform::registryfile::FileKey;
using platform::registryfile::FileValue;

constexpr const char *kSettingsKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\ZELMAR_S\\INF";

FileValue dword(const std::string &name, std::uint32_t v) {
    return {name,
            4,
            {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)}};
}

// A store of n values named as a program would name them, written as the store writes files.
std::string storeOf(std::size_t n, std::size_t perKey) {
    std::vector<FileKey> keys;
    FileKey settingsKey{kSettingsKey,
                        {dword("PECH", 1), {"PAROL", 1, {0, 0}}, dword("nolekran", 3)}};
    keys.push_back(settingsKey);
    for (std::size_t i = 0; i < n; ++i) {
        if (perKey == 0) {
            keys.front().values.push_back(dword("Value" + std::to_string(i), i));
            continue;
        }
        if (i % perKey == 0)
            keys.push_back({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\Key" + std::to_string(i), {}});
        keys.back().values.push_back(dword("Value" + std::to_string(i % perKey), i));
    }
    return platform::registryfile::serialize(keys);
}

class StoreFile {
public:
    StoreFile(std::size_t n, std::size_t perKey) {
        char pattern[] = "/tmp/zelmar-bench-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        m_dir = pattern;
        const std::string file = m_dir + "/registry.reg";
        std::ofstream(file, std::ios::binary) << storeOf(n, perKey);
        platform::setHiveFile(platform::Hive::LocalMachine, file);
    }
    ~StoreFile() {
        platform::setHiveFile(platform::Hive::LocalMachine, "");
        std::filesystem::remove_all(m_dir);
    }

private:
    std::string m_dir;
};

// Parses of the store per iteration, from the count at the loop's start.
void countParses(benchmark::State &state, std::uint64_t before) {
    state.counters["parses"] =
        benchmark::Counter(static_cast<double>(platform::registryfile::hivesParsed() - before),
                           benchmark::Counter::kAvgIterations);
}

void readOne(benchmark::State &state, std::size_t perKey) {
    const auto n = static_cast<std::size_t>(state.range(0));
    StoreFile store(n, perKey);
    const auto before = platform::registryfile::hivesParsed();
    for (auto _ : state) {
        platform::Registry registry(platform::RegistryAccess::Read);
        if (!registry.openKey("\\SOFTWARE\\ZELMAR_S\\INF", false))
            std::abort();
        benchmark::DoNotOptimize(registry.readInteger("nolekran"));
    }
    countParses(state, before);
    state.SetComplexityN(state.range(0));
}

void ReadValue(benchmark::State &state) {
    readOne(state, 10);
}

void ReadValueOneKey(benchmark::State &state) {
    readOne(state, 0);
}

void ReadEveryValue(benchmark::State &state) {
    StoreFile store(static_cast<std::size_t>(state.range(0)), 0);
    const auto before = platform::registryfile::hivesParsed();
    for (auto _ : state) {
        platform::Registry registry(platform::RegistryAccess::Read);
        if (!registry.openKey("\\SOFTWARE\\ZELMAR_S\\INF", false))
            std::abort();
        std::int64_t sum = 0;
        for (const auto &name : registry.valueNames())
            sum += name == "PAROL" ? 0 : registry.readInteger(name);
        benchmark::DoNotOptimize(sum);
    }
    countParses(state, before);
    state.SetComplexityN(state.range(0));
}

void loadSettings(benchmark::State &state, bool asRun) {
    StoreFile store(static_cast<std::size_t>(state.range(0)), 0);
    const auto before = platform::registryfile::hivesParsed();
    for (auto _ : state) {
        // A run's snapshot lives from before the loads to the run's end.
        std::optional<platform::RegistrySnapshot> snapshot;
        if (asRun)
            snapshot.emplace(platform::Hive::LocalMachine);
        settings::resetSettingsForTests();
        settings::LoadSettings();
    }
    countParses(state, before);
    if (settings::GetEntryKind() != 3)
        std::abort();
}

void StartReads(benchmark::State &state) {
    loadSettings(state, true);
}

void LoadSettings(benchmark::State &state) {
    loadSettings(state, false);
}

} // namespace

BENCHMARK(ReadValue)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(ReadValueOneKey)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(ReadEveryValue)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(StartReads)->Arg(0)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSettings)->Arg(40000)->Unit(benchmark::kMillisecond);
