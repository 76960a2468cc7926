// tests/game/coins/CoinMovementTests.cpp
// Coins following the blade: when they start, when the blade hits them, what they pay, how pieces move.
#include <cmath>
#include <numbers>

#include "tests/game/coins/CoinsTestScene.h"

using namespace cointest;

namespace {

// Counts OnPastaCollected calls for one coin. The subscription captures this and uses it as its
// key, so a Journal must stay at one address for its whole life, and its destructor has to
// unsubscribe before the counter is gone.
struct Journal {
    int hits = 0;
    explicit Journal(Coin* coin) : _coin(coin) {
        coin->OnPastaCollected.Add(EventKey::Tagged(this, 0), [this](BaseCoin*) { ++hits; });
    }
    ~Journal() {
        // Unsubscribing goes through the coin, so the reference is tested first.
        if (_coin) _coin->OnPastaCollected.Remove(EventKey::Tagged(this, 0));
    }
    Ref<Coin> _coin;
};

}  // namespace

// Shared by the movement tests. The two states differ in their last field, the trail flag: slow
// has it off and fast has it on.
struct CoinMovement : CoinsScene {
    SpeedState slow{nullptr, 0, false};
    SpeedState fast{nullptr, 1, true};
    GameObject* pasta = PastaTemplate();
};

