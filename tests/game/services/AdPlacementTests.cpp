// The ad side of the game manager on a hand-built scene: the start-up order, the boost offers, the
// interstitial timer, load retries, the pause during full-screen ads and revenue reporting.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/render/Audio.h"
#include "events/IncomeBoost.h"
#include "events/SpeedBoost.h"
#include "game/GameManager.h"
#include "tests/game/events/BoostTestScene.h"

using namespace boosttest;

namespace {

// Drives a game manager beside both boosts and a hand-operated ad service, and checks what it
// starts, shows, loads, logs and reports. A test queues an ad result with a Manual call, the next
// tick delivers it, and waits are then counted in steps of kStep. The fixture builds the boosts
// before the manager, and InitAds must come first in a test that expects ads to load. The last
// three tests run with no ad service, which leaves the social service's start-up to be seen alone.
const std::string kToken = "abc123def456";

// Declaration order matters here: `s` is built first, so `services` binds to whatever is current
// once the scene exists, and `log` is destroyed before the scene whose log it listens to.
struct AdFixture : ::testing::Test {
    BoostScene s{BoostScene::Ads::Installed};
    CaptureSink log;
    IncomeBoost* income = nullptr;
    SpeedBoost* speed = nullptr;
    GameManager* gm = nullptr;
    PlatformServices& services = PlatformServices::Current();

    AdFixture() {
        // Attached before anything is built, so lines logged during start-up are caught too.
        s.ctx.log.AddSink(&log);
        income = s.Build<IncomeBoost>("IncomeBoost");
        speed = s.Build<SpeedBoost>("SpeedBoost");
        GameObject* t = s.scene.CreateTemplate("GameManager");
        // Set on the template, so the manager already carries its token when it is instantiated.
        t->AddComponent<GameManager>()->attributionAppToken = kToken;
        gm = s.scene.Instantiate(*t->GetComponent<GameManager>());
    }
    // The sink must be detached while it still exists, because the scene's log outlives it.
    ~AdFixture() override { s.ctx.log.RemoveSink(&log); }

