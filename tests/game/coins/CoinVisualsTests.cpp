// Coin visuals: boosted materials while the income boost runs, and one-shot particle clones.
#include <gtest/gtest.h>

#include "coins/CoinVisualHandler.h"
#include "coins/ParticlePlayer.h"
#include "events/IncomeBoost.h"
#include "tests/game/events/BoostTestScene.h"

using namespace boosttest;

namespace {

// These differ in name and colour, so an equality check tells which set a renderer shows.
const Material kRegular{"coin", Color::white()};
const Material kBoosted{"coin.boosted", Color{1, 0.8f, 0, 1}};

struct VisualsFixture : ::testing::Test {
    BoostScene s{BoostScene::Ads::None};
    // Built as a member after the scene, so the boost exists before a test creates its first
    // handler.
    IncomeBoost* boost = s.Build<IncomeBoost>("IncomeBoost");

    // Sets up a template with both material sets and returns the handler of a live copy. The
    // regular material sits on the renderer and the boosted one on the handler, so each copy has
    // its own set to go back to.
    CoinVisualHandler* Model() {
        GameObject* t = s.scene.CreateTemplate("model");
        t->AddComponent<Renderer>()->materials = {kRegular};
        t->AddComponent<CoinVisualHandler>()->boostedMaterials = {kBoosted};
        return s.scene.Instantiate(*t->GetComponent<CoinVisualHandler>());
    }
    static Material Shown(CoinVisualHandler* h) { return h->GetComponent<Renderer>()->materials.at(0); }
};

TEST_F(VisualsFixture, HandlersFollowTheIncomeBoostAndReturnToTheRenderersOwnMaterials) {
    CoinVisualHandler* a = Model();
    CoinVisualHandler* b = Model();
    b->Owner().SetActive(false);  // pooled pieces keep following
    EXPECT_EQ(Shown(a), kRegular);
    boost->ActivateBoost();
    EXPECT_EQ(Shown(a), kBoosted);
    EXPECT_EQ(Shown(b), kBoosted);
    // Nothing here sets the boost's duration, so thirty seconds has to outlast the one it is built
    // with.
    s.Advance(30);
    EXPECT_EQ(Shown(a), kRegular);
    EXPECT_EQ(Shown(b), kRegular);
}

TEST_F(VisualsFixture, AHandlerCreatedDuringABoostStartsBoosted) {
    boost->ActivateBoost();
    // The change event fired before this handler existed, so it has to pick up the running boost
    // when it is created.
    EXPECT_EQ(Shown(Model()), kBoosted);
}

TEST_F(VisualsFixture, ADestroyedHandlerStopsListening) {
    CoinVisualHandler* a = Model();
    // Other listeners may be on the event, so the test compares counts before and after instead of
    // expecting zero.
    const int before = boost->OnBoostChanged.Count();
    s.scene.Destroy(&a->Owner());
    // Destruction finishes during a frame, so the listener count is read after a tick.
    s.ctx.Tick(kStep);
    EXPECT_EQ(boost->OnBoostChanged.Count(), before - 1);
    boost->ActivateBoost();  // nothing left to call into
}

struct ParticleFixture : ::testing::Test {
    BoostScene s{BoostScene::Ads::None};
    ParticlePlayer player;

    ParticleFixture() {
        GameObject* t = s.scene.CreateTemplate("sparks");
        ParticleEffect* effect = t->AddComponent<ParticleEffect>();
        // Duration 2 and longest lifetime 1.5 give different sums, so the cases below can tell
        // which of them set the clone's life.
        effect->duration = 2;
        effect->startLifetime = 1;
        effect->startLifetimeLongest = 1.5f;
        effect->looping = false;
        player.particleToPlay = effect;
    }
    // The game time at which the clone is gone, in 0.5 s steps, up to 10 s.
    double LifetimeOf(Transform* clone) {
        // The Ref turns false once the clone is destroyed, where the raw pointer would dangle.
        Ref<Transform> ref(clone);
        // The check comes before the tick, so a clone that dies in the fourth tick returns 2.0.
        // Steps of 0.5 add up exactly in binary, which lets callers compare with EXPECT_DOUBLE_EQ.
        for (double t = 0; t <= 10; t += kStep) {
            if (!ref) return t;
            s.ctx.Tick(kStep);
        }
        // Still alive after the whole loop; -1 can match no expected time.
        return -1;
    }
};

TEST_F(ParticleFixture, CloneLivesForTheRequestedLifetime) {
    struct Case {
        float duration;
        double gone;
    };
    // -1 takes the effect's duration, 2 s. -2 adds the longest start lifetime, 2 + 1.5 = 3.5 s. A
    // positive value is used as it is, 3 s.
    for (const Case c : {Case{-1, 2.0}, Case{-2, 3.5}, Case{3, 3.0}}) {
        Transform* clone = player.PlayParticle(Vec3{0, 10, 0}, Quat::identity(), false, c.duration);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->Parent(), nullptr);
        EXPECT_TRUE(clone->GetComponent<ParticleEffect>()->IsPlaying()) << "plays by itself";
        EXPECT_EQ(clone->Position(), (Vec3{0, 10, 0}));
        EXPECT_DOUBLE_EQ(LifetimeOf(clone), c.gone) << "duration " << c.duration;
    }
}

TEST_F(ParticleFixture, TrackingAttachesTheCloneToItsTargetAtTheTargetsPlace) {
    GameObject* target = s.scene.CreateObject("target");
    target->GetTransform().SetPosition({1, 2, 3});
    Transform* tracked = player.PlayParticle(&target->GetTransform(), true);
    ASSERT_NE(tracked, nullptr);
    EXPECT_EQ(tracked->Parent(), &target->GetTransform());
    EXPECT_EQ(tracked->Position(), (Vec3{1, 2, 3}));
    // The offset is added to the target's place, (1, 2, 3) + (0, 1, 0) = (1, 3, 3), and without
    // tracking the clone gets no parent.
    Transform* offset = player.PlayParticle(&target->GetTransform(), Vec3{0, 1, 0}, false, 3);
    EXPECT_EQ(offset->Parent(), nullptr);
    EXPECT_EQ(offset->Position(), (Vec3{1, 3, 3}));
    // No tick has run since the tracked clone was made, so the full lifetime is measured here.
    EXPECT_DOUBLE_EQ(LifetimeOf(tracked), 2.0) << "the effect's own duration";
}

TEST_F(ParticleFixture, WithoutATemplateNothingPlays) {
    ParticlePlayer empty;
    GameObject* target = s.scene.CreateObject("target");
    EXPECT_EQ(empty.PlayParticle(Vec3{}, Quat::identity(), false, -1), nullptr);
    EXPECT_EQ(empty.PlayParticle(&target->GetTransform(), true), nullptr);
    // A tracked clone would hang under the target, so an empty child list shows that nothing was
    // spawned.
    EXPECT_EQ(target->GetTransform().ChildCount(), 0);
}

}  // namespace
