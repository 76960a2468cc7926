// The economy in the whole game: the HUD built from the assets, its controls pressed by name, the wallet and the ads.
#include <gtest/gtest.h>

#include "coins/Coin.h"
#include "economy/ProgressBar.h"
#include "engine/render/AudioSource.h"
#include "foundation/Formats.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "coins/CoinManager.h"
#include "content/ControlRegistry.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/InGameUI.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MergeUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "economy/NextStage.h"
#include "economy/SpeedUpgrade.h"
#include "engine/Scene.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/GameData.h"
#include "game/GameManager.h"
#include "platform/AdNetwork.h"
#include "platform/PlatformServices.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestGame.h"

namespace {

// Runs the whole game headless and plays its economy the way a player would: controls are pressed
// by their registered names, frames are advanced, and the wallet, the labels and the stored levels
// are read back. Most set-up goes through the preferences, often before the first frame, because
// the level and its coins are built then. Restart rebuilds the game over the same preferences, so
// objects fetched through ins() have to be fetched again afterwards. Ads are stepped by hand, from
// start to fill to reward.
int Level(TestGame& game, const char* key) { return game.ctx().prefs().GetInt(key).value_or(0); }

// For presses that must succeed: a refusal fails the test with the registry's reason, but the test
// goes on. Where a refusal is expected, the tests call ControlRegistry::Press directly.
bool Press(const std::string& name) {
    std::string why;
    const bool pressed = ControlRegistry::Press(name, &why);
    EXPECT_TRUE(pressed) << name << ": " << why;
    return pressed;
}

// Writes a roster in which each coin has id 0: three coins give the list [0,0,0], and none gives
// an empty list.
std::string CoinRecord(int coins) {
    std::string ids;
    for (int i = 0; i < coins; ++i) ids += std::string(i ? "," : "") + "0";
    return "{ \"coinIds\" : [" + ids + "] }";
}

TEST(HudGame, EveryControlOfTheHudIsRegisteredAndFound) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(1);
    const std::vector<std::string> names = ControlRegistry::Names();
    for (const char* name : {"IncomeUpgrade", "SpeedUpgrade", "AddCoinUpgrade", "MergeUpgrade", "IncomeUpgrade.ad", "SpeedUpgrade.ad",
                             "AddCoinUpgrade.ad", "MergeUpgrade.ad", "Sound"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_NE(ControlRegistry::Find(name), nullptr) << name;
    }
    // The classes share no pointer type a list could use, so the pointers are cast to void*; only
    // null matters here.
    for (auto* u :
         {static_cast<void*>(IncomeUpgrade::ins()), static_cast<void*>(SpeedUpgrade::ins()), static_cast<void*>(AddCoinUpgrade::ins()),
          static_cast<void*>(MergeUpgrade::ins()), static_cast<void*>(MoneyDisplayer::ins()), static_cast<void*>(InGameUI::ins())})
        EXPECT_NE(u, nullptr);
    // The message logged for a rejected cost text starts with this word.
    EXPECT_FALSE(game.log.Contains("CostStringArray")) << "the shipped cost texts are valid";
}

TEST(HudGame, BuyButtonsSpendTheWalletAndRaiseTheLevels) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(1);
    IncomeUpgrade* income = IncomeUpgrade::ins();
    SpeedUpgrade* speed = SpeedUpgrade::ins();
    // Prices come from the shipped tuning; the scenario needs only their order.
    const double i0 = income->Costs().at(0), i1 = income->Costs().at(1), s0 = speed->Costs().at(0);
    ASSERT_GT(i1, s0) << "the second income level must be out of reach after buying both first levels";
    // Exactly enough for both first levels. After the income purchase s0 is left, which is less
    // than i1, so the second income level cannot be paid.
    game.ctx().prefs().SetFloat("MoneyCount", i0 + s0);
    game.Frames(1);
    // The money was written to the preferences, not through the wallet, so the button is refreshed
    // by hand before its labels are read.
    income->UpdateButton();
    EXPECT_EQ(income->PriceText.at(0)->text, FormatGeneral(i0) + "$");
    EXPECT_EQ(income->LevelText.at(0)->text, "lv. 1");
    Press("IncomeUpgrade");
    EXPECT_EQ(Level(game, "IncomeUpgrade"), 1);
    EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), s0);
    EXPECT_EQ(income->LevelText.at(0)->text, "lv. 2");
    EXPECT_EQ(income->PriceText.at(0)->text, FormatGeneral(i1) + "$");
    EXPECT_TRUE(income->disableImage->Owner().ActiveSelf()) << "the next income level is out of reach";
    // A greyed button still takes the press, so the helper reports success; it is the purchase
    // behind it that refuses.
    Press("IncomeUpgrade");
    EXPECT_EQ(Level(game, "IncomeUpgrade"), 1) << "not affordable: nothing happens";
    Press("SpeedUpgrade");
    EXPECT_EQ(Level(game, "SpeedUpgrade"), 1);
    EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), 0);
    // The counter runs after the real total, so it gets a second to catch up before its text is
    // compared.
    game.Advance(1);
    EXPECT_EQ(MoneyDisplayer::ins()->_moneyText->text, Format("0.0", 0.0)) << "the counter settles on the total";
}