    // The ad service reports that it is initialised at the start of the next frame.
    void InitAds() {
        s.ads->ManualInit();
        s.ctx.Tick(kStep);
    }
    // Counts requests made by the game, not ads that came up, so a show that then fails to display
    // still counts.
    int Shows(AdFormat f) const { return s.ads->Counters(f).showsRequested; }
    int Loads(AdFormat f) const { return s.ads->Counters(f).loadsRequested; }
    // Matches the whole line exactly, so a change of wording in the game's message fails the test.
    bool Logged(const std::string& line) {
        for (const LogLine& l : log.Lines())
            if (l.text == line) return true;
        return false;
    }
    // Seconds of frames until `done` holds, up to a limit; -1 if it never does.
    template <class F>
    double SecondsUntil(F done, double limit = 300) {
        // The condition is checked before the first tick, so one that already holds gives 0. The
        // result is a plain sum of steps, and exact comparisons such as 60 rely on that sum not
        // drifting.
        for (double t = 0; t <= limit; t += kStep) {
            if (done()) return t;
            s.ctx.Tick(kStep);
        }
        return -1;
    }
    // Needs a rewarded load already pending, as InitAds leaves one. It takes three ticks: the fill
    // arrives, the ad comes up, and the result arrives. Game time runs during the first two, which
    // callers must count when they predict a timer.
    void WatchRewarded(bool reward) {
        s.ads->ManualFill(AdFormat::Rewarded);
        s.ctx.Tick(kStep);
        speed->OnClick();
        s.ctx.Tick(kStep);  // displayed
        // Both calls end the ad, but only the first also raises the reward.
        reward ? s.ads->ManualReward() : s.ads->ManualClose();
        s.ctx.Tick(kStep);
    }
};

TEST_F(AdFixture, NothingStartsBeforeTheAdServiceIsInitialised) {
    // 200 s lies past the marks at 30, 60 and 120 s, so nothing here is merely late.
    s.Advance(200);
    EXPECT_FALSE(OfferShown(*income));
    EXPECT_FALSE(OfferShown(*speed));
    EXPECT_EQ(Loads(AdFormat::Rewarded), 0);
    EXPECT_FALSE(services.attribution.IsStarted());
    EXPECT_FALSE(services.analytics.IsInitialized());
    // The key and the data options are handed over before the service reports back, so they can be
    // read although nothing else has started.
    EXPECT_EQ(s.ads->SdkKey(), TestAdConfig().sdkKey);
    EXPECT_EQ(s.ads->DataProcessingOptions(), std::vector<std::string>{"LDU"});
    EXPECT_EQ(s.ads->DataProcessingCountry(), 1);
    EXPECT_EQ(s.ads->DataProcessingState(), 1000);
}

TEST_F(AdFixture, InitialisationStartsAnalyticsTheThreeFormatsAndAttribution) {
    InitAds();
    EXPECT_TRUE(Logged("Ad service initialised (SdkInitialized)"));
    EXPECT_TRUE(services.analytics.IsInitialized());
    EXPECT_TRUE(services.attribution.IsStarted());
    EXPECT_EQ(Loads(AdFormat::Rewarded), 1);
    EXPECT_EQ(Loads(AdFormat::Interstitial), 1);
    const std::string& banner = GameManager::BannerAdUnitId();
    ASSERT_TRUE(s.ads->Banner().Exists(banner));
    EXPECT_EQ(s.ads->Banner().Position(banner), BannerPosition::BottomCenter);
    const AdColor c = s.ads->Banner().BackgroundColor(banner);
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    EXPECT_FLOAT_EQ(c.g, 0.6905147f);
    EXPECT_FLOAT_EQ(c.b, 0.9921f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // Without this flag the loop would pass even if no start record had been written.
    bool startRecorded = false;
    for (const auto& r : services.attribution.recorder.PendingRecords()) {
        if (r["call"] != "start") continue;
        startRecorded = true;
        EXPECT_EQ(r["environment"], "production");
        EXPECT_EQ(r["appToken"].get<std::string>().find(kToken), std::string::npos) << "the token is never written in full";
    }
    EXPECT_TRUE(startRecorded);
}

TEST_F(AdFixture, OffersAt30And60SecondsAndTheFirstInterstitialAt120) {
    InitAds();
    // The fill is queued up front so that the timer finds an interstitial ready at 120 s;
    // otherwise it would go into its retries.
    s.ads->ManualFill(AdFormat::Interstitial);
    // Each wait stops one step short of a mark and then takes that step: 29.5 plus a step is 30,
    // the same again is 60, and 59.5 plus a step is 120.
    s.Advance(29.5);
    EXPECT_FALSE(OfferShown(*income));
    s.Advance(kStep);
    EXPECT_TRUE(OfferShown(*income));
    EXPECT_FALSE(OfferShown(*speed));
    s.Advance(29.5);
    EXPECT_FALSE(OfferShown(*speed));
    s.Advance(kStep);
    EXPECT_TRUE(OfferShown(*speed));
    s.Advance(59.5);
    EXPECT_EQ(Shows(AdFormat::Interstitial), 0);
    s.Advance(kStep);
    EXPECT_EQ(Shows(AdFormat::Interstitial), 1);
}

// Pairs a format with its own failure line, since the two messages are worded differently.
struct RetryCase {
    AdFormat format;
    const char* failedLine;
};

TEST_F(AdFixture, LoadFailuresRetryAfterDoublingDelaysCappedAt64AndASuccessResetsThem) {
    InitAds();
    for (const RetryCase c : {RetryCase{AdFormat::Rewarded, "Rewarded ad failed to load with error code: NoFill"},
                              RetryCase{AdFormat::Interstitial, "Interstitial failed to load with error code: NoFill"}}) {
        std::vector<double> waits;
        for (int i = 0; i < 7; ++i) {
            // Read before the failure is delivered, so the loop below sees the retry as an
            // increase. The tick that brings the failure is not part of the measured wait.
            const int before = Loads(c.format);
            s.ads->ManualNoFill(c.format);
            s.ctx.Tick(kStep);  // the failure arrives
            waits.push_back(SecondsUntil([&] { return Loads(c.format) > before; }));
        }
        // The wait doubles with each failure in a row: the third waits 8 s and the sixth 64 s. The
        // seventh would be 128 s and is held at 64.
        EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 64})) << AdFormatName(c.format);
        EXPECT_TRUE(Logged(c.failedLine));
        // The seventh retry left a load pending, and this fill answers it, which ends the run of
        // failures.
        s.ads->ManualFill(c.format);
        s.ctx.Tick(kStep);
    }
    EXPECT_TRUE(Logged("Rewarded ad loaded"));
    EXPECT_TRUE(Logged("Interstitial loaded"));
    EXPECT_EQ(gm->interstitialRetryAttempt, 0);
    EXPECT_EQ(gm->rewardedRetryAttempt, 0);
    // The next rewarded load (after the ad closes) that fails waits 2 s again.
    speed->OnClick();
    s.ctx.Tick(kStep);
    s.ads->ManualClose();
    s.ctx.Tick(kStep);
    const int before = Loads(AdFormat::Rewarded);
    s.ads->ManualNoFill(AdFormat::Rewarded);
    s.ctx.Tick(kStep);
    // Had the success not reset the count, this wait would be 64 s.
    EXPECT_EQ(SecondsUntil([&] { return Loads(AdFormat::Rewarded) > before; }), 2);
}

