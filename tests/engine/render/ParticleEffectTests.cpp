// Particle effects: playing from creation, stopping after their lifetime, game time, re-enabling.
#include <gtest/gtest.h>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/render/ParticleEffect.h"

namespace {

// Runs particle effects in a quiet Context and checks when they play, emit and stop. The tests set
// up a template with BurstTemplate, clone it through Scene::Instantiate and move time on with Run.
// Each test gets a fresh fixture, so no effect or clock reading carries over in it. The context is
// declared before its scope and the scene reference, because both are built from it.
struct EffectFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();

    // A burst: emits for 1 s, particles live 0.5 to 2 s.
    ParticleEffect* BurstTemplate(bool looping) {
        auto* effect = scene.CreateTemplate("burst")->AddComponent<ParticleEffect>();
        // Set on the template before cloning, since the clones are expected to start with these
        // values.
        effect->duration = 1;
        effect->startLifetime = 0.5f;
        effect->startLifetimeLongest = 2;
        effect->looping = looping;
        return effect;
    }
    void Run(int frames, double dt = 0.25) {
        // The default step of 0.25 s is exact in binary, so frames add up to exact times: 4 make 1
        // s, 12 make 3 s.
        for (int i = 0; i < frames; ++i) ctx.Tick(dt);
    }
};

TEST_F(EffectFixture, AClonePlaysFromItsCreationAndANonLoopingOneStopsAfterDurationPlusLongestLifetime) {
    ParticleEffect* original = BurstTemplate(false);
    EXPECT_FALSE(original->IsPlaying()) << "templates never play";
    EXPECT_FLOAT_EQ(original->StartLifetimeMax(), 2.f);

    ParticleEffect* effect = scene.Instantiate(*original);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->TimeSincePlay(), 0.f);

    Run(4);  // 1 s
    EXPECT_TRUE(effect->IsPlaying());
    // At exactly 1 s the duration counts as used up.
    EXPECT_FALSE(effect->IsEmitting()) << "emission is over, particles still alive";
    Run(7);  // 2.75 s
    EXPECT_TRUE(effect->IsPlaying());
    // Duration 1 plus longest lifetime 2 gives 3 s, and the effect has stopped once that time is
    // reached.
    Run(1);  // 3 s
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(EffectFixture, ALoopingEffectPlaysOnUntilStopped) {
    ParticleEffect* effect = scene.Instantiate(*BurstTemplate(true));
    // 40 frames are 10 s, well past the 3 s at which a non-looping burst ends.
    Run(40);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_TRUE(effect->IsEmitting());
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(EffectFixture, WithoutPlayOnCreateItWaitsForPlayAndPlayDoesNotRestartARunningEffect) {
    ParticleEffect* original = BurstTemplate(false);
    original->playOnCreate = false;
    ParticleEffect* effect = scene.Instantiate(*original);
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play();
    Run(2);
    // Called 0.5 s into the run: a restart would set the time back to 0 and raise the count to 2.
    effect->Play();
    EXPECT_FLOAT_EQ(effect->TimeSincePlay(), 0.5f);
    EXPECT_EQ(effect->PlayCount(), 1u);
}

TEST_F(EffectFixture, TimeStandsStillAtTimeScaleZero) {
    ParticleEffect* effect = scene.Instantiate(*BurstTemplate(false));
    Time::SetTimeScale(0);
    // 25 s of unscaled ticks would end this burst many times over.
    Run(100);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->TimeSincePlay(), 0.f);
}

TEST_F(EffectFixture, DeactivationStopsItAndReactivationPlaysItAgainFromTheStart) {
    ParticleEffect* effect = scene.Instantiate(*BurstTemplate(true));
    // Plays for 0.75 s first, so a time of 0 after reactivation means a restart and not a resume.
    Run(3);
    effect->Owner().SetActive(false);
    EXPECT_FALSE(effect->IsPlaying());
    effect->Owner().SetActive(true);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->TimeSincePlay(), 0.f);
    // One play from creation and one from reactivation.
    EXPECT_EQ(effect->PlayCount(), 2u);
}

}  // namespace
