// tests/platform/AdNetworkTests.cpp
// Behaviour of the simulated ad service as the game and the desktop driver see it.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/AdConfig.h"
#include "platform/AdNetwork.h"

namespace {

// Exercises the simulated ad service by itself, with time passed in as the seconds given to
// Update. Handlers run inside Update and not inside the request that caused them, so a test acts,
// updates, and compares the lines a Recorder has gathered since its last Take. In the automatic
// mode the latencies and durations of the config move an ad along; in manual mode the Manual calls
// do. The service has to be initialised before a load can succeed, which is what Start is for. The
// remaining tests cover reading the settings and masking keys and ids.
const std::string kKey = "Ab3-" + std::string(78, 'x') + "9-Zq";  // 86 characters
// Unit ids are 16 lowercase hex characters. The three differ so that a unit passed to the wrong
// format can be noticed.
const std::string kRewarded = "0123456789abcdef";
const std::string kInter = "fedcba9876543210";
const std::string kBanner = "a1b2c3d4e5f60718";

// Each format has its own duration and revenue, so an expected line or time points to one format.
// Tests that need other values change a copy or use the service's setters.
AdConfig TestConfig() {
    AdConfig c;
    c.sdkKey = kKey;
    c.rewardedUnitId = kRewarded;
    c.interstitialUnitId = kInter;
    c.bannerUnitId = kBanner;
    c.initLatency = 0.5;
    c.loadLatency = 1.5;
    // Every load fills, so no test depends on chance unless it lowers the rate itself.
    c.fillRate = 1.0;
    c.rewardedDuration = 5.0;
    c.interstitialDuration = 4.0;
    c.bannerRefresh = 30.0;
    c.rewardedRevenue = 0.012;
    c.interstitialRevenue = 0.006;
    c.bannerRevenue = 0.0004;
    c.rewardLabel = "gems";
    c.rewardAmount = 3;
    return c;
}

// Writes every callback of one format as a short line, in delivery order.
struct Recorder {
    std::vector<std::string> lines;

    // The handlers keep this recorder's address and are not removed, so a Recorder must stay where
    // it is for as long as the service is updated.
    void Watch(FullscreenAds& ads) {
        // The key joins the recorder's address with a tag, so two recorders, or a recorder and the
        // test itself, can listen to the same event side by side.
        const EventKey key = EventKey::Tagged(this, 0);
        ads.Loaded.Add(key, [this](const std::string&, const AdInfo&) { lines.push_back("Loaded"); });
        ads.LoadFailed.Add(
            key, [this](const std::string&, const AdError& e) { lines.push_back(std::string("LoadFailed ") + AdErrorCodeName(e.code)); });
        ads.DisplayFailed.Add(key, [this](const std::string&, const AdError& e, const AdInfo&) {
            lines.push_back(std::string("DisplayFailed ") + AdErrorCodeName(e.code));
        });
        ads.Displayed.Add(key, [this](const std::string&, const AdInfo&) { lines.push_back("Displayed"); });
        ads.Clicked.Add(key, [this](const std::string&, const AdInfo&) { lines.push_back("Clicked"); });
        ads.Hidden.Add(key, [this](const std::string&, const AdInfo&) { lines.push_back("Hidden"); });
        // std::to_string writes six decimals, so a revenue of 0.012 is recorded as 0.012000.
        ads.RevenuePaid.Add(key,
                            [this](const std::string&, const AdInfo& i) { lines.push_back("RevenuePaid " + std::to_string(i.revenue)); });
        ads.ReceivedReward.Add(key, [this](const std::string&, const AdReward& r, const AdInfo&) {
            lines.push_back("ReceivedReward " + std::to_string(r.amount) + " " + r.label);
        });
    }
    // Tag 1 keeps these handlers apart from the full-screen ones of the same recorder. Revenue is
    // noted without its amount, unlike above.
    void Watch(BannerAds& ads) {
        const EventKey key = EventKey::Tagged(this, 1);
        ads.Loaded.Add(key, [this](const std::string&, const AdInfo&) { lines.push_back("Loaded"); });
        ads.LoadFailed.Add(
            key, [this](const std::string&, const AdError& e) { lines.push_back(std::string("LoadFailed ") + AdErrorCodeName(e.code)); });
        ads.Clicked.Add(key, [this](const std::string&, const AdInfo&) { lines.push_back("Clicked"); });
        ads.RevenuePaid.Add(key, [this](const std::string&, const AdInfo&) { lines.push_back("RevenuePaid"); });
        ads.Expanded.Add(key, [this](const std::string&, const AdInfo&) { lines.push_back("Expanded"); });
        ads.Collapsed.Add(key, [this](const std::string&, const AdInfo&) { lines.push_back("Collapsed"); });
    }
    // Swapping empties the recorder as it hands the lines over, so each comparison covers only
    // what arrived since the one before.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

using Lines = std::vector<std::string>;

class AdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetStderr(false);
        log.AddSink(&sink);
        // The service's messages go to the current log, so the fixture puts its own in place and
        // keeps the old one for TearDown.
        previousLog = Log::SetCurrent(&log);
    }
    void TearDown() override {
        // Restored before the fixture's log is destroyed; otherwise the current log would point at
        // a dead object.
        Log::SetCurrent(previousLog);
        log.RemoveSink(&sink);
    }