TEST(HudGame, AddCoinIsOfferedUpToFortyEightCoinsAndAMergeBringsItBack) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    // Stored before the first frame, because the roster reads its coins when the level is built.
    // Written later, it would not give these 48 coins.
    game.ctx().prefs().SetString("CurrentCoins", CoinRecord(48));
    game.ctx().prefs().SetFloat("MoneyCount", 100000);
    game.Frames(2);  // the level, with the roster, comes on the first frame
    CoinManager* roster = CoinManager::ins();
    ASSERT_NE(roster, nullptr);
    ASSERT_EQ(roster->currentCoins.size(), 48u);
    AddCoinUpgrade* addCoin = AddCoinUpgrade::ins();
    EXPECT_TRUE(addCoin->isShown);
    Press("AddCoinUpgrade");
    game.Frames(1);
    EXPECT_EQ(roster->currentCoins.size(), 49u);
    EXPECT_FALSE(addCoin->isShown);
    EXPECT_FALSE(addCoin->activeImage->Owner().ActiveSelf());
    EXPECT_FALSE(ControlRegistry::Press("AddCoinUpgrade")) << "hidden with its card";

    EXPECT_TRUE(MergeUpgrade::ins()->isShown);
    Press("MergeUpgrade");
    EXPECT_FALSE(MergeUpgrade::ins()->isShown);
    // The merge takes time to play. It removes three coins and adds one: 49 - 3 + 1 = 47, which is
    // below the limit again.
    game.Advance(1.5);
    EXPECT_EQ(roster->currentCoins.size(), 47u);
    EXPECT_TRUE(addCoin->isShown) << "three coins merged into one";
}

TEST(HudGame, TheNextStageBadgeAppearsWithTheMarkedCoinPurchase) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.ctx().prefs().SetFloat("MoneyCount", 100000);
    game.Frames(2);
    const int mark = GameData::Instance()->ShowNextStageCoinUpgrade;
    ASSERT_GT(mark, 0);
    // The search includes inactive objects, so it does not matter whether the merge card is
    // showing at this moment.
    NextStage* next = MergeUpgrade::ins()->activeImage->Owner().GetComponentInChildren<NextStage>(true);
    ASSERT_NE(next, nullptr) << "the badge sits on the merge card";
    Transform* stage = &next->GetTransform();
    ASSERT_GT(stage->ChildCount(), 0);
    // With a mark of 3, for example, the badge would be hidden at levels 0, 1 and 2 and appear
    // with the third purchase.
    for (int level = 0; level < mark; ++level) {
        EXPECT_FALSE(stage->GetChild(0)->Owner().ActiveSelf()) << "level " << level;
        Press("AddCoinUpgrade");
    }
    EXPECT_TRUE(stage->GetChild(0)->Owner().ActiveSelf());
}

