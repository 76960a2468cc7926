// Tweens: frame-by-frame values, loops, control by handle and target, delays, time scale, transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/math/Curve.h"
#include "engine/tween/Tween.h"
#include "tests/engine/math/MathTestHelpers.h"

using mathtest::Near;
using mathtest::SameRotation;

namespace {

// Shared by the tests below: the float x that FloatTo tweens write, counters for setter calls and
// completions, and a sink that keeps logged messages. Members are destroyed in reverse order, so
// log goes before ctx; the destructor therefore takes the sink off first, or ctx.log would still
// point at a dead one while ctx is torn down.
struct TweenFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    CaptureSink log;
    float x = 0;
    int sets = 0;
    int completions = 0;

    TweenFixture() { ctx.log.AddSink(&log); }
    ~TweenFixture() override { ctx.log.RemoveSink(&log); }

    // A linear float tween on x, counting setter calls and completions.
    TweenHandle FloatTo(float end, float duration, Object* target = nullptr) {
        // The tween's start is read from x through the getter, so a test sets x before the first
        // update to choose where it begins. Linear replaces the default ease to make quarter steps
        // come out as exact floats. Tweens made here at the same time all write the same x, and a
        // later OnComplete on the returned handle replaces the counting callback instead of
        // joining it.
        return Tween::To<float>(
                   target, [this] { return x; },
                   [this](float v) {
                       x = v;
                       ++sets;
                   },
                   end, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this] { ++completions; });
    }

    // Values are recorded after each tick, so the first entry is x at dt, not at time 0. Expected
    // lists leave out the starting value for that reason.
    std::vector<float> Run(int frames, double dt) {
        std::vector<float> values;
        for (int i = 0; i < frames; ++i) {
            ctx.Tick(dt);
            values.push_back(x);
        }
        return values;
    }

    Transform& NewTransform(const char* name = "t") { return ctx.scene().CreateObject(name)->GetTransform(); }
};

// Steps of 0.25 have exact binary values, so the list can be compared without tolerance. Four
// ticks make four setter calls, the completing one included; the fifth tick must add none.
TEST_F(TweenFixture, ALinearFloatTweenMovesEvenlyAndCompletesInTheFrameItsTimeIsUp) {
    TweenHandle h = FloatTo(10, 1);
    EXPECT_EQ(Run(3, 0.25), (std::vector<float>{2.5f, 5, 7.5f}));
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(h.IsActive());
    ctx.Tick(0.25);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
    ctx.Tick(0.25);
    EXPECT_EQ(sets, 4) << "nothing after completion";
}

// 1/60 has no exact binary value, so sixty added steps may land a hair short of 1 s. The tween
// must still finish on the sixtieth step and show exactly 1, not linger for one more frame.
TEST_F(TweenFixture, FramesOfASixtiethCompleteOnTheSixtiethFrameNotTheOneAfter) {
    FloatTo(1, 1);
    Run(59, 1.0 / 60);
    EXPECT_EQ(completions, 0);
    ctx.Tick(1.0 / 60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(x, 1);
}

// Built without FloatTo, which would set Linear. Half way, OutQuad gives 1 - 0.5 * 0.5 = 0.75,
// hence 7.5 where a linear tween would show 5.
TEST_F(TweenFixture, TheDefaultEaseIsOutQuad) {
    Tween::To<float>(
        nullptr, [this] { return x; }, [this](float v) { x = v; }, 10.f, 1.f);
    ctx.Tick(0.5);
    EXPECT_FLOAT_EQ(x, 7.5f);
}

// The length of values also sets how many frames are run, so it must be twice the loop count for
// the case to reach its completion.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> values;  // at every 0.5 s of a 0 -> 10 tween lasting 1 s
};