TEST_F(AdFixture, ErrorCodesAreLoggedByTheirNames) {
    InitAds();
    s.ads->ManualFailLoad(AdErrorCode::NetworkTimeout, AdFormat::Rewarded);
    s.ctx.Tick(kStep);
    EXPECT_TRUE(Logged("Rewarded ad failed to load with error code: NetworkTimeout"));
}

TEST_F(AdFixture, AFullScreenAdStopsGameTimeAndAudioAndPushesABoostsEndBack) {
    InitAds();
    // The income boost starts first, so its 30 s are already running when the ad for the other
    // boost comes up.
    income->ActivateBoost();
    s.ads->ManualFill(AdFormat::Rewarded);
    s.Advance(10);
    speed->OnClick();
    s.ctx.Tick(kStep);
    EXPECT_TRUE(Logged("Rewarded ad displayed"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Audio::IsPaused());
    const std::string frozen = income->countdownText->text;
    // Ticks go on during the ad, but with a time scale of 0 they must not move the countdown.
    s.Advance(20);  // the viewer watches for 20 s
    EXPECT_EQ(income->countdownText->text, frozen);
    EXPECT_TRUE(income->IsBoosted());
    s.ads->ManualClose();
    s.ctx.Tick(kStep);
    EXPECT_TRUE(Logged("Rewarded ad dismissed"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Audio::IsPaused());
    const double left = SecondsUntil([&] { return !income->IsBoosted(); });
    // 10 s ran before the ad, and the frame in which it came up still ran at full speed.
    EXPECT_DOUBLE_EQ(left, 30 - 10 - kStep);
}

TEST_F(AdFixture, ARewardRestartsThePendingInterstitialTimer) {
    InitAds();
    s.ads->ManualFill(AdFormat::Interstitial);
    // Leaves the timer 20 s short of firing, so a timer that was not restarted would show its ad
    // long before the 60 s expected below.
    s.Advance(100);  // the timer is due at 120
    WatchRewarded(true);
    EXPECT_TRUE(Logged("Rewarded ad received reward"));
    EXPECT_TRUE(speed->IsBoosted());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    const double wait = SecondsUntil([&] { return Shows(AdFormat::Interstitial) > 0; });
    // The restarted timer waits 60 s from the reward, not the 120 s of the first one.
    EXPECT_EQ(wait, 60);
}

TEST_F(AdFixture, ARewardedAdClosedWithoutRewardResumesLoadsAgainAndLeavesTheTimer) {
    InitAds();
    s.ads->ManualFill(AdFormat::Interstitial);
    s.Advance(100);
    // Taken before the ad is watched, so the extra load that follows its closing can be told from
    // the one made at start-up.
    const int loads = Loads(AdFormat::Rewarded);
    WatchRewarded(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(speed->IsBoosted());
    EXPECT_EQ(Loads(AdFormat::Rewarded), loads + 1);
    EXPECT_EQ(Shows(AdFormat::Interstitial), 0);
    // The timer still fires at 120 s of game time: the fill frame and the frame the ad came up in ran.
    EXPECT_DOUBLE_EQ(SecondsUntil([&] { return Shows(AdFormat::Interstitial) > 0; }), 20 - kStep * 2);
}

TEST_F(AdFixture, AClosedInterstitialArmsTheTimerAgain) {
    InitAds();
    s.ads->ManualFill(AdFormat::Interstitial);
    s.Advance(120);
    ASSERT_EQ(Shows(AdFormat::Interstitial), 1);
    // The show was requested on the last step of the wait; the ad comes up, and time stops, on
    // this tick.
    s.ctx.Tick(kStep);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    s.ads->ManualClose();
    s.ctx.Tick(kStep);
    EXPECT_TRUE(Logged("Interstitial dismissed"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // One load from start-up and one made when the ad was dismissed.
    EXPECT_EQ(Loads(AdFormat::Interstitial), 2);
    s.ads->ManualFill(AdFormat::Interstitial);
    // Later waits are 60 s, counted here from the tick that delivered the dismissal.
    EXPECT_EQ(SecondsUntil([&] { return Shows(AdFormat::Interstitial) > 1; }), 60);
}

TEST_F(AdFixture, AfterAnInterstitialDisplayFailureNoneComesUntilARewardedReward) {
    InitAds();
    s.ads->ManualFill(AdFormat::Interstitial);
    s.Advance(120);
    ASSERT_EQ(Shows(AdFormat::Interstitial), 1);
    s.ads->ManualFailDisplay();
    s.ctx.Tick(kStep);
    EXPECT_TRUE(Logged("Interstitial failed to display with error code: DisplayFailed"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Loads(AdFormat::Interstitial), 2) << "a fresh one is loaded at once";
    s.ads->ManualFill(AdFormat::Interstitial);
    // A loaded ad sits ready for five times the usual 60 s, so only an unarmed timer explains that
    // none is shown.
    s.Advance(300);
    EXPECT_EQ(Shows(AdFormat::Interstitial), 1);
    // The rewarded load made at start-up is still pending, so it can be filled now; its reward
    // arms the timer again.
    WatchRewarded(true);
    EXPECT_EQ(SecondsUntil([&] { return Shows(AdFormat::Interstitial) > 1; }), 60);
}

TEST_F(AdFixture, ATimerFiringWithNoInterstitialReadyRetriesWithGrowingDelays) {
    InitAds();
    s.Advance(120);  // the timer fires now; nothing is loaded
    EXPECT_EQ(Shows(AdFormat::Interstitial), 0);
    s.Advance(2 + 4);  // retried at 122 and 126
    // A fill alone does not show anything: the ad waits for the retry due at 126 + 8 = 134 s. One
    // step goes on delivering the fill, hence 8 - kStep below.
    s.ads->ManualFill(AdFormat::Interstitial);
    s.ctx.Tick(kStep);
    EXPECT_EQ(Shows(AdFormat::Interstitial), 0);
    EXPECT_EQ(SecondsUntil([&] { return Shows(AdFormat::Interstitial) > 0; }), 8 - kStep) << "the third retry waits 8 s";
    // This counts attempts to show and is separate from interstitialRetryAttempt, which counts
    // failed loads.
    EXPECT_EQ(gm->interstitialShowRetryAttempt, 0) << "a shown interstitial resets the counter";
}

TEST_F(AdFixture, EachBannerLoadShowsTheBanner) {
    InitAds();
    const std::string& banner = GameManager::BannerAdUnitId();
    s.ads->ManualFill(AdFormat::Banner);
    s.ctx.Tick(kStep);
    EXPECT_TRUE(Logged("Banner ad loaded"));
    // The game makes the banner visible in answer to the load, so one tick is enough.
    EXPECT_TRUE(s.ads->Banner().IsVisible(banner));
}

TEST_F(AdFixture, EachFormatsRevenueReportBecomesOneUsdRecord) {
    InitAds();
    // Held by reference, so the sizes read below grow as reports come in.
    auto& reports = services.attribution.RevenueReports();
    // Banner: its first creative earns once it is seen.
    s.ads->ManualFill(AdFormat::Banner);
    // The first tick delivers the load and the game shows the banner; the revenue that follows
    // arrives on the second.
    s.ctx.Tick(kStep);
    s.ctx.Tick(kStep);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(Logged("Banner ad revenue paid"));
    EXPECT_EQ(reports[0].unit, GameManager::BannerAdUnitId());
    // Rewarded.
    WatchRewarded(false);
    // Revenue is paid when the ad is displayed, so closing it without a reward still adds a
    // report.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(Logged("Rewarded ad revenue paid"));
    EXPECT_EQ(reports[1].unit, GameManager::RewardedAdUnitId());
    // Interstitial.
    s.ads->ManualFill(AdFormat::Interstitial);
    // Part of the first 120 s has already passed, so this surely reaches the timer; the extra tick
    // leaves room for the ad to come up.
    s.Advance(120);
    s.ctx.Tick(kStep);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(Logged("Interstitial revenue paid"));
    EXPECT_EQ(reports[2].unit, GameManager::InterstitialAdUnitId());
    for (const AdRevenueRecord& r : reports) {
        EXPECT_EQ(r.currency, "USD");
        EXPECT_EQ(r.source, AttributionSdk::kMediationSource);
        EXPECT_EQ(r.network, TestAdConfig().networkName);
        EXPECT_EQ(r.placement, "");
        EXPECT_GT(r.revenue, 0.0);
    }
}

TEST(AdsWithoutAService, TheGamePlaysOnWithNoOffersAndNoAttribution) {
    BoostScene s(BoostScene::Ads::None);
    IncomeBoost* income = s.Build<IncomeBoost>("IncomeBoost");
    GameObject* t = s.scene.CreateTemplate("GameManager");
    t->AddComponent<GameManager>();
    s.scene.Instantiate(*t);
    // Long enough for an offer due at 30 s to have appeared if the manager did not wait for the ad
    // service.
    s.Advance(200);
    EXPECT_FALSE(OfferShown(*income));
    EXPECT_FALSE(PlatformServices::Current().attribution.IsStarted());
    EXPECT_EQ(PlatformServices::Current().social.activations, 1) << "the social service does not wait for ads";
}

TEST(SocialStartUp, AnAlreadyInitialisedServiceIsActivatedAtOnceWithoutAnInitialisation) {
    BoostScene s(BoostScene::Ads::None);
    SocialSdk& social = PlatformServices::Current().social;
    social.startInitialized = true;
    // Run before the manager exists, so that it meets a service that is already up.
    social.Update();
    GameObject* t = s.scene.CreateTemplate("GameManager");
    t->AddComponent<GameManager>();
    s.scene.Instantiate(*t);
    // No tick has run since the manager was instantiated, so the activation must have happened
    // during that call.
    EXPECT_EQ(social.activations, 1);
    EXPECT_EQ(social.initializeRequests, 0);
}

TEST(SocialStartUp, AFailedInitialisationIsLoggedAndNotRetried) {
    BoostScene s(BoostScene::Ads::None);
    CaptureSink log;
    s.ctx.log.AddSink(&log);
    PlatformServices::Current().social.failInitialization = true;
    GameObject* t = s.scene.CreateTemplate("GameManager");
    t->AddComponent<GameManager>();
    s.scene.Instantiate(*t);
    // Gives the failure time to arrive and a repeated attempt time to show itself in the counters
    // below.
    s.Advance(5);
    // `log` is declared after the scene and dies first, so it is detached here; the lines it
    // caught stay readable.
    s.ctx.log.RemoveSink(&log);
    EXPECT_EQ(PlatformServices::Current().social.activations, 0);
    EXPECT_EQ(PlatformServices::Current().social.initializeRequests, 1);
    const auto& lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const LogLine& l) { return l.text == "Social service failed to initialise"; }),
              1);
}

}  // namespace
