// Animators (state and float parameters) and single-clip players (time, end, rewind, loop).
#include <gtest/gtest.h>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Animator.h"

namespace {

struct AnimFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();

    // The default step of 0.25 is exact in binary floating point, so four frames add up to exactly
    // one second and the end of a clip falls on a predictable frame.
    void Run(int frames, double dt = 0.25) {
        for (int i = 0; i < frames; ++i) ctx.Tick(dt);
    }
};

TEST_F(AnimFixture, FloatParametersReadBackWhatWasSetAndUnsetOnesReadZero) {
    auto* animator = scene.CreateObject("coin")->AddComponent<Animator>();
    animator->SetFloat("Time", 0.25f);
    animator->SetFloat("Spin", 3);
    animator->SetFloat("Time", 0.75f);
    // The second "Time" value replaced the first instead of adding an entry, which the count at
    // the end confirms.
    EXPECT_EQ(animator->GetFloat("Time"), 0.75f);
    EXPECT_EQ(animator->GetFloat("Spin"), 3.f);
    EXPECT_EQ(animator->GetFloat("Missing"), 0.f);
    EXPECT_FALSE(animator->HasParameter("Missing"));
    // Asking for "Missing" must not create it, so the count stays at the two names that were set.
    EXPECT_EQ(animator->Parameters().size(), 2u);
}

TEST_F(AnimFixture, SettingAnExistingParameterEveryFrameKeepsTheSameStorage) {
    auto* animator = scene.CreateObject("coin")->AddComponent<Animator>();
    animator->SetFloat("Time", 0);
    // Both addresses are taken after the first SetFloat, once the entry exists. Equal addresses at
    // the end show that a thousand updates moved neither the entry nor the text of its name.
    const Animator::Parameter* storage = animator->Parameters().data();
    const char* name = animator->Parameters()[0].name.data();
    for (int frame = 0; frame < 1000; ++frame) animator->SetFloat("Time", static_cast<float>(frame));
    EXPECT_EQ(animator->Parameters().data(), storage);
    EXPECT_EQ(animator->Parameters()[0].name.data(), name);
    EXPECT_EQ(animator->GetFloat("Time"), 999.f);
}

TEST_F(AnimFixture, PlayEntersAStateAndEveryPlayIsCountedSoRestartsShow) {
    auto* animator = scene.CreateObject("notch")->AddComponent<Animator>();
    EXPECT_EQ(animator->CurrentState(), "");
    animator->Play("Idle");
    animator->Play("Bounce");
    animator->Play("Bounce");
    EXPECT_EQ(animator->CurrentState(), "Bounce");
    // Playing "Bounce" again leaves the state name unchanged, so only the count, 3 for three
    // calls, tells an observer that the state was restarted.
    EXPECT_EQ(animator->PlayCount(), 3u);
    animator->SetEnabled(false);
    EXPECT_FALSE(animator->IsActiveAndEnabled());
}

TEST_F(AnimFixture, AClipPlaysOnGameTimeAndStopsHoldingItsLastPose) {
    auto* player = scene.CreateObject("pop")->AddComponent<AnimationPlayer>();
    player->clipLength = 1;
    EXPECT_TRUE(player->IsPlaying()) << "plays on creation by default";
    // Two frames of 0.25 s make 0.5 s, half of the one-second clip; the next two reach the end.
    Run(2);
    EXPECT_FLOAT_EQ(player->NormalizedTime(), 0.5f);
    Run(2);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->NormalizedTime(), 1.f);
    // Time keeps running after the end, and the pose must stay at 1 without wrapping or growing.
    Run(2);
    EXPECT_FLOAT_EQ(player->NormalizedTime(), 1.f);

    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->NormalizedTime(), 0.f) << "playing a finished clip starts over";
}

TEST_F(AnimFixture, StopRewindsAndRewindKeepsPlaying) {
    auto* player = scene.CreateObject("pop")->AddComponent<AnimationPlayer>();
    player->clipLength = 2;
    // Half a second has to pass first, otherwise the rewind would have nothing to undo.
    Run(2);
    player->Rewind();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->NormalizedTime(), 0.f);
    // This moves the clip off zero again, so the zero read after Stop comes from Stop and not from
    // the earlier rewind.
    Run(2);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->NormalizedTime(), 0.f);
}

TEST_F(AnimFixture, ALoopingClipWrapsAround) {
    auto* player = scene.CreateObject("spin")->AddComponent<AnimationPlayer>();
    player->clipLength = 1;
    player->loop = true;
    // Five frames make 1.25 s; one full pass of the clip is taken off and 0.25 remains.
    Run(5);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->NormalizedTime(), 0.25f);
}

TEST_F(AnimFixture, AClipWithNoLengthCountsAsFinishedAndIsLoggedOnce) {
    CaptureSink sink;
    ctx.log.AddSink(&sink);
    // Using a template lets the clip name and length be set before a live copy exists, so the copy
    // already has the zero length when it starts playing on creation.
    GameObject* object = scene.CreateTemplate("bad");
    auto* original = object->AddComponent<AnimationPlayer>();
    original->clip = "pop";
    original->clipLength = 0;
    AnimationPlayer* player = scene.Instantiate(*original);
    // This is a further attempt on top of the start on creation, yet one log line is expected in
    // total.
    player->Play();
    Run(1);
    // The sink is a local while the log lives on in the fixture's context, so it is taken out
    // before it goes out of scope.
    ctx.log.RemoveSink(&sink);
    EXPECT_FALSE(player->IsPlaying());
    // With no length to divide by, the player reports the finished position, 1.
    EXPECT_EQ(player->NormalizedTime(), 1.f);
    EXPECT_EQ(sink.Count("clip 'pop'"), 1);
}

}  // namespace
