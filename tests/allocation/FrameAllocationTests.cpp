// tests/allocation/FrameAllocationTests.cpp
// Steady play allocates nothing: a frame of the whole game with a full roster, every notch on, both boosts
// running, texts flowing and the blade kept at high speed makes no heap allocation once its pools and
// lists have reached their size. Every operator new of this test program is counted.
#include <gtest/gtest.h>

#include <string>

#include "bench/CountingAllocator.h"
#include "content/ControlRegistry.h"
#include "content/Game.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "events/IncomeBoost.h"
#include "events/SpeedBoost.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

template <class B>
void RunBoost(Context& ctx, float amount) {
    B* boost = B::ins();
    if (!boost) boost = ctx.scene().CreateObject("TestBoost")->AddComponent<B>();
    boost->boostAmount = amount;
    boost->boostDuration = 1e9f;
    boost->ActivateBoost();
}

class SteadyFrame : public ::testing::TestWithParam<int> {};

TEST_P(SteadyFrame, AFullRosterFrameMakesNoHeapAllocation) {
    GameOptions options;
    options.logToStderr = false;
    options.ads = GameOptions::Ads::Manual;
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Start(&error)) << error;
    Context& ctx = game.context();
    ContextScope scope(ctx);
    std::string record = "{\"coinIds\":[";
    for (int i = 0; i < 49; ++i) record += std::string(i ? "," : "") + std::to_string(i % 4);
    record += "]}";
    ctx.prefs().SetString("CurrentCoins", record);
    ctx.prefs().SetInt("IncomeUpgrade", 100);
    ctx.prefs().SetInt("SpeedUpgrade", GetParam());
    game.Tick(kFrame);
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    RunBoost<IncomeBoost>(ctx, 2);
    RunBoost<SpeedBoost>(ctx, 2);

    int frame = 0;
    const auto step = [&] {
        if (++frame % 30 == 0) ControlRegistry::Press("tap");  // twice a second: high speed throughout
        game.Tick(kFrame);
    };
    for (int i = 0; i < 60 * 60; ++i) step();  // a minute: every pool and list at its steady size

    const long long before = Allocations();
    for (int i = 0; i < 10 * 60; ++i) step();
    EXPECT_EQ(Allocations() - before, 0) << "heap allocations in ten seconds of steady play";
}

// The slowest and the fastest blade: the fast one hits coins and notches several times a frame.
INSTANTIATE_TEST_SUITE_P(SpeedLevels, SteadyFrame, ::testing::Values(0, 10));

}  // namespace
