// tests/game/coins/SpeedControlTests.cpp
// The blade cycle: standing still until tap-to-start, speed between low and high, taps and the boost.
#include <cmath>
#include <vector>

#include "engine/Time.h"
#include "foundation/Prefs.h"
#include "game/InputManager.h"
#include "game/TapToStart.h"
#include "tests/game/coins/CoinsTestScene.h"

using namespace cointest;

namespace {
// Drives a SpeedManager with static events and fixed frames, and checks its state, its blend
// factor and the positions it reports. The tests write their tuning values first, then call Build,
// then act. A tap through OnTapToStart enables the manager and switches it to the high state,
// while SetEnabled(true) leaves it slow. MoveLog listens to OnMove for as long as it lives. In
// InputScene the order of building matters, because it decides whose tap handler runs first.
struct MoveLog {
    struct Move {
        float position;
        SpeedState* state;
    };
    std::vector<Move> moves;
    MoveLog() {
        SpeedManager::OnMove.Add(EventKey::Tagged(this, 0), [this](float p, SpeedState* s) { moves.push_back({p, s}); });
    }
    // OnMove is static and outlives the log, and the handler captures this, so it has to go under
    // the same key before the vector dies.
    ~MoveLog() { SpeedManager::OnMove.Remove(EventKey::Tagged(this, 0)); }
};
}  // namespace

struct SpeedControl : CoinsScene {
    SpeedManager* speed = nullptr;

    SpeedControl() {
        // With these values a blend factor of 0 gives 0.5 cycles per second, 0.5 gives 1.0 and 1
        // gives 1.5.
        Data().InitialLowSpeed = 0.5f;
        Data().InitialHighSpeed = 1.5f;
        Data().highSpeedDuration = 2;
    }
    void Build() { speed = scene.CreateObject("Coins")->AddComponent<SpeedManager>(); }
    void TapToStartTap() { TapToStart::OnTapToStart.Invoke(); }
};

TEST_F(SpeedControl, NothingMovesBeforeTapToStartThoughAPressStillSwitchesToHighSpeed) {
    Build();
    MoveLog log;
    Frames(30);
    EXPECT_FALSE(speed->Enabled());
    EXPECT_TRUE(log.moves.empty());
    EXPECT_FLOAT_EQ(speed->currentPosition, -0.001f);

    InputManager::OnMouseDown.Invoke();
    Frames(30);
    EXPECT_EQ(speed->CurrentState(), speed->highState());
    EXPECT_FLOAT_EQ(speed->Speed, 1.0f) << "the blend runs while the blade stands still";
    EXPECT_FLOAT_EQ(speed->currentPosition, -0.001f);
    // 300 frames are 5 s, well past the 2 s of high speed, so an enabled manager would be slow
    // again by now.
    Frames(300);
    EXPECT_EQ(speed->CurrentState(), speed->highState()) << "the machine does not tick while disabled";
}

TEST_F(SpeedControl, TheFirstMoveAfterTapToStartCarriesTheStartPosition) {
    Data().InitialLowSpeed = 0.03f;  // 0.0005 of a cycle per frame
    Build();
    MoveLog log;
    TapToStartTap();
    // The move is sent inside the tap's Invoke; no frame has run yet.
    ASSERT_EQ(log.moves.size(), 1u);
    EXPECT_FLOAT_EQ(log.moves[0].position, -0.001f);
    EXPECT_EQ(log.moves[0].state, speed->slowState()) << "the manager's own tap handler runs after its start handler";
    EXPECT_EQ(speed->CurrentState(), speed->highState());

    ctx.Tick(kDt);
    ASSERT_EQ(log.moves.size(), 2u);
    EXPECT_LT(log.moves[1].position, 0) << "the remainder keeps the sign of the dividend";
    // One frame adds 0.0005 to -0.001, which stays below zero. The step is at the low speed
    // although the state is already high, so the blend is still at 0 when this move is made.
    EXPECT_NEAR(log.moves[1].position, -0.001f + 0.03f * static_cast<float>(kDt), 1e-6f);
}

// The expected rate holds for a blend factor of 0.5: halfway between 0.5 and 1.5 is 1.0, and a
// boost of 2 doubles it.
struct BladeRate {
    float boost;  // 0: no speed boost
    float cyclesPerSecond;
};

class SpeedRates : public SpeedControl, public ::testing::WithParamInterface<BladeRate> {};