    // Started, with the SDK initialised and the start-up callbacks drained.
    static void Start(AdNetwork& ads) {
        ads.SetSdkKey(kKey);
        ads.SetDataProcessingOptions({"LDU"}, 1, 1000);
        ads.InitializeSdk();
        // In manual mode the passing of time completes nothing, so the initialisation is released
        // by hand and the Update below only delivers it.
        if (ads.Mode() == AdMode::Manual) ads.ManualInit();
        ads.Update(ads.Config().initLatency);
        // A fatal assertion returns from this helper only; the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(ads.IsInitialized());
    }
    // Shows the rewarded ad if one is loaded and plays it to its end, callbacks drained.
    static void PlayIfReady(AdNetwork& ads) {
        // A load may have failed on purpose, in which case there is nothing to play.
        if (!ads.Rewarded().IsReady(kRewarded)) return;
        ads.Rewarded().Show(kRewarded);
        // The ad must be displayed before it can be finished, and an Update of no length is enough
        // for that.
        ads.Update(0.0);
        ads.FinishOnScreenAd();
        ads.Update(0.0);
    }
    // Works only in automatic mode and when the load is sure to fill, since it waits exactly one
    // load latency and then requires the ad to be ready.
    static void LoadRewarded(AdNetwork& ads) {
        ads.Rewarded().Load(kRewarded);
        ads.Update(ads.Config().loadLatency);
        ASSERT_TRUE(ads.Rewarded().IsReady(kRewarded));
    }

    Log log;
    CaptureSink sink;
    Log* previousLog = nullptr;
};

// ---------------------------------------------------------------- full-screen order

TEST_F(AdNetworkTest, RewardedAdPlayedToItsEndRaisesDisplayedRevenueRewardHiddenOnceEach) {
    AdNetwork ads(TestConfig());
    Start(ads);
    LoadRewarded(ads);
    Recorder rec;
    rec.Watch(ads.Rewarded());

    ads.Rewarded().Show(kRewarded, "double_coins");
    EXPECT_FALSE(ads.Rewarded().IsReady(kRewarded)) << "showing consumes the ad";
    // Displaying the ad and paying its revenue take no time of their own, so both arrive on an
    // Update of 0 s.
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"Displayed", "RevenuePaid 0.012000"}));
    // One tenth short of the 5 s duration: no reward yet. The next 0.1 s completes it.
    ads.Update(4.9);
    EXPECT_TRUE(rec.Take().empty());
    ads.Update(0.1);
    EXPECT_EQ(rec.Take(), (Lines{"ReceivedReward 3 gems", "Hidden"}));
    // Ten more seconds show that neither the reward nor the closing is raised twice.
    for (int i = 0; i < 10; ++i) ads.Update(1.0);
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_FALSE(ads.OnScreen());
    EXPECT_EQ(ads.Counters(AdFormat::Rewarded).rewards, 1);
    EXPECT_EQ(ads.Counters(AdFormat::Rewarded).displays, 1);
}

// Closing the ad decides the reward from the time played so far, measured against the 5 s
// duration.
TEST_F(AdNetworkTest, ClosingRewardsOnlyAnAdThatHasPlayedToItsEnd) {
    struct Case {
        double played;
        bool rewarded;
    };
    // The limit is inclusive: 4.9 s earns nothing, while exactly 5.0 s does, and so does anything
    // beyond it.
    for (Case c : {Case{0.0, false}, Case{4.9, false}, Case{5.0, true}, Case{9.0, true}}) {
        SCOPED_TRACE(c.played);
        AdNetwork ads(TestConfig(), AdMode::Manual);  // so the ad never ends by itself
        Start(ads);
        ads.Rewarded().Load(kRewarded);
        ads.ManualFill();
        ads.Update(0.0);
        Recorder rec;
        rec.Watch(ads.Rewarded());
        ads.Rewarded().Show(kRewarded);
        ads.Update(0.0);
        ads.Update(c.played);
        // Drops the display and revenue lines, so only what the closing raises is compared.
        rec.Take();
        ASSERT_TRUE(ads.CloseOnScreenAd());
        ads.Update(0.0);
        EXPECT_EQ(rec.Take(), c.rewarded ? (Lines{"ReceivedReward 3 gems", "Hidden"}) : (Lines{"Hidden"}));
        EXPECT_FALSE(ads.CloseOnScreenAd()) << "the ad is gone";
    }
}

TEST_F(AdNetworkTest, OnScreenAdCountsDownInUnscaledSecondsAndCannotCloseBeforeItIsDisplayed) {
    AdNetwork ads(TestConfig());
    Start(ads);
    LoadRewarded(ads);
    ads.Rewarded().Show(kRewarded, "revive");
    std::optional<OnScreenAd> ad = ads.OnScreen();
    ASSERT_TRUE(ad);
    // The ad holds the screen from the moment Show is called but is not displayed until the next
    // Update, and until then it cannot be closed.
    EXPECT_FALSE(ad->canClose);
    EXPECT_FALSE(ads.CloseOnScreenAd());
    // Displays the ad without using up any of its time, so the next Update alone makes up the 2 s
    // elapsed.
    ads.Update(0.0);
    ads.Update(2.0);
    // OnScreen returns a copy, so it has to be asked for again to see the new state.
    ad = ads.OnScreen();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->format, AdFormat::Rewarded);
    EXPECT_EQ(ad->adUnitId, kRewarded);
    EXPECT_EQ(ad->placement, "revive");
    EXPECT_DOUBLE_EQ(ad->elapsed, 2.0);
    EXPECT_DOUBLE_EQ(ad->duration, 5.0);
    EXPECT_TRUE(ad->canClose);
    EXPECT_FALSE(ad->rewardEarned);
}

