// bench/GameBench.cpp
// The whole game's frame in steady play with a full roster, every notch on, both boosts running and
// floating texts flowing: time per frame and heap allocations per frame, every allocation counted;
// shown (as a window plays it) and headless (as the simulator does).
#include <benchmark/benchmark.h>

#include "bench/CountingAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "coins/CoinManager.h"
#include "coins/Hovering3DText.h"
#include "content/ControlRegistry.h"
#include "content/Game.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/tween/TweenManager.h"
#include "events/IncomeBoost.h"
#include "events/SpeedBoost.h"
#include "foundation/GameData.h"

// ---- Counting allocator: every form of the global operator new and delete -------------------

// ---- Benchmarks ----------------------------------------------------------------------------

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCoins = 49;

// The boost of type B, running for far longer than any benchmark.
template <class B>
void RunBoost(Context& ctx, float amount) {
    B* boost = B::ins();
    if (!boost) boost = ctx.scene().CreateObject("BenchBoost")->AddComponent<B>();
    boost->boostAmount = amount;
    boost->boostDuration = 1e9f;
    boost->ActivateBoost();
}

void BM_GameFrameFullRoster(benchmark::State& state) {
    GameOptions options;
    options.logToStderr = false;
    options.ads = GameOptions::Ads::Manual;
    // 0: nothing shows the game, as the simulator plays it (no floating texts, pulses, flying icons).
    options.presented = state.range(1) != 0;
    if (const char* assets = std::getenv("SPIRALMILL_ASSETS")) options.assetsDirectory = assets;
    Game game(options);
    std::string error;
    if (!game.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Context& ctx = game.context();
    ContextScope scope(ctx);
    // 49 coins over the first kinds, every notch switched on, the speed level given (0 or the top, 10).
    std::string record = "{\"coinIds\":[";
    for (int i = 0; i < kCoins; ++i) record += std::string(i ? "," : "") + std::to_string(i % 4);
    record += "]}";
    ctx.prefs().SetString("CurrentCoins", record);
    ctx.prefs().SetInt("IncomeUpgrade", 100);
    ctx.prefs().SetInt("SpeedUpgrade", static_cast<int>(state.range(0)));
    game.Tick(kFrame);
    ControlRegistry::Press("TapToStart");
    RunBoost<IncomeBoost>(ctx, 2);
    RunBoost<SpeedBoost>(ctx, 2);

    int frame = 0;
    const auto step = [&] {
        // A tap twice a second keeps the blade at high speed.
        if (++frame % 30 == 0) ControlRegistry::Press("tap");
        game.Tick(kFrame);
    };
    for (int i = 0; i < 60 * 60; ++i) step();  // a minute of play: every pool and list at its steady size

    const long long before = Allocations();
    for (auto _ : state) step();
    state.counters["allocs_per_frame"] =
        static_cast<double>(Allocations() - before) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    CoinManager* roster = CoinManager::ins();
    state.counters["coins"] = roster ? static_cast<double>(roster->currentCoins.size()) : 0;
    state.counters["texts"] = GameData::Instance()->defaultHoveringTextData.pool().CountActive();
    state.counters["tweens"] = TweenService::Current().ActiveCount();
}
BENCHMARK(BM_GameFrameFullRoster)
    ->ArgNames({"speedLevel", "presented"})
    ->Args({0, 1})
    ->Args({10, 1})
    ->Args({0, 0})
    ->Args({10, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
