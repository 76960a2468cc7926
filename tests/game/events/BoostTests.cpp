// The boost framework: the offer button, the rewarded-ad flow, the countdown and the extended offer.
#include <gtest/gtest.h>

#include "events/IncomeBoost.h"
#include "events/SpeedBoost.h"
#include "tests/game/events/BoostTestScene.h"

using namespace boosttest;

namespace {

// Drives boosts built by BoostScene in fixed frames and reads back their flags, countdown text and
// the visibility of their UI. The fixture's scene has the ad service initialised but no ad loaded,
// so a test that needs an ad first calls LoadRewarded, then presses and decides the ad's outcome
// by hand, with a frame for the result to arrive. Income subscribes to the boost's change event,
// so changes counts its activations and endings. ExtendedFixture adds the tuning for the extended
// offer, and the last test builds its own scene without ads.
struct BoostFixture : ::testing::Test {
    BoostScene s;
    int changes = 0;
    IncomeBoost* Income(const BoostTuning& t = {}) {
        IncomeBoost* b = s.Build<IncomeBoost>("IncomeBoost", t);
        // Boosts built through here feed changes; a SpeedBoost that a test builds straight from
        // the scene does not, so its events leave the count alone.
        b->OnBoostChanged.Add(EventKey::Tagged(this, 1), [this] { ++changes; });
        return b;
    }
};

TEST_F(BoostFixture, StartsHiddenWithNoCountdown) {
    IncomeBoost* b = Income();
    EXPECT_FALSE(OfferShown(*b));
    EXPECT_FALSE(CountdownShown(*b));
    EXPECT_FALSE(b->IsBoosted());
    EXPECT_EQ(IncomeBoost::ins(), b);
}

TEST_F(BoostFixture, ShowsThirtySecondsInTheFirstFrameAndEndsWhenThirtySecondsHavePassed) {
    IncomeBoost* b = Income();
    b->ActivateBoost();
    EXPECT_TRUE(b->IsBoosted());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(CountdownShown(*b));
    EXPECT_EQ(b->countdownText->text, "30 sec");
    // 29.5 s are 59 frames of 0.5 s, which leave 0.5 s on the clock; the 60th frame must end the
    // boost itself, not the frame after it.
    s.Advance(29.5);
    EXPECT_TRUE(b->IsBoosted());
    EXPECT_EQ(b->countdownText->text, "0.5 sec");
    s.Advance(kStep);
    EXPECT_FALSE(b->IsBoosted());
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(CountdownShown(*b));
}

TEST_F(BoostFixture, CountdownTextRoundsToOneDecimal) {
    IncomeBoost* b = Income({.boostDuration = 12.87f});
    b->ActivateBoost();
    EXPECT_EQ(b->countdownText->text, "12.9 sec");
    // 12.87 - 0.5 = 12.37, shown as 12.4; cutting digits off instead of rounding would give 12.8
    // above and 12.3 here.
    s.Advance(0.5);
    EXPECT_EQ(b->countdownText->text, "12.4 sec");
}

TEST_F(BoostFixture, ASecondActivationRestartsTheCountdownAndTheBoostEndsOnce) {
    IncomeBoost* b = Income();
    b->ActivateBoost();
    s.Advance(10);
    b->ActivateBoost();
    EXPECT_EQ(b->countdownText->text, "30 sec");
    // The first countdown had 20 s left at the restart, so if it were still running it would end
    // the boost within this stretch.
    s.Advance(29.5);
    EXPECT_TRUE(b->IsBoosted()) << "counted from the second activation";
    EXPECT_EQ(changes, 2);
    s.Advance(kStep);
    EXPECT_FALSE(b->IsBoosted());
    EXPECT_EQ(changes, 3) << "one end for one running countdown";
    s.Advance(30);
    EXPECT_EQ(changes, 3);
}

TEST_F(BoostFixture, CountdownStandsStillWhileTheTimeScaleIsZero) {
    IncomeBoost* b = Income();
    b->ActivateBoost();
    s.Advance(10);
    Time::SetTimeScale(0);
    // No scaled time passes in these 40 frames, so the text must still read 30 - 10 = 20 s, and
    // those 20 s must elapse in full afterwards.
    s.Advance(20);
    EXPECT_EQ(b->countdownText->text, "20 sec");
    Time::SetTimeScale(1);
    s.Advance(19.5);
    EXPECT_TRUE(b->IsBoosted());
    s.Advance(kStep);
    EXPECT_FALSE(b->IsBoosted());
}

TEST_F(BoostFixture, WithoutExtendedOfferAnEndedBoostStaysHiddenAndNeverShowsThePopup) {
    IncomeBoost* b = Income();
    b->SetVisibility(true);
    EXPECT_TRUE(OfferShown(*b));
    s.Advance(60);
    EXPECT_FALSE(PopupShown(*b));
    b->ActivateBoost();
    EXPECT_FALSE(OfferShown(*b));
    // 120 s cover the 30 s boost and the 10 s cooldown with 80 s to spare, so an offer that came
    // back after the cooldown would be seen here.
    s.Advance(120);
    EXPECT_FALSE(OfferShown(*b));
    EXPECT_FALSE(PopupShown(*b));
}

TEST_F(BoostFixture, PressingTheOfferWithNoAdReadyDoesNothing) {
    IncomeBoost* b = Income();
    b->SetVisibility(true);
    b->OnClick();
    EXPECT_FALSE(b->IsWaitingForAd());
    EXPECT_EQ(s.ads->Counters(AdFormat::Rewarded).showsRequested, 0);
    EXPECT_TRUE(OfferShown(*b));
}

TEST_F(BoostFixture, PressingTwiceBeforeTheAdEndsShowsOneAd) {
    IncomeBoost* b = Income();
    s.LoadRewarded();
    b->SetVisibility(true);
    b->OnClick();
    s.ctx.Tick(kStep);
    b->OnClick();
    EXPECT_TRUE(b->IsWaitingForAd());
    EXPECT_EQ(s.ads->Counters(AdFormat::Rewarded).showsRequested, 1);
    s.ads->ManualReward();
    s.ctx.Tick(kStep);
    EXPECT_TRUE(b->IsBoosted());
    EXPECT_FALSE(b->IsWaitingForAd());
}

TEST_F(BoostFixture, TheRewardReachesOnlyTheBoostThatAskedForTheAd) {
    IncomeBoost* income = Income();
    SpeedBoost* speed = s.Build<SpeedBoost>("SpeedBoost");
    s.LoadRewarded();
    speed->OnClick();
    s.ads->ManualReward();
    s.ctx.Tick(kStep);
    EXPECT_TRUE(speed->IsBoosted());
    EXPECT_FALSE(income->IsBoosted());
    EXPECT_EQ(changes, 0);
}

TEST_F(BoostFixture, AnAdClosedWithoutRewardReleasesEveryBoostAndGrantsNothing) {
    IncomeBoost* b = Income();
    s.LoadRewarded();
    b->SetVisibility(true);
    b->OnClick();
    s.ads->ManualClose();
    s.ctx.Tick(kStep);
    EXPECT_FALSE(b->IsWaitingForAd());
    EXPECT_FALSE(b->IsBoosted());
    EXPECT_TRUE(OfferShown(*b));
}

TEST_F(BoostFixture, AFailedDisplayReleasesTheBoost) {
    IncomeBoost* b = Income();
    s.LoadRewarded();
    // The failure is set before the press because OnClick is what requests the show that has to
    // fail.
    s.ads->ManualFailDisplay();
    b->OnClick();
    s.ctx.Tick(kStep);
    EXPECT_FALSE(b->IsWaitingForAd());
    EXPECT_FALSE(b->IsBoosted());
}

TEST_F(BoostFixture, BothBoostsRunIndependently) {
    IncomeBoost* income = Income({.boostDuration = 10});
    SpeedBoost* speed = s.Build<SpeedBoost>("SpeedBoost", {.boostDuration = 20});
    income->ActivateBoost();
    speed->ActivateBoost();
    s.Advance(10);
    EXPECT_FALSE(income->IsBoosted());
    EXPECT_TRUE(speed->IsBoosted());
    s.Advance(10);
    EXPECT_FALSE(speed->IsBoosted());
}

// Income must be given this tuning explicitly, since its default argument has no extended offer.
// The other values stay at their defaults: popup after 5 s, 60 s of extended boost, 10 s of
// cooldown.
struct ExtendedFixture : BoostFixture {
    BoostTuning tuning{.hasExtended = true};
};

TEST_F(ExtendedFixture, ThePopupShowsAfterItsTimerAndItsDeclineFadesInAfterTwoSeconds) {
    IncomeBoost* b = Income(tuning);
    b->SetVisibility(true);
    s.Advance(4.5);
    EXPECT_FALSE(PopupShown(*b));
    s.Advance(kStep);
    EXPECT_TRUE(PopupShown(*b));
    Text& noThanks = *b->NoThanksText;
    EXPECT_FALSE(noThanks.Owner().ActiveSelf());
    // Steps of 0.125 s are fine enough to catch the 0.5 s fade partway. 15 steps make 1.875 s, the
    // 16th reaches 2 s and shows the text, the next gives a partial opacity, and four more take
    // the fade past its end.
    for (int i = 0; i < 15; ++i) s.ctx.Tick(0.125);
    EXPECT_FALSE(noThanks.Owner().ActiveSelf()) << "hidden for the first 2 s";
    s.ctx.Tick(0.125);
    EXPECT_TRUE(noThanks.Owner().ActiveSelf());
    s.ctx.Tick(0.125);
    EXPECT_GT(noThanks.Opacity(), 0.0f);
    EXPECT_LT(noThanks.Opacity(), 1.0f) << "fading in over 0.5 s";
    for (int i = 0; i < 4; ++i) s.ctx.Tick(0.125);
    EXPECT_FLOAT_EQ(noThanks.Opacity(), 1.0f);
}

TEST_F(ExtendedFixture, DecliningHidesThePopupUntilItsTimerRunsAgain) {
    IncomeBoost* b = Income(tuning);
    b->SetVisibility(true);
    s.Advance(5);
    ASSERT_TRUE(PopupShown(*b));
    b->OnExtendedNothanks();
    EXPECT_FALSE(PopupShown(*b));
    EXPECT_TRUE(OfferShown(*b));
    s.Advance(4.5);
    EXPECT_FALSE(PopupShown(*b));
    s.Advance(kStep);
    EXPECT_TRUE(PopupShown(*b));
    EXPECT_FALSE(b->NoThanksText->Owner().ActiveSelf()) << "each showing hides the decline again";
}

TEST_F(ExtendedFixture, TheExtendedOfferRunsItsLongerDurationThenTheOfferReturnsAfterTheCooldown) {
    IncomeBoost* b = Income(tuning);
    s.LoadRewarded();
    b->SetVisibility(true);
    s.Advance(5);
    b->OnExtendedClick();
    EXPECT_TRUE(b->isExtendedRewardSelected);
    s.ads->ManualReward();
    s.ctx.Tick(kStep);
    ASSERT_TRUE(b->IsBoosted());
    EXPECT_FALSE(PopupShown(*b));
    EXPECT_FALSE(OfferShown(*b));
    EXPECT_EQ(b->countdownText->text, "60 sec");
    s.Advance(59.5);
    EXPECT_TRUE(b->IsBoosted());
    s.Advance(kStep);
    EXPECT_FALSE(b->IsBoosted());
    EXPECT_FALSE(b->isExtendedRewardSelected) << "the next boost is a normal one";
    s.Advance(9.5);
    EXPECT_FALSE(OfferShown(*b));
    s.Advance(kStep);
    EXPECT_TRUE(OfferShown(*b)) << "back after the cooldown";
    s.Advance(5);
    EXPECT_TRUE(PopupShown(*b)) << "and the popup timer is armed again";
}

TEST_F(ExtendedFixture, ActivationCancelsAPendingPopup) {
    IncomeBoost* b = Income(tuning);
    b->SetVisibility(true);
    s.Advance(2);
    b->ActivateBoost();
    // The popup was due 3 s from here. 10 s is past that but still inside the 30 s boost, so a
    // cancelled timer is what keeps it hidden.
    s.Advance(10);
    EXPECT_FALSE(PopupShown(*b));
}

TEST(BoostWithoutAds, PressingTheOfferDoesNothingAndTheCountdownStillWorks) {
    // Ads::None installs no service, so s.ads stays null and must not be used here; OnClick has to
    // cope with the absence, while ActivateBoost needs no ad.
    BoostScene s(BoostScene::Ads::None);
    IncomeBoost* b = s.Build<IncomeBoost>("IncomeBoost");
    b->SetVisibility(true);
    b->OnClick();
    EXPECT_FALSE(b->IsWaitingForAd());
    b->ActivateBoost();
    EXPECT_TRUE(b->IsBoosted());
}

}  // namespace
