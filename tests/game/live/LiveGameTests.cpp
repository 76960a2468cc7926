// The live panels inside the whole game: built from the shipped assets, hidden on a first run, opened by play.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/ControlRegistry.h"
#include "economy/AddCoinUpgrade.h"
#include "engine/DateTime.h"
#include "events/DailyReward.h"
#include "events/Race.h"
#include "events/RacePanel.h"
#include "foundation/GameData.h"
#include "tests/support/TestGame.h"

namespace {

// Runs the whole game on a clock pinned to 09:00 UTC on 1 March 2026, with local time 60 minutes
// off UTC, and checks when the two live panels show. One test looks at a fresh start; the other
// moves the coin upgrade to each panel's mark and presses the panels' own buttons through the
// control registry. The calendar has to be claimed and closed before the race mark is tried. A
// first-of-month date makes the stored day before fall in another month.
GameOptions OnTheFirstOfMarch() {
    GameOptions o = TestGame::Defaults();
    o.fixedClockUtc = DateTime::FromCivil(2026, 3, 1, 9, 0, 0, 0, DateTimeKind::Utc);
    o.clockOffsetMinutes = 60;
    return o;
}

TEST(LiveInGame, AFirstRunBuildsBothPanelsHiddenWithTheirControls) {
    TestGame game(OnTheFirstOfMarch());
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    ASSERT_NE(DailyReward::ins(), nullptr);
    ASSERT_NE(RacePanel::ins(), nullptr);
    EXPECT_FALSE(DailyReward::ins()->IsShown());
    EXPECT_FALSE(RacePanel::ins()->IsShown());
    EXPECT_EQ(DailyReward::ins()->days->size(), 7u);
    EXPECT_EQ(RacePanel::ins()->race->places.size(), 4u);
    EXPECT_EQ(RacePanel::ins()->FinishPlaceIcons.size(), 4u);
    const std::vector<std::string> names = ControlRegistry::Names();
    for (const char* name : {"DailyReward.claim", "DailyReward.hideSpecialPrize", "DailyReward.takeSpecialPrize",
                             "RacePanel.start", "RacePanel.claim", "RacePanel.continue"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_NE(ControlRegistry::Find(name), nullptr) << name;
    }
    // Building and hiding the panels must not have logged anything under either panel's prefix.
    EXPECT_EQ(game.log.Count("DailyReward:"), 0);
    EXPECT_EQ(game.log.Count("RacePanel:"), 0);
}

TEST(LiveInGame, PlayThatReachesTheMarksOpensTheCalendarAndThenTheRace) {
    TestGame game(OnTheFirstOfMarch());
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    AddCoinUpgrade* upgrade = AddCoinUpgrade::ins();
    ASSERT_NE(upgrade, nullptr);
    const GameData& data = *GameData::Instance();
    upgrade->GetLevelPersistent().SetValue(data.RequiredAddCoinForDailyReward);
    // The level is written directly rather than bought, so the test raises the event by hand,
    // after the write so that handlers read the new level.
    upgrade->OnUpgraded.Invoke();
    EXPECT_TRUE(DailyReward::ins()->IsShown());
    // The stored value is midnight of the day before the pinned date, without a zone suffix, while
    // the race start below is the exact UTC instant and ends in Z.
    EXPECT_EQ(game.ctx().prefs().GetString("DailyRewardDate").value_or(""), "2026-02-28T00:00:00.0000000");
    ASSERT_TRUE(ControlRegistry::Press("DailyReward.claim"));
    game.Advance(2);
    EXPECT_FALSE(DailyReward::ins()->IsShown());

    upgrade->GetLevelPersistent().SetValue(data.ShowRaceOnAddCoin.front());
    upgrade->OnUpgraded.Invoke();
    ASSERT_TRUE(RacePanel::ins()->IsShown());
    ASSERT_TRUE(ControlRegistry::Press("RacePanel.start"));
    EXPECT_EQ(game.ctx().prefs().GetString("RaceStartDate").value_or(""), "2026-03-01T09:00:00.0000000Z");
    EXPECT_FALSE(RacePanel::ins()->IsShown());
}

}  // namespace
