// The HUD panel: the income rate from speeds, coins, income level and boosts; the tap reminder; the sound switch.
#include <gtest/gtest.h>

#include "coins/Coin.h"
#include "coins/CoinManager.h"
#include "economy/InGameUI.h"
#include "economy/IncomeUpgrade.h"
#include "economy/SpeedUpgrade.h"
#include "engine/Time.h"
#include "engine/persistence/PreferenceStore.h"
#include "events/IncomeBoost.h"
#include "events/SpeedBoost.h"
#include "game/InputManager.h"
#include "game/SpeedManager.h"
#include "game/SpeedState.h"
#include "game/TapToStart.h"
#include "tests/game/economy/EconomyTestScene.h"

namespace {

using econtest::EconomyScene;

// Puts a HUD panel on the wallet scene and checks its income text, tap reminder and sound images.
// Base speeds, upgrade levels, coin records and boosts are inputs the tests rewrite.
// ComputeIncomeRate reads them afresh at each call, while the visible text changes when
// SpeedManager::OnMove is raised. Taps arrive through two further static events, so tests invoke
// those instead of simulating input. Each test runs a frame before it raises an event.
struct Hud : EconomyScene {
    InGameUI* ui = nullptr;
    Text* rate = nullptr;
    GameObject* reminder = nullptr;
    Image* soundOn = nullptr;
    Image* soundOff = nullptr;
    CoinManager* roster = nullptr;
    Coin* kind = nullptr;
    // With no upgrades or boosts, slow stands for the 0.5 base speed and high for 1.5, both set in
    // SetUp.
    SpeedState slow{nullptr, 0, false};
    SpeedState high{nullptr, 1, true};

    void SetUp() override {
        BuildWallet();
        Data().IncomeUpgradeCost = "10,20,30";
        Data().SpeedUpgradeCost = "10,20";
        Data().InitialLowSpeed = 0.5f;
        Data().InitialHighSpeed = 1.5f;
        Data().TapToSpeedUpReminderDuration = 5;
        BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
        BuildUpgrade<SpeedUpgrade>("SpeedUpgrade");

        // A live roster with no coin kinds loads nothing; its records are filled by hand.
        roster = scene.CreateObject("Roster")->AddComponent<CoinManager>();
        kind = scene.CreateTemplate("Kind")->AddComponent<Coin>();

        RectTransform* panel = Stretch("InGameUI", canvas);
        ui = panel->Owner().AddComponent<InGameUI>();
        rate = MakeRect("Rate", panel, {0.5f, 1}, {0.5f, 1}, {0, -180}, {600, 60})->Owner().AddComponent<Text>();
        reminder = &MakeRect("Reminder", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100})->Owner();
        soundOn = MakeRect("On", panel, {1, 1}, {1, 1}, {-90, -90}, {100, 100})->Owner().AddComponent<Image>();
        soundOff = MakeRect("Off", panel, {1, 1}, {1, 1}, {-90, -90}, {100, 100})->Owner().AddComponent<Image>();
        // No frame runs between adding the panel and these assignments, so its first frame already
        // finds the references set.
        ui->moneyText = rate;
        ui->infoArea = reminder;
        ui->soundOn = soundOn;
        ui->soundOff = soundOff;
        logged.Clear();
    }
    // Replaces the roster's records; each pair is (money multiplier, number of coins). {{1, 2},
    // {4, 1}} means two coins worth 1 and one worth 4. Clearing first keeps the kinds of an
    // earlier call out of the next sum.
    void Kinds(std::vector<std::pair<float, int>> kinds) {
        roster->currentCoinsData.clear();
        for (auto [multiplier, count] : kinds) {
            Coin* k = scene.CreateTemplate("Kind")->AddComponent<Coin>();
            k->moneyMultiplier = multiplier;
            roster->currentCoinsData.emplace_back(k, count);
        }
    }
    // The boost stays active after the call, so a second one stacks on the first. The duration of
    // 100 cannot run out in the test using it, which ticks no frame after activation.
    template <class B>
    B* ActiveBoost(const char* name, float amount) {
        B* boost = scene.CreateObject(name)->AddComponent<B>();
        boost->boostAmount = amount;
        boost->boostDuration = 100;
        boost->ActivateBoost();
        return boost;
    }
};