// Only the call-to-action of a full-screen ad takes a click; a tap anywhere else on it counts for nothing.
TEST_F(AdNetworkTest, OnlyATapOnTheCallToActionIsAClick) {
    AdNetwork ads(TestConfig());
    Start(ads);
    ads.Interstitial().Load(kInter);
    ads.Update(1.5);
    ASSERT_TRUE(ads.Interstitial().IsReady(kInter));
    ads.Interstitial().Show(kInter);
    ads.Update(0.0);
    const std::optional<OnScreenAd> ad = ads.OnScreen();
    ASSERT_TRUE(ad && ad->canClose);
    const AdArea& cta = ad->callToAction;
    struct Tap {
        double x, y;
    };
    // Two taps land well away from the area and two miss it by 0.01, one before its left edge and
    // one past its far edge in y, so the test follows the area if it moves.
    for (Tap off : {Tap{0.5, 0.3}, Tap{0.05, 0.95}, Tap{cta.x - 0.01, cta.y + cta.height / 2}, Tap{0.5, cta.y + cta.height + 0.01}})
        EXPECT_FALSE(ads.TapOnScreenAd(off.x, off.y)) << off.x << "," << off.y;
    EXPECT_EQ(ads.Counters(AdFormat::Interstitial).clicks, 0);
    EXPECT_TRUE(ads.TapOnScreenAd(cta.x + cta.width / 2, cta.y + cta.height / 2));
    EXPECT_EQ(ads.Counters(AdFormat::Interstitial).clicks, 1);
}

TEST_F(AdNetworkTest, FinishingAnAdRewardsItAtOnceAndAClickIsReportedOnce) {
    AdNetwork ads(TestConfig());
    Start(ads);
    LoadRewarded(ads);
    Recorder rec;
    rec.Watch(ads.Rewarded());
    ads.Rewarded().Show(kRewarded);
    ads.Update(0.0);
    EXPECT_TRUE(ads.ClickOnScreenAd());
    // A second click on the same ad is refused, which is why a single Clicked line is expected.
    EXPECT_FALSE(ads.ClickOnScreenAd());
    // No playing time has passed, so finishing must count the ad as played to its end instead of
    // checking the clock.
    EXPECT_TRUE(ads.FinishOnScreenAd());
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"Displayed", "RevenuePaid 0.012000", "Clicked", "ReceivedReward 3 gems", "Hidden"}));
}

TEST_F(AdNetworkTest, InterstitialsNeverReward) {
    AdNetwork ads(TestConfig());
    Start(ads);
    Recorder rec;
    rec.Watch(ads.Interstitial());
    ads.Interstitial().Load(kInter);
    ads.Update(1.5);
    ads.Interstitial().Show(kInter, "level_end");
    ads.Update(0.0);
    // The full 4 s are played, so the missing reward comes from the format and not from closing
    // early.
    ads.Update(4.0);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded", "Displayed", "RevenuePaid 0.006000", "Hidden"}));
}

// ---------------------------------------------------------------- delivery

TEST_F(AdNetworkTest, NothingIsDeliveredInsideTheCallThatCausedIt) {
    AdConfig config = TestConfig();
    // With both latencies at zero, the only thing left to hold a callback back is the rule that
    // delivery waits for Update.
    config.initLatency = 0.0;
    config.loadLatency = 0.0;
    AdNetwork ads(config);
    int inits = 0;
    ads.SdkInitialized.Add(EventKey::Tagged(this, 0), [&](const AdSdkConfig&) { ++inits; });
    Recorder rec;
    rec.Watch(ads.Rewarded());

    ads.SetSdkKey(kKey);
    ads.InitializeSdk();
    EXPECT_EQ(inits, 0);
    ads.Update(0.0);
    EXPECT_EQ(inits, 1);

    ads.Rewarded().Show(kRewarded);  // not ready
    EXPECT_TRUE(rec.lines.empty());
    ads.Rewarded().Load(kRewarded);
    EXPECT_TRUE(rec.lines.empty());
    ads.Update(0.0);
    // Answers come in the order of the requests: the refused Show was made before the Load.
    EXPECT_EQ(rec.Take(), (Lines{"DisplayFailed NotReady", "Loaded"}));

    // A handler's own call is answered on the next Update, not inside the running one.
    ads.Rewarded().Hidden.Add(EventKey::Tagged(this, 1), [&](const std::string&, const AdInfo&) { ads.Rewarded().Show(kRewarded); });
    ads.Rewarded().Show(kRewarded);
    EXPECT_FALSE(ads.FinishOnScreenAd()) << "not displayed yet";
    ads.Update(0.0);
    // Finishing succeeds at once, but the recorder holds only the display lines until the next
    // Update brings the reward and the closing.
    ASSERT_TRUE(ads.FinishOnScreenAd());
    EXPECT_EQ(rec.Take(), (Lines{"Displayed", "RevenuePaid 0.012000"}));
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"ReceivedReward 3 gems", "Hidden"}));
    // The Show made inside the Hidden handler found no ad loaded, and its failure was left over
    // for this Update.
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"DisplayFailed NotReady"}));
}

