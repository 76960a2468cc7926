// The player's statistics in the whole game: every payment counted by its source so the books balance
// with the wallet, the counts of play, and the panel that shows them from the HUD.
#include <gtest/gtest.h>

#include "content/ControlRegistry.h"
#include "economy/MoneyDisplayer.h"
#include "economy/StatisticsPanel.h"
#include "engine/ui/TextOverflow.h"
#include "engine/ui/UiSystem.h"
#include "foundation/Prefs.h"
#include "foundation/Statistics.h"
#include "tests/support/TestGame.h"

namespace {

// Plays the whole game and checks the statistics against what was done in it. The first test sets
// up a known board, taps, merges and buys, then compares each count and the earned and spent sums
// with the wallet; the second adds up play time and sessions over restarts. The panel test writes
// values straight into the store and reads them back as the texts of its rows. CoinsOfOneKind
// supplies the stored board, so it has to be written before the restart that loads it.
std::string CoinsOfOneKind(int count, int kind) {
    std::string ids;
    // A comma goes before every id but the first: three coins of kind 0 give [0,0,0].
    for (int i = 0; i < count; ++i) ids += (i ? "," : "") + std::to_string(kind);
    return "{\"coinIds\":[" + ids + "]}";
}

TEST(Statistics, PlayIsCountedBySourceAndTheBooksBalanceWithTheWallet) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.ctx().prefs().SetString(PrefKeys::CurrentCoins, CoinsOfOneKind(3, 0));
    game.ctx().prefs().SetInt(PrefKeys::AddCoinUpgrade, 2);
    ASSERT_TRUE(game.Restart());
    game.Frames(2);
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    for (int i = 0; i < 40; ++i) {
        ControlRegistry::Press("tap");
        game.Advance(0.5);
    }
    game.Advance(0.5);
    ASSERT_TRUE(ControlRegistry::Press("MergeUpgrade"));
    game.Advance(2);
    // Waits for enough money for the purchase. The limit of 600 rounds makes a broken payout fail
    // at the press below instead of looping forever.
    for (int i = 0; i < 600 && MoneyDisplayer::ins()->GetMoney() < 60; ++i) game.Advance(1);
    ASSERT_TRUE(ControlRegistry::Press("SpeedUpgrade")) << "a purchase of 60";

    const Statistics::Snapshot s = Statistics::Read();
    EXPECT_GT(s.Earned(MoneySource::BladeHits), 0);
    EXPECT_EQ(s.spent, 60);
    EXPECT_EQ(s.EarnedTotal() - s.spent, MoneyDisplayer::ins()->GetMoney()) << "every payment and purchase is in the books";
    // The first start and the restart.
    EXPECT_EQ(s.sessions, 2);
    EXPECT_EQ(s.taps, 41) << "the tap that starts and forty on the track";
    EXPECT_EQ(s.merges, 1);
    EXPECT_EQ(s.highestCoinStage, 2) << "the merge made a second-stage coin";
    EXPECT_GT(s.playSeconds, 0);
}

TEST(Statistics, PlayTimeAndSessionsAddUpOverRestarts) {
    TestGame game;
    game.Advance(10);
    ASSERT_TRUE(game.Restart());
    game.Advance(20);
    ASSERT_TRUE(game.Restart());
    const Statistics::Snapshot s = Statistics::Read();
    EXPECT_EQ(s.sessions, 3);
    // 10 + 20 seconds, with a small tolerance because the time is summed up frame by frame. The
    // total is read after one more restart, so it comes from earlier runs.
    EXPECT_NEAR(s.playSeconds, 30, 0.05);
}

TEST(StatisticsPanel, TheHudButtonOpensItWithEveryRowInTheHudsNotationAndItCloses) {
    TestGame game;
    game.Frames(2);
    PreferenceStore& prefs = game.ctx().prefs();
    prefs.SetFloat(PrefKeys::StatsEarnedBladeHits, 1234.0);
    prefs.SetFloat(PrefKeys::StatsEarnedNotches, 4.5e12);
    // 25 hours, one minute and one second; the row drops the second.
    prefs.SetFloat(PrefKeys::StatsPlaySeconds, 90061);
    // Close to the top of a 32-bit int, to show that a large count is shortened as money is.
    prefs.SetInt(PrefKeys::StatsTaps, 2000000000);
    prefs.SetInt(PrefKeys::StatsRacesWon, 3);
    StatisticsPanel* panel = StatisticsPanel::ins();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsShown());
    ASSERT_TRUE(ControlRegistry::Press("StatisticsPanel.open"));
    game.Frames(1);
    ASSERT_TRUE(panel->IsShown());
    struct Row {
        int index;
        const char* value;
    };
    // 1234 is shown in full while larger values are shortened to three digits and a letter. Row 2
    // was given no value and still reads "0$".
    const Row rows[] = {{0, "1234$"}, {1, "4.50T$"}, {2, "0$"}, {7, "25h 1m"}, {9, "2.00B"}, {14, "3"}};
    for (const Row& r : rows)
        EXPECT_EQ(panel->valueTexts[static_cast<std::size_t>(r.index)]->text, r.value) << StatisticsPanel::RowLabels()[r.index];
    // Checked while the long values above are in place, when an overflow is most likely.
    EXPECT_TRUE(FindTextOverflows(UiSystem::Current()).empty()) << "every label and value fits its row";

    prefs.SetInt(PrefKeys::StatsRacesWon, 4);
    game.Frames(1);
    EXPECT_EQ(panel->valueTexts[14]->text, "4") << "the panel follows the store while it is up";
    game.Advance(0.5);
    ASSERT_TRUE(ControlRegistry::Press("StatisticsPanel.close"));
    EXPECT_FALSE(panel->IsShown());
}

}  // namespace
