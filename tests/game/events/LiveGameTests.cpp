// The live panels inside the whole game: built from the shipped assets, hidden on a first run, opened by play.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/ControlRegistry.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/IncomeUpgrade.h"
#include "engine/data/DateTime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "events/DailyReward.h"
#include "events/Race.h"
#include "events/RacePanel.h"
#include "foundation/GameData.h"
#include "tests/support/Fingers.h"
#include "tests/support/TestGame.h"

namespace {

// Runs the complete game from its shipped assets and checks that the live panels fit into it. The
// clock is fixed at 09:00 UTC with local time one hour ahead, so the local day is 1 March and the
// dates the panels store can be compared exactly. The tests raise the add-coin level to open a
// panel, then press its controls through the registry or with a simulated finger on the screen.
// One test leaves the panels closed and compares only the layout of their buttons with the upgrade
// row.
GameOptions OnTheFirstOfMarch() {
    GameOptions o = TestGame::Defaults();
    o.fixedClockUtc = DateTime::FromCivil(2026, 3, 1, 9, 0, 0, 0, DateTimeKind::Utc);
    o.clockOffsetMinutes = 60;
    return o;
}

// The add-coin level rising to `level` as a purchase stores and announces it.
void ReachAddCoinLevel(int level) {
    // The level is set first because `OnUpgraded` carries no argument: whoever hears it has to
    // look the level up and must find the new one.
    AddCoinUpgrade::ins()->GetLevelPersistent().SetValue(level);
    AddCoinUpgrade::ins()->OnUpgraded.Invoke();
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
    // Four places on the track: the player and three opponents.
    EXPECT_EQ(RacePanel::ins()->race->places.size(), 4u);
    EXPECT_EQ(RacePanel::ins()->FinishPlaceIcons.size(), 4u);
    const std::vector<std::string> names = ControlRegistry::Names();
    for (const char* name : {"DailyReward.claim", "DailyReward.hideSpecialPrize", "DailyReward.takeSpecialPrize", "RacePanel.start",
                             "RacePanel.later", "RacePanel.offer", "RacePanel.claim", "RacePanel.continue"}) {
        // Controls inside hidden views, such as the special prize's, have to be registered as
        // well, so both the name list and the lookup are checked before any panel has opened.
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_NE(ControlRegistry::Find(name), nullptr) << name;
    }
    EXPECT_EQ(game.log.Count("DailyReward:"), 0);
    EXPECT_EQ(game.log.Count("RacePanel:"), 0);
}

TEST(LiveInGame, PlayThatReachesTheMarksOpensTheCalendarAndThenTheRace) {
    TestGame game(OnTheFirstOfMarch());
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    // Play: the start screen is gone (the calendar waits for it).
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    AddCoinUpgrade* upgrade = AddCoinUpgrade::ins();
    ASSERT_NE(upgrade, nullptr);
    const GameData& data = *GameData::Instance();
    // The level comes from the loaded tuning data and not from a fixed number, so the test keeps
    // working when the mark is moved.
    upgrade->GetLevelPersistent().SetValue(data.RequiredAddCoinForDailyReward);
    upgrade->OnUpgraded.Invoke();
    EXPECT_TRUE(DailyReward::ins()->IsShown());
    EXPECT_EQ(game.ctx().prefs().GetString("DailyRewardDate").value_or(""), "2026-02-28T00:00:00.0000000");
    // Longer than the 0.35 s in which a newly opened panel refuses presses.
    game.Advance(0.5);
    ASSERT_TRUE(ControlRegistry::Press("DailyReward.claim"));
    // The calendar closes 1.5 s after a claim, so it is gone before the race mark is reached.
    game.Advance(2);
    EXPECT_FALSE(DailyReward::ins()->IsShown());

    upgrade->GetLevelPersistent().SetValue(data.ShowRaceOnAddCoin.front());
    upgrade->OnUpgraded.Invoke();
    ASSERT_TRUE(RacePanel::ins()->IsShown());
    game.Advance(0.5);
    ASSERT_TRUE(ControlRegistry::Press("RacePanel.start"));
    // The race start is stored in UTC with a trailing Z, while the calendar stores a local date
    // without one. The time is still exactly 09:00:00 after three advanced seconds, because
    // advancing the game leaves the fixed wall clock where it is.
    EXPECT_EQ(game.ctx().prefs().GetString("RaceStartDate").value_or(""), "2026-03-01T09:00:00.0000000Z");
    EXPECT_FALSE(RacePanel::ins()->IsShown());
}

// A panel that opens under the player's finger does not take the tap meant for what was there: its
// buttons refuse presses, and look it, for 0.35 s after it appears.
TEST(LiveInGame, APanelTakesNoTapInItsFirstMomentOnScreen) {
    // The panels are reached through functions and not kept as pointers, because each case builds
    // a game of its own and the instance must be looked up while that game is alive.
    struct Case {
        const char* control;
        bool (*shown)();
        void (*open)(const GameData&);
    };
    const Case cases[] = {
        {"DailyReward.claim", [] { return DailyReward::ins()->IsShown(); },
         [](const GameData& d) { ReachAddCoinLevel(d.RequiredAddCoinForDailyReward); }},
        {"RacePanel.start", [] { return RacePanel::ins()->IsShown(); },
         [](const GameData& d) { ReachAddCoinLevel(d.ShowRaceOnAddCoin.front()); }},
    };
    for (const Case& c : cases) {
        TestGame game(OnTheFirstOfMarch());
        ASSERT_TRUE(game.started) << game.startError;
        game.Frames(2);
        ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
        c.open(*GameData::Instance());
        ASSERT_TRUE(c.shown()) << c.control;
        Button* button = ControlRegistry::Find(c.control);
        ASSERT_NE(button, nullptr) << c.control;
        const Vec2 at = ScreenMiddle(button->GetTransform());
        // Rules out another cause for the refusals below: a tap at this point does reach the
        // button, so it is the button that turns it down.
        EXPECT_EQ(UiSystem::Current().HandlerAt(at), &button->Owner()) << c.control << ": nothing lies over it";
        EXPECT_FALSE(button->IsInteractable()) << c.control;
        EXPECT_EQ(button->TintColor(), button->disabledColor) << c.control << " looks not yet pressable";
        std::string why;
        // The registry press and the finger are separate routes to the button, and both must be
        // refused.
        EXPECT_FALSE(ControlRegistry::Press(c.control, &why)) << c.control;
        game.Advance(0.3);
        Tap(game, at);
        EXPECT_TRUE(c.shown()) << c.control << ": a tap within 0.35 s does nothing";
        // Both panels' stored marks are checked in either case: no race has started and no day has
        // been collected.
        EXPECT_EQ(game.ctx().prefs().GetString("RaceStartDate").value_or(""), "") << c.control;
        EXPECT_EQ(game.ctx().prefs().GetInt("CollectedDayIndex").value_or(-1), -1) << c.control;
        // 0.3 s and 0.05 s together reach the 0.35 s limit.
        game.Advance(0.05);
        EXPECT_TRUE(button->IsInteractable()) << c.control;
        EXPECT_EQ(button->TintColor(), button->normalColor) << c.control;
        Tap(game, at);
        // Two seconds also cover the calendar, which stays up for 1.5 s after its claim.
        game.Advance(2);
        EXPECT_FALSE(c.shown()) << c.control << ": once settled, the tap is taken";
    }
}

// Nothing a panel offers as its way on or out sits over the upgrade row, so a panel that opens in
// play never stands where the player reaches for the shop.
TEST(LiveInGame, NoPanelButtonLiesOverTheUpgradeRow) {
    TestGame game(OnTheFirstOfMarch());
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    Vec3 bar[4];
    // The row is the parent of the income upgrade. Corner 1 is a top corner and corner 0 a bottom
    // one, with y growing upwards.
    static_cast<const RectTransform*>(IncomeUpgrade::ins()->GetTransform().Parent())->GetWorldCorners(bar);
    const float rowTop = bar[1].y;
    // A row without a laid-out height would let the comparisons below pass without proving
    // anything.
    ASSERT_GT(rowTop, 0);
    for (const char* name : {"DailyReward.claim", "DailyReward.takeSpecialPrize", "DailyReward.hideSpecialPrize", "RacePanel.start",
                             "RacePanel.later", "RacePanel.offer", "RacePanel.claim", "RacePanel.continue", "IncomeBoost.extended",
                             "IncomeBoost.nothanks", "SpeedBoost.extended", "SpeedBoost.nothanks"}) {
        // The lookup also finds buttons of closed panels, so none has to be opened to measure it.
        Button* button = ControlRegistry::Find(name);
        ASSERT_NE(button, nullptr) << name;
        Vec3 c[4];
        static_cast<const RectTransform&>(button->GetTransform()).GetWorldCorners(c);
        // A button may touch the top edge of the row, but not reach below it.
        EXPECT_GE(c[0].y, rowTop) << name << " reaches down over the upgrade row";
    }
}

}  // namespace