TEST_F(AdNetworkTest, ARewardReachesOnlyTheHandlersSubscribedWhenItIsDelivered) {
    AdNetwork ads(TestConfig());
    Start(ads);
    LoadRewarded(ads);
    FullscreenAds& rewarded = ads.Rewarded();
    std::vector<std::string> got;
    // The returned handler keeps a copy of the name and a reference to `got`, so `got` must
    // outlive the updates below.
    auto handler = [&](const char* name) {
        return [&got, name](const std::string&, const AdReward&, const AdInfo&) { got.push_back(name); };
    };
    rewarded.ReceivedReward.Add(EventKey::Tagged(this, 1), handler("early"));
    rewarded.ReceivedReward.Add(EventKey::Tagged(this, 2), handler("removed"));
    rewarded.Show(kRewarded);
    ads.Update(0.0);
    // The change is made after Show but before the reward, which proves that the list is read at
    // delivery and not when the ad is shown.
    rewarded.ReceivedReward.Remove(EventKey::Tagged(this, 2));
    rewarded.ReceivedReward.Add(EventKey::Tagged(this, 3), handler("late"));
    // Added while the reward is being raised: not called for this reward.
    rewarded.ReceivedReward.Add(EventKey::Tagged(this, 4), [&](const std::string&, const AdReward&, const AdInfo&) {
        rewarded.ReceivedReward.Add(EventKey::Tagged(this, 5), handler("added during"));
    });
    ads.Update(5.0);
    // Handlers run in the order they were added. The one added while the reward was being raised
    // would hear the next reward, not this one.
    EXPECT_EQ(got, (Lines{"early", "late"}));
}

TEST_F(AdNetworkTest, ShowWhenNotReadyFailsWithNotReadyAndAnAdOnScreenBlocksAnother) {
    AdNetwork ads(TestConfig());
    Start(ads);
    Recorder rec;
    rec.Watch(ads.Rewarded());
    std::string failedPlacement;
    // The failure carries the placement that was passed to Show, even though no ad was there to
    // show.
    ads.Rewarded().DisplayFailed.Add(EventKey::Tagged(this, 0),
                                     [&](const std::string&, const AdError&, const AdInfo& info) { failedPlacement = info.placement; });
    ads.Rewarded().Show(kRewarded, "shop");
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"DisplayFailed NotReady"}));
    EXPECT_EQ(failedPlacement, "shop");

    LoadRewarded(ads);
    ads.Interstitial().Load(kInter);
    ads.Update(1.5);
    rec.Take();
    // The interstitial takes the screen first, so the rewarded ad, though loaded, is refused with
    // DisplayFailed and not NotReady.
    ads.Interstitial().Show(kInter);
    ads.Rewarded().Show(kRewarded);
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"DisplayFailed DisplayFailed"}));
    EXPECT_TRUE(ads.Rewarded().IsReady(kRewarded)) << "a refused show keeps the loaded ad";
}

// ---------------------------------------------------------------- initialisation and loading

TEST_F(AdNetworkTest, InitialisationCompletesAfterItsLatencyAndRecordsTheDataOptions) {
    AdNetwork ads(TestConfig());
    std::vector<AdSdkConfig> inits;
    ads.SdkInitialized.Add(EventKey::Tagged(this, 0), [&](const AdSdkConfig& c) { inits.push_back(c); });
    Recorder rec;
    rec.Watch(ads.Rewarded());
    ads.SetSdkKey(kKey);
    ads.SetDataProcessingOptions({"LDU"}, 1, 1000);
    // Asked for before the service is up. The load is not kept for later; it fails with
    // NotInitialized.
    ads.Rewarded().Load(kRewarded);
    ads.InitializeSdk();
    // The repeated call must not start a second initialisation; only one callback is counted
    // below.
    ads.InitializeSdk();
    // One hundredth short of the 0.5 s latency, so the Update of 0.01 s that follows lands exactly
    // on it.
    ads.Update(0.49);
    EXPECT_FALSE(ads.IsInitialized());
    EXPECT_EQ(rec.Take(), (Lines{"LoadFailed NotInitialized"}));
    ads.Update(0.01);
    EXPECT_TRUE(ads.IsInitialized());
    ads.Update(10.0);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].networkName, "SimNetwork");
    EXPECT_TRUE(inits[0].limitedDataUse);
    EXPECT_EQ(ads.DataProcessingOptions(), (Lines{"LDU"}));
    EXPECT_EQ(ads.DataProcessingCountry(), 1);
    EXPECT_EQ(ads.DataProcessingState(), 1000);
}

TEST_F(AdNetworkTest, ABadSdkKeyKeepsTheServiceOffAndIsLoggedMaskedOnce) {
    // The second key is one character short. The third has the full length, 4 + 82 = 86, and is
    // refused all the same, so length alone does not make a key valid.
    for (const std::string& key : {std::string(), std::string(85, 'k'), "Zz9-" + std::string(82, 'y')}) {
        sink.Clear();
        AdNetwork ads(TestConfig());
        ads.SetSdkKey(key);
        ads.InitializeSdk();
        // Asked for twice, to check that the refusal is logged only once.
        ads.InitializeSdk();
        ads.Update(100.0);
        EXPECT_FALSE(ads.IsInitialized());
        EXPECT_EQ(sink.Count("cannot start"), 1);
        // Searching for an empty string always succeeds at position 0, so the check below would
        // fail for the empty key.
        if (key.empty()) continue;
        for (const LogLine& line : sink.Lines()) EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
    }
}

TEST_F(AdNetworkTest, LoadsCompleteAfterTheirLatencyFillingAtTheFillRate) {
    struct Case {
        double fillRate;
        const char* result;
    };
    for (Case c : {Case{0.0, "LoadFailed NoFill"}, Case{1.0, "Loaded"}}) {
        SCOPED_TRACE(c.fillRate);
        AdNetwork ads(TestConfig());
        Start(ads);
        // Set after Start: it applies to the loads that follow.
        ads.SetFillRate(c.fillRate);
        Recorder rec;
        rec.Watch(ads.Rewarded());
        ads.Rewarded().Load(kRewarded);
        // 89 frames of 1/60 s make about 1.483 s, just under the 1.5 s latency; the ninetieth
        // reaches it.
        for (int frame = 0; frame < 89; ++frame) ads.Update(1.0 / 60.0);
        EXPECT_TRUE(rec.lines.empty());
        ads.Update(1.0 / 60.0);  // 1.5 s of frames
        EXPECT_EQ(rec.Take(), (Lines{c.result}));
        EXPECT_EQ(ads.Rewarded().IsReady(kRewarded), c.fillRate == 1.0);
    }
}

