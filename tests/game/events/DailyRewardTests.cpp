// The daily reward calendar: unlocking, one cell per calendar day, the seventh claim, bad stored data.
#include <gtest/gtest.h>

#include "tests/game/events/LiveTestScene.h"

using namespace livetest;

namespace {

// Checks the daily reward calendar against a hand-built scene whose wall clock and game time move
// separately. A test usually seeds the preference store, starts the scene, presses controls by
// name, then reads back the cells, the wallet and the stored keys. `Look` condenses the four views
// of a cell into one comparable value, so a single expectation covers its whole appearance. A
// restart destroys the scene but keeps the store, which is how the tests tell what is persisted
// from what lives only in memory.
struct Look {
    bool reachable, disabled, claimed, selected;
    bool operator==(const Look&) const = default;
};
// Lets gtest print a readable cell state when a comparison fails. It has to sit in the same
// namespace as `Look` to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << "{reachable " << l.reachable << ", disabled " << l.disabled << ", claimed " << l.claimed << ", selected " << l.selected
              << "}";
}

struct DailyCalendar : LiveScene {
    // `i` counts from zero: 0 is day one and 6 the special prize.
    Day& Cell(int i) { return *(*Calendar().days)[static_cast<std::size_t>(i)]; }
    Look LookOf(int i) {
        Day& d = Cell(i);
        return {Shown(d.ActiveView), Shown(d.DisabledView), Shown(d.ClaimedView), Shown(d.SelectedView)};
    }
    bool PanelShown() { return Calendar().IsShown(); }
    bool PrizeShown() { return Shown(Calendar().specialPrizeView); }
    // An unlocked calendar whose last claim was `daysAgo` local days ago at cell `index`.
    void StartClaimed(int index, int daysAgo) {
        // Level 3 equals the fixture's `RequiredAddCoinForDailyReward`, so the calendar counts as
        // unlocked from the start.
        Prefs().SetInt("AddCoinUpgrade", 3);
        Prefs().SetInt("CollectedDayIndex", index);
        // The date is taken from the local day, and a negative `daysAgo` gives a date in the
        // future.
        DateTime day = ctx.clock.Now().Date().AddDays(-daysAgo);
        // An unspecified kind keeps a zone suffix out of the text, matching the form the calendar
        // itself stores, such as "2026-02-28T00:00:00.0000000".
        day.kind = DateTimeKind::Unspecified;
        Prefs().SetString("DailyRewardDate", ToRoundTripText(day));
        ASSERT_TRUE(Start()) << buildError;
        Frame();
        // Half a second of game time takes the panel past its opening moment, in which its buttons
        // refuse presses.
        Settle();
    }
};

// The flags follow the field order of `Look`: reachable, disabled, claimed, selected.
constexpr Look kClaimedLook{true, false, true, false};
constexpr Look kDueLook{true, false, false, true};
constexpr Look kLaterLook{false, true, false, false};
// The seventh cell while another one is due: it looks reachable, but has no highlight.
constexpr Look kLastLook{true, false, false, false};

