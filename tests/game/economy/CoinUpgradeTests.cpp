// The coin upgrades: the add-coin price rule and offer limit, and the free merge that hides itself until the roster can merge.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "coins/Coin.h"
#include "coins/CoinManager.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/MergeUpgrade.h"
#include "engine/persistence/PreferenceStore.h"
#include "tests/game/economy/EconomyTestScene.h"

namespace {

using econtest::EconomyScene;
using econtest::MoneyEvents;

// Checks when the add-coin and merge upgrades are offered, what they cost and what a click does,
// without a running level. The roster and coins are templates whose lists the tests fill by hand,
// after which they raise OnCoinsChanged with that roster so the upgrade looks at it again. Levels
// and money are written straight to the preferences. SetUp builds the wallet first, because its
// canvas is the parent of each upgrade built later.
struct CoinUpgrades : EconomyScene {
    GameObject* rosterTemplate = nullptr;
    CoinManager* roster = nullptr;  // a template: it runs no hooks, it only answers as a roster would
    Coin* firstStage = nullptr;
    Coin* secondStage = nullptr;

    void SetUp() override {
        BuildWallet();
        Data().AddCoinUpgradeCost = "10,20,40";
        Data().CostIncreasePerLevel = 25;
        rosterTemplate = scene.CreateTemplate("Roster");
        roster = rosterTemplate->AddComponent<CoinManager>();
        secondStage = scene.CreateTemplate("Stage 2")->AddComponent<Coin>();
        firstStage = scene.CreateTemplate("Stage 1")->AddComponent<Coin>();
        firstStage->nextStage = secondStage;
    }
    // Fills the list with the same template coin, as only the count matters to the offer limit. It
    // raises no event and leaves currentCoinsData alone, so a test invokes OnCoinsChanged itself.
    void SetCoins(int count) {
        roster->currentCoins.clear();
        for (int i = 0; i < count; ++i) roster->currentCoins.emplace_back(firstStage);
    }
    // A level that was never stored reads as 0.
    int StoredLevel(const char* key) { return ctx.prefs().GetInt(key).value_or(0); }
};

TEST_F(CoinUpgrades, AddCoinPricesFollowTheListThenGrowByTheStep) {
    AddCoinUpgrade* u = BuildUpgrade<AddCoinUpgrade>("AddCoinUpgrade");
    EXPECT_EQ(u->maxLevel, std::numeric_limits<int>::max());
    // Levels 0 to 2 take the list; after that each level adds 25 to the last entry: 40 + 25 = 65,
    // then 90 and 115.
    const float expected[] = {10, 20, 40, 65, 90, 115};
    for (int level = 0; level < 6; ++level) {
        // The upgrade is built once and the level changed beneath it, so the price has to be
        // worked out from the stored level on each call.
        ctx.prefs().SetInt("AddCoinUpgrade", level);
        EXPECT_FLOAT_EQ(u->GetNextLevelCost(), expected[level]) << "level " << level;
    }
    EXPECT_EQ(u->GetUpgradedCoinIndex(), 5);
}

TEST_F(CoinUpgrades, AddCoinIsOfferedAtFortyEightCoinsButNotAtFortyNine) {
    ctx.prefs().SetFloat("MoneyCount", 0);
    AddCoinUpgrade* u = BuildUpgrade<AddCoinUpgrade>("AddCoinUpgrade");
    EXPECT_TRUE(u->isShown) << "before the first roster change";
    struct Case {
        int coins;
        bool offered;
    };
    // The order lets the offer be withdrawn at 49 and then come back at 47.
    for (const Case c : {Case{48, true}, Case{49, false}, Case{47, true}}) {
        SetCoins(c.coins);
        CoinManager::OnCoinsChanged.Invoke(roster);
        EXPECT_EQ(u->isShown, c.offered) << c.coins << " coins";
        EXPECT_EQ(Shown(u->activeImage), c.offered);
        EXPECT_EQ(Shown(u->disableImage), c.offered) << "offered but unaffordable: greyed";
    }
}

TEST_F(CoinUpgrades, AddCoinWithARejectedCostTextIsNeverPayable) {
    // A single number without a comma is rejected, which leaves no price list and an infinite
    // cost.
    Data().AddCoinUpgradeCost = "10";
    // Enough money for any price in the usual list, so a refused click cannot be put down to a
    // small wallet.
    ctx.prefs().SetFloat("MoneyCount", 1000);
    AddCoinUpgrade* u = BuildUpgrade<AddCoinUpgrade>("AddCoinUpgrade");
    EXPECT_TRUE(logged.Contains("CostStringArray must be int array seperated by ',' (comma). e.g. 10,20,30,40"));
    EXPECT_TRUE(std::isinf(u->GetNextLevelCost()));
    ctx.prefs().SetInt("AddCoinUpgrade", 7);
    EXPECT_TRUE(std::isinf(u->GetNextLevelCost())) << "no list to extend";
    u->OnClick();
    CoinManager::OnCoinsChanged.Invoke(roster);
    EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), 1000);
    EXPECT_EQ(StoredLevel("AddCoinUpgrade"), 7);
}

