// Money past what a 32-bit float counts, in the whole game: every payment on a large total counts, and a
// price past 2^24 is charged to the unit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/ControlRegistry.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "tests/support/TestGame.h"

namespace {

bool Press(const std::string& name) {
    std::string why;
    const bool pressed = ControlRegistry::Press(name, &why);
    EXPECT_TRUE(pressed) << name << ": " << why;
    return pressed;
}

// Every change of the wallet while it lives, as (previous, current).
struct WalletChanges {
    std::vector<std::pair<double, double>> changes;
    WalletChanges() {
        MoneyDisplayer::OnMoneyChanged.Add(EventKey::Tagged(this, 0),
                                           [this](double previous, double current) { changes.emplace_back(previous, current); });
    }
    ~WalletChanges() { MoneyDisplayer::OnMoneyChanged.Remove(EventKey::Tagged(this, 0)); }
    WalletChanges(const WalletChanges&) = delete;
    WalletChanges& operator=(const WalletChanges&) = delete;
};

TEST(LargeTotals, EveryPaymentOnFortyMillionWithAllNotchesOnCountsAndTheCounterShowsTheTotalShort) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.ctx().prefs().SetFloat("MoneyCount", 4e7);
    game.ctx().prefs().SetInt("IncomeUpgrade", 10);  // the last income level: every notch pays
    game.Frames(2);
    WalletChanges wallet;
    ASSERT_TRUE(Press("TapToStart"));
    game.Advance(40);

    // The one starting coin pays 1 at each blade hit and each notch: every change is exactly +1.
    ASSERT_GT(wallet.changes.size(), 40u) << "a coin and ten notches pay many times in 40 s";
    int lost = 0;
    for (const auto& [previous, current] : wallet.changes)
        if (current - previous != 1.0) ++lost;
    EXPECT_EQ(lost, 0) << "payments that changed the total by other than 1, of " << wallet.changes.size();
    const double money = MoneyDisplayer::ins()->GetMoney();
    EXPECT_EQ(money, 4e7 + static_cast<double>(wallet.changes.size()));
    EXPECT_EQ(game.ctx().prefs().GetFloat("MoneyCount"), money);

    Tween::Complete(MoneyDisplayer::ins()->ActiveTween());
    EXPECT_EQ(MoneyDisplayer::ins()->_moneyText->text, "40.0M") << "from a million the counter writes the total short";
}

TEST(LargeTotals, AddCoinPricesPastTwoToTheTwentyFourAreShownAndChargedToTheUnit) {
    struct Case {
        int level;
        double price;  // from the shipped tuning
        const char* label;
    };
    const Case cases[] = {
        {38, 49143699, "49.1M$"},                          // inside the cost list; a float holds 49143700
        {59, 245123124780, "245B$"},                       // its last entry
        {61, 245123124780 + 2 * 122561562390.0, "490B$"},  // past the list: the last entry plus two steps
    };
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    AddCoinUpgrade* addCoin = AddCoinUpgrade::ins();
    ASSERT_NE(addCoin, nullptr);
    for (const Case& c : cases) {
        game.ctx().prefs().SetInt("AddCoinUpgrade", c.level);
        game.ctx().prefs().SetFloat("MoneyCount", c.price + 3);
        addCoin->UpdateButton();
        EXPECT_EQ(addCoin->GetNextLevelCost(), c.price) << "level " << c.level;
        EXPECT_EQ(addCoin->PriceText.at(0)->text, c.label) << "level " << c.level;
        EXPECT_FALSE(addCoin->disableImage->Owner().ActiveSelf()) << "affordable at level " << c.level;
        ASSERT_TRUE(Press("AddCoinUpgrade"));
        EXPECT_EQ(game.ctx().prefs().GetInt("AddCoinUpgrade"), c.level + 1);
        EXPECT_EQ(MoneyDisplayer::ins()->GetMoney(), 3.0) << "level " << c.level << ": the price, to the unit";
        game.Frames(1);
    }
}

}  // namespace