TEST_F(AdNetworkTest, ASecondLoadWhileOneIsInFlightIsIgnored) {
    AdNetwork ads(TestConfig());
    Start(ads);
    Recorder rec;
    rec.Watch(ads.Rewarded());
    ads.Rewarded().Load(kRewarded);
    ads.Update(1.0);
    // Asked for 1 s into the first load. If it counted, a second result would come 1.5 s later, at
    // 2.5 s, and the long Update below would let it show.
    ads.Rewarded().Load(kRewarded);
    ads.Update(0.5);
    ads.Update(5.0);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded"}));
    // An ignored request is not counted either.
    EXPECT_EQ(ads.Counters(AdFormat::Rewarded).loadsRequested, 1);
}

// Runs 64 loads at even odds and writes one letter for each, so two runs can be compared as
// strings.
TEST_F(AdNetworkTest, FillsAreDeterminedByTheSeed) {
    auto outcomes = [](std::uint32_t seed) {
        AdConfig config = TestConfig();
        config.seed = seed;
        config.fillRate = 0.5;
        // Without latencies each load settles within a single Update.
        config.loadLatency = 0.0;
        config.initLatency = 0.0;
        AdNetwork ads(config);
        Start(ads);
        std::string result;
        ads.Rewarded().Loaded.Add(EventKey::Tagged(&ads, 0), [&](const std::string&, const AdInfo&) { result += 'F'; });
        ads.Rewarded().LoadFailed.Add(EventKey::Tagged(&ads, 0), [&](const std::string&, const AdError&) { result += '-'; });
        for (int i = 0; i < 64; ++i) {
            ads.Rewarded().Load(kRewarded);
            ads.Update(0.0);
            // Uses up a filled ad so that the next round starts with nothing loaded and gives one
            // letter of its own.
            PlayIfReady(ads);
        }
        return result;
    };
    std::string first = outcomes(7);
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(outcomes(7), first);
    // With 64 even draws, two different sequences have next to no chance of matching by accident.
    EXPECT_NE(outcomes(8), first);
    // Both letters must occur; otherwise a rate treated as 0 or 1 would pass the comparisons
    // above.
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
}

TEST_F(AdNetworkTest, BadUnitIdsFailWithInvalidUnitIdAndAreLoggedMaskedOnce) {
    AdNetwork ads(TestConfig());
    Start(ads);
    Recorder rec;
    rec.Watch(ads.Interstitial());
    // Has the right length but capital letters, which a unit id may not contain.
    const std::string typo = "9876543210ABCDEF";
    ads.Interstitial().Load(typo);
    ads.Interstitial().Load(typo);
    ads.Interstitial().Load(kRewarded);  // well formed, but another format's unit
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"LoadFailed InvalidUnitId", "LoadFailed InvalidUnitId", "LoadFailed InvalidUnitId"}));
    // Each bad id is logged once however often it is used, while every load still gets its own
    // failure, hence three lines above and one here.
    EXPECT_EQ(sink.Count(MaskSecret(typo)), 1);
    EXPECT_EQ(sink.Count(MaskSecret(kRewarded)), 1);
    // Only the masked form may appear in the log, and that holds for the well-formed id as well.
    for (const LogLine& line : sink.Lines()) {
        EXPECT_EQ(line.text.find(typo), std::string::npos);
        EXPECT_EQ(line.text.find(kRewarded), std::string::npos);
    }
}

// ---------------------------------------------------------------- manual mode and forcing

TEST_F(AdNetworkTest, ManualModeCompletesNothingUntilTheDriverActs) {
    AdNetwork ads(TestConfig(), AdMode::Manual);
    ads.SetSdkKey(kKey);
    EXPECT_FALSE(ads.ManualInit()) << "no initialisation asked for yet";
    ads.InitializeSdk();
    // A long Update changes nothing, because in manual mode time does not complete the
    // initialisation.
    ads.Update(100.0);
    EXPECT_FALSE(ads.IsInitialized());
    EXPECT_TRUE(ads.ManualInit());
    ads.Update(0.0);
    EXPECT_TRUE(ads.IsInitialized());

    Recorder rewarded, inter;
    rewarded.Watch(ads.Rewarded());
    inter.Watch(ads.Interstitial());
    ads.Rewarded().Load(kRewarded);
    ads.Interstitial().Load(kInter);
    ads.Update(100.0);
    EXPECT_TRUE(rewarded.lines.empty());
    // The load stays pending however much time passes.
    EXPECT_EQ(ads.PendingLoads(AdFormat::Rewarded), 1);
    EXPECT_TRUE(ads.ManualFill());    // the oldest: rewarded
    EXPECT_TRUE(ads.ManualNoFill());  // then interstitial
    // Both loads have been answered, so there is nothing left to fill.
    EXPECT_FALSE(ads.ManualFill());
    ads.Update(0.0);
    EXPECT_EQ(rewarded.Take(), (Lines{"Loaded"}));
    EXPECT_EQ(inter.Take(), (Lines{"LoadFailed NoFill"}));

    ads.Rewarded().Show(kRewarded);
    ads.Update(0.0);
    // Far beyond the 5 s duration, where an automatic ad would have ended long before.
    ads.Update(100.0);
    EXPECT_TRUE(ads.OnScreen()) << "a manual ad waits for the driver";
    // Rewards and hides the ad together, whatever time it has played; with the ad gone, the second
    // call below finds nothing to act on.
    EXPECT_TRUE(ads.ManualReward());
    ads.Update(0.0);
    EXPECT_EQ(rewarded.Take(), (Lines{"Displayed", "RevenuePaid 0.012000", "ReceivedReward 3 gems", "Hidden"}));
    EXPECT_FALSE(ads.ManualReward());
}