TEST_F(CoinUpgrades, MergeIsFreeOfferedWhileTheRosterCanMergeAndNeverGreyedWhileMoneyIsNotNegative) {
    ctx.prefs().SetFloat("MoneyCount", 0);
    MergeUpgrade* u = BuildUpgrade<MergeUpgrade>("MergeUpgrade");
    EXPECT_EQ(PriceLabel(u), "0$");
    EXPECT_EQ(u->maxLevel, std::numeric_limits<int>::max());
    // Two coins of a stage are too few to merge; raising the amount to 3 below makes the offer
    // appear.
    roster->currentCoinsData.emplace_back(firstStage, 2);
    CoinManager::OnCoinsChanged.Invoke(roster);
    EXPECT_FALSE(u->isShown);
    EXPECT_FALSE(Shown(u->activeImage));
    roster->currentCoinsData[0].amount = 3;
    CoinManager::OnCoinsChanged.Invoke(roster);
    EXPECT_TRUE(u->isShown);
    EXPECT_TRUE(Shown(u->activeImage));
    EXPECT_FALSE(Shown(u->disableImage));
    // The amount is still 3, so the running merge alone withdraws the offer.
    roster->merging = true;
    CoinManager::OnCoinsChanged.Invoke(roster);
    EXPECT_FALSE(u->isShown) << "not while a merge runs";
}

TEST_F(CoinUpgrades, AMergeClickHidesTheOfferDebitsNothingAndRaisesTheLevel) {
    MergeUpgrade* u = BuildUpgrade<MergeUpgrade>("MergeUpgrade");
    MoneyEvents events;
    int raised = 0;
    u->OnUpgraded.Add(EventKey::Tagged(this, 1), [&] { ++raised; });
    u->OnClick();  // the roster cannot merge: the level still rises
    EXPECT_EQ(StoredLevel("MergeUpgrade"), 1);
    EXPECT_EQ(raised, 1);
    // The free purchase still raises one money event, with the same total before and after.
    ASSERT_EQ(events.changes.size(), 1u);
    EXPECT_FLOAT_EQ(events.changes[0].previous, events.changes[0].current);
    EXPECT_FALSE(u->isShown);
    EXPECT_FALSE(Shown(u->activeImage));
    EXPECT_FALSE(Shown(u->disableImage));
    // The label shows the stored level plus one, so level 1 reads as 2.
    EXPECT_EQ(LevelLabel(u), "lv. 2");
}

TEST_F(CoinUpgrades, AMergeClickWithANegativeTotalDoesNotGoThrough) {
    // A total of -1 is below even the price of 0, so the purchase is refused and the level stays.
    ctx.prefs().SetFloat("MoneyCount", -1);
    MergeUpgrade* u = BuildUpgrade<MergeUpgrade>("MergeUpgrade");
    u->OnClick();
    EXPECT_EQ(StoredLevel("MergeUpgrade"), 0);
    EXPECT_FALSE(u->isShown) << "hidden first, whatever follows";
}

}  // namespace