TEST(HudGame, TheNextStageBadgeShowsOnlyOverAMergeOnOffer) {
    // Past the mark, the badge is seen exactly while the merge card is: never over an empty slot.
    struct Case {
        const char* coins;
        bool mergeOffered;
    };
    // Three coins with id 0 can merge, while four different ids leave nothing to merge.
    for (const Case c : {Case{"{ \"coinIds\" : [0, 0, 0, 1] }", true}, Case{"{ \"coinIds\" : [0, 1, 2, 3] }", false}}) {
        TestGame game;
        ASSERT_TRUE(game.started) << game.startError;
        game.ctx().prefs().SetString("CurrentCoins", c.coins);
        game.Frames(2);  // the level, with the roster, comes on the first frame
        // The level is written past the mark and the upgrade event raised by hand. A real purchase
        // would add a coin and could change whether a merge is possible.
        game.ctx().prefs().SetInt("AddCoinUpgrade", GameData::Instance()->ShowNextStageCoinUpgrade + 1);
        AddCoinUpgrade::ins()->OnUpgraded.Invoke();
        game.Frames(1);
        ASSERT_EQ(MergeUpgrade::ins()->isShown, c.mergeOffered) << c.coins;
        NextStage* next = nullptr;
        for (GameObject* root : game.ctx().scene().Roots())
            if (NextStage* n = root->GetComponentInChildren<NextStage>(true)) next = n;
        ASSERT_NE(next, nullptr);
        ASSERT_GT(next->GetTransform().ChildCount(), 0);
        const GameObject& badge = next->GetTransform().GetChild(0)->Owner();
        EXPECT_TRUE(badge.ActiveSelf()) << "past the mark";
        // The badge's own switch is on in both cases; it goes out of sight only because an object
        // above it is inactive.
        EXPECT_EQ(badge.ActiveInHierarchy(), c.mergeOffered) << c.coins;
    }
}

TEST(HudGame, TheSoundSwitchKeepsItsStateOverARestart) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(1);
    // Counts the coins whose move sound is playing now, skipping lost coins and those without a
    // sound source. It asks for the roster on each call, so it also works after a restart.
    auto movesPlaying = [] {
        int playing = 0;
        for (const Ref<Coin>& c : CoinManager::ins()->currentCoins)
            if (c && c->moveAudio && c->moveAudio->IsPlaying()) ++playing;
        return playing;
    };
    Press("Sound");
    ASSERT_FALSE(InGameUI::ins()->IsSoundOn);
    // The restart shows that the choice is read back from storage and applied to both icons, not
    // merely held by the old object.
    ASSERT_TRUE(game.Restart()) << game.startError;
    game.Frames(1);
    InGameUI* ui = InGameUI::ins();
    EXPECT_FALSE(ui->IsSoundOn) << "turned off before the restart";
    EXPECT_FALSE(ui->soundOn->Owner().ActiveSelf());
    EXPECT_TRUE(ui->soundOff->Owner().ActiveSelf());
    Press("TapToStart");
    game.Advance(3);
    EXPECT_EQ(movesPlaying(), 0) << "no coin starts its sound while the switch is off";

    // Switched back on and restarted again, as a check that the silence above came from the switch
    // and not from coins that never play.
    Press("Sound");
    ASSERT_TRUE(game.Restart()) << game.startError;
    game.Frames(1);
    EXPECT_TRUE(InGameUI::ins()->IsSoundOn);
    EXPECT_TRUE(InGameUI::ins()->soundOn->Owner().ActiveSelf());
    Press("TapToStart");
    game.Advance(3);
    EXPECT_GT(movesPlaying(), 0) << "back on, the coins play again";
}

