// The upgrade base with the income and speed upgrades: cost texts, purchases, the button's look and the ad grant.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "economy/IncomeUpgrade.h"
#include "economy/SpeedUpgrade.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/tween/Tween.h"
#include "game/GameManager.h"
#include "platform/AdNetwork.h"
#include "platform/PlatformServices.h"
#include "tests/game/economy/EconomyTestScene.h"

namespace {

using econtest::EconomyScene;
using econtest::MoneyEvents;

// Builds the income and speed upgrades in a small scene with a wallet and checks the way from a
// cost text to a purchase. A comma-separated text gives one level per cost; a click takes the
// money, stores the level, raises OnUpgraded and then refreshes the button, while a watched ad
// grants a level for free. The stored level and the money both live in the preference store, which
// the tests set directly before building the upgrade. UpgradeAds adds an ad network driven by
// hand, whose events take effect as the context ticks.
struct Upgrades : EconomyScene {
    void SetUp() override {
        BuildWallet();
        Data().IncomeUpgradeCost = "10,20,30";
        Data().SpeedUpgradeCost = "5,15";
    }
    // Writes the store directly and goes round the wallet, so money listeners hear nothing of it;
    // tests that need a notice use AddMoney or RemoveMoney.
    void SetMoney(float money) { ctx.prefs().SetFloat("MoneyCount", money); }
    // A key that was never stored counts as level 0.
    int StoredLevel(const char* key) { return ctx.prefs().GetInt(key).value_or(0); }
};

TEST_F(Upgrades, ThreeCostsGiveThreeLevelsAtThosePricesThenMax) {
    SetMoney(100);
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    ASSERT_TRUE(u->IsConfigured());
    EXPECT_EQ(u->maxLevel, 3);
    struct Step {
        const char* level;
        const char* price;
        float moneyAfterClick;
    };
    // The label names the level on sale, one above the stored one. The money runs 100 - 10 = 90,
    // 90 - 20 = 70, 70 - 30 = 40.
    const Step steps[] = {{"lv. 1", "10$", 90}, {"lv. 2", "20$", 70}, {"lv. 3", "30$", 40}};
    for (const Step& s : steps) {
        EXPECT_EQ(LevelLabel(u), s.level);
        EXPECT_EQ(PriceLabel(u), s.price);
        u->OnClick();
        EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), s.moneyAfterClick);
    }
    EXPECT_EQ(StoredLevel("IncomeUpgrade"), 3);
    EXPECT_EQ(LevelLabel(u), "lv. max");
    EXPECT_EQ(PriceLabel(u), "30$") << "the price keeps its last text";
    EXPECT_FALSE(Shown(u->BuyButton));
    EXPECT_FALSE(Shown(u->disableImage));
    u->OnClick();
    EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), 40) << "complete: a click does nothing";
    EXPECT_EQ(StoredLevel("IncomeUpgrade"), 3);
}

TEST_F(Upgrades, TheIncomeAndSpeedUpgradesCompleteAfterAsManyPurchasesAsCosts) {
    SetMoney(1000);
    IncomeUpgrade* income = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    SpeedUpgrade* speed = BuildUpgrade<SpeedUpgrade>("SpeedUpgrade");
    // More clicks than either upgrade has levels: the extra ones must neither raise the level nor
    // take money, leaving 1000 - 60 - 20 = 920.
    for (int i = 0; i < 5; ++i) {
        income->OnClick();
        speed->OnClick();
    }
    EXPECT_EQ(StoredLevel("IncomeUpgrade"), 3);
    EXPECT_EQ(StoredLevel("SpeedUpgrade"), 2);
    EXPECT_EQ(LevelLabel(income), "lv. max");
    EXPECT_EQ(LevelLabel(speed), "lv. max");
    EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), 1000 - 60 - 20);
}