// A loop boundary belongs to the next loop: the restart case reads 0 at 1 s, yet 10 at 2 s because
// no loop follows. Completion is counted once for the whole tween, not once per loop. x goes back
// to 0 in each case because the next tween takes its start from it.
TEST_F(TweenFixture, LoopsRestartPlayBackOrContinueByTheSameChange) {
    const LoopCase cases[] = {
        {"restart", 2, LoopType::Restart, {5, 0, 5, 10}},
        {"yoyo: out and back, ending at the start", 2, LoopType::Yoyo, {5, 10, 5, 0}},
        {"yoyo, odd count ends at the end", 3, LoopType::Yoyo, {5, 10, 5, 0, 5, 10}},
        {"incremental: each loop adds the change", 3, LoopType::Incremental, {5, 10, 15, 20, 25, 30}},
    };
    for (const LoopCase& c : cases) {
        x = 0;
        completions = 0;
        TweenHandle h = FloatTo(10, 1).SetLoops(c.loops, c.type);
        EXPECT_EQ(Run(static_cast<int>(c.values.size()), 0.5), c.values) << c.name;
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_FALSE(h.IsActive()) << c.name;
    }
}

TEST_F(TweenFixture, AnEndlessYoyoKeepsGoingAndCompletesAtTheEndOfTheLoopItIsIn) {
    TweenHandle h = FloatTo(10, 1).SetLoops(-1, LoopType::Yoyo);
    Run(7, 0.5);  // 3.5 s: half way back in the fourth loop
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(x, 5);
    // An endless tween has no last loop to jump to, so the current one decides. At 3.5 s that is
    // the fourth, which runs from 10 back to 0.
    Tween::Complete(h);
    EXPECT_EQ(x, 0) << "a backward loop ends at the start";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
}

// value is expected both straight after act and two frames later; completions and active are
// checked after those frames.
struct ControlCase {
    const char* name;
    std::function<void(TweenHandle)> act;
    float value;
    int completions;
    bool active;
};

// Each action hits the tween at 0.5 s, when x is 5. A rewound tween stays active but paused, which
// is why x holds at 0 through the next two frames, and why the case ends with a kill; on the two
// handles that have already ended, that kill does nothing.
TEST_F(TweenFixture, KillLeavesTheValueCompleteJumpsToTheEndAndRewindGoesBackAndPauses) {
    const ControlCase cases[] = {
        {"kill", [](TweenHandle h) { Tween::Kill(h); }, 5, 0, false},
        {"complete", [](TweenHandle h) { Tween::Complete(h); }, 10, 1, false},
        {"rewind", [](TweenHandle h) { Tween::Rewind(h); }, 0, 0, true},
    };
    for (const ControlCase& c : cases) {
        x = 0;
        completions = 0;
        TweenHandle h = FloatTo(10, 1);
        Run(2, 0.25);
        c.act(h);
        EXPECT_EQ(x, c.value) << c.name;
        Run(2, 0.25);
        EXPECT_EQ(x, c.value) << c.name << ": nothing moves after it";
        EXPECT_EQ(completions, c.completions) << c.name;
        EXPECT_EQ(h.IsActive(), c.active) << c.name;
        Tween::Kill(h);
    }
}

// Rewinding pauses, so Play is needed before time counts again. The replay spends two ticks on the
// 0.5 s delay, showing 0 twice, then four ticks going from 2.5 to 10.
TEST_F(TweenFixture, ARewoundTweenReplaysFromItsStartWhenPlayedAndCompletesOnce) {
    TweenHandle h = FloatTo(10, 1).SetDelay(0.5f);
    Run(4, 0.25);  // delay over, half way
    EXPECT_EQ(x, 5);
    Tween::Rewind(h);
    EXPECT_FALSE(h.IsPlaying());
    Tween::Play(h);
    EXPECT_EQ(Run(6, 0.25), (std::vector<float>{0, 0, 2.5f, 5, 7.5f, 10})) << "the delay runs again";
    EXPECT_EQ(completions, 1);
}

// With false the delay is skipped on replay: the first 0.25 s already gives 2.5, where a full
// rewind would still show 0.
TEST_F(TweenFixture, RewindWithoutTheDelayReplaysAtOnce) {
    TweenHandle h = FloatTo(10, 1).SetDelay(0.5f);
    Run(4, 0.25);
    Tween::Rewind(h, false);
    Tween::Play(h);
    EXPECT_EQ(Run(1, 0.25), (std::vector<float>{2.5f}));
}

