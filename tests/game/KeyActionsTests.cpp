// The keyboard's keys as every front end passes them: the shop's four upgrades, the top panel's main
// and closing buttons, the sound switch, and the developer's reload.
#include <gtest/gtest.h>

#include "content/ControlRegistry.h"
#include "content/KeyActions.h"
#include "economy/InGameUI.h"
#include "economy/StatisticsPanel.h"
#include "foundation/Prefs.h"
#include "foundation/SaveCode.h"
#include "game/SettingsPanel.h"
#include "tests/support/TestGame.h"

namespace {

TEST(KeyActions, DigitsBuyTheFourUpgradesInTheShopsOrder) {
    TestGame game;
    // The purse, the coins and the level are written to the prefs first and the game is restarted
    // on them. A million covers the four purchases, and three coins of the same id give the merge
    // something to work on.
    game.ctx().prefs().SetFloat(PrefKeys::MoneyCount, 1e6);
    game.ctx().prefs().SetString(PrefKeys::CurrentCoins, "{\"coinIds\":[0,0,0]}");
    game.ctx().prefs().SetInt(PrefKeys::AddCoinUpgrade, 2);
    ASSERT_TRUE(game.Restart());
    game.Frames(2);
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    game.Frames(2);
    struct Case {
        const char* key;
        const char* level;
        int after;
    };
    // All four run in one game, so each purchase stands on the ones before it. The third expects 3
    // because the saved level was 2; the others go up to 1.
    const Case cases[] = {{"1", PrefKeys::IncomeUpgrade, 1},
                          {"2", PrefKeys::SpeedUpgrade, 1},
                          {"3", PrefKeys::AddCoinUpgrade, 3},
                          {"4", PrefKeys::MergeUpgrade, 1}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_TRUE(KeyActions::Press(c.key, false, &why)) << c.key << ": " << why;
        game.Frames(2);
        EXPECT_EQ(game.ctx().prefs().GetInt(c.level), c.after) << "key " << c.key;
    }
}

TEST(KeyActions, EscClosesTheTopPanelWhereItMayAndEnterPressesItsMainButton) {
    TestGame game;
    game.Frames(2);
    std::string why;
    EXPECT_EQ(KeyActions::TopPanel(), "TapToStart");
    EXPECT_FALSE(KeyActions::Press("escape", false, &why));
    EXPECT_NE(why.find("cannot be closed"), std::string::npos) << why;
    EXPECT_TRUE(KeyActions::Press("enter", false, &why)) << why;
    game.Frames(2);
    EXPECT_EQ(KeyActions::TopPanel(), "");
    // The same key that worked a moment ago is refused now, as no panel is left whose main button
    // it could press.
    EXPECT_FALSE(KeyActions::Press("enter", false, &why));

    ASSERT_TRUE(ControlRegistry::Press("StatisticsPanel.open"));
    EXPECT_EQ(KeyActions::TopPanel(), "StatisticsPanel");
    EXPECT_FALSE(KeyActions::Press("escape", false, &why)) << "a panel takes no press in its first moment";
    // Half a second gets past the panel's first moment, so the same Esc that was refused above now
    // closes it.
    game.Advance(0.5);
    EXPECT_TRUE(KeyActions::Press("escape", false, &why)) << why;
    EXPECT_FALSE(StatisticsPanel::ins()->IsShown());

    // Over the calendar the welcome-back panel lies on top: Enter collects, Esc has nothing to close.
    ASSERT_TRUE(game.Restart(Game::ClosedGap{.awaySeconds = 3600, .writes = {}}));
    game.Advance(0.5);
    EXPECT_EQ(KeyActions::TopPanel(), "OfflineEarnings");
    EXPECT_FALSE(KeyActions::Press("escape", false, &why));
    EXPECT_TRUE(KeyActions::Press("enter", false, &why)) << why;
    // Collecting uncovers the start screen, which the restart brought back under the earnings
    // panel.
    EXPECT_EQ(KeyActions::TopPanel(), "TapToStart");
}

TEST(KeyActions, EscStepsBackOutOfTheSettingsAndEnterTakesTheirConfirmations) {
    TestGame game;
    game.Frames(2);
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    game.Frames(2);
    std::string why;
    ASSERT_TRUE(ControlRegistry::Press("Settings"));
    game.Advance(0.5);
    EXPECT_EQ(KeyActions::TopPanel(), "Settings");
    ASSERT_TRUE(ControlRegistry::Press("Settings.reset", &why)) << why;
    game.Advance(0.5);
    EXPECT_EQ(KeyActions::TopPanel(), "Settings.resetConfirm");
    // Esc goes back one level at a time: from the confirmation to the settings, and with a second
    // press out of the settings.
    EXPECT_TRUE(KeyActions::Press("escape", false, &why)) << why;
    EXPECT_EQ(KeyActions::TopPanel(), "Settings") << "Esc on the confirmation cancels the reset, and only that";
    EXPECT_TRUE(KeyActions::Press("escape", false, &why)) << why;
    EXPECT_EQ(KeyActions::TopPanel(), "");

    // A sound code waits behind its confirmation; Enter imports it.
    game.ctx().prefs().SetFloat(PrefKeys::MoneyCount, 4321);
    // The code is taken while the purse holds 4321, and the purse is then set to 5. Reading 4321
    // at the end can therefore only come from the import, not from a value left in place. 4321 is
    // a whole number that a float holds exactly, so a plain equality is enough.
    const std::string code = SaveCode::Export(game.ctx().prefs());
    game.ctx().prefs().SetFloat(PrefKeys::MoneyCount, 5);
    ASSERT_TRUE(SettingsPanel::ins()->OfferImport(code, &why)) << why;
    game.Advance(0.5);
    EXPECT_EQ(KeyActions::TopPanel(), "SaveCode.confirm");
    EXPECT_TRUE(KeyActions::Press("enter", false, &why)) << why;
    game.Frames(3);
    EXPECT_EQ(game.ctx().prefs().GetFloat(PrefKeys::MoneyCount), 4321);
}

// Each switch is checked by its effect, and the first also in the prefs, where off is stored as 0.
// The second argument of Press says whether developer keys are allowed: the space key is refused
// without it and taken with it.
TEST(KeyActions, SSwitchesSoundAndSpaceIsADevelopersKey) {
    TestGame game;
    game.Frames(2);
    EXPECT_TRUE(KeyActions::Press("s", false));
    EXPECT_FALSE(InGameUI::ins()->IsSoundOn);
    EXPECT_EQ(game.ctx().prefs().GetInt(PrefKeys::IsSoundOn), 0);
    EXPECT_TRUE(KeyActions::Press("s", false));
    EXPECT_TRUE(InGameUI::ins()->IsSoundOn);
    std::string why;
    EXPECT_FALSE(KeyActions::Press("space", false, &why));
    EXPECT_NE(why.find("developer"), std::string::npos);
    EXPECT_TRUE(KeyActions::Press("space", true));
    // Developer keys are allowed here, so the refusal is about the key itself, and the reason has
    // to say so instead of speaking of developers.
    EXPECT_FALSE(KeyActions::Press("f", true, &why));
    EXPECT_NE(why.find("unknown key"), std::string::npos) << why;
}

}  // namespace