TEST_F(Upgrades, ACostTextWithTooFewOrBadEntriesLeavesTheUpgradeUnconfiguredAndInert) {
    struct Case {
        const char* costs;
        const char* logged;
    };
    const Case cases[] = {
        {"10", "CostStringArray must be int array seperated by ',' (comma). e.g. 10,20,30,40"},
        {"", "CostStringArray must be int array seperated by ',' (comma). e.g. 10,20,30,40"},
        {"10,abc,30", "IncomeUpgrade: cost entry \"abc\""},
        {"10,,30", "IncomeUpgrade: cost entry \"\""},
        {"10,2,5", nullptr},  // control: a valid text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.costs);
        // Level, money and log start afresh for each case, as the cases share one scene and one
        // store.
        ctx.prefs().SetInt("IncomeUpgrade", 0);
        SetMoney(1000);
        logged.Clear();
        Data().IncomeUpgradeCost = c.costs;
        // The callback sets a maxLevel of 4, which matches none of the texts, so an unconfigured
        // upgrade can be seen to keep it.
        IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade", [](IncomeUpgrade& t) { t.maxLevel = 4; });
        if (!c.logged) {
            EXPECT_TRUE(u->IsConfigured());
            EXPECT_TRUE(logged.Lines().empty());
            scene.DestroyImmediate(&u->Owner());
            // The control case ends here; the checks below are for upgrades that must stay inert.
            continue;
        }
        EXPECT_FALSE(u->IsConfigured());
        ASSERT_EQ(logged.Lines().size(), 1u);
        EXPECT_EQ(logged.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(logged.Lines()[0].text.find(c.logged), std::string::npos) << logged.Lines()[0].text;
        EXPECT_EQ(u->maxLevel, 4) << "keeps its scene value";
        EXPECT_TRUE(u->Costs().empty());
        // An infinite price means no sum of money can ever be enough, so an unconfigured upgrade
        // is never affordable.
        EXPECT_TRUE(std::isinf(u->GetNextLevelCost()));
        // Every way in is tried: the click, the ad, a refresh and a change of money. None may
        // store a level, start a wait or log again; the 1 added here is the only change to the
        // money.
        u->OnClick();
        u->WatchAd();
        u->UpdateButton();
        MoneyDisplayer::ins()->AddMoney(1);
        EXPECT_EQ(StoredLevel("IncomeUpgrade"), 0);
        EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), 1001);
        EXPECT_FALSE(u->isWaitingForAd);
        EXPECT_EQ(Tween::CountTarget(&u->GetTransform()), 0) << "its buttons do nothing, not even the press";
        EXPECT_EQ(logged.Lines().size(), 1u) << "logged once";
        // Removed at once, so it does not listen to the wallet during the next case.
        scene.DestroyImmediate(&u->Owner());
    }
}

TEST_F(Upgrades, DecimalCostsUseThePointWhateverTheLocale) {
    ctx.locale = Locale::FromName("de_DE");
    // Spaces after the commas are accepted. At this size a float can hold only multiples of 4 and
    // would turn 49143699 into 49143700, which is why the costs are compared as doubles.
    Data().IncomeUpgradeCost = "1.5, 2.5, 49143699";
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    ASSERT_TRUE(u->IsConfigured());
    EXPECT_EQ(u->Costs(), (std::vector<double>{1.5, 2.5, 49143699})) << "a price past 2^24 is read to the unit";
    EXPECT_EQ(PriceLabel(u), "1,5$") << "shown with the player's separator";
}

TEST_F(Upgrades, PricesUseTheGeneralFormatBelowAMillionAndShortNotationFromThere) {
    struct Case {
        const char* costs;
        const char* locale;
        const char* shown;
    };
    // From a million on, short notation keeps the price inside its button.
    const Case cases[] = {{"12345678,1", "C", "12.3M$"},       {"0.125,1", "C", "0.125$"},   {"0.125,1", "fr_FR", "0,125$"},
                          {"999999,1", "C", "999999$"},        {"1000000,1", "C", "1.00M$"}, {"839666173,1", "fr_FR", "840M$"},
                          {"45600000000,1", "de_DE", "45,6B$"}};
    for (const Case& c : cases) {
        // Set before the upgrade is built, since the price is written when it is created.
        ctx.locale = Locale::FromName(c.locale);
        Data().IncomeUpgradeCost = c.costs;
        IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
        EXPECT_EQ(PriceLabel(u), c.shown) << c.costs << " in " << c.locale;
        scene.DestroyImmediate(&u->Owner());
    }
}

TEST_F(Upgrades, MoneyEqualToTheCostIsEnough) {
    SetMoney(10);
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    EXPECT_FALSE(Shown(u->disableImage)) << "affordable: no overlay";
    u->OnClick();
    EXPECT_EQ(StoredLevel("IncomeUpgrade"), 1);
    EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), 0);
    EXPECT_EQ(PriceLabel(u), "20$");
    EXPECT_TRUE(Shown(u->disableImage)) << "the new price against the money left";
}