// From turns the tween round: it starts at 2 and ends at the 10 that x held, so the 99 is dropped.
// Half way is 2 + 8 * 0.5 = 6.
TEST_F(TweenFixture, AFromValueIsAppliedInTheCallAndTheTweenRunsToTheValueThereWas) {
    x = 10;
    TweenHandle h = FloatTo(99, 1).From(2.f);
    EXPECT_EQ(x, 2) << "applied at once";
    EXPECT_EQ(Run(2, 0.5), (std::vector<float>{6, 10}));
    EXPECT_FALSE(h.IsActive());
}

// Creating a tween never writes the value, even with no duration; the write waits for the first
// update. From does write in the call, so x shows 3 until the tick brings it back to the 10 it
// held before.
TEST_F(TweenFixture, AZeroLengthTweenCompletesOnItsFirstUpdateAndAZeroLengthFromStillShowsAtOnce) {
    FloatTo(10, 0);
    EXPECT_EQ(x, 0);
    ctx.Tick(0.1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(completions, 1);

    FloatTo(99, 0).From(3.f);
    EXPECT_EQ(x, 3);
    ctx.Tick(0.1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(completions, 2);
}

// The end is 7 + 3 = 10. Had the start been taken at creation, the tween would run to 5 + 3 = 8.
TEST_F(TweenFixture, ARelativeEndIsAnOffsetFromTheValueWhenTheTweenStarts) {
    x = 5;
    FloatTo(3, 1).SetRelative();
    x = 7;  // changed before the first update: the start is taken then
    Run(4, 0.25);
    EXPECT_EQ(x, 10);
}

// SetRelative comes first in the chain because From takes effect in its own call. The start
// becomes 10 - 4 = 6 and the end is the old value, 10; the 0 passed as the end plays no part.
TEST_F(TweenFixture, ARelativeFromIsAnOffsetFromTheCurrentValue) {
    x = 10;
    FloatTo(0, 1).SetRelative().From(-4.f);
    EXPECT_EQ(x, 6);
    Run(4, 0.25);
    EXPECT_EQ(x, 10);
}

// The second tick uses up the delay with no time left over, so x keeps the 4 written from outside.
// The tween then runs from 4 to 10, which puts its half way at 7.
TEST_F(TweenFixture, DuringTheDelayTheValueIsUntouchedAndTheStartIsTakenAfterIt) {
    TweenHandle h = FloatTo(10, 1).SetDelay(0.5f);
    ctx.Tick(0.25);
    EXPECT_EQ(sets, 0);
    x = 4;
    ctx.Tick(0.25);  // the delay ends exactly here
    EXPECT_EQ(x, 4);
    EXPECT_EQ(Run(2, 0.5), (std::vector<float>{7, 10}));
    EXPECT_EQ(h.Elapsed(), 0.f) << "gone once complete";
}

// Of the 0.5 s tick, 0.25 s pays off the delay and the other 0.25 s moves x a quarter of the way.
TEST_F(TweenFixture, TimeLeftOverFromTheDelayGoesToTheTween) {
    FloatTo(10, 1).SetDelay(0.25f);
    ctx.Tick(0.5);
    EXPECT_EQ(x, 2.5f);
}

// The unscaled tween gets 0.25 s and then ten real steps of 0.05 s, 0.75 s in all, so y is 7.5;
// those steps are inexact in binary, hence the float comparison. The scaled one gains no time but
// still counts as playing, since a stopped clock is not a pause.
TEST_F(TweenFixture, TweensStandStillAtTimeScaleZeroAndResumeAfterUnlessUnscaled) {
    float y = 0;
    Tween::To<float>(
        nullptr, [&] { return y; }, [&](float v) { y = v; }, 10.f, 1.f)
        .SetEase(Ease::Linear)
        .SetUpdateUnscaled();
    TweenHandle h = FloatTo(10, 1);
    ctx.Tick(0.25);
    Time::SetTimeScale(0);
    Run(10, 0.05);
    EXPECT_EQ(x, 2.5f);
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_FLOAT_EQ(y, 7.5f) << "real time runs on";
    Time::SetTimeScale(1);
    ctx.Tick(0.25);
    EXPECT_EQ(x, 5);
}

// Transform tweens have their transform as target without being told, while onX writes x and is
// tied to b only by the argument. Target calls return how many tweens they acted on. Completing
// b's two tweens raises completions by one because only onX carries the counting callback.
TEST_F(TweenFixture, TargetsAreKilledCompletedRewoundAndCountedTogether) {
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    Tween::Move(a, {10, 0, 0}, 1).SetEase(Ease::Linear);
    Tween::Scale(a, 3.f, 1).SetEase(Ease::Linear);
    TweenHandle onB = Tween::Move(b, {0, 10, 0}, 1).SetEase(Ease::Linear);
    TweenHandle onX = FloatTo(10, 1, &b);
    EXPECT_EQ(Tween::CountTarget(&a), 2);
    EXPECT_EQ(Tween::CountTarget(&b), 2);
    ctx.Tick(0.5);

    EXPECT_EQ(Tween::KillTarget(&a), 2);
    EXPECT_EQ(Tween::CountTarget(&a), 0);
    EXPECT_TRUE(Near(a.Position(), {5, 0, 0})) << "killed where it was";

    EXPECT_EQ(Tween::RewindTarget(&b), 2);
    EXPECT_TRUE(Near(b.Position(), {0, 0, 0}));
    EXPECT_EQ(x, 0);
    EXPECT_FALSE(onB.IsPlaying());
    EXPECT_EQ(Tween::PlayTarget(&b), 2);
    ctx.Tick(0.25);
    EXPECT_TRUE(Near(b.Position(), {0, 2.5f, 0}));

    EXPECT_EQ(Tween::CompleteTarget(&b), 2);
    EXPECT_TRUE(Near(b.Position(), {0, 10, 0}));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(onX.IsActive());
    EXPECT_EQ(Tween::KillTarget(nullptr), 0);
}

TEST_F(TweenFixture, ATweenWhoseTargetIsDestroyedEndsQuietly) {
    GameObject* owner = ctx.scene().CreateObject("owner");
    TweenHandle value = FloatTo(10, 1, &owner->GetTransform());
    TweenHandle move = Tween::Move(owner->GetTransform(), {5, 5, 5}, 1).OnComplete([this] { ++completions; });
    ctx.Tick(0.25);
    ctx.scene().Destroy(owner);
    ctx.Tick(0.25);  // still there during this frame's tweens; gone at its end
    // Taken after the frame in which the object really goes, since that frame may still write.
    // From here on neither tween may call its setter or its callback, not even through the
    // explicit Complete, which would otherwise jump x to 10.
    const int setsBefore = sets;
    const float xBefore = x;
    Tween::Complete(value);  // before the manager has even noticed
    Run(4, 0.25);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(x, xBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(value.IsActive());
    EXPECT_FALSE(move.IsActive());
}

// Less than 1.5 s passes in total, so no 5 s delay runs out and no setter may be called. Waiting
// tweens must still be checked for what they depend on: move has owner as its target but drives
// other's transform, and losing either one ends it.
TEST_F(TweenFixture, ATweenWaitingOutItsDelayEndsAtTheNextStepOnceItsTargetOrTransformIsGone) {
    GameObject* owner = ctx.scene().CreateObject("owner");
    GameObject* other = ctx.scene().CreateObject("other");
    TweenHandle value = FloatTo(10, 1, &owner->GetTransform()).SetDelay(5);
    TweenHandle move = Tween::Move(other->GetTransform(), {5, 5, 5}, 1).SetDelay(5).SetTarget(&owner->GetTransform());
    TweenHandle still = FloatTo(20, 1, &owner->GetTransform()).SetDelay(5);
    ctx.Tick(0.25);
    ctx.scene().Destroy(other);  // the moved transform goes; the tween's target stays
    // Destruction takes effect at the end of this frame, so the waiting tween can only notice it
    // in the next one.
    ctx.Tick(0.25);
    ctx.Tick(0.25);
    EXPECT_FALSE(move.IsActive()) << "its transform is gone though it waits";
    EXPECT_TRUE(value.IsActive());
    // Removes one waiting tween by hand, so that owner's destruction has to end the remaining one,
    // and the final count shows that neither way left anything behind.
    Tween::Kill(still);
    ctx.scene().Destroy(owner);
    Run(2, 0.25);
    EXPECT_FALSE(value.IsActive());
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(TweenService::Current().ActiveCount(), 0);
}

TEST_F(TweenFixture, ASetterMayKillATweenLaterInTheSameFrameAndItself) {
    float y = 0;
    int selfSets = 0;
    // Declared ahead of the lambda, which captures them by reference and sees the values assigned
    // below by the time the first tick runs it.
    TweenHandle self, victim;
    self = Tween::To<float>(
        nullptr, [] { return 0.f; },
        [&](float) {
            ++selfSets;
            Tween::Kill(victim);
            Tween::Kill(self);
            // The tween is already dead here. If this call still acted, it would run the setter
            // again from inside itself and selfSets would pass 1.
            Tween::Complete(self);
        },
        1.f, 1.f);
    victim = Tween::To<float>(
        nullptr, [&] { return y; }, [&](float v) { y = v; }, 100.f, 10.f);
    Run(4, 0.25);
    EXPECT_EQ(selfSets, 1);
    EXPECT_EQ(y, 0) << "killed before its turn in the frame";
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(victim.IsActive());
}

TEST_F(TweenFixture, ACompletionMayKillCompleteAndStartTweens) {
    float y = 0, z = 0;
    int others = 0;
    TweenHandle killed, completed;
    // This callback runs in the middle of the update. It ends two tweens whose turn in the frame
    // is still to come and starts enough new ones to make the slot storage grow, so the update
    // must cope with both while it is walking the tweens.
    FloatTo(1, 0.25f).OnComplete([&] {
        Tween::Kill(killed);
        Tween::Complete(completed);
        Tween::KillTarget(nullptr);
        for (int i = 0; i < 100; ++i) FloatTo(2, 0.25f);  // more than a page of new slots
    });
    killed = Tween::To<float>(
        nullptr, [&] { return y; }, [&](float v) { y = v; }, 100.f, 10.f);
    completed = Tween::To<float>(
                    nullptr, [&] { return z; }, [&](float v) { z = v; }, 7.f, 10.f)
                    .OnComplete([&] { ++others; });
    ctx.Tick(0.25);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 7);
    // Completed from within the callback at 0.25 s of its 10 s; when the update reaches it
    // afterwards, it must not finish a second time.
    EXPECT_EQ(others, 1);
    EXPECT_EQ(x, 1) << "the new tweens wait for the next frame";
    EXPECT_EQ(TweenService::Current().ActiveCount(), 100);
    ctx.Tick(0.25);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(completions, 100) << "the first one's callback was replaced";
    EXPECT_EQ(TweenService::Current().ActiveCount(), 0);
}

// If the second tween were stepped in the frame that started it, x would already be back at 5
// after the second tick. It reads 10 there and 5 only after the third.
TEST_F(TweenFixture, ACompletionMayStartTheNextTweenWhichWaitsForTheNextFrame) {
    std::vector<std::string> order;
    FloatTo(10, 0.5f).OnComplete([&] {
        order.push_back("first done at " + std::to_string(x));
        FloatTo(0, 0.5f).OnComplete([&] { order.push_back("second done"); });
    });
    EXPECT_EQ(Run(3, 0.25), (std::vector<float>{5, 10, 5}));
    ctx.Tick(0.25);
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(x, 0);
}

// A handle holds a slot index and a generation, and reuse of the slot changes the generation. Each
// stale call would show if it got through: the kill would stop the second tween, and the 5 s delay
// would hold x at 10 for the whole run.
TEST_F(TweenFixture, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
    TweenHandle first = FloatTo(10, 0);
    ctx.Tick(0.1);
    TweenHandle second = FloatTo(20, 1);
    EXPECT_EQ(first.index, second.index) << "the slot is reused";
    Tween::Kill(first);
    first.SetDelay(5).SetLoops(3);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    Run(4, 0.25);
    EXPECT_EQ(x, 20);
}

// From 350 to 10 degrees the short way is 20 degrees, so a quarter of it is 355 and half is 0.
// Blending the angles as plain numbers would pass through 180 at half time.
TEST_F(TweenFixture, RotationsTakeTheShortestWay) {
    Transform& t = NewTransform();
    t.SetEulerAngles({0, 350, 0});
    Tween::Rotate(t, {0, 10, 0}, 1).SetEase(Ease::Linear);
    ctx.Tick(0.25);
    EXPECT_TRUE(SameRotation(t.Rotation(), Quat::Euler(0, 355, 0)));
    ctx.Tick(0.25);
    EXPECT_TRUE(SameRotation(t.Rotation(), Quat::identity())) << "through 0, not 180";
    ctx.Tick(0.5);
    EXPECT_TRUE(SameRotation(t.Rotation(), Quat::Euler(0, 10, 0)));
}

// Half way from -20 to 20 the local rotation is none at all, which leaves only the parent's 90
// degrees in the world rotation.
TEST_F(TweenFixture, LocalRotationsTakeTheShortestWayUnderATurnedParent) {
    Transform& parent = NewTransform("parent");
    parent.SetEulerAngles({0, 90, 0});
    Transform& child = ctx.scene().CreateObject("child", &parent)->GetTransform();
    child.SetLocalEulerAngles({0, 0, -20});
    Tween::LocalRotate(child, {0, 0, 20}, 1).SetEase(Ease::Linear);
    ctx.Tick(0.5);
    EXPECT_TRUE(SameRotation(child.LocalRotation(), Quat::identity()));
    EXPECT_TRUE(SameRotation(child.Rotation(), Quat::Euler(0, 90, 0)));
}

TEST_F(TweenFixture, TransformTweensReachTheirEndValues) {
    Transform& parent = NewTransform("parent");
    parent.SetPosition({100, 0, 0});
    Transform& t = ctx.scene().CreateObject("t", &parent)->GetTransform();
    t.SetLocalPosition({1, 2, 3});
    struct Case {
        const char* name;
        std::function<TweenHandle()> start;
        std::function<bool()> reached;
    };
    // The cases run in order on one transform, each starting where the one before ended. The
    // y-only case depends on this: its x of 101 and z of 1 are what the local move left, 1 under a
    // parent at 100. World positions get a wider tolerance because floats near 100 are coarser.
    const Case cases[] = {
        {"world move",
         [&] {
             return Tween::Move(t, {0, 5, 0}, 1);
         },
         [&] {
             return Near(t.Position(), {0, 5, 0}, 1e-4f);
         }},
        {"local move",
         [&] {
             return Tween::MoveLocal(t, {1, 1, 1}, 1);
         },
         [&] {
             return Near(t.LocalPosition(), {1, 1, 1}) && Near(t.Position(), {101, 1, 1}, 1e-4f);
         }},
        {"world y alone", [&] { return Tween::MoveY(t, -4, 1); },
         [&] {
             return Near(t.Position(), {101, -4, 1}, 1e-4f);
         }},
        {"scale", [&] { return Tween::Scale(t, Vec3(2, 3, 4), 1); }, [&] { return t.LocalScale() == Vec3(2, 3, 4); }},
        {"uniform scale", [&] { return Tween::Scale(t, 0.5f, 1); }, [&] { return t.LocalScale() == Vec3(0.5f, 0.5f, 0.5f); }},
        {"world rotation",
         [&] {
             return Tween::Rotate(t, {0, 0, 45}, 1);
         },
         [&] { return bool(SameRotation(t.Rotation(), Quat::Euler(0, 0, 45))); }},
    };
    for (const Case& c : cases) {
        TweenHandle h = c.start();
        // Exactly one, so the tween of the previous case has also left the target's list.
        EXPECT_EQ(Tween::CountTarget(&t), 1) << c.name;
        Run(4, 0.25);
        EXPECT_TRUE(c.reached()) << c.name;
        EXPECT_FALSE(h.IsActive()) << c.name;
    }
}

TEST_F(TweenFixture, TransformFromValuesTakeTheTweensOwnKind) {
    Transform& t = NewTransform();
    t.SetLocalScale({2, 2, 2});
    Tween::Scale(t, 4.f, 1).From(1.f);
    EXPECT_EQ(t.LocalScale(), Vec3(1, 1, 1)) << "a float fills every axis";
    Tween::Rotate(t, {0, 90, 0}, 1).From(Vec3(0, 30, 0));
    EXPECT_TRUE(SameRotation(t.Rotation(), Quat::Euler(0, 30, 0))) << "Euler degrees";
    // MoveY drives a single float, so a Vec2 does not fit. The value is refused with a message and
    // the position stays as it was, with neither component applied.
    Tween::MoveY(t, 3, 1).From(Vec2(1, 1));
    EXPECT_TRUE(log.Contains("Vec2 \"from\" value given to a float tween"));
    EXPECT_EQ(t.Position(), Vec3(0, 0, 0));
}

TEST_F(TweenFixture, APunchOvershootsSwingsBackAndEndsExactlyAtTheStart) {
    for (float elasticity : {1.f, 0.f}) {
        Transform& t = NewTransform();
        t.SetLocalScale({1, 1, 1});
        TweenHandle h = Tween::PunchScale(t, {0.5f, 0.5f, 0.5f}, 1, 5, elasticity).SetEase(Ease::Linear);
        float highest = 1, lowest = 1;
        // Ends only when the tween does, so a punch that never completed would hang here.
        while (h.IsActive()) {
            ctx.Tick(1.0 / 120);
            highest = std::max(highest, t.LocalScale().x);
            lowest = std::min(lowest, t.LocalScale().x);
        }
        // The peak is the start plus the full strength, 1 + 0.5. Sampling 120 times a second can
        // step just past the exact peak, hence the tolerance, whereas the final scale is compared
        // exactly.
        EXPECT_NEAR(highest, 1.5f, 0.01f) << "elasticity " << elasticity;
        if (elasticity > 0) EXPECT_LT(lowest, 0.8f);
        else EXPECT_GE(lowest, 1.f) << "never past the start";
        EXPECT_EQ(t.LocalScale(), Vec3(1, 1, 1));
    }
}

// 0.5 s of 2 s is a normalised time of 0.25, where the smooth curve gives 3 * 0.0625 - 2 *
// 0.015625 = 0.15625, so x is 1.5625. Feeding the curve plain seconds would give 5 already. The
// second tween completes at the curve's last value, not at its own end value of 10.
TEST_F(TweenFixture, ACurveEaseIsEvaluatedOnNormalisedTime) {
    TweenHandle smooth = FloatTo(10, 2).SetEase(Curve::EaseInOut(0, 0, 1, 1));
    EXPECT_EQ(Run(2, 0.5), (std::vector<float>{1.5625f, 5}));
    Tween::Kill(smooth);
    x = 0;
    FloatTo(10, 1).SetEase(Curve::Linear(0, 0, 1, 0.5f));
    Run(2, 0.5);
    EXPECT_FLOAT_EQ(x, 5) << "a curve ending at 0.5 stops half way";
}

// The components move in opposite directions, x up while y falls and colour up while alpha falls
// from 1 to 0, so one blend applied alike to all of them would show.
TEST_F(TweenFixture, VectorAndColourValuesInterpolatePerComponent) {
    Vec2 v{0, 10};
    Color c = Color::black();
    Quat q = Quat::identity();
    Tween::To<Vec2>(
        nullptr, [&] { return v; }, [&](Vec2 n) { v = n; }, Vec2(10, 0), 1)
        .SetEase(Ease::Linear);
    Tween::To<Color>(
        nullptr, [&] { return c; }, [&](Color n) { c = n; }, Color::white().WithAlpha(0), 1)
        .SetEase(Ease::Linear);
    Tween::To<Quat>(
        nullptr, [&] { return q; }, [&](Quat n) { q = n; }, Quat::Euler(90, 0, 0), 1)
        .SetEase(Ease::Linear);
    ctx.Tick(0.5);
    EXPECT_TRUE(Near(v, {5, 5}));
    EXPECT_EQ(c, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(SameRotation(q, Quat::Euler(45, 0, 0)));
}

// At 2.5 s two full loops and half of a third give 90 + 90 + 45 = 225 degrees. The steps must
// build on each other: a single shortest turn to 270 would go 90 degrees backwards.
TEST_F(TweenFixture, IncrementalRotationsKeepTurningByTheSameStep) {
    Transform& t = NewTransform();
    Tween::Rotate(t, {0, 90, 0}, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    Run(5, 0.5);
    EXPECT_TRUE(SameRotation(t.Rotation(), Quat::Euler(0, 225, 0)));
    ctx.Tick(0.5);
    EXPECT_TRUE(SameRotation(t.Rotation(), Quat::Euler(0, 270, 0)));
}

// A tween without a getter is never created, and its handle accepts chained calls that do nothing.
// A bad duration is milder: it is logged and the tween still runs, finishing on its first update.
TEST_F(TweenFixture, BadInputIsLoggedAndGivesASafeResult) {
    TweenHandle none = Tween::To<float>(
        nullptr, nullptr, [](float) {}, 1.f, 1.f);
    EXPECT_FALSE(none.IsActive());
    none.SetEase(Ease::InBack).From(2.f);  // acts on nothing
    FloatTo(10, -1);
    ctx.Tick(0.01);
    EXPECT_EQ(x, 10) << "a negative duration reads as zero";
    EXPECT_TRUE(log.Contains("needs both a getter and a setter"));
    EXPECT_TRUE(log.Contains("duration must be"));
    EXPECT_FALSE(TweenHandle{}.IsActive());
}

TEST_F(TweenFixture, StartingAndKillingTweensEveryFrameReusesTheSameSlots) {
    TweenManager& m = TweenService::Current();
    Transform& t = NewTransform();
    for (int frame = 0; frame < 200; ++frame) {
        TweenHandle a = FloatTo(10, 1);
        TweenHandle b = Tween::Move(t, {1, 1, 1}, 1);
        ctx.Tick(1.0 / 60);
        Tween::Kill(a);
        Tween::Kill(b);
    }
    EXPECT_EQ(m.ActiveCount(), 0);
    TweenHandle h = FloatTo(1, 1);
    // Freed slots are taken again lowest first, and no more than two tweens lived at once. Without
    // reuse the 400 tweens started above would push this index to 400.
    EXPECT_LT(h.index, 2u);
}

}  // namespace

namespace {

// Many objects with tweens of their own: acting on one object's tweens finds exactly those, through
// retargeting, completion and the destruction of other targets.
TEST_F(TweenFixture, ActingByTargetFindsExactlyThatTargetsTweensAmongMany) {
    std::vector<Transform*> objects;
    for (int i = 0; i < 40; ++i) {
        Transform& t = NewTransform("o");
        objects.push_back(&t);
        Tween::MoveY(t, 10, 5);
        Tween::Scale(t, 2.0f, 5);
    }
    Transform& moved = *objects[7];
    // Scales object 8 but is listed under object 7, giving 7 three tweens and leaving 8 its own
    // two. It depends on both objects, and neither index is a multiple of 3, so the destruction
    // below does not end it.
    TweenHandle retargeted = Tween::Scale(*objects[8], 3.0f, 5);
    retargeted.SetTarget(&moved);
    EXPECT_EQ(Tween::CountTarget(&moved), 3);
    EXPECT_EQ(Tween::CountTarget(objects[8]), 2);

    for (int i = 0; i < 40; i += 3) ctx.scene().Destroy(&objects[i]->Owner());
    Run(2, 0.1);  // the destroyed targets' tweens end quietly and leave the index
    EXPECT_EQ(Tween::KillTarget(&moved), 3);
    EXPECT_EQ(Tween::CountTarget(&moved), 0);
    EXPECT_EQ(Tween::KillTarget(&moved), 0);
    EXPECT_EQ(Tween::RewindTarget(objects[10]), 2);
    EXPECT_EQ(Tween::CompleteTarget(objects[11]), 2);
    EXPECT_FLOAT_EQ(objects[11]->Position().y, 10);
    EXPECT_EQ(Tween::CountTarget(objects[11]), 0);
    // Multiples of 3 are skipped because those pointers no longer lead to live objects; 7 and 11
    // have had their tweens killed or completed. Object 10 still counts two, since rewinding
    // pauses tweens without ending them.
    for (int i = 1; i < 40; ++i) {
        if (i % 3 == 0 || i == 7 || i == 11) continue;
        EXPECT_EQ(Tween::CountTarget(objects[i]), 2) << i;
    }
}

}  // namespace