TEST_F(DailyCalendar, UnlockingStoresYesterdayInLocalTimeAndOpensThePanelAtOnce) {
    struct Case {
        int year, month, day, hour, minute, offset;
        const char* stored;
    };
    const Case cases[] = {
        {2026, 2, 28, 23, 30, 60, "2026-02-28T00:00:00.0000000"},  // local 1 March: the month before ends on the 28th
        {2024, 2, 29, 23, 0, 120, "2024-02-29T00:00:00.0000000"},  // local 1 March of a leap year
        {2027, 1, 1, 0, 10, 0, "2026-12-31T00:00:00.0000000"},     // across the year end
        {2026, 3, 1, 1, 0, -120, "2026-02-27T00:00:00.0000000"},   // local 28 February, behind UTC
    };
    for (const Case& c : cases) {
        // The store outlives a restart, so both keys go first. Otherwise the level 3 left by the
        // previous case would unlock the calendar during the start.
        Prefs().DeleteKey("DailyRewardDate");
        Prefs().DeleteKey("AddCoinUpgrade");
        // The offset decides the day. In the first case 23:30 UTC plus 60 minutes is 00:30 on 1
        // March, so yesterday is 28 February; in the last, 01:00 minus 120 minutes is 23:00 on 28
        // February, so yesterday is the 27th.
        SetClock(c.year, c.month, c.day, c.hour, c.minute, c.offset);
        ASSERT_TRUE(Restart()) << buildError;
        Frame();
        EXPECT_FALSE(PanelShown());
        UpgradeTo(2);
        EXPECT_EQ(Stored("DailyRewardDate"), "<absent>") << "below the level nothing happens";
        EXPECT_FALSE(PanelShown());
        UpgradeTo(3);
        // Storing yesterday instead of today is what makes the first cell due at once.
        EXPECT_EQ(Stored("DailyRewardDate"), c.stored);
        EXPECT_TRUE(PanelShown());
        EXPECT_TRUE(Calendar().claimButton->interactable);
        EXPECT_EQ(LookOf(0), kDueLook);
    }
}

// No upgrade is announced here, so the start itself has to compare the stored level 5 with the
// required 3.
TEST_F(DailyCalendar, ALevelReachedInAnEarlierRunUnlocksAtTheNextStart) {
    Prefs().SetInt("AddCoinUpgrade", 5);
    ASSERT_TRUE(Start()) << buildError;
    EXPECT_EQ(Stored("DailyRewardDate"), "2026-02-28T00:00:00.0000000");
    EXPECT_TRUE(PanelShown());
}

TEST_F(DailyCalendar, AtIndexMinusOneCellZeroIsDueAndOnlyCellsZeroAndSixLookReachable) {
    // Index -1 means no cell has been claimed in this cycle, so the next one is cell 0.
    StartClaimed(-1, 1);
    ASSERT_TRUE(PanelShown());
    ASSERT_EQ(Calendar().days->size(), 7u);
    EXPECT_EQ(LookOf(0), kDueLook);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(LookOf(i), kLaterLook) << "cell " << i;
    EXPECT_EQ(LookOf(6), kLastLook);
    EXPECT_EQ(Cell(0).RewardText->text, "+50");
    EXPECT_EQ(Cell(5).RewardText->text, "+1500");
    EXPECT_EQ(Cell(6).RewardText->text, "Speed boost") << "the special cell keeps the scene's text";
}

TEST_F(DailyCalendar, ClaimingDayOnePaysItsRewardAndClosesOneAndAHalfSecondsLater) {
    StartClaimed(-1, 1);
    ASSERT_TRUE(Press("DailyReward.claim")) << lastPressRefusal;
    EXPECT_FLOAT_EQ(Wallet().GetMoney(), 50);
    // The index and today's date are already stored right after the press, before the panel has
    // closed.
    EXPECT_EQ(StoredInt("CollectedDayIndex", -99), 0);
    EXPECT_EQ(Stored("DailyRewardDate"), "2026-03-01T00:00:00.0000000");
    EXPECT_EQ(LookOf(0), (Look{true, false, true, true})) << "claimed; the highlight stays until the panel closes";
    EXPECT_EQ(Cell(0).GetTransform().LocalScale(), (Vec3{1, 1, 1})) << "the pulse stops at rest";
    EXPECT_FALSE(Press("DailyReward.claim")) << "no second claim while the panel closes";
    // Five frames of 0.25 s leave the panel up; the sixth completes the 1.5 s.
    Game(1.25);
    EXPECT_TRUE(PanelShown());
    Game(0.25);
    EXPECT_FALSE(PanelShown());
    EXPECT_FLOAT_EQ(Wallet().GetMoney(), 50);
}