TEST_F(AdNetworkTest, ManualCloseAndFailDisplayEndTheAdWithoutReward) {
    AdNetwork ads(TestConfig(), AdMode::Manual);
    Start(ads);
    Recorder rec;
    rec.Watch(ads.Interstitial());

    ads.Interstitial().Load(kInter);
    ads.ManualFill(AdFormat::Interstitial);
    // No Update has run since the fill: the ad can be shown at once although its Loaded callback
    // is still waiting.
    ads.Interstitial().Show(kInter);
    EXPECT_TRUE(ads.ManualClose());  // displays the pending ad first, then closes it
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded", "Displayed", "RevenuePaid 0.006000", "Hidden"}));

    ads.Interstitial().Load(kInter);
    ads.ManualFill(AdFormat::Interstitial);
    ads.Interstitial().Show(kInter);
    // Acts on a show that is still pending, so the ad fails without a display or revenue line, and
    // it is used up.
    EXPECT_TRUE(ads.ManualFailDisplay());
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded", "DisplayFailed DisplayFailed"}));
    EXPECT_FALSE(ads.OnScreen());
    EXPECT_FALSE(ads.Interstitial().IsReady(kInter));
}

TEST_F(AdNetworkTest, ForcedLoadResultsComeFirstThenTheFillRateResumes) {
    AdNetwork ads(TestConfig());
    Start(ads);
    // At a rate of 0 nothing fills by itself, so any Loaded line must come from the forced
    // results.
    ads.SetFillRate(0.0);
    ads.SetLoadLatency(0.0);
    ads.ForceNextLoads(AdFormat::Rewarded, 1, AdErrorCode::NetworkTimeout);
    // An empty error stands for a fill. Forced results queue up in order, giving one timeout, then
    // two fills, and the fourth load falls back to the rate.
    ads.ForceNextLoads(AdFormat::Rewarded, 2, std::nullopt);
    Recorder rec;
    rec.Watch(ads.Rewarded());
    for (int i = 0; i < 4; ++i) {
        ads.Rewarded().Load(kRewarded);
        ads.Update(0.0);
        PlayIfReady(ads);
    }
    Lines loads;
    // Playing the filled ads adds display and reward lines; only those starting with "Load", which
    // covers both Loaded and LoadFailed, are kept.
    for (const std::string& l : rec.Take())
        if (l.rfind("Load", 0) == 0) loads.push_back(l);
    EXPECT_EQ(loads, (Lines{"LoadFailed NetworkTimeout", "Loaded", "Loaded", "LoadFailed NoFill"}));
    EXPECT_EQ(ads.Counters(AdFormat::Rewarded).fills, 2);
    EXPECT_EQ(ads.Counters(AdFormat::Rewarded).loadFailures, 2);
}

TEST_F(AdNetworkTest, AForcedDisplayFailureConsumesTheAdAndHitsOnlyTheNextShow) {
    AdNetwork ads(TestConfig());
    Start(ads);
    // Set before anything is loaded: the load below still succeeds, and the failure waits for the
    // next Show.
    ads.FailNextDisplay(AdFormat::Rewarded);
    Recorder rec;
    rec.Watch(ads.Rewarded());
    LoadRewarded(ads);
    ads.Rewarded().Show(kRewarded);
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded", "DisplayFailed DisplayFailed"}));
    // The failed ad is lost, unlike one refused because another ad held the screen, which stays
    // ready.
    EXPECT_FALSE(ads.Rewarded().IsReady(kRewarded));
    LoadRewarded(ads);
    ads.Rewarded().Show(kRewarded);
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded", "Displayed", "RevenuePaid 0.012000"}));
    EXPECT_EQ(ads.Counters(AdFormat::Rewarded).displayFailures, 1);
}

// ---------------------------------------------------------------- banners

TEST_F(AdNetworkTest, ABannerLoadsShowsEarnsPerCreativeAndRefreshes) {
    AdNetwork ads(TestConfig());
    Start(ads);
    BannerAds& banner = ads.Banner();
    Recorder rec;
    rec.Watch(banner);
    banner.Create(kBanner, BannerPosition::BottomCenter);
    // The alpha of 2.0 is out of range and must be held at 1.0, while the other channels are
    // stored as given.
    banner.SetBackgroundColor(kBanner, 0.1f, 0.2f, 0.3f, 2.0f);
    EXPECT_TRUE(banner.Exists(kBanner));
    EXPECT_EQ(banner.Position(kBanner), BannerPosition::BottomCenter);
    EXPECT_FLOAT_EQ(banner.BackgroundColor(kBanner).b, 0.3f);
    EXPECT_FLOAT_EQ(banner.BackgroundColor(kBanner).a, 1.0f);
    EXPECT_FALSE(banner.HasCreative(kBanner));

    // No load was asked for: creating the banner started one, and it completes after the usual 1.5
    // s.
    ads.Update(1.5);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded"}));
    EXPECT_TRUE(banner.HasCreative(kBanner));
    banner.Show(kBanner);
    // Hiding and showing the same creative again must not earn a second time.
    banner.Hide(kBanner);
    banner.Show(kBanner);
    EXPECT_TRUE(banner.IsVisible(kBanner));
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"RevenuePaid"})) << "one creative earns once";

    // Reaches the 30 s refresh, which only starts a new load; the creative arrives 1.5 s later and
    // earns at once because the banner is visible.
    ads.Update(30.0);  // refresh starts
    ads.Update(1.5);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded", "RevenuePaid"}));
    // The serial goes up with each creative loaded, so the first refresh makes it 2.
    EXPECT_EQ(banner.CreativeSerial(kBanner), 2);

    banner.Hide(kBanner);
    // A hidden banner still refreshes; only its earnings wait until it is shown.
    ads.Update(30.0);
    ads.Update(1.5);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded"})) << "a hidden banner's creative earns nothing until seen";
    banner.Show(kBanner);
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"RevenuePaid"}));
}