TEST(HudGame, TheStageBarFillsTowardsEachMarkAndCountsTheStages) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    // Enough money for all the purchases below, so a failed press cannot come from the price.
    game.ctx().prefs().SetFloat("MoneyCount", 1e7f);
    game.Frames(2);
    const int mark = GameData::Instance()->ShowNextStageCoinUpgrade;
    // With a mark of 1 the remainder would be 0 at each level and the bar could never be seen
    // filling.
    ASSERT_GT(mark, 1);
    ProgressBar* bar = ProgressBar::ins();
    ASSERT_NE(bar, nullptr);
    // For a mark of 5, level 7 would give a fill of 2/5 = 0.4 and the labels 2 and 3. At level 5
    // the fill drops back to 0 and the labels move on.
    auto expectStage = [&](int level, const std::string& when) {
        EXPECT_TRUE(bar->Owner().ActiveInHierarchy()) << when;
        EXPECT_FLOAT_EQ(bar->fillImage->FillAmount(), static_cast<float>(level % mark) / static_cast<float>(mark)) << when;
        EXPECT_EQ(bar->currentLevelText->text, std::to_string(level / mark + 1)) << when;
        EXPECT_EQ(bar->nextLevelText->text, std::to_string(level / mark + 2)) << when;
    };
    expectStage(0, "a fresh start");
    // Going to 2 * mark + 1 crosses two stage boundaries and ends one purchase into the third
    // stage, so both the reset and the new start are seen.
    for (int level = 1; level <= 2 * mark + 1; ++level) {
        Press("AddCoinUpgrade");
        ASSERT_EQ(Level(game, "AddCoinUpgrade"), level);
        expectStage(level, "bought up to level " + std::to_string(level));
    }
    ASSERT_TRUE(game.Restart()) << game.startError;
    game.Frames(1);
    // expectStage holds bar by reference, so assigning the new object here is enough to make it
    // check the rebuilt bar.
    bar = ProgressBar::ins();
    expectStage(2 * mark + 1, "after a restart");
}

TEST(HudGame, WithoutAStageMarkTheStageBarIsHidden) {
    // The assets are edited before the game is constructed, and they are declared first so that
    // the directory outlives the game using it.
    TempAssets assets;
    assets.Edit("Data.json", [](nlohmann::json& data) { data["ShowNextStageCoinUpgrade"] = 0; });
    GameOptions o = TestGame::Defaults();
    o.assetsDirectory = assets.Dir();
    TestGame game(o);
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    const Transform* canvas = &Canvas::Main()->GetTransform();
    // The bar is looked up below the canvas with inactive objects included, because it is expected
    // to exist but be hidden.
    const ProgressBar* bar = canvas->Owner().GetComponentInChildren<ProgressBar>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->Owner().ActiveInHierarchy());
}

// The ad service started and a rewarded ad loaded, as the game asks for them; null if that failed.
AdNetwork* ReadyRewardedAd(TestGame& game) {
    AdNetwork* ads = PlatformServices::Current().ads();
    if (!ads) return nullptr;
    game.Frames(1);
    // The order is fixed: the service is started, then an ad is filled, with frames after each
    // step for the game to react and ask for what comes next. Only an ad ready under the game's
    // own unit id counts as success.
    ads->ManualInit();
    game.Frames(2);
    ads->ManualFill(AdFormat::Rewarded);
    game.Frames(2);
    return ads->Rewarded().IsReady(GameManager::RewardedAdUnitId()) ? ads : nullptr;
}

TEST(HudGame, AWatchedAdGrantsAFreeLevel) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    AdNetwork* ads = ReadyRewardedAd(game);
    ASSERT_NE(ads, nullptr);
    Press("SpeedUpgrade.ad");
    // The upgrade waits from the press until the reward has been handled; the level must not rise
    // before that.
    EXPECT_TRUE(SpeedUpgrade::ins()->isWaitingForAd);
    game.Frames(2);
    ASSERT_TRUE(ads->ManualReward());
    game.Frames(3);
    EXPECT_EQ(Level(game, "SpeedUpgrade"), 1);
    EXPECT_FALSE(SpeedUpgrade::ins()->isWaitingForAd);
    // The wallet started empty and still is, so the level was not paid for with money.
    EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), 0);
    EXPECT_TRUE(game.log.Contains("Rewarded ad received reward"));
}

