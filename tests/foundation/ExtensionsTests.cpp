// Delayed and repeating calls, safe routine start and stop, value helpers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "foundation/Extensions.h"

namespace {

// Drives the time-based helpers by ticking a context by hand, and checks what ran after a known
// number of frames. Host is the component that owns the delayed calls and routines, so its state
// decides whether they go on; the fixture builds one in a scene of its own for each test. The
// remaining tests cover plain value helpers, a blend shape tween that shares the same clock, and
// the replacement of one material in a renderer's list.
struct Host : Component {
    // Counts before it waits, so the counter shows one step for the start and one for each later
    // resume. The loop has no end, so the routine must be stopped from outside, and the counter,
    // held by pointer, must outlive it.
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame();
        }
    }
};

// Members are built in declaration order: the context, the scope that makes it current, then the
// host in its scene. Teardown runs in reverse, so the scope ends before its context.
struct ExtensionsFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Host* host = ctx.scene().CreateObject("host")->AddComponent<Host>();
};

TEST_F(ExtensionsFixture, ADelayedCallOfZeroSecondsRunsInALaterFrameNeverInsideTheCall) {
    int calls = 0;
    Extensions::InvokeAfterSeconds(*host, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    ctx.Tick(1.0 / 60);
    EXPECT_EQ(calls, 1);
    Extensions::InvokeAfterSeconds(*host, 1, nullptr);  // a none callback waits and does nothing
    // These ticks add up to two seconds, well past the one-second delay, so the empty callback's
    // turn has come and gone.
    for (int i = 0; i < 120; ++i) ctx.Tick(1.0 / 60);
    EXPECT_EQ(calls, 1);
}

TEST_F(ExtensionsFixture, RepeatingCallsFollowTheirDelayAndPeriod) {
    struct Case {
        float period, delay;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {1, 0, {0, 1, 2, 3}},  // once at once, then every second
        {1, 2, {2, 3}},        // first after the delay
    };
    for (const Case& c : cases) {
        // A context per case starts the clock at 0 again, and the inner scope makes Time::time()
        // read this clock instead of the fixture's.
        Context local{ContextOptions::Quiet()};
        ContextScope s(local);
        Host* h = local.scene().CreateObject("h")->AddComponent<Host>();
        std::vector<float> at;
        Extensions::InvokeAfterSecondsRepeating(*h, c.period, c.delay, [&] { at.push_back(Time::time()); });
        // A step of 0.25 is exact in binary, so the recorded times can be compared for equality.
        // The run stops before a call at 4 seconds could be added.
        for (int i = 0; i < 14; ++i) local.Tick(0.25);  // 3.5 s
        EXPECT_EQ(at, c.expected) << "period " << c.period << " delay " << c.delay;
    }
}

TEST_F(ExtensionsFixture, DeactivatingOrDestroyingTheHostCancelsAPendingCall) {
    int calls = 0;
    Extensions::InvokeAfterSeconds(*host, 0.5f, [&] { ++calls; });
    // No tick comes between the two switches, so the call has to be dropped by the deactivation
    // itself, and activating again must not bring it back.
    host->Owner().SetActive(false);
    host->Owner().SetActive(true);
    // Adding 10 instead of 1 tells from the final count which of the two calls slipped through.
    Extensions::InvokeAfterSeconds(*host, 0.5f, [&] { calls += 10; });
    ctx.scene().Destroy(&host->Owner());
    for (int i = 0; i < 60; ++i) ctx.Tick(1.0 / 60);
    EXPECT_EQ(calls, 0);
}

TEST_F(ExtensionsFixture, SafeStartLeavesOnlyTheSecondRoutineRunning) {
    int first = 0, second = 0;
    RoutineHandle handle;
    Extensions::SafeStartCoroutine(*host, handle, host->Forever(&first));
    // Both starts share one handle, which is how the second start finds the first routine and
    // stops it. The first has then counted only its own start, 1; the second counts its start and
    // one tick, 2.
    Extensions::SafeStartCoroutine(*host, handle, host->Forever(&second));
    ctx.Tick(0.1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    Extensions::SafeStopCoroutine(*host, handle);
    EXPECT_FALSE(handle);
    ctx.Tick(0.1);
    EXPECT_EQ(second, 2);
}

TEST_F(ExtensionsFixture, RandomElementOfAnEmptyListDrawsNothing) {
    const auto before = ctx.random.DrawCount();
    // An empty list gives the element type's default value, 0 for int, and leaves the random
    // sequence where it was for later draws.
    EXPECT_EQ(Extensions::RandomElement(std::vector<int>{}), 0);
    EXPECT_EQ(ctx.random.DrawCount(), before);
    EXPECT_EQ(Extensions::RandomElement(std::vector<int>{7}), 7);
}

TEST(Extensions, RemapAndWith) {
    EXPECT_FLOAT_EQ(Extensions::Remap(5, 0, 10, 100, 200), 150);
    // Values outside the input range are extended, not clamped: 100 + 15 / 10 * 100 = 250.
    EXPECT_FLOAT_EQ(Extensions::Remap(15, 0, 10, 100, 200), 250);
    // An empty optional keeps that component; a given value replaces it.
    EXPECT_EQ(Extensions::With(Vec3{1, 2, 3}, std::nullopt, 7.0f), (Vec3{1, 7, 3}));
    EXPECT_EQ(Extensions::With(Vec2{1, 2}, 5.0f), (Vec2{5, 2}));
    EXPECT_EQ(Extensions::With(Vec3i{1, 2, 3}, {}, {}, 9).z, 9);
    const Color c = Extensions::With(Color{0.1f, 0.2f, 0.3f, 1}, {}, {}, {}, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    EXPECT_FLOAT_EQ(c.r, 0.1f);
}

}  // namespace

#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

namespace {

TEST_F(ExtensionsFixture, ABlendShapeTweenRunsOnGameTimeAndStopsWithItsRenderer) {
    auto* renderer = ctx.scene().CreateObject("mesh")->AddComponent<SkinnedMeshRenderer>();
    renderer->SetBlendShapeCount(2);
    // Linear easing makes the expected weight a plain proportion: 30 ticks of 1/60 s are half of
    // the one-second run, so entry 1 stands at 50 of 100.
    Extensions::DOBlendShape(*renderer, 1, 100, 1).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) ctx.Tick(1.0 / 60);
    EXPECT_NEAR(renderer->GetBlendShapeWeight(1), 50, 0.5);
    // The renderer is the key by which its tweens are found. Killing them leaves the weight where
    // it is; the next half second would otherwise carry it to 100.
    Tween::KillTarget(renderer);
    for (int i = 0; i < 30; ++i) ctx.Tick(1.0 / 60);
    EXPECT_NEAR(renderer->GetBlendShapeWeight(1), 50, 0.5);
}

TEST_F(ExtensionsFixture, ChangeMaterialReplacesOneEntryAndRefusesAnIndexOutsideTheList) {
    auto* renderer = ctx.scene().CreateObject("coin")->AddComponent<Renderer>();
    renderer->SetMaterials({Material{"a", Color::white()}, Material{"b", Color::white()}});
    Extensions::ChangeMaterial(*renderer, Material{"gold", Color::white()}, 1);
    EXPECT_EQ(renderer->GetMaterials()[1].name, "gold");
    EXPECT_EQ(renderer->GetMaterials()[0].name, "a");
    // Index 2 is one past the last of two entries; the call must not grow the list.
    Extensions::ChangeMaterial(*renderer, Material{"x", Color::white()}, 2);
    EXPECT_EQ(renderer->GetMaterials().size(), 2u);
}

}  // namespace
