// tests/game/ReduceMotionTests.cpp
// The game's own punches and pulses: played when drawn, skipped when the player asks for less motion
// or nothing draws the game, with the same end state and the same play either way.
#include <gtest/gtest.h>

#include "content/ControlRegistry.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestGame.h"

namespace {
struct Case {
    const char* what;
    bool drawn;
    int reduceMotion;
    bool moves;
};
}  // namespace

TEST(ReduceMotion, AnUpgradesPressAndTheWalletsPulseMoveOnlyWhenWantedAndEndTheSame) {
    const Case cases[] = {{"drawn", true, 0, true}, {"reduced", true, 1, false}, {"not drawn", false, 0, false}};
    for (const Case& c : cases) {
        GameOptions o = TestGame::Defaults();
        o.presented = c.drawn;
        TestGame game(o);
        ASSERT_TRUE(game.started) << game.startError;
        game.ctx().prefs().SetInt("ReduceMotion", c.reduceMotion);
        game.ctx().prefs().SetFloat("MoneyCount", 100000);
        game.Frames(2);
        ASSERT_TRUE(ControlRegistry::Press("IncomeUpgrade")) << c.what;
        Transform& button = IncomeUpgrade::ins()->GetTransform();
        EXPECT_EQ(Tween::CountTarget(&button) > 0, c.moves) << c.what << ": the press squash";
        MoneyDisplayer::ins()->AddMoney(5);
        Transform& icon = *MoneyDisplayer::ins()->_moneyImage;
        EXPECT_EQ(Tween::CountTarget(&icon) > 0, c.moves) << c.what << ": the icon pulse";
        game.Advance(1);
        EXPECT_EQ(button.LocalScale(), Vec3(1, 1, 1)) << c.what;
        EXPECT_EQ(icon.LocalScale(), Vec3(1, 1, 1)) << c.what;
        EXPECT_EQ(game.ctx().prefs().GetInt("IncomeUpgrade").value_or(0), 1) << c.what << ": bought either way";
    }
}