TEST_F(AdNetworkTest, ABannerClickExpandsItUntilItCollapses) {
    AdNetwork ads(TestConfig());
    Start(ads);
    BannerAds& banner = ads.Banner();
    Recorder rec;
    rec.Watch(banner);
    banner.Create(kBanner, BannerPosition::TopCenter);
    // The banner exists but has no creative before its first load completes.
    EXPECT_FALSE(banner.Click(kBanner)) << "nothing to tap yet";
    ads.Update(1.5);
    banner.Show(kBanner);
    ads.Update(0.0);
    rec.Take();
    EXPECT_TRUE(banner.Click(kBanner));
    // While the first click is being handled and the banner expands, another is refused and not
    // counted.
    EXPECT_FALSE(banner.Click(kBanner));
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"Clicked", "Expanded"}));
    EXPECT_TRUE(banner.IsExpanded(kBanner));
    // Two seconds are enough for the banner to collapse without any call from the game.
    ads.Update(2.0);
    EXPECT_EQ(rec.Take(), (Lines{"Collapsed"}));
    EXPECT_EQ(ads.Counters(AdFormat::Banner).clicks, 1);
}

TEST_F(AdNetworkTest, ABannerMadeBeforeStartUpFailsThenRetriesOnItsRefreshTimer) {
    AdNetwork ads(TestConfig());
    Recorder rec;
    rec.Watch(ads.Banner());
    ads.Banner().Create(kBanner, BannerPosition::BottomCenter);
    ads.SetSdkKey(kKey);
    ads.InitializeSdk();
    // Initialises the service and delivers the failure of the load that Create started too early.
    ads.Update(0.5);
    EXPECT_EQ(rec.Take(), (Lines{"LoadFailed NotInitialized"}));
    // The refresh timer has run since Create: 0.5 + 29.5 reaches 30 s and starts the retry, which
    // needs its own 1.5 s to load.
    ads.Update(29.5);
    ads.Update(1.5);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded"}));
}

TEST_F(AdNetworkTest, ManualModeFillsBannersOnlyWhenAskedForThem) {
    AdNetwork ads(TestConfig(), AdMode::Manual);
    Start(ads);
    Recorder rec;
    rec.Watch(ads.Banner());
    ads.Banner().Create(kBanner, BannerPosition::BottomCenter);
    // A banner load is pending at this point, yet a call without a format passes it over, so a
    // driver filling full-screen ads does not fill banners by accident.
    EXPECT_FALSE(ads.ManualFill()) << "without a format only full-screen loads are completed";
    EXPECT_TRUE(ads.ManualFill(AdFormat::Banner));
    ads.Update(0.0);
    EXPECT_EQ(rec.Take(), (Lines{"Loaded"}));
}

// ---------------------------------------------------------------- settings

TEST(AdConfig, ReadsTheShippedSettings) {
    // Without the variable the path is relative to the working directory, so the test must then be
    // run from where the assets folder can be found.
    const char* root = std::getenv("SPIRALMILL_ASSETS");
    std::string error;
    std::optional<AdConfig> config = AdConfig::FromFile(std::string(root ? root : "assets") + "/ads.json", &error);
    // The error text is printed on failure because it names the field that was refused.
    ASSERT_TRUE(config) << error;
    EXPECT_TRUE(IsValidSdkKey(config->sdkKey));
    EXPECT_TRUE(IsValidAdUnitId(config->rewardedUnitId));
    EXPECT_TRUE(IsValidAdUnitId(config->interstitialUnitId));
    EXPECT_TRUE(IsValidAdUnitId(config->bannerUnitId));
    EXPECT_DOUBLE_EQ(config->fillRate, 0.9);
    EXPECT_DOUBLE_EQ(config->bannerRevenue, 0.0004);
    EXPECT_EQ(config->networkName, "SimNetwork");
    EXPECT_EQ(config->seed, 1u);
}

TEST(AdConfig, FillsDefaultsAndOverridesWhatIsGiven) {
    std::string error;
    std::optional<AdConfig> config = AdConfig::FromJson(
        nlohmann::json::parse(R"({"loadLatency": 0, "revenue": {"banner": 0.001}, "seed": 42, "rewardedUnitId": "00ff00ff00ff00ff"})"),
        &error);
    ASSERT_TRUE(config) << error;
    // Zero is accepted for a latency and must not be mistaken for a value left out.
    EXPECT_DOUBLE_EQ(config->loadLatency, 0.0);
    EXPECT_DOUBLE_EQ(config->bannerRevenue, 0.001);
    // Giving one entry of the revenue object leaves the others at their defaults.
    EXPECT_DOUBLE_EQ(config->rewardedRevenue, 0.012);
    EXPECT_DOUBLE_EQ(config->initLatency, 0.5);
    EXPECT_EQ(config->seed, 42u);
    EXPECT_EQ(config->rewardedUnitId, "00ff00ff00ff00ff");
    // A missing key is no error when the settings are read.
    EXPECT_TRUE(config->sdkKey.empty());
}