TEST_P(SpeedRates, TheBladeAdvancesByTheBlendedSpeedTimesTheBoostAndWraps) {
    if (GetParam().boost > 0) RunningBoost<SpeedBoost>(GetParam().boost);
    Build();
    speed->SetEnabled(true);
    Frames(30);  // the slow state's blend to 0 is over
    // Set only after the slow blend has ended, since a running blend would overwrite it. No tap
    // follows, so 0.5 holds for the whole run.
    speed->Speed = 0.5f;
    MoveLog log;
    const float start = speed->currentPosition;
    float travelled = 0;
    float previous = start;
    for (int i = 0; i < 120; ++i) {
        ctx.Tick(kDt);
        ASSERT_FALSE(log.moves.empty());
        const float p = log.moves.back().position;
        EXPECT_GE(p, 0.0f);
        EXPECT_LT(p, 1.0f);
        // A smaller position than before means the blade passed 1: from 0.98 to 0.01 counts as
        // 0.03. This works because a frame moves far less than one cycle, about 0.033 at the
        // faster rate.
        travelled += p >= previous ? p - previous : p + 1 - previous;
        previous = p;
    }
    EXPECT_NEAR(travelled, GetParam().cyclesPerSecond * 2.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(LowHalfHigh, SpeedRates, ::testing::Values(BladeRate{0, 1.0f}, BladeRate{2, 2.0f}));

TEST_F(SpeedControl, ABlendFactorOutsideZeroToOneIsClampedInTheSpeed) {
    Build();
    speed->SetEnabled(true);
    Frames(30);
    // Unclamped, 3 would give 3.5 cycles per second and -2 would give -1.5.
    speed->Speed = 3;
    EXPECT_FLOAT_EQ(speed->CurrentCyclesPerSecond(), 1.5f);
    speed->Speed = -2;
    EXPECT_FLOAT_EQ(speed->CurrentCyclesPerSecond(), 0.5f);
}

TEST_F(SpeedControl, TheSpeedUpgradeLevelRaisesBothSpeeds) {
    Data().AdditionalLowSpeedPerLevel = 0.1f;
    Data().AdditionalHighSpeedPerLevel = 0.2f;
    // Two levels add 2 x 0.1 to the low speed and 2 x 0.2 to the high one: 0.7 and 1.9. The level
    // is stored before the manager is built.
    IntPref(PrefKeys::SpeedUpgrade, 0).SetValue(2);
    Build();
    speed->Speed = 0;
    EXPECT_FLOAT_EQ(speed->CurrentCyclesPerSecond(), 0.7f);
    speed->Speed = 1;
    EXPECT_FLOAT_EQ(speed->CurrentCyclesPerSecond(), 1.9f);
}

TEST_F(SpeedControl, TapsEveryHalfSecondHoldHighSpeedAndTheSlowBlendStartsJustAfterTheDuration) {
    Build();
    TapToStartTap();
    for (int i = 0; i < 40; ++i) {  // 20 s of taps
        Frames(30);
        speed->OnTap();
        ASSERT_EQ(speed->CurrentState(), speed->highState()) << "at tap " << i;
    }
    EXPECT_FLOAT_EQ(speed->Speed, 1.0f);
    const float lastTap = speed->lastTapTime;
    // The state is checked before each tick, so the loop leaves right after the first tick that
    // puts the clock more than 2 s past the last tap.
    while (Time::time() - lastTap <= 2.0f) {
        EXPECT_EQ(speed->CurrentState(), speed->highState());
        ctx.Tick(kDt);
    }
    EXPECT_EQ(speed->CurrentState(), speed->slowState()) << "the first frame past 2 s ticks into the slow state";
    Frames(30);
    EXPECT_FLOAT_EQ(speed->Speed, 0.0f);
}

TEST_F(SpeedControl, ATapAtHighSpeedOnlyRefreshesTheTapTime) {
    Build();
    TapToStartTap();
    Frames(6);  // 0.1 s into the 0.2 s blend
    const float midway = speed->Speed;
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, 1.0f);
    speed->OnTap();
    EXPECT_FLOAT_EQ(speed->lastTapTime, Time::time());
    // Six more frames complete the 0.2 s. A blend restarted by the tap would be only halfway here.
    Frames(6);
    EXPECT_FLOAT_EQ(speed->Speed, 1.0f) << "the blend was not restarted";
}

struct InputScene : SpeedControl {
    InputManager* input = nullptr;
    void BuildInput() {
        GameObject* cam = scene.CreateObject("Main Camera");
        cam->AddComponent<Camera>()->isMain = true;
        input = scene.CreateObject("tap")->AddComponent<InputManager>();
    }
};

TEST_F(InputScene, TheTapToStartTapRunsEveryPressHandlerTwice) {
    BuildInput();  // subscribes to OnTapToStart before the speed manager, as in the game
    Build();
    MoveLog log;
    int pressHandlerRuns = 0;
    auto pressHandler = [&] { ++pressHandlerRuns; };
    // The same handler listens to both events. The tap runs it once directly and once more through
    // the press that the input manager raises from it.
    TapToStart::OnTapToStart.Add(EventKey::Tagged(this, 1), pressHandler);
    InputManager::OnMouseDown.Add(EventKey::Tagged(this, 2), pressHandler);

    TapToStartTap();
    EXPECT_EQ(pressHandlerRuns, 2);
    ASSERT_EQ(log.moves.size(), 1u);
    EXPECT_EQ(log.moves[0].state, speed->highState()) << "the press handler ran first and already switched";
    EXPECT_TRUE(input->isDragEnabled) << "held until the next release on the input area";
    TapToStart::OnTapToStart.Remove(EventKey::Tagged(this, 1));
    InputManager::OnMouseDown.Remove(EventKey::Tagged(this, 2));
}

TEST_F(InputScene, AHeldPointerReportsItsMovementEveryFrameAndNothingWhenStill) {
    BuildInput();
    std::vector<Vec2> drags;
    InputManager::OnMouseDrag.Add(EventKey::Tagged(this, 0), [&](Vec2 d) { drags.push_back(d); });
    ctx.input.SetPointer({540, 960}, true);
    input->OnPointerDown();
    EXPECT_EQ(InputManager::Direction(), Vec3{}) << "right after a press at the pointer";
    ctx.Tick(kDt);
    ctx.Tick(kDt);
    ASSERT_GE(drags.size(), 2u);
    EXPECT_EQ(drags.back(), (Vec2{0, 0}));
    // A step of 108 pixels is reported as 0.1, and the direction since the press becomes 1.0 in x.
    ctx.input.SetPointer({540 + 108, 960}, true);
    drags.clear();
    ctx.Tick(kDt);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_NEAR(drags[0].x, 0.1f, 1e-4f);
    EXPECT_NEAR(InputManager::Direction().x, 1.0f, 1e-4f);
    // The context's pointer is still held down here; the release call alone ends the reports.
    input->OnPointerUp();
    drags.clear();
    ctx.Tick(kDt);
    EXPECT_TRUE(drags.empty());
    InputManager::OnMouseDrag.Remove(EventKey::Tagged(this, 0));
}
