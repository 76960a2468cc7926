// tests/game/economy/UpgradeOverlayTests.cpp
// The greyed-out overlay after a change of money, from every start: shown or hidden, offered or
// not, the next level affordable or not once the money has changed.
#include <gtest/gtest.h>

#include "economy/IncomeUpgrade.h"
#include "tests/game/economy/EconomyTestScene.h"

namespace {

using econtest::EconomyScene;

struct UpgradeOverlay : EconomyScene {
    void SetUp() override {
        BuildWallet();
        Data().IncomeUpgradeCost = "10,20,30";
    }
    void SetMoney(float money) { ctx.prefs().SetFloat("MoneyCount", money); }
};

TEST_F(UpgradeOverlay, OnlyAnOfferedUpgradeGreysOutAndAnyUpgradeUngreysOnceAffordable) {
    struct Case {
        bool shown;
        bool offered;
        float moneyAfter;  // the next level costs 10
        bool shownAfter;
    };
    const Case cases[] = {
        {false, true, 4, true}, {false, true, 12, false}, {false, false, 4, false}, {false, false, 12, false},
        {true, true, 4, true},  {true, true, 12, false},  {true, false, 4, true},   {true, false, 12, false},
    };
    for (const Case& c : cases) {
        SetMoney(6);
        IncomeUpgrade* u = BuildUpgrade<IncomeUpgrade>("IncomeUpgrade");
        // The overlay and the offer as they may stand between two refreshes of the button.
        u->disableImage->Owner().SetActive(c.shown);
        u->isShown = c.offered;
        MoneyDisplayer* wallet = MoneyDisplayer::ins();
        if (c.moneyAfter > 6) wallet->AddMoney(c.moneyAfter - 6);
        else wallet->RemoveMoney(6 - c.moneyAfter);
        EXPECT_EQ(Shown(u->disableImage), c.shownAfter) << "shown " << c.shown << ", offered " << c.offered << ", money " << c.moneyAfter;
        ctx.scene().DestroyImmediate(&u->Owner());
    }
}

}  // namespace