// At the last level neither button grants another: the buy and the ad button hide, and an ad whose
// reward arrives after the level was bought meanwhile grants nothing.
TEST(HudGame, TheLastLevelOffersNoFreeLevelAndALateRewardGrantsNone) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    // Each price leads to one level, so the number of prices is also the highest level. With four
    // prices, the last purchase would go from level 3 to level 4.
    const int last = static_cast<int>(SpeedUpgrade::ins()->Costs().size());
    game.ctx().prefs().SetInt("SpeedUpgrade", last - 1);
    // Restarted so that the buttons are built for the stored level, one below the last.
    ASSERT_TRUE(game.Restart()) << game.startError;
    AdNetwork* ads = ReadyRewardedAd(game);
    ASSERT_NE(ads, nullptr);
    Press("SpeedUpgrade.ad");
    ASSERT_TRUE(SpeedUpgrade::ins()->isWaitingForAd);
    // While the ad plays, the last level is bought.
    game.ctx().prefs().SetFloat("MoneyCount", SpeedUpgrade::ins()->GetNextLevelCost());
    // Waiting for the ad does not block the normal purchase, which is how the level can be full
    // before the reward arrives.
    Press("SpeedUpgrade");
    ASSERT_EQ(Level(game, "SpeedUpgrade"), last);
    // The ad side still delivers its reward; it is the upgrade that must turn it down.
    ASSERT_TRUE(ads->ManualReward());
    game.Frames(3);
    EXPECT_EQ(Level(game, "SpeedUpgrade"), last) << "no level past the cost list";

    std::string why;
    EXPECT_FALSE(ControlRegistry::Press("SpeedUpgrade.ad", &why));
    EXPECT_NE(why.find("hidden"), std::string::npos) << why;
    EXPECT_FALSE(ControlRegistry::Press("SpeedUpgrade", &why));
    ASSERT_TRUE(game.Restart()) << game.startError;
    game.Frames(1);
    EXPECT_FALSE(ControlRegistry::Find("SpeedUpgrade.ad")->Owner().ActiveInHierarchy()) << "hidden after a restart too";
    // The income upgrade is not at its last level, so its ad button shows that only the finished
    // upgrade loses its button.
    EXPECT_TRUE(ControlRegistry::Find("IncomeUpgrade.ad")->Owner().ActiveInHierarchy());
}

TEST(HudGame, TheSoundSwitchPressedTwiceLeavesSoundOn) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(1);
    InGameUI* ui = InGameUI::ins();
    int raised = 0;
    ui->AudioButtonClick.Add(EventKey::Tagged(&raised, 0), [&] { ++raised; });
    Press("Sound");
    EXPECT_FALSE(ui->IsSoundOn);
    EXPECT_TRUE(ui->soundOff->Owner().ActiveInHierarchy());
    Press("Sound");
    EXPECT_TRUE(ui->IsSoundOn);
    EXPECT_TRUE(ui->soundOn->Owner().ActiveInHierarchy());
    EXPECT_FALSE(ui->soundOff->Owner().ActiveInHierarchy());
    EXPECT_EQ(raised, 2);
}

TEST(HudGame, RewardMoneyFliesFromItsCellToTheMoneyIcon) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(1);
    MoneyDisplayer* wallet = MoneyDisplayer::ins();
    // The icons are added beside the spawn point, so they are counted on its parent. The count
    // taken before the reward covers whatever is there already, including the spawn point.
    RectTransform* flyLayer = static_cast<RectTransform*>(wallet->_moneySpawnPosition->Parent());
    const int before = flyLayer->ChildCount();
    wallet->AddMoney(250, nullptr, 1);
    // The total rises at once, while the icons have yet to fly; only the display follows later.
    EXPECT_FLOAT_EQ(wallet->GetMoney(), 250);
    EXPECT_EQ(flyLayer->ChildCount(), before + wallet->totalMoneyCountToFly);
    // The delay and the flight, plus 0.2 s so that the last icon has landed and been removed.
    game.Advance(wallet->delayAfterSpread + wallet->moneyFlyDuration + 0.2f);
    EXPECT_EQ(flyLayer->ChildCount(), before) << "every icon has landed and gone";
    EXPECT_EQ(wallet->_moneyText->text, "250.0");
}