TEST_F(Upgrades, APurchaseWithoutEnoughMoneyDoesNothing) {
    // Half a coin short of the first price of 10.
    SetMoney(9.5f);
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    MoneyEvents events;
    int raised = 0;
    u->OnUpgraded.Add(EventKey::Tagged(this, 1), [&] { ++raised; });
    u->OnClick();
    EXPECT_EQ(StoredLevel("IncomeUpgrade"), 0);
    EXPECT_TRUE(events.changes.empty());
    EXPECT_EQ(raised, 0);
    // A refused click does not even play the press animation.
    EXPECT_EQ(Tween::CountTarget(&u->GetTransform()), 0);
}

TEST_F(Upgrades, TheOverlayFollowsTheMoneyWhileOffered) {
    SetMoney(5);
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    EXPECT_TRUE(Shown(u->activeImage));
    EXPECT_TRUE(Shown(u->disableImage));
    // 5 + 5 = 10 just meets the price and lifts the overlay; taking 0.5 away leaves 9.5 and brings
    // it back.
    MoneyDisplayer::ins()->AddMoney(5);
    EXPECT_FALSE(Shown(u->disableImage));
    MoneyDisplayer::ins()->RemoveMoney(0.5f);
    EXPECT_TRUE(Shown(u->disableImage));
    u->isShown = false;
    // Setting isShown alone does not touch the images; the refresh applies it.
    u->UpdateButton();
    EXPECT_FALSE(Shown(u->activeImage));
    EXPECT_FALSE(Shown(u->disableImage));
    MoneyDisplayer::ins()->RemoveMoney(1);
    EXPECT_FALSE(Shown(u->disableImage)) << "not offered: the overlay stays hidden";
}

TEST_F(Upgrades, APurchaseTakesTheMoneyFirstThenStoresTheLevelThenAnnouncesIt) {
    SetMoney(50);
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    std::vector<std::string> seen;
    // The listener records the stored level at the moment the money changes. It still reads 0
    // there, which shows that the payment comes before the level.
    MoneyDisplayer::OnMoneyChanged.Add(EventKey::Tagged(this, 2), [&](double, double current) {
        seen.push_back("money " + std::to_string(static_cast<int>(current)) + " at level " + std::to_string(StoredLevel("IncomeUpgrade")));
    });
    u->OnUpgraded.Add(EventKey::Tagged(this, 3),
                      [&] { seen.push_back("upgraded to " + std::to_string(StoredLevel("IncomeUpgrade")) + " with " + LevelLabel(u)); });
    u->OnClick();
    // OnMoneyChanged is static and outlives this test, and the listener refers to the local list,
    // so it has to be removed before the list goes.
    MoneyDisplayer::OnMoneyChanged.Remove(EventKey::Tagged(this, 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"money 40 at level 0", "upgraded to 1 with lv. 1"}))
        << "listeners run before the button is refreshed";
    EXPECT_EQ(LevelLabel(u), "lv. 2");
}

TEST_F(Upgrades, APressSquashesTheButtonAndSpringsBack) {
    SetMoney(50);
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    ctx.Tick(kDt);
    u->OnClick();
    // Halfway through the press, at its smallest scale of 0.8.
    Step(0.1f);
    EXPECT_NEAR(u->GetTransform().LocalScale().x, 0.8f, 1e-3f);
    u->OnClick();
    EXPECT_NEAR(u->GetTransform().LocalScale().x, 1.0f, 1e-3f) << "a new press starts from rest";
    // The whole press takes 0.2 seconds, after which no tween is left on the button.
    Step(0.2f);
    EXPECT_NEAR(u->GetTransform().LocalScale().x, 1.0f, 1e-3f);
    EXPECT_EQ(Tween::CountTarget(&u->GetTransform()), 0);
}

