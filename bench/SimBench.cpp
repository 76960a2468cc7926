// bench/SimBench.cpp
// How fast the simulator's bot plays the real game: simulated game seconds per wall second, on 1, 2,
// 4 and all cores (one independent game per thread, as `spiralmill-sim play --runs --jobs` runs them).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <thread>

#include "app/sim/Bot.h"
#include "bench/CountingAllocator.h"
#include "engine/persistence/SqlitePreferenceStore.h"

namespace {

// Ten minutes of one player from a fresh start: the roster grows from one coin to a few dozen.
void BM_BotTenMinutes(benchmark::State& state) {
    BotOptions o;
    o.hours = 10.0 / 60;
    o.seed = static_cast<std::uint32_t>(state.thread_index() + 1);
    double played = 0;
    for (auto _ : state) {
        const BotResult r = RunBot(o);
        if (!r.started) state.SkipWithError(r.error.c_str());
        played += r.gameSeconds;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
}

// Ten minutes of a player with a full roster (49 coins over four stages), every notch and the top
// speed level: the most a frame has to do.
void BM_BotTenMinutesFullRoster(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("spiralmill-simbench-" + std::to_string(::getpid()) + "-" + std::to_string(state.thread_index()) + ".db"))
                                 .string();
    double played = 0, playing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        {
            auto store = SqlitePreferenceStore::Open(path);
            std::string ids;
            for (int i = 0; i < 49; ++i) ids += std::string(i ? "," : "") + std::to_string(i % 4);
            store->SetString("CurrentCoins", "{\"coinIds\":[" + ids + "]}");
            store->SetInt("AddCoinUpgrade", 48);
            store->SetInt("IncomeUpgrade", 10);
            store->SetInt("SpeedUpgrade", 10);
            store->Commit();
        }
        BotOptions o;
        o.hours = 10.0 / 60;
        o.seed = static_cast<std::uint32_t>(state.thread_index() + 1);
        o.storePath = path;
        state.ResumeTiming();
        const BotResult r = RunBot(o);
        if (!r.started) state.SkipWithError(r.error.c_str());
        played += r.gameSeconds;
        playing += r.wallSeconds - r.startSeconds;
    }
    std::filesystem::remove(path);
    state.counters["game_s_per_wall_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
    // The same without the one-off start (assets read, scene built): the speed of play itself.
    state.counters["playing_speedup"] = benchmark::Counter(playing > 0 ? played / playing : 0, benchmark::Counter::kAvgThreads);
}

const int kAllCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
BENCHMARK(BM_BotTenMinutes)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Threads(1)->Threads(2)->Threads(4)->Threads(kAllCores);
BENCHMARK(BM_BotTenMinutesFullRoster)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->Threads(kAllCores);

}  // namespace

BENCHMARK_MAIN();
