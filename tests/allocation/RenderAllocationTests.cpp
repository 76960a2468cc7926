// tests/allocation/RenderAllocationTests.cpp
// Steady drawing allocates nothing: a full-roster frame of the whole game, world, floating amounts and
// UI, drawn through the GL ES renderer on SDL's offscreen driver, makes no heap allocation once the
// renderer's lists have reached their size. Every operator new of this test program is counted.
#include <gtest/gtest.h>

#include <string>

#include "bench/CountingAllocator.h"
#include "content/ControlRegistry.h"
#include "content/Game.h"
#include "engine/Context.h"
#include "engine/Time.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "tests/app/desktop/GlSurface.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(SteadyDrawing, AFullRosterFrameDrawnOnTheGpuMakesNoHeapAllocation) {
    // Small, since the software rasteriser's pixels are the slow part and allocation does not depend on them.
    const int w = 270, h = 480;
    GlSurface surface(w, h);
    if (!surface.gl) GTEST_SKIP() << "no GL ES context on SDL's offscreen driver";
    GameOptions options;
    options.logToStderr = false;
    options.ads = GameOptions::Ads::Manual;
    Game game(options);
    ContextScope scope(game.context());
    UiSystem::Current().SetScreenSize(w, h);
    std::string error;
    ASSERT_TRUE(game.Start(&error)) << error;
    Context& ctx = game.context();
    std::string record = "{\"coinIds\":[";
    for (int i = 0; i < 49; ++i) record += std::string(i ? "," : "") + std::to_string(i % 7);
    ctx.prefs().SetString("CurrentCoins", record + "]}");
    ctx.prefs().SetInt("IncomeUpgrade", 100);
    ctx.prefs().SetInt("SpeedUpgrade", 10);
    game.Tick(kFrame);
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    ControlRegistry::Press("DailyReward.claim");
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    camera->SetPixelSize(static_cast<float>(w), static_cast<float>(h));
    GameRenderer& renderer = *surface.renderer;

    int frame = 0;
    long long drawing = 0;
    const auto tick = [&] {
        if (++frame % 30 == 0) ControlRegistry::Press("tap");  // the blade at high speed, amounts flowing
        game.Tick(kFrame);
    };
    for (int i = 0; i < 30 * 60; ++i) tick();  // half a minute of play: the roster and its amounts in full flow
    const auto step = [&] {
        tick();
        const long long before = Allocations();
        renderer.BeginFrame();
        renderer.DrawWorld(ctx.scene(), *camera, Time::time());
        renderer.DrawUi(UiSystem::Current());
        renderer.EndFrame();
        drawing += Allocations() - before;
    };
    for (int i = 0; i < 60; ++i) step();  // a second drawn: every list at its steady size
    ASSERT_GT(renderer.Stats().renderers, 100) << "not a full roster";

    drawing = 0;
    for (int i = 0; i < 60; ++i) step();
    EXPECT_EQ(drawing, 0) << "heap allocations while drawing a second of steady play";
}

}  // namespace