TEST_F(DailyCalendar, TheDueCellPulsesBetweenOneAndOnePointOne) {
    StartClaimed(-1, 1);
    // Only the range is checked, so the test does not depend on where in its pulse the cell is at
    // this moment.
    Game(0.5);
    const float scale = Cell(0).GetTransform().LocalScale().x;
    EXPECT_GT(scale, 1.0f);
    EXPECT_LE(scale, 1.1f);
    EXPECT_EQ(Cell(1).GetTransform().LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(DailyCalendar, TheSameDayStaysClosedAndTheNextLocalDayOffersTheNextCell) {
    StartClaimed(-1, 1);
    ASSERT_TRUE(Press("DailyReward.claim"));
    // Game time outlasts the 1.5 s close but leaves the wall clock alone, so the day does not
    // change.
    Game(2);
    ASSERT_TRUE(Restart());
    Frame();
    EXPECT_FALSE(PanelShown());
    Wall(12 * 3600.0);  // 23:00 local, still the same day
    ASSERT_TRUE(Restart());
    EXPECT_FALSE(PanelShown());
    // The clock started at 10:00 UTC, 11:00 local. Thirteen hours later it is 00:00 on 2 March
    // locally but still 23:00 on 1 March in UTC, so a calendar counting UTC days would stay closed
    // here.
    Wall(3600.0);  // local midnight
    ASSERT_TRUE(Restart());
    Frame();
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Calendar().claimButton->interactable);
    EXPECT_EQ(LookOf(0), kClaimedLook);
    EXPECT_EQ(LookOf(1), kDueLook);
}

TEST_F(DailyCalendar, ThreeDaysAwayOffersOnlyTheNextCell) {
    // Missed days are neither skipped nor made up: after index 2 comes cell 3, however long the
    // absence, and it pays its own entry of 400.
    StartClaimed(2, 3);
    ASSERT_TRUE(PanelShown());
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(LookOf(i), kClaimedLook) << "cell " << i;
    EXPECT_EQ(LookOf(3), kDueLook);
    EXPECT_EQ(LookOf(4), kLaterLook);
    EXPECT_EQ(LookOf(5), kLaterLook);
    ASSERT_TRUE(Press("DailyReward.claim"));
    EXPECT_FLOAT_EQ(Wallet().GetMoney(), 400);
    EXPECT_EQ(StoredInt("CollectedDayIndex", -99), 3);
}

TEST_F(DailyCalendar, AClockSetBeforeTheStoredDateKeepsThePanelClosed) {
    // Minus two days ago is 3 March, two days ahead of the fixture's clock.
    StartClaimed(0, -2);
    EXPECT_FALSE(PanelShown());
}

TEST_F(DailyCalendar, TheSeventhClaimPaysNothingShowsTheSpecialPrizeAndStartsTheCycleAgain) {
    // Index 5 leaves cell 6 as the next one, the special prize, whose entry in `RewardsByDay` is
    // 0.
    StartClaimed(5, 1);
    EXPECT_EQ(LookOf(6), kDueLook);
    EXPECT_FALSE(PrizeShown());
    ASSERT_TRUE(Press("DailyReward.claim"));
    EXPECT_FLOAT_EQ(Wallet().GetMoney(), 0);
    // No game time passes between the press and this check: the seventh claim closes the panel at
    // once, without the 1.5 s wait of an ordinary day.
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(PrizeShown());
    EXPECT_EQ(StoredInt("CollectedDayIndex", -99), -1);
    EXPECT_TRUE(SpeedBoost::ins()->isExtendedRewardSelected);

    Settle();
    ASSERT_TRUE(Press("DailyReward.takeSpecialPrize")) << lastPressRefusal;
    EXPECT_FALSE(PrizeShown());
    EXPECT_TRUE(SpeedBoost::ins()->IsBoosted());
    // The extended boost lasts 90 s: 89.75 s is one frame short of it, and two more frames reach
    // 90.25 s.
    Game(89.75);
    EXPECT_TRUE(SpeedBoost::ins()->IsBoosted()) << "the extended duration, not the normal 30 s";
    Game(0.5);
    EXPECT_FALSE(SpeedBoost::ins()->IsBoosted());

    Wall(24 * 3600.0);
    ASSERT_TRUE(Restart());
    Frame();
    EXPECT_EQ(LookOf(0), kDueLook) << "day one again";
}

// "Later" keeps the prize the message promises: the next speed boost, whenever it comes and even after
// a restart or another boost offer's ad in between, runs the extended time; the one after it does not.
TEST_F(DailyCalendar, HidingTheSpecialPrizeKeepsTheNextSpeedBoostExtendedUntilItRuns) {
    StartClaimed(5, 1);
    ASSERT_TRUE(Press("DailyReward.claim"));
    Settle();
    ASSERT_TRUE(Press("DailyReward.hideSpecialPrize")) << lastPressRefusal;
    EXPECT_FALSE(PrizeShown());
    EXPECT_FALSE(SpeedBoost::ins()->IsBoosted());
    EXPECT_TRUE(SpeedBoost::ins()->isExtendedRewardSelected);

    ASSERT_TRUE(Restart()) << buildError;
    Frame();
    // Fetched after the restart, because the earlier boost object was destroyed with its scene.
    SpeedBoost& boost = *SpeedBoost::ins();
    EXPECT_FALSE(boost.isExtendedRewardSelected) << "nothing of a boost is kept in memory across a restart";
    boost.ActivateBoost();  // as the reward of a plain offer's ad does
    Game(89.75);
    EXPECT_TRUE(boost.IsBoosted()) << "the kept prize: the extended duration, not the normal 30 s";
    Game(0.5);
    EXPECT_FALSE(boost.IsBoosted());

    boost.ActivateBoost();
    // One frame more than the normal 30 s is enough to tell it from the extended 90 s.
    Game(30.25);
    EXPECT_FALSE(boost.IsBoosted()) << "the prize is used up: the next boost runs the normal time";
    // Restarting once more shows that using up the prize was stored too, and not just noted in
    // memory.
    ASSERT_TRUE(Restart()) << buildError;
    Frame();
    SpeedBoost::ins()->ActivateBoost();
    Game(30.25);
    EXPECT_FALSE(SpeedBoost::ins()->IsBoosted()) << "and stays used up after a restart";
}

TEST_F(DailyCalendar, AShortRewardListShowsAndPaysZeroForTheCellsItMissesWithOneError) {
    // Set before the start, so the cells are built from the short list. Cells 3 to 5 have no
    // entry, yet the shortage is logged once and not once per cell.
    Data().RewardsByDay = {50, 100, 200};
    StartClaimed(3, 1);
    EXPECT_EQ(Cell(2).RewardText->text, "+200");
    EXPECT_EQ(Cell(3).RewardText->text, "+0");
    EXPECT_EQ(Cell(5).RewardText->text, "+0");
    ASSERT_TRUE(Press("DailyReward.claim"));
    EXPECT_FLOAT_EQ(Wallet().GetMoney(), 0);
    // A claim worth zero still counts as the day's claim, moving the index from 3 to 4.
    EXPECT_EQ(StoredInt("CollectedDayIndex", -99), 4);
    EXPECT_EQ(Errors("RewardsByDay has 3 entries"), 1);
}

TEST_F(DailyCalendar, AnUnreadableStoredDateIsReportedAndTheRewardIsDue) {
    Prefs().SetInt("AddCoinUpgrade", 3);
    // `CollectedDayIndex` is left unset, so the due cell is the first one.
    Prefs().SetString("DailyRewardDate", "01/03/2026 garbage");
    ASSERT_TRUE(Start()) << buildError;
    EXPECT_EQ(Errors("\"01/03/2026 garbage\""), 1);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(LookOf(0), kDueLook);
    Settle();
    ASSERT_TRUE(Press("DailyReward.claim"));
    EXPECT_EQ(Stored("DailyRewardDate"), "2026-03-01T00:00:00.0000000") << "the claim writes a good date";
    Game(2);
    ASSERT_TRUE(Restart());
    EXPECT_FALSE(PanelShown());
    // The log sink collects across restarts, so a count still at 1 means the bad text was not read
    // a second time.
    EXPECT_EQ(Errors("\"01/03/2026 garbage\""), 1);
}

}  // namespace