TEST_F(Upgrades, SpeedLevelZeroGivesTheInitialSpeedsAndEachLevelAddsItsStep) {
    Data().InitialLowSpeed = 0.25f;
    Data().InitialHighSpeed = 0.6f;
    Data().AdditionalLowSpeedPerLevel = 0.03f;
    Data().AdditionalHighSpeedPerLevel = 0.06f;
    SpeedUpgrade* u = BuildUpgrade<SpeedUpgrade>("SpeedUpgrade");
    EXPECT_EQ(u->GetUpgradedLowSpeed(), 0.25f);
    EXPECT_EQ(u->GetUpgradedHighSpeed(), 0.6f);
    // Changed in the store behind the upgrade's back; the speeds follow without a refresh: 0.25 +
    // 2 * 0.03 = 0.31 and 0.6 + 2 * 0.06 = 0.72.
    ctx.prefs().SetInt("SpeedUpgrade", 2);
    EXPECT_FLOAT_EQ(u->GetUpgradedLowSpeed(), 0.31f);
    EXPECT_FLOAT_EQ(u->GetUpgradedHighSpeed(), 0.72f);
}

TEST_F(Upgrades, TheLevelPreferenceReadsTheStoreBeforeAndAfterCreation) {
    ctx.prefs().SetInt("IncomeUpgrade", 2);
    // A component on a template has not been through its creation step, so it cannot rely on
    // anything prepared there.
    GameObject* t = scene.CreateTemplate<RectTransform>("Loose");
    IncomeUpgrade* loose = t->AddComponent<IncomeUpgrade>();
    EXPECT_EQ(loose->GetLevelPersistent().GetValue(), 2) << "not created: a fresh wrapper of the key";
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    EXPECT_EQ(u->GetLevelPersistent().Name(), "IncomeUpgrade");
    EXPECT_EQ(LevelLabel(u), "lv. 3");
}

// The ad grant, with a hand-driven ad network.
struct UpgradeAds : Upgrades {
    AdNetwork* ads = nullptr;

    void SetUp() override {
        AdConfig config;
        config.rewardedUnitId = "7bbd142880e8427a";
        config.sdkKey = std::string(86, 'a');
        // The platform services take ownership of the network; the ads member only points to it
        // and is valid until another one is installed.
        PlatformServices::Current().InstallAds(std::make_unique<AdNetwork>(config, AdMode::Manual));
        ads = PlatformServices::Current().ads();
        ads->SetSdkKey(config.sdkKey);
        ads->InitializeSdk();
        ads->ManualInit();
        // The wallet and costs come last, so the ad service is ready before a test builds an
        // upgrade.
        Upgrades::SetUp();
    }
    // Leaves a rewarded ad ready to show. A failed ASSERT here ends only this helper, and the
    // calling test runs on.
    void LoadRewarded() {
        ads->Rewarded().Load(GameManager::RewardedAdUnitId());
        ads->ManualFill(AdFormat::Rewarded);
        ctx.Tick(kDt);
        ASSERT_TRUE(ads->Rewarded().IsReady(GameManager::RewardedAdUnitId()));
    }
    int Shows() { return ads->Counters(AdFormat::Rewarded).showsRequested; }
};

TEST_F(UpgradeAds, AWatchedAdGrantsOneLevelForFree) {
    SetMoney(0);
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    int raised = 0;
    u->OnUpgraded.Add(EventKey::Tagged(this, 1), [&] { ++raised; });
    // The ad has to be ready before WatchAd, which otherwise plays the press and starts no wait.
    LoadRewarded();
    u->WatchAd();
    EXPECT_TRUE(u->isWaitingForAd);
    EXPECT_EQ(Shows(), 1);
    ctx.Tick(kDt);
    ASSERT_TRUE(ads->ManualReward());
    ctx.Tick(kDt);
    EXPECT_EQ(StoredLevel("IncomeUpgrade"), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(u->isWaitingForAd);
    EXPECT_EQ(LevelLabel(u), "lv. 2");
    EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), 0) << "no money changes hands";
    EXPECT_EQ(logged.Count("Rewarded ad received reward"), 1);
}

TEST_F(UpgradeAds, WithNoAdReadyOrNoAdServiceOnlyThePressPlays) {
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    u->WatchAd();
    EXPECT_FALSE(u->isWaitingForAd);
    EXPECT_EQ(Tween::CountTarget(&u->GetTransform()), 1) << "the press plays whatever follows";
    EXPECT_EQ(Shows(), 0);
    PlatformServices::Current().InstallAds(nullptr);
    // Installing null destroyed the network this pointed to, so the pointer is cleared with it.
    ads = nullptr;
    u->WatchAd();
    EXPECT_FALSE(u->isWaitingForAd);
    // Still one tween after two presses: the second replaces the first instead of adding to it.
    EXPECT_EQ(Tween::CountTarget(&u->GetTransform()), 1);
}

