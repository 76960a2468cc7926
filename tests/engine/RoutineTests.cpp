// Routines: first step inside the start call, frame and game-time waits, stopping.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Context.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace {

struct Host : Component {
    std::vector<float> marks;
    // Marks the time before each wait, so the number of marks is the number of steps begun. After
    // the last mark it still waits once, and one more frame is needed before it ends.
    Routine Steps(int n) {
        for (int i = 0; i < n; ++i) {
            marks.push_back(Time::time());
            co_await NextFrame();
        }
    }
    // Marks only after the wait, so an empty list means that the wait is not over.
    Routine After(float seconds) {
        co_await WaitSeconds(seconds);
        marks.push_back(Time::time());
    }
};

struct RoutineFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Host* host = ctx.scene().CreateObject("host")->AddComponent<Host>();
};

TEST_F(RoutineFixture, TheFirstStepRunsInsideTheStartCallAndEachNextFrameResumesOneFrameLater) {
    RoutineHandle h = host->StartRoutine(host->Steps(3));
    // No frame has run yet, so this mark can only come from the start call itself.
    EXPECT_EQ(host->marks.size(), 1u);
    EXPECT_TRUE(ctx.routines().IsRunning(h));
    ctx.Tick(0.5);
    ctx.Tick(0.5);
    EXPECT_EQ(host->marks, (std::vector<float>{0, 0.5f, 1.0f}));
    // The third mark came in the second frame, at time 1.0. This third frame resumes the last
    // wait, the loop ends and the handle stops counting as running.
    ctx.Tick(0.5);
    EXPECT_FALSE(ctx.routines().IsRunning(h));
}

TEST_F(RoutineFixture, AGameTimeWaitEndsInTheFirstFrameAtOrPastItsTimeAndAZeroWaitTakesAFrame) {
    host->StartRoutine(host->After(1.0f));
    host->StartRoutine(host->After(0.0f));
    EXPECT_TRUE(host->marks.empty());
    ctx.Tick(0.25);
    // Only the zero wait is over, one frame after its start and not inside the start call.
    EXPECT_EQ(host->marks, (std::vector<float>{0.25f}));
    ctx.Tick(0.25);
    ctx.Tick(0.25);
    EXPECT_EQ(host->marks.size(), 1u);
    // The fourth quarter brings the time to exactly 1.0, since 0.25 has no rounding error, and
    // reaching the time is enough to end the wait.
    ctx.Tick(0.25);
    EXPECT_EQ(host->marks, (std::vector<float>{0.25f, 1.0f}));
}

TEST_F(RoutineFixture, WaitsStandStillWhileTheTimeScaleIsZero) {
    host->StartRoutine(host->After(1.0f));
    Time::SetTimeScale(0);
    // Five seconds of frames pass, but at scale zero game time does not move.
    for (int i = 0; i < 10; ++i) ctx.Tick(0.5);
    EXPECT_TRUE(host->marks.empty());
    Time::SetTimeScale(1);
    ctx.Tick(1.0);
    EXPECT_EQ(host->marks.size(), 1u);
}

TEST_F(RoutineFixture, StoppingByHandleDeactivationOrDestructionEndsTheRoutine) {
    RoutineHandle h = host->StartRoutine(host->Steps(100));
    host->StopRoutine(h);
    ctx.Tick(0.1);
    EXPECT_EQ(host->marks.size(), 1u);

    host->marks.clear();
    host->StartRoutine(host->Steps(100));
    // Turning the object off ends the routine for good. The one mark left is from the start call,
    // although a frame runs after the object is back on.
    host->Owner().SetActive(false);
    host->Owner().SetActive(true);
    ctx.Tick(0.1);
    EXPECT_EQ(host->marks.size(), 1u) << "reactivation does not bring a stopped routine back";

    host->StartRoutine(host->Steps(100));
    // The destruction takes effect during the next Tick, and host must not be used after that.
    ctx.scene().Destroy(&host->Owner());
    ctx.Tick(0.1);
    EXPECT_EQ(ctx.routines().Count(), 0);
}

}  // namespace