TEST_F(CoinMovement, ACoinEnabledPastItsWrapPointIdlesUntilTheBladeWrapsAndReachesItAgain) {
    Coin* coin = LiveCoin(CoinTemplate(0, 1, pasta), 0.3f);
    Journal journal(coin);
    // The wrap point lies at 1 - bladeOffset, here 1 - 0.3 = 0.7. The list begins just past it at
    // 0.8, goes through zero and stops at 0.6, one step short of it.
    const float before[] = {0.8f, 0.9f, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    for (float x : before) {
        SendBlade(x, slow);
        EXPECT_FALSE(coin->startSpawning) << "at blade " << x;
        EXPECT_FALSE(coin->isSpawned) << "at blade " << x;
    }
    SendBlade(0.7f, slow);
    EXPECT_TRUE(coin->startSpawning);
    EXPECT_TRUE(coin->isSpawned);
    EXPECT_TRUE(coin->RisedObject);

    // The same nine positions again. The start at 0.7 is not itself a hit, so the counter has to
    // stay at zero until the blade is back at 0.7.
    const float cycle[] = {0.8f, 0.9f, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    for (float x : cycle) SendBlade(x, slow);
    EXPECT_EQ(journal.hits, 0);
    SendBlade(0.7f, slow);
    EXPECT_EQ(journal.hits, 1) << "the first hit comes one whole cycle after the start";
}

TEST_F(CoinMovement, TheFirstCoinOfARosterIsHitWhenTheBladeWrapsAndGetsItsNextPieceOneEventLater) {
    Coin* coin = LiveCoin(CoinTemplate(0, 1, pasta), 1.0f);
    Journal journal(coin);
    // With offset 1.0 the wrap point is 1 - 1.0 = 0, so a blade slightly below zero is just short
    // of it. This event only gives the coin a previous position, and the next one at 0.1 starts
    // it.
    SendBlade(-0.001f, slow);
    EXPECT_FALSE(coin->isSpawned) << "no start on the very first event";
    SendBlade(0.1f, slow);
    EXPECT_TRUE(coin->isSpawned);
    SendBlade(0.5f, slow);
    SendBlade(0.9f, slow);
    EXPECT_EQ(journal.hits, 0);

    // The fall from 0.9 to 0.05 takes the blade across the wrap point at 0. The hit clears the
    // spawned state, and the replacement waits for the following event.
    SendBlade(0.05f, slow);
    EXPECT_EQ(journal.hits, 1);
    EXPECT_FALSE(coin->isSpawned);
    EXPECT_FALSE(coin->RisedObject) << "the hit piece is handed over";
    EXPECT_TRUE(coin->previousCoin) << "and still shown until the next spawn";

    SendBlade(0.1f, slow);
    EXPECT_TRUE(coin->isSpawned);
    EXPECT_TRUE(coin->RisedObject);
    EXPECT_FALSE(coin->previousCoin);
}

TEST_F(CoinMovement, PhasesSplitTheCycleAroundTheHitByTheAnimationDuration) {
    Coin* coin = LiveCoin(CoinTemplate(0, 1, pasta, 0.2f), 1.0f);
    // MoveToBladePosition is called directly in this test, without blade events that would start
    // the coin, so the piece and the spawned flag are set up by hand.
    coin->SpawnNewPasta();
    coin->isSpawned = true;
    Animator* animator = coin->animator.get();
    ASSERT_NE(animator, nullptr);

    struct Case {
        float c;
        bool animated;
        // A duration of 0.2 splits into 0.06 before the travel and 0.14 after it. At c = 0.97 half
        // the rise is done, so Time is 0.7 + 0.3 * 0.5 = 0.85; at c = 0.07 half the fall is done,
        // so Time is 0.35.
        float time;  // "Time" while animated
    };
    // Rise: c from 1 down to 0.94, Time 0.7 -> 1; fall: c from 0.14 down to 0, Time 0 -> 0.7.
    const Case cases[] = {
        {1.0f, true, 0.7f}, {0.97f, true, 0.85f}, {0.95f, true, 0.95f}, {0.5f, false, 0},
        {0.2f, false, 0},   {0.14f, true, 0.0f},  {0.07f, true, 0.35f}, {0.0f, true, 0.7f},
    };
    for (const Case& k : cases) {
        coin->MoveToBladePosition(k.c);
        EXPECT_EQ(animator->Enabled(), k.animated) << "c = " << k.c;
        if (k.animated) {
            EXPECT_EQ(animator->CurrentState(), "FallAnim");
            EXPECT_NEAR(animator->GetFloat("Time"), k.time, 1e-4f) << "c = " << k.c;
        }
    }
}

TEST_F(CoinMovement, TravelFollowsTheSpiralBetweenTheEndAndStartPositions) {
    Coin* coin = LiveCoin(CoinTemplate(0, 1, pasta, 0.2f), 1.0f);
    coin->SpawnNewPasta();
    coin->isSpawned = true;
    // u = Remap(0.5, 0.94, 0.14, 1, 0) = 0.45 = t with a straight position map.
    coin->MoveToBladePosition(0.5f);
    // As c falls from 0.94 to 0.14, t runs from 1 at the start position to 0 at the end position.
    // For t = 0.45 the radius is 1 + 3 * 0.45 = 2.35, the angle 162 degrees and the height 0.5 +
    // 1.5 * 0.45 = 1.175.
    const float t = 0.45f;
    const float theta = t * 2 * std::numbers::pi_v<float>;
    const Vec3 p = coin->RisedObject->LocalPosition();
    EXPECT_NEAR(p.x, (1 + (4 - 1) * t) * std::cos(theta), 1e-3f);
    EXPECT_NEAR(p.y, 0.5f + (2 - 0.5f) * t, 1e-3f);
    EXPECT_NEAR(p.z, (1 + (4 - 1) * t) * std::sin(theta), 1e-3f);
}

TEST_F(CoinMovement, AMergingCoinKeepsItsPhasesButLeavesThePieceWhereTheRosterPutsIt) {
    Coin* coin = LiveCoin(CoinTemplate(0, 1, pasta, 0.2f), 1.0f);
    coin->SpawnNewPasta();
    coin->isSpawned = true;
    coin->SetMerging(true);
    // Height 10 is far off the spiral, which runs between 0.5 and 2, so a single write by the
    // travel code would show.
    const Vec3 held{0, 10, 0};
    coin->RisedObject->SetLocalPosition(held);
    const Quat turned = coin->RisedObject->LocalRotation();
    coin->MoveToBladePosition(0.5f);
    EXPECT_EQ(coin->RisedObject->LocalPosition(), held);
    EXPECT_EQ(coin->RisedObject->LocalRotation(), turned);
    // 0.07 lies inside the fall phase, below 0.14, where the animator has to be on even though the
    // piece is not being moved.
    coin->MoveToBladePosition(0.07f);
    EXPECT_TRUE(coin->animator->Enabled()) << "the animation phases go on";
}

TEST_F(CoinMovement, APositiveHitPaysTheMultiplierTimesARunningIncomeBoostAndShowsIt) {
    Wallet();
    TextTemplate();
    RunningBoost<IncomeBoost>(2);
    MoneyLog money;
    Coin* coin = LiveCoin(CoinTemplate(0, 2.5f, pasta), 1.0f);
    // Starts at -1 so that a callback that never ran can be told from one that ran before the
    // payment, which would leave 0.
    int paidBeforeCollected = -1;
    coin->OnPastaCollected.Add(EventKey::Tagged(this, 1), [&](BaseCoin*) { paidBeforeCollected = static_cast<int>(money.gains.size()); });
    // One full cycle: the first position is only noted, 0.1 starts the coin, and the drop from 0.9
    // to 0.05 is the hit. The pay is then 2.5 * 2 = 5.
    for (float x : {-0.001f, 0.1f, 0.5f, 0.9f, 0.05f}) SendBlade(x, slow);
    ASSERT_EQ(money.gains.size(), 1u);
    EXPECT_FLOAT_EQ(money.gains[0], 5.0f);
    EXPECT_EQ(paidBeforeCollected, 1) << "the payment comes before OnPastaCollected";
    auto texts = ShownTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->visibleText()->text, "+5");
    EXPECT_EQ(texts[0]->GetTransform().Position(), (Vec3{0, 1, 0}));
}

// Runs the same test for a multiplier of zero and for a negative one, since both must count as no
// value.
class CoinWithoutValue : public CoinMovement, public ::testing::WithParamInterface<float> {};

TEST_P(CoinWithoutValue, PaysNothingShowsNothingButItsPieceStillFallsAndIsReplaced) {
    Wallet();
    TextTemplate();
    MoneyLog money;
    Coin* coin = LiveCoin(CoinTemplate(0, GetParam(), pasta), 1.0f);
    Journal journal(coin);
    for (float x : {-0.001f, 0.1f, 0.5f, 0.9f, 0.05f}) SendBlade(x, slow);
    EXPECT_EQ(journal.hits, 1);
    EXPECT_TRUE(money.gains.empty());
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_FALSE(coin->RisedObject);
    SendBlade(0.1f, slow);
    EXPECT_TRUE(coin->isSpawned);
}

INSTANTIATE_TEST_SUITE_P(ZeroOrNegative, CoinWithoutValue, ::testing::Values(0.0f, -1.0f));

TEST_F(CoinMovement, EachCoinReusesOnePieceCycleAfterCycle) {
    Coin* coin = LiveCoin(CoinTemplate(0, 1, pasta), 1.0f);
    SendBlade(-0.001f, slow);
    SendBlade(0.1f, slow);
    // The address of the piece's object is kept to prove identity: a replacement that merely
    // looked the same would fail the comparison after the loop.
    GameObject* first = &coin->RisedObject->Owner();
    const std::size_t objects = scene.ObjectCount();
    // Each round holds one hit at 0.05 and one respawn at 0.1. After ten rounds, a piece created
    // per cycle would show up both in the scene's object count and in the pool's.
    for (int cycle = 0; cycle < 10; ++cycle)
        for (float x : {0.4f, 0.8f, 0.05f, 0.1f}) SendBlade(x, slow);
    ctx.Tick(kDt);
    ASSERT_TRUE(coin->RisedObject);
    EXPECT_EQ(&coin->RisedObject->Owner(), first);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(coin->pool().CountAll(), 1);
}

TEST_F(CoinMovement, TheTrailFollowsOnlyChangesOfTheStatesTrailFlag) {
    Coin* coin = LiveCoin(CoinTemplate(0, 1, pasta), 1.0f);
    SendBlade(-0.001f, slow);
    SendBlade(0.1f, slow);
    ParticleEffect* trail = coin->trailParticle.get();
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(trail->IsPlaying());
    SendBlade(0.2f, fast);
    EXPECT_TRUE(trail->IsPlaying());
    EXPECT_TRUE(coin->isTrailShown);
    // IsPlaying cannot reveal a second start of a trail that is already running, so the number of
    // plays is compared instead.
    const auto plays = trail->PlayCount();
    SendBlade(0.3f, fast);
    EXPECT_EQ(trail->PlayCount(), plays) << "nothing is sent while the flag matches";
    SendBlade(0.4f, slow);
    EXPECT_FALSE(trail->IsPlaying());
}

TEST_F(CoinMovement, InstantStartOnlyStartsACoinThatHasSeenTheBladeAtItsWrapPoint) {
    Coin* fresh = LiveCoin(CoinTemplate(0, 1, pasta), 0.5f);
    fresh->InstantStart();
    EXPECT_FALSE(fresh->startSpawning) << "no blade position seen yet";

    Coin* seen = LiveCoin(CoinTemplate(1, 1, pasta), 0.5f);
    // Stands in for a blade event without starting the coin. The position 0.6 is beyond the wrap
    // point at 1 - 0.5 = 0.5, while the fresh coin above still has no position.
    seen->prevBladePosition = 0.6f;
    seen->InstantStart();
    EXPECT_TRUE(seen->startSpawning);
    EXPECT_TRUE(seen->isSpawned);
    EXPECT_TRUE(seen->RisedObject);
}

TEST_F(CoinMovement, ADisabledCoinHearsNoBlade) {
    Coin* coin = LiveCoin(CoinTemplate(0, 1, pasta), 1.0f);
    coin->Owner().SetActive(false);
    SendBlade(0.5f, slow);
    // -1 is the value before the first blade event, so finding it unchanged shows that the event
    // did not reach the coin.
    EXPECT_EQ(coin->prevBladePosition, -1);
    coin->Owner().SetActive(true);
    SendBlade(0.5f, slow);
    EXPECT_EQ(coin->prevBladePosition, 0.5f);
}