TEST_F(UpgradeAds, ASecondWatchWhileWaitingOnlyPlaysThePress) {
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    LoadRewarded();
    u->WatchAd();
    // A second ad is made ready while the first is showing, so only the wait already under way can
    // hold back another show.
    ads->Rewarded().Load(GameManager::RewardedAdUnitId());
    ads->ManualFill(AdFormat::Rewarded);
    ctx.Tick(kDt);
    u->WatchAd();
    EXPECT_EQ(Shows(), 1);
    EXPECT_TRUE(u->isWaitingForAd);
    ASSERT_TRUE(ads->ManualReward());
    ctx.Tick(kDt);
    EXPECT_EQ(StoredLevel("IncomeUpgrade"), 1) << "one reward, one level";
}

// The cost list ends at the last level, and so do the grants: no ad is shown for a complete upgrade.
TEST_F(UpgradeAds, AtTheMaximumLevelNoAdIsShownAndNoLevelGranted) {
    // Three costs make level 3 the last one.
    ctx.prefs().SetInt("IncomeUpgrade", 3);
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    int raised = 0;
    u->OnUpgraded.Add(EventKey::Tagged(this, 1), [&] { ++raised; });
    // An ad is ready, so the refusal below can come only from the level.
    LoadRewarded();
    u->WatchAd();
    EXPECT_EQ(Shows(), 0);
    EXPECT_FALSE(u->isWaitingForAd);
    // Nothing is on screen, so there is no ad to reward.
    EXPECT_FALSE(ads->ManualReward());
    ctx.Tick(kDt);
    EXPECT_EQ(StoredLevel("IncomeUpgrade"), 3);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(LevelLabel(u), "lv. max");
    MoneyDisplayer::ins()->AddMoney(1000);
    u->OnClick();
    EXPECT_EQ(StoredLevel("IncomeUpgrade"), 3) << "complete, it stays complete";
}

TEST_F(UpgradeAds, AnyClosedOrFailedAdEndsTheWaitOfEveryUpgradeWithoutALevel) {
    struct Case {
        const char* name;
        bool closed;  // otherwise it fails to display
    };
    const Case cases[] = {{"closed", true}, {"failed", false}};
    // Both are built once and kept through the cases, so the second case also shows that the first
    // left nothing behind.
    IncomeUpgrade* income = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    SpeedUpgrade* speed = BuildUpgrade<SpeedUpgrade>("SpeedUpgrade");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadRewarded();
        income->WatchAd();
        // Set by hand, because only one ad can be asked for here. The end of that ad must clear
        // the flag of every upgrade, not just the one that showed it.
        speed->isWaitingForAd = true;  // as if it had asked for the same ad
        ASSERT_TRUE(c.closed ? ads->ManualClose() : ads->ManualFailDisplay());
        ctx.Tick(kDt);
        EXPECT_FALSE(income->isWaitingForAd);
        EXPECT_FALSE(speed->isWaitingForAd);
        EXPECT_EQ(StoredLevel("IncomeUpgrade"), 0);
    }
    LoadRewarded();
    income->WatchAd();
    // A flag left set would block this request, as a second watch during a wait does nothing more
    // than play the press.
    EXPECT_TRUE(income->isWaitingForAd) << "a new request after the wait ended";
}

TEST_F(UpgradeAds, ADestroyedUpgradeLeavesTheAdNotices) {
    IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
    // Counted with the upgrade alive and compared as a difference, since others may listen to the
    // same notice.
    const int hidden = ads->Rewarded().Hidden.Count();
    LoadRewarded();
    u->WatchAd();
    scene.DestroyImmediate(&u->Owner());
    EXPECT_EQ(ads->Rewarded().Hidden.Count(), hidden - 1);
    EXPECT_EQ(ads->Rewarded().ReceivedReward.Count(), 0);
    // The ad is still on screen and pays its reward after the upgrade is gone; with no listener
    // left, the level stays 0.
    ASSERT_TRUE(ads->ManualReward());
    ctx.Tick(kDt);
    EXPECT_EQ(StoredLevel("IncomeUpgrade"), 0);
}

}  // namespace