TEST(HudGame, TheIncomeRateFollowsTheBladeOnceStarted) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    InGameUI* ui = InGameUI::ins();
    EXPECT_EQ(ui->moneyText->text, "0$/sec");
    Press("TapToStart");
    game.Frames(2);
    // Only the change and the unit are checked, since the amount itself depends on the shipped
    // tuning.
    EXPECT_NE(ui->moneyText->text, "0$/sec");
    EXPECT_NE(ui->moneyText->text.find("$/sec"), std::string::npos);
}

TEST(HudGame, ABadHudAssetStopsTheStartWithOneErrorNamingTheFileAndTheField) {
    struct Case {
        const char* from;
        const char* to;
        const char* field;
    };
    // The cases cover an unknown name, a value out of range, a missing field and a misspelt one,
    // which is reported as the missing field.
    const Case cases[] = {
        {"\"firstEase\": \"OutCubic\"", "\"firstEase\": \"Wobbly\"", "\"wallet.firstEase\" names no ease"},
        {"\"totalMoneyCountToFly\": 10", "\"totalMoneyCountToFly\": -1", "\"wallet.totalMoneyCountToFly\" must not be negative"},
        {"\"bannerHeight\": 170,", "", "\"bannerHeight\" is missing"},
        {"\"titles\": {", "\"titlez\": {", "\"upgradeBar.titles\" is missing"},
    };
    for (const Case& c : cases) {
        TempAssets assets;
        std::ifstream in(assets.Dir() + "/Hud.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = text.find(c.from);
        // If the shipped text no longer contains the passage, the case stops here, because there
        // would be nothing to spoil and the rest would prove nothing.
        ASSERT_NE(at, std::string::npos) << c.from;
        assets.Write("Hud.json", text.replace(at, std::string(c.from).size(), c.to));
        GameOptions o = TestGame::Defaults();
        o.assetsDirectory = assets.Dir();
        TestGame game(o);
        EXPECT_FALSE(game.started) << c.field;
        // The error has to name the file as well as the field, so both are looked for in the same
        // text.
        EXPECT_NE(game.startError.find("Hud.json"), std::string::npos) << game.startError;
        EXPECT_NE(game.startError.find(c.field), std::string::npos) << game.startError;
    }
}

// Everything the economy draws stays clear of the banner strip at the bottom of the screen.
TEST(HudGame, TheHudLeavesTheBannerStripFree) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(1);
    const float scale = Canvas::Main()->ScaleFactor();
    std::vector<Graphic*> graphics;
    for (Component* root : {static_cast<Component*>(IncomeUpgrade::ins()), static_cast<Component*>(InGameUI::ins()),
                            static_cast<Component*>(MoneyDisplayer::ins())}) {
        // Climbs to the object directly below the canvas, so that the whole branch of the HUD is
        // searched and not just the part under this component.
        Transform* top = &root->GetTransform();
        while (top->Parent() && top->Parent()->Owner().GetComponent<Canvas>() == nullptr) top = top->Parent();
        // The false leaves out inactive objects; what is not drawn cannot cover the banner.
        top->Owner().GetComponentsInChildren<Graphic>(graphics, false);
    }
    ASSERT_FALSE(graphics.empty());
    for (Graphic* g : graphics) {
        if (!g->Rect()) continue;
        Vec3 corners[4];
        g->Rect()->GetWorldCorners(corners);
        // Corner 0 is the lower left one. The strip is 150 canvas units high, so at a scale of 0.5
        // the limit would be 75 pixels, less half a pixel for rounding.
        EXPECT_GE(corners[0].y, 150 * scale - 0.5f) << g->Owner().name;
    }
}

}  // namespace