TEST(AdConfig, RejectsBadFieldsNamingTheField) {
    struct Case {
        const char* json;
        // The text the error must contain: for a bad field its quoted name, with a dotted path for
        // a nested one.
        const char* field;
    };
    // Covers a misspelt name, wrong types, values out of range, an empty name, and a document that
    // is not an object. The three unit ids fail in different ways: capital letters, 15 characters,
    // and 17 characters.
    const Case cases[] = {
        {R"({"fillrate": 0.5})", "\"fillrate\""},
        {R"({"fillRate": 1.5})", "\"fillRate\""},
        {R"({"fillRate": "high"})", "\"fillRate\""},
        {R"({"loadLatency": -1})", "\"loadLatency\""},
        {R"({"rewardedDuration": 0})", "\"rewardedDuration\""},
        {R"({"bannerRefresh": true})", "\"bannerRefresh\""},
        {R"({"revenue": 0.1})", "\"revenue\""},
        {R"({"revenue": {"video": 0.1}})", "\"revenue.video\""},
        {R"({"revenue": {"banner": -0.1}})", "\"revenue.banner\""},
        {R"({"seed": -1})", "\"seed\""},
        {R"({"seed": 1.5})", "\"seed\""},
        {R"({"networkName": ""})", "\"networkName\""},
        {R"({"rewardAmount": 0})", "\"rewardAmount\""},
        {R"({"sdkKey": 12})", "\"sdkKey\""},
        {R"({"bannerUnitId": "0123456789ABCDEF"})", "\"bannerUnitId\""},
        {R"({"rewardedUnitId": "0123456789abcde"})", "\"rewardedUnitId\""},
        {R"({"interstitialUnitId": "0123456789abcdefa"})", "\"interstitialUnitId\""},
        {R"([1, 2])", "object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Declared inside the loop, so text left from an earlier case cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(AdConfig::FromJson(nlohmann::json::parse(c.json), &error));
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

TEST(AdConfig, AMalformedKeyIsRejectedWithoutEchoingIt) {
    // Its length is right, 40 + 1 + 45 = 86, so it is the make-up of the key that gets it refused;
    // the other two miss the length by one either way.
    const std::string almost = std::string(40, 'K') + "_" + std::string(45, 'k');  // 86 characters, one underscore
    for (const std::string& key : {almost, std::string(85, 'Q'), std::string(87, 'Q')}) {
        std::string error;
        EXPECT_FALSE(AdConfig::FromJson(nlohmann::json{{"sdkKey", key}}, &error));
        EXPECT_NE(error.find("\"sdkKey\""), std::string::npos) << error;
        // Even the first ten characters must not show up, so a message that quotes only part of
        // the key fails too.
        EXPECT_EQ(error.find(key.substr(0, 10)), std::string::npos) << error;
    }
}

TEST(AdConfig, ReportsAFileThatIsNotJson) {
    std::string error;
    // The path does not exist, so what is covered is a file that cannot be opened; the message has
    // to name the path.
    EXPECT_FALSE(AdConfig::FromFile("/nonexistent/ads.json", &error));
    EXPECT_NE(error.find("/nonexistent/ads.json"), std::string::npos);
}

TEST(MaskSecret, ShowsAtMostFourLeadingCharactersAndTheLength) {
    EXPECT_EQ(MaskSecret(kKey), "Ab3-…(86)");
    EXPECT_EQ(MaskSecret("0123456789abcdef"), "0123…(16)");
    EXPECT_EQ(MaskSecret(""), "…(0)");
    // Short secrets matter most here: a single character must not be shown at all, so fewer than
    // four may be revealed when the whole would otherwise appear.
    for (std::size_t length = 1; length <= 100; ++length) {
        std::string secret;
        // Only letters are used, so the digits of the length cannot be taken for part of the
        // secret.
        for (std::size_t i = 0; i < length; ++i) secret += static_cast<char>('a' + i % 26);
        std::string masked = MaskSecret(secret);
        EXPECT_EQ(masked.find(secret), std::string::npos) << length;
        EXPECT_NE(masked.find("(" + std::to_string(length) + ")"), std::string::npos);
        // The mark's position is the number of characters shown before it. A missing mark fails as
        // well, because npos is far above 4.
        EXPECT_LE(masked.find("…"), 4u);
    }
}

TEST_F(AdNetworkTest, TheEventLogTellsTheStoryWithIdsMasked) {
    AdNetwork ads(TestConfig());
    Start(ads);
    LoadRewarded(ads);
    ads.Rewarded().Show(kRewarded, "bonus");
    ads.Update(0.0);
    ads.Update(5.0);
    // This local name hides the fixture's log; what is read here is the service's own record of
    // events.
    std::vector<std::string> log = ads.TakeEventLog();
    std::string all;
    // Joined into one text, so each search covers the whole record whichever line holds the event.
    for (const std::string& line : log) all += line + "\n";
    EXPECT_NE(all.find("SDK SdkInitialized"), std::string::npos) << all;
    EXPECT_NE(all.find("REWARDED 0123…(16) ReceivedReward 3 gems"), std::string::npos) << all;
    EXPECT_EQ(all.find(kRewarded), std::string::npos);
    EXPECT_EQ(all.find(kKey), std::string::npos);
    // Taking the record empties it, so a caller that polls it sees each line once.
    EXPECT_TRUE(ads.TakeEventLog().empty());
}

}  // namespace