// These coins would earn 0.5 x 2 x 3 = 3 a second, so a zero proves that a frame alone does not
// publish the rate.
TEST_F(Hud, TheRateReadsZeroUntilTheBladeFirstMoves) {
    Kinds({{2, 3}});
    ctx.Tick(kDt);
    EXPECT_EQ(rate->text, "0$/sec");
}

TEST_F(Hud, TheRateCountsEachCoinOncePerCyclePlusOncePerIncomeLevel) {
    ctx.Tick(kDt);
    ctx.prefs().SetInt("IncomeUpgrade", 1);
    Kinds({{2, 3}});
    // The 0.3 must not enter the result: the rate uses the speed of the state passed along, 0.5
    // for slow.
    SpeedManager::OnMove.Invoke(0.3f, &slow);
    EXPECT_EQ(rate->text, "6$/sec") << "(0.5 x 2 + 0.5 x 2 x 1) x 3";
    EXPECT_FLOAT_EQ(InGameUI::ComputeIncomeRate(slow), 6);
}

TEST_F(Hud, TheRateFollowsTheTargetStateTheSpeedLevelAndBothBoosts) {
    // The increments differ per state, so a mix-up would show: speed level 2 lifts the low speed
    // to 0.5 + 2 x 0.25 = 1.
    Data().AdditionalLowSpeedPerLevel = 0.25f;
    Data().AdditionalHighSpeedPerLevel = 0.5f;
    ctx.Tick(kDt);
    struct Case {
        const char* what;
        std::vector<std::pair<float, int>> kinds;
        int incomeLevel, speedLevel;
        bool highState;
        float expected;
    };
    // Income level 2 pays each coin 1 + 2 times, giving 0.5 x 3 = 1.5. For two kinds the sum is 1
    // + 2 = 3.
    const Case cases[] = {
        {"no coins", {}, 2, 0, false, 0},
        {"high state: the target, not the blend", {{1, 1}}, 0, 0, true, 1.5f},
        {"speed level 2", {{1, 1}}, 0, 2, false, 1.0f},
        {"two kinds", {{1, 2}, {4, 1}}, 0, 0, false, 0.5f * 2 + 0.5f * 4},
        {"income level 2", {{1, 1}}, 2, 0, false, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kinds(c.kinds);
        ctx.prefs().SetInt("IncomeUpgrade", c.incomeLevel);
        ctx.prefs().SetInt("SpeedUpgrade", c.speedLevel);
        EXPECT_FLOAT_EQ(InGameUI::ComputeIncomeRate(c.highState ? high : slow), c.expected);
    }
    // The last case leaves income level 2 stored. Both levels go back to 0 so that the boosts act
    // on the bare rate of 0.5.
    ctx.prefs().SetInt("IncomeUpgrade", 0);
    ctx.prefs().SetInt("SpeedUpgrade", 0);
    Kinds({{1, 1}});
    ActiveBoost<SpeedBoost>("SpeedBoost", 2);
    EXPECT_FLOAT_EQ(InGameUI::ComputeIncomeRate(slow), 1.0f) << "speed boost x2";
    // The speed boost is still running, so the factors multiply: 0.5 x 2 x 3 = 3.
    ActiveBoost<IncomeBoost>("IncomeBoost", 3);
    EXPECT_FLOAT_EQ(InGameUI::ComputeIncomeRate(slow), 3.0f) << "and income boost x3";
}

TEST_F(Hud, TheRateShowsAtMostTwoDecimalsInThePlayersFormat) {
    ctx.Tick(kDt);
    struct Case {
        float multiplier;
        const char* locale;
        const char* shown;
    };
    // Each rate is half the multiplier: 2/3 gives 0.333, cut to two decimals, and 4 gives a plain
    // 2 without trailing zeros.
    const Case cases[] = {{5, "C", "2.5$/sec"}, {2.f / 3.f, "C", "0.33$/sec"}, {5, "de_DE", "2,5$/sec"}, {4, "C", "2$/sec"}};
    for (const Case& c : cases) {
        // The locale has to be in place before OnMove, because the text is formatted while the
        // event is handled.
        ctx.locale = Locale::FromName(c.locale);
        Kinds({{c.multiplier, 1}});
        SpeedManager::OnMove.Invoke(0, &slow);
        EXPECT_EQ(rate->text, c.shown);
    }
}

TEST_F(Hud, TheReminderShowsAfterTheIdleTimeAndHidesOnTheNextTap) {
    // Switched on by hand, so that staying visible for 6 s, longer than the 5 s limit, shows the
    // idle timer is not yet at work.
    reminder->SetActive(true);
    ctx.Tick(kDt);
    Step(6);
    EXPECT_TRUE(reminder->ActiveSelf()) << "untouched until the first tap";
    TapToStart::OnTapToStart.Invoke();
    EXPECT_FALSE(reminder->ActiveSelf());
    const float tapped = Time::time();
    // The check comes before the tick, so the loop ends right after the first frame whose elapsed
    // time exceeds 5 s. Exactly 5 s still counts as hidden.
    while (Time::time() - tapped <= 5) {
        EXPECT_FALSE(reminder->ActiveSelf()) << "at " << Time::time() - tapped << " s";
        ctx.Tick(kDt);
    }
    EXPECT_TRUE(reminder->ActiveSelf()) << "the first frame more than 5 s after the tap";
    // A later press comes through a different event than the starting tap, yet it must also hide
    // the reminder and restart the idle time.
    InputManager::OnMouseDown.Invoke();
    EXPECT_FALSE(reminder->ActiveSelf());
    EXPECT_FLOAT_EQ(ui->lastTapTime, Time::time());
}

TEST_F(Hud, TheSoundSwitchFlipsAndAnnouncesEveryPress) {
    ctx.Tick(kDt);
    EXPECT_TRUE(soundOn->Owner().ActiveSelf());
    EXPECT_FALSE(soundOff->Owner().ActiveSelf());
    int raised = 0;
    ui->AudioButtonClick.Add(EventKey::Tagged(this, 1), [&] { ++raised; });
    // No frame is ticked between presses: flag, images and event must all be updated inside the
    // call.
    ui->OnAudioButtonClick();
    EXPECT_FALSE(ui->IsSoundOn);
    EXPECT_FALSE(soundOn->Owner().ActiveSelf());
    EXPECT_TRUE(soundOff->Owner().ActiveSelf());
    ui->OnAudioButtonClick();
    EXPECT_TRUE(ui->IsSoundOn);
    EXPECT_TRUE(soundOn->Owner().ActiveSelf());
    EXPECT_FALSE(soundOff->Owner().ActiveSelf());
    EXPECT_EQ(raised, 2);
}

TEST_F(Hud, ADestroyedPanelLeavesItsEvents) {
    ctx.Tick(kDt);
    // Other listeners may be registered too, so the test compares against this count instead of
    // expecting zero.
    const int moves = SpeedManager::OnMove.Count();
    scene.DestroyImmediate(&ui->Owner());
    EXPECT_EQ(SpeedManager::OnMove.Count(), moves - 1);
    // A subscription left behind would now call into the destroyed panel. Only OnMove is counted
    // above; the other two events are exercised just by raising them.
    SpeedManager::OnMove.Invoke(0, &slow);
    TapToStart::OnTapToStart.Invoke();
    InputManager::OnMouseDown.Invoke();
}

}  // namespace
