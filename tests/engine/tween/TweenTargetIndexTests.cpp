// Tweens by target: the operations that go through the index agree with a look at every tween, while
// targets come and go in large numbers and their tweens end every way there is.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/tween/Tween.h"

namespace {

struct TargetIndexFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    std::uint32_t seed = 12345;

    std::uint32_t Next(std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    }
    Transform& NewTransform() { return ctx.scene().CreateObject("t")->GetTransform(); }
};

// CountTarget looks at every tween; the kill, complete and rewind calls go through the index.
TEST_F(TargetIndexFixture, TargetOperationsAgreeWithAScanOfEveryTweenWhileThousandsOfTargetsComeAndGo) {
    std::vector<Transform*> live;
    std::vector<TweenHandle> handles;
    for (int round = 0; round < 4000; ++round) {
        Transform& t = NewTransform();
        live.push_back(&t);
        const int tweens = static_cast<int>(Next(4));
        for (int k = 0; k < tweens; ++k) handles.push_back(Tween::MoveY(t, 5, 0.05f + 0.01f * static_cast<float>(Next(10))));
        // Another object's tweens, so that chains of several and retargeted tweens are common.
        Transform* other = live[Next(static_cast<std::uint32_t>(live.size()))];
        if (Next(3) == 0) Tween::Scale(*other, 2.0f, 1).SetTarget(live[Next(static_cast<std::uint32_t>(live.size()))]);

        Transform* acted = live[Next(static_cast<std::uint32_t>(live.size()))];
        const int expected = Tween::CountTarget(acted);
        switch (Next(4)) {
            case 0: EXPECT_EQ(Tween::KillTarget(acted), expected) << round; break;
            case 1: EXPECT_EQ(Tween::CompleteTarget(acted), expected) << round; break;
            case 2:
                EXPECT_EQ(Tween::RewindTarget(acted), expected) << round;
                EXPECT_EQ(Tween::PlayTarget(acted), expected) << round;
                break;
            default:
                if (!handles.empty()) Tween::Kill(handles[Next(static_cast<std::uint32_t>(handles.size()))]);
                break;
        }
        if (Next(5) == 0) {
            // Destroyed objects free their memory, so later objects may sit at the same address.
            const std::size_t gone = Next(static_cast<std::uint32_t>(live.size()));
            ctx.scene().Destroy(&live[gone]->Owner());
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(gone));
            if (live.empty()) live.push_back(&NewTransform());
        }
        if (round % 7 == 0) ctx.Tick(0.1);
        if (handles.size() > 256) handles.erase(handles.begin(), handles.begin() + 128);
    }
    for (Transform* t : live) {
        const int expected = Tween::CountTarget(t);
        EXPECT_EQ(Tween::KillTarget(t), expected);
        EXPECT_EQ(Tween::CountTarget(t), 0);
    }
    EXPECT_EQ(TweenService::Current().ActiveCount(), 0);
}

// An object whose tweens have all ended, by each way a tween ends, is found again by its next tween.
TEST_F(TargetIndexFixture, AnObjectWhoseTweensAllEndedIsFoundAgainWhenTweenedAnew) {
    enum class End { KilledByHandle, KilledByTarget, Completed, RanOut };
    for (End end : {End::KilledByHandle, End::KilledByTarget, End::Completed, End::RanOut}) {
        Transform& t = NewTransform();
        for (int again = 0; again < 3; ++again) {
            const TweenHandle h = Tween::MoveY(t, 1, 0.1f);
            switch (end) {
                case End::KilledByHandle: Tween::Kill(h); break;
                case End::KilledByTarget: EXPECT_EQ(Tween::KillTarget(&t), 1); break;
                case End::Completed: Tween::Complete(h); break;
                case End::RanOut:
                    for (int frame = 0; frame < 3; ++frame) ctx.Tick(0.1);
                    break;
            }
            EXPECT_FALSE(h.IsActive());
            EXPECT_EQ(Tween::RewindTarget(&t), 0);
            // Many other objects in between, enough to make the index clear out its leftovers.
            for (int k = 0; k < 300; ++k) Tween::Kill(Tween::MoveY(NewTransform(), 1, 1));
            Tween::Scale(t, 2.0f, 1);
            Tween::MoveY(t, 3, 1);
            EXPECT_EQ(Tween::RewindTarget(&t), 2) << static_cast<int>(end);
            EXPECT_EQ(Tween::KillTarget(&t), 2) << static_cast<int>(end);
        }
    }
}

}  // namespace
