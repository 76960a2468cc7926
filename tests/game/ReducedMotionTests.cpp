// tests/game/ReducedMotionTests.cpp
// Reduce motion: every punch, squash, pulse and pop of the HUD and the panels holds still while it is on,
// and plays as before while it is off; where nothing draws the game they are skipped as well, with the
// same end state and the same play either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/ControlRegistry.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"
#include "events/DailyReward.h"
#include "events/Day.h"
#include "foundation/Prefs.h"
#include "tests/support/TestGame.h"

namespace {

// The most any axis of `t`'s scale strays from where it started, over `frames` frames.
float LargestStray(TestGame& game, const Transform& t, int frames) {
    const Vec3 start = t.LocalScale();
    float most = 0;
    for (int i = 0; i < frames; ++i) {
        game.Frames(1);
        const Vec3 s = t.LocalScale();
        most = std::max({most, std::fabs(s.x - start.x), std::fabs(s.y - start.y), std::fabs(s.z - start.z)});
    }
    return most;
}

struct Effect {
    const char* name;
    // Brings the game to the moment and sets the effect off; answers the transform that would move.
    std::function<const Transform*(TestGame&)> trigger;
};

const Effect kEffects[] = {
    {"the upgrade card's squash on a purchase",
     [](TestGame& game) -> const Transform* {
         ControlRegistry::Press("TapToStart");
         game.Frames(30);
         EXPECT_TRUE(ControlRegistry::Press("IncomeUpgrade"));
         return IncomeUpgrade::ins() ? &IncomeUpgrade::ins()->GetTransform() : nullptr;
     }},
    {"the wallet icon's pulse on income",
     [](TestGame& game) -> const Transform* {
         game.Frames(2);
         MoneyDisplayer* wallet = MoneyDisplayer::ins();
         if (!wallet || !wallet->_moneyImage) return nullptr;
         wallet->AddMoney(5);
         return wallet->_moneyImage.get();
     }},
    {"the daily reward's pulsing day",
     [](TestGame& game) -> const Transform* {
         game.ctx().prefs().SetInt(PrefKeys::AddCoinUpgrade, 3);
         game.Restart();
         ControlRegistry::Press("TapToStart");
         game.Frames(30);
         DailyReward* daily = DailyReward::ins();
         if (!daily || !daily->IsShown() || daily->days->empty()) return nullptr;
         return daily->days->front() ? &daily->days->front()->GetTransform() : nullptr;
     }},
};

TEST(ReducedMotion, EveryPunchPulseAndPopHoldsStillWhileItIsOnAndPlaysWhileItIsOff) {
    for (const Effect& e : kEffects) {
        for (const bool reduced : {false, true}) {
            TestGame game;
            ASSERT_TRUE(game.started) << game.startError;
            game.ctx().prefs().SetFloat(PrefKeys::MoneyCount, 100000);
            game.ctx().prefs().SetInt(PrefKeys::ReduceMotion, reduced ? 1 : 0);
            game.Restart();
            const Transform* moving = e.trigger(game);
            ASSERT_NE(moving, nullptr) << e.name;
            const float stray = LargestStray(game, *moving, 40);
            if (reduced) EXPECT_FLOAT_EQ(stray, 0) << e.name << " with motion reduced";
            else EXPECT_GT(stray, 0.02f) << e.name << " plays with motion on";
        }
    }
}

}  // namespace

namespace {
struct DrawnCase {
    const char* what;
    bool drawn;
    int reduceMotion;
    bool moves;
};
}  // namespace

TEST(ReduceMotion, AnUpgradesPressAndTheWalletsPulseMoveOnlyWhenWantedAndEndTheSame) {
    const DrawnCase cases[] = {{"drawn", true, 0, true}, {"reduced", true, 1, false}, {"not drawn", false, 0, false}};
    for (const DrawnCase& c : cases) {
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
