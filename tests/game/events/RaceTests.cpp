// The race event: offers at add-coin marks, the wall-clock countdown, progress from earnings, places,
// prizes, races that end while the game is closed, and bad stored or tuning data.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/data/Resources.h"
#include "engine/math/Curve.h"
#include "tests/game/events/LiveTestScene.h"
#include "tests/support/TempAssets.h"

using namespace livetest;

namespace {

// Drives the race event through its panel: an offer appears at a level mark, a start stores the
// time, earnings become progress, and a countdown tick ends the race and ranks the player.
// Wall-clock time decides how much of the race is left, while game time only lets the panel's
// ticks, delays and movements run, so a test normally moves the first and then runs some of the
// second. Start time, progress and the last offered mark live in the preference store, which is
// what carries a race across a restart. Most tests replace the shipped opponents with straight
// lines to make places predictable.
constexpr double kHour = 3600.0;

// Adds the race's own steps to the shared scene: offer, start and run out. The steps that assert
// return void, as gtest's ASSERT macros require.
struct RaceEvent : LiveScene {
    // Opponents that reach 0.9, 0.6 and 0.3 of the track at the end and stay there afterwards.
    void UseStraightOpponents() {
        // This changes the panel that exists now. A new start builds a new panel with the shipped
        // curves, so a test that restarts and then depends on places has to call this again.
        Racing().Opponent1 = Curve::Linear(0, 0, 1, 0.9f);
        Racing().Opponent2 = Curve::Linear(0, 0, 1, 0.6f);
        Racing().Opponent3 = Curve::Linear(0, 0, 1, 0.3f);
    }
    void StartScene() {
        ASSERT_TRUE(Start()) << buildError;
        // Comes before the first frame, because a stored race that is already over is ranked on
        // that frame.
        UseStraightOpponents();
        Frame();
    }
    void Offer() {
        // Opens the offer directly, without a level mark, so a test can run several races in a
        // row.
        Racing().Show();
        ASSERT_TRUE(Racing().IsShown());
        Settle();
    }
    void StartRace() {
        Offer();
        ASSERT_TRUE(Press("RacePanel.start")) << lastPressRefusal;
    }
    bool Finished() { return Shown(Racing().FinishPanel); }
    int ShownPlaceIcon() {
        int shown = -1, count = 0;
        for (std::size_t i = 0; i < Racing().FinishPlaceIcons.size(); ++i)
            if (Shown(Racing().FinishPlaceIcons[i])) shown = static_cast<int>(i), ++count;
        // Exactly one icon gives its index. Anything else gives a negative number that no place
        // can equal and that tells the count: none gives -1, two give -3.
        return count == 1 ? shown : -count - 1;
    }
    // Reads the stored value and not the panel's own, so the checks prove that progress is saved.
    float Progress() { return Prefs().GetFloat("PlayerRaceProgress").value_or(0); }
    // Runs the race to its end: the time runs out and the countdown takes its next tick.
    void RunOut() {
        // Three hours is the full length of a race here, so the time is up wherever the race stood
        // before.
        Wall(3 * kHour);
        Game(2);
    }
};

TEST_F(RaceEvent, OffersARaceAtTwelveAndSeventeenButNotBetween) {
    StartScene();
    EXPECT_FALSE(Racing().IsShown());
    struct Step {
        int level;
        bool offered;
        int storedIndex;
    };
    // The marks in reach are 12 and 17, with indexes 0 and 1. Levels 13 and 16 lie past a mark
    // already offered, and 22 is still short of the next one.
    const Step steps[] = {{11, false, -1}, {12, true, 0}, {13, false, 0}, {16, false, 0}, {17, true, 1}, {22, false, 1}};
    for (const Step& s : steps) {
        // Closed before each step, so an offer left over from the step before cannot pass for a
        // new one.
        Racing().Hide();
        UpgradeTo(s.level);
        EXPECT_EQ(Racing().IsShown(), s.offered) << "level " << s.level;
        EXPECT_EQ(StoredInt("lastShownRaceIndex", -1), s.storedIndex) << "level " << s.level;
    }
}

TEST_F(RaceEvent, TheOfferShowsTheFullRaceTimeAndTheOpponentsAtTheStart) {
    StartScene();
    UpgradeTo(12);
    EXPECT_EQ(Racing().CountDownText->text, "3h 0m");
    EXPECT_TRUE(Shown(Racing().race));
    EXPECT_FALSE(Shown(Racing().PlayerProgressUI));
    // The half hour has to appear as 30 minutes, and the new duration has to be read when the
    // panel is shown, not only when it is built.
    Data().raceDurationInHour = 2.5f;
    Racing().Show();
    EXPECT_EQ(Racing().CountDownText->text, "2h 30m");
}

// The offer says what a race is: the amount to earn, the time it lasts, each place's prize and the
// runners on their track; "Later" puts it off, and it waits behind the HUD's race control, across a
// restart, until a race starts or the next mark brings a new offer.
TEST_F(RaceEvent, LaterKeepsTheOfferUntilARaceStartsOrTheNextMark) {
    // Set before the scene starts, so the offer's text is built from this amount.
    Data().raceTargetAmount = 20000;
    StartScene();
    UpgradeTo(12);
    ASSERT_TRUE(Racing().IsShown());
    EXPECT_EQ(Racing().TargetText->text, "Target: 20000$");
    EXPECT_EQ(Racing().PrizesText->text, "1st 5000$   2nd 2000$   3rd 1000$") << "the fourth place wins nothing";
    EXPECT_EQ(Racing().CountDownText->text, "3h 0m");
    EXPECT_TRUE(Shown(Racing().race)) << "the runners, all at the start";
    EXPECT_FALSE(Shown(Racing().OfferButton));
    Settle();
    ASSERT_TRUE(Press("RacePanel.later")) << lastPressRefusal;
    EXPECT_FALSE(Racing().IsShown());
    EXPECT_FALSE(Shown(Racing().race)) << "the track leaves with the offer";
    EXPECT_TRUE(Shown(Racing().OfferButton));
    // Putting the offer off must not start the clock.
    EXPECT_EQ(Stored("RaceStartDate"), "<absent>");

    // Only the offer's button comes back after a restart; the panel stays closed until the player
    // asks for it.
    ASSERT_TRUE(Restart()) << buildError;
    Frame();
    EXPECT_FALSE(Racing().IsShown());
    ASSERT_TRUE(Shown(Racing().OfferButton)) << "kept across a restart";
    ASSERT_TRUE(Press("RacePanel.offer")) << lastPressRefusal;
    EXPECT_TRUE(Racing().IsShown());
    EXPECT_FALSE(Shown(Racing().OfferButton));
    Settle();
    ASSERT_TRUE(Press("RacePanel.later")) << lastPressRefusal;

    UpgradeTo(17);
    ASSERT_TRUE(Racing().IsShown()) << "the next mark's offer";
    Settle();
    ASSERT_TRUE(Press("RacePanel.start")) << lastPressRefusal;
    EXPECT_NE(Stored("RaceStartDate"), "<absent>");
    EXPECT_FALSE(Shown(Racing().OfferButton)) << "started: nothing left to put off";
    EXPECT_FALSE(Press("RacePanel.offer"));

    ASSERT_TRUE(Restart()) << buildError;
    Frame();
    ASSERT_TRUE(Racing().IsShown()) << "a running race shows its standings at the start";
    EXPECT_FALSE(Shown(Racing().LaterButton)) << "a running race cannot be put off";
    EXPECT_FALSE(Shown(Racing().OfferButton));
}

TEST_F(RaceEvent, OneRaceIsOfferedForSeventeenAndTwentyThreePassedWhileRacing) {
    StartScene();
    UpgradeTo(12);
    Settle();
    ASSERT_TRUE(Press("RacePanel.start"));
    // Marks passed during a race are not recorded: the stored index stays 0, so they can still
    // bring an offer afterwards.
    UpgradeTo(17);
    UpgradeTo(23);
    EXPECT_FALSE(Racing().IsShown());
    EXPECT_EQ(StoredInt("lastShownRaceIndex", -99), 0);
    RunOut();
    ASSERT_TRUE(Finished());
    Settle();
    // Presses whichever button the finish shows, so the test does not depend on the place reached.
    ASSERT_TRUE(Press(Shown(Racing().ClaimButton) ? "RacePanel.claim" : "RacePanel.continue"));
    Game(2);
    // Level 24 is past both 17 and 23. One offer covers the two, and the index jumps from 0 to 2,
    // so 17 is not offered later on its own.
    UpgradeTo(24);
    EXPECT_TRUE(Racing().IsShown());
    EXPECT_EQ(StoredInt("lastShownRaceIndex", -99), 2);
    Racing().Hide();
    UpgradeTo(40);
    EXPECT_FALSE(Racing().IsShown()) << "after the last mark no race is offered";
}

TEST_F(RaceEvent, StartingStoresTheUtcStartAndMovesTheTrackIntoTheGame) {
    StartScene();
    StartRace();
    EXPECT_EQ(Stored("RaceStartDate"), "2026-03-01T10:00:00.0000000Z") << "UTC, whatever the local offset";
    EXPECT_FALSE(Racing().IsShown());
    EXPECT_TRUE(Shown(Racing().PlayerProgressUI));
    EXPECT_EQ(Racing().PlayerProgressText->text, "0.0$");
    // Gives the track time to travel from the panel to its spot in the game; the comparison allows
    // 0.01 for rounding.
    Game(0.5);
    const Vec3 at = Racing().race->GetTransform().Position();
    const Vec3 spot = Racing().InGameRacePosition->Position();
    EXPECT_NEAR(at.x, spot.x, 0.01f);
    EXPECT_NEAR(at.y, spot.y, 0.01f);
}

TEST_F(RaceEvent, EveryGainCountsExactlyOnceAndSpendingNeverLowersTheProgress) {
    StartScene();
    // Earned before the start, so it must be missing from the progress below.
    Wallet().AddMoney(500);
    StartRace();
    Wallet().AddMoney(100);
    Wallet().RemoveMoney(30);
    Wallet().AddMoney(50, nullptr, 1);
    Wallet().RemoveMoney(0);
    // 100 and 50 count. Neither the 30 spent nor the removal of zero changes the sum.
    EXPECT_FLOAT_EQ(*Racing().playerRaceProgress, 150);
    EXPECT_FLOAT_EQ(Progress(), 150);
    EXPECT_EQ(Racing().PlayerProgressText->text, "150.0$");
    Racing().OnStartClick();  // the start control while a race runs only returns to the game
    Wallet().AddMoney(1);
    // A start that reset the progress would leave 1 here, and one that listened to the wallet a
    // second time would leave 152.
    EXPECT_FLOAT_EQ(Progress(), 151);
    EXPECT_EQ(Stored("RaceStartDate"), "2026-03-01T10:00:00.0000000Z");
}

TEST_F(RaceEvent, TheCountdownFollowsTheWallClockNotGameTime) {
    StartScene();
    StartRace();
    Game(30);
    EXPECT_EQ(Racing().CountDownText->text, "3h 0m") << "game time alone moves nothing";
    // 10800 s minus 1490 s leaves 9310 s; the text drops the remaining 10 s.
    Wall(1490);  // 2 h 35 min 10 s left
    // The text changes on the countdown's next tick, so moving the wall clock alone is not enough.
    Game(1);
    EXPECT_EQ(Racing().CountDownText->text, "2h 35m");
    EXPECT_FALSE(Finished());
}

TEST_F(RaceEvent, TheRaceEndsWithinASecondOfItsTime) {
    StartScene();
    StartRace();
    Wall(3 * kHour - 60);
    Game(1);
    EXPECT_EQ(Racing().CountDownText->text, "0h 1m");
    EXPECT_FALSE(Finished());
    Wall(60);
    Game(2);
    EXPECT_TRUE(Finished());
}

TEST_F(RaceEvent, ReachingTheTargetEndsTheRaceWithinASecondWithHoursLeft) {
    StartScene();
    StartRace();
    Wall(60);
    Game(1);
    // The whole target in one gain. The race does not end inside the wallet call but on the
    // countdown's next tick, hence the two checks around one second of game time.
    Wallet().AddMoney(100000);
    EXPECT_FALSE(Finished());
    Game(1);
    EXPECT_TRUE(Finished());
    // After one minute of three hours the leading opponent is at about 0.005 of the track, so the
    // player is first.
    EXPECT_EQ(ShownPlaceIcon(), 0);
    EXPECT_FALSE(Shown(Racing().PlayerProgressUI));
}

TEST_F(RaceEvent, APlayerLevelWithAnOpponentRanksBehindIt) {
    StartScene();
    // Flat curves take time out of the question: the opponents stand at the same values whatever
    // fraction is asked for.
    Racing().Opponent1 = Curve::Constant(0, 1, 0.6f);
    Racing().Opponent2 = Curve::Constant(0, 1, 0.4f);
    Racing().Opponent3 = Curve::Constant(0, 1, 0.2f);
    struct Case {
        float player;
        int place;
    };
    // The player's place is the number of opponents at or above the same value. At 0.6 one
    // opponent is level, which gives place 1; at 0.7 there is none, which gives place 0.
    for (const Case c : {Case{0.7f, 0}, {0.6f, 1}, {0.5f, 1}, {0.4f, 2}, {0.3f, 2}, {0.2f, 3}, {0.0f, 3}}) {
        const RacePanel::Positions p = Racing().DeterminePositions(0.5f, c.player);
        EXPECT_EQ(p.playerIndex, c.place) << "player at " << c.player;
        // The opponents fill the other places in their numbering order.
        std::vector<int> places{p.opponent1Index, p.opponent2Index, p.opponent3Index};
        std::vector<int> expected;
        // With the player at place 1, for example, the opponents must take 0, 2 and 3 in that
        // order.
        for (int i = 0; i < 4; ++i)
            if (i != c.place) expected.push_back(i);
        EXPECT_EQ(places, expected) << "player at " << c.player;
    }
    const RacePanel::Positions p = Racing().DeterminePositions(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(p.opponent1Value, 0.6f);
    EXPECT_FLOAT_EQ(p.opponent3Value, 0.2f);
}

TEST_F(RaceEvent, TheTrackPutsEachRunnerAtItsPlaceAndThePlayerMarkerOnItsOwn) {
    StartScene();
    StartRace();
    Wallet().AddMoney(50000);  // half the track, ahead of everyone this early
    Wall(kHour * 1.5);         // opponents at 0.45, 0.3, 0.15
    Game(1);
    const ::Race& track = *Racing().race;
    const float length = track.raceLength;
    // `places` is indexed by rank and not by runner: the player leads with 50000 of 100000, so
    // entry 0 stands at half the length and the opponents follow from entry 1.
    EXPECT_NEAR(track.places[0]->AnchoredPosition().x, 0.5f * length, 0.01f);
    EXPECT_NEAR(track.places[1]->AnchoredPosition().x, 0.45f * length, 0.01f);
    EXPECT_NEAR(track.places[3]->AnchoredPosition().x, 0.15f * length, 0.01f);
    EXPECT_EQ(track.places[2]->AnchoredPosition().y, 0);
    EXPECT_NEAR(track.youPlace->AnchoredPosition().x, 0.5f * length, 0.01f);
    EXPECT_GT(track.youPlace->AnchoredPosition().y, 0) << "the player's marker keeps its own height";
}

TEST_F(RaceEvent, TheFinishFollowsThePrizeOfThePlayersPlace) {
    StartScene();
    struct Case {
        float earned;
        int place;
        float prize;
        const char* prizeLine;
    };
    // At the end the opponents stand at 0.9, 0.6 and 0.3 of a 100000 track.
    const Case cases[] = {{95000, 0, 5000, "+5000$"}, {70000, 1, 2000, "+2000$"}, {40000, 2, 1000, "+1000$"}, {10000, 3, 0, ""}};
    // All cases run in one scene, so each one also shows that the finish before it left the event
    // ready for a new race.
    for (const Case& c : cases) {
        StartRace();
        Wallet().AddMoney(c.earned);
        RunOut();
        ASSERT_TRUE(Finished()) << "place " << c.place;
        EXPECT_EQ(ShownPlaceIcon(), c.place);
        EXPECT_FALSE(Racing().IsShown());
        EXPECT_TRUE(Shown(Racing().race)) << "the track shows the final standings";
        const bool wins = c.prize > 0;
        EXPECT_EQ(Shown(Racing().ClaimButton), wins) << "place " << c.place;
        EXPECT_EQ(Shown(Racing().ContinueButton), !wins) << "place " << c.place;
        EXPECT_EQ(Racing().FinalPanelText->text,
                  wins ? "You win the prize!" : "You haven\u2019t won any prizes!\r\nBetter luck in the next race.");
        EXPECT_EQ(Racing().RacePrizeText->text, c.prizeLine);

        // The wallet keeps the earnings of the earlier cases, so the prize is measured as a
        // difference.
        const double before = Wallet().GetMoney();
        Settle();
        ASSERT_TRUE(Press(wins ? "RacePanel.claim" : "RacePanel.continue")) << lastPressRefusal;
        // The prize is in the wallet right after the press. The delay that follows only holds the
        // panel open, and the same check after it shows that nothing is paid twice.
        EXPECT_FLOAT_EQ(Wallet().GetMoney() - before, c.prize);
        if (wins) {
            EXPECT_FALSE(Press("RacePanel.claim")) << "one claim per race";
            EXPECT_TRUE(Finished()) << "the panel waits for the money to fly";
            // The panel closes 1.5 s after a claim: still up at 1.25 s, gone one frame later.
            // Continue closes it without any wait.
            Game(1.25);
            EXPECT_TRUE(Finished());
            Game(0.25);
        }
        EXPECT_FALSE(Finished());
        EXPECT_FALSE(Shown(Racing().race));
        // A finished race leaves an empty string under the key, not a missing one, which would
        // read as "<absent>".
        EXPECT_EQ(Stored("RaceStartDate"), "");
        EXPECT_FLOAT_EQ(Progress(), 0);
        EXPECT_FLOAT_EQ(Wallet().GetMoney() - before, c.prize);
    }
}

TEST_F(RaceEvent, ARaceThatEndedWhileTheGameWasClosedEndsOnTheFirstFrameOfTheNextStart) {
    StartScene();
    StartRace();
    Wallet().AddMoney(70000);
    // The scene is destroyed before the clock moves, so the five hours pass with no countdown
    // running.
    ctx.scene().DestroyAll();
    Wall(5 * kHour);
    ASSERT_TRUE(Start()) << buildError;
    // The shipped curves came back with the new panel and must be replaced before the first frame
    // ranks the race.
    UseStraightOpponents();
    EXPECT_FALSE(Finished());
    Frame();
    EXPECT_TRUE(Finished());
    // 70000 is 0.7 of the track, between 0.9 and 0.6. The race is ranked two hours past its end,
    // where the curves still hold their final values.
    EXPECT_EQ(ShownPlaceIcon(), 1);
    EXPECT_TRUE(Shown(Racing().ClaimButton));
    EXPECT_FALSE(Shown(Racing().ContinueButton));
}

TEST_F(RaceEvent, ARunningRaceShowsItsStandingsAtEveryStartAndKeepsItsProgress) {
    StartScene();
    StartRace();
    // Half a unit is exact in float and shows in the text's one decimal, so a value rounded when
    // saved would be noticed.
    Wallet().AddMoney(1234.5f);
    Wall(kHour);
    ASSERT_TRUE(Restart());
    Frame();
    EXPECT_TRUE(Racing().IsShown());
    EXPECT_TRUE(Shown(Racing().race));
    EXPECT_EQ(Racing().CountDownText->text, "2h 0m");
    EXPECT_FLOAT_EQ(*Racing().playerRaceProgress, 1234.5f);
    Settle();
    // The same button that starts a race only returns to the game here. The stored start time an
    // hour back proves it, because a new race would carry 11:00.
    ASSERT_TRUE(Press("RacePanel.start"));
    EXPECT_FALSE(Racing().IsShown());
    EXPECT_EQ(Racing().PlayerProgressText->text, "1234.5$");
    EXPECT_EQ(Stored("RaceStartDate"), "2026-03-01T10:00:00.0000000Z") << "the same race, not a new one";
    Wallet().AddMoney(10);
    EXPECT_FLOAT_EQ(Progress(), 1244.5f);
}

TEST_F(RaceEvent, AfterAResetEarningsBeforeTheNextStartDoNotCount) {
    StartScene();
    StartRace();
    Wallet().AddMoney(500);
    RunOut();
    Settle();
    // 500 of 100000 is behind all three opponents, so the finish shows Continue.
    ASSERT_TRUE(Press("RacePanel.continue"));
    // Falls between two races: it must neither reach the store now nor turn up in the next race.
    Wallet().AddMoney(700);
    EXPECT_FLOAT_EQ(Progress(), 0);
    StartRace();
    EXPECT_EQ(Racing().PlayerProgressText->text, "0.0$");
    Wallet().AddMoney(5);
    EXPECT_FLOAT_EQ(Progress(), 5);
}

TEST_F(RaceEvent, AClaimIsNotOfferedAgainWhenTheGameClosesDuringItsDelay) {
    StartScene();
    StartRace();
    Wallet().AddMoney(95000);
    RunOut();
    Settle();
    ASSERT_TRUE(Press("RacePanel.claim"));
    const double paid = Wallet().GetMoney();
    // Restarts inside the 1.5 s delay, so the old panel never gets to close by itself. The race
    // has to be over in the store by then, or the new scene would offer the prize again.
    ASSERT_TRUE(Restart());
    Frame();
    Game(2);
    EXPECT_FALSE(Finished());
    EXPECT_FALSE(Racing().IsShown());
    EXPECT_FLOAT_EQ(Wallet().GetMoney(), paid);
}

TEST_F(RaceEvent, APlaceWithoutAPrizeEntryWinsNothingAndShowsContinue) {
    // Only the first place has an entry. The player comes second, and a place past the end of the
    // list is treated as one without a prize.
    Data().racePrizes = {5000};
    StartScene();
    StartRace();
    Wallet().AddMoney(70000);
    RunOut();
    ASSERT_TRUE(Finished());
    EXPECT_EQ(ShownPlaceIcon(), 1);
    EXPECT_FALSE(Shown(Racing().ClaimButton));
    EXPECT_TRUE(Shown(Racing().ContinueButton));
    EXPECT_EQ(Racing().FinalPanelText->text, "You haven\u2019t won any prizes!\r\nBetter luck in the next race.");
    EXPECT_EQ(Errors("racePrizes has 1 entries"), 1);
    Settle();
    ASSERT_TRUE(Press("RacePanel.continue"));
    EXPECT_FALSE(Finished());
}

TEST_F(RaceEvent, AnUnreadableStartDateEndsThatRaceSafely) {
    // Both values are stored before the start, as if a race had been running when the game was
    // last closed.
    Prefs().SetString("RaceStartDate", "last tuesday");
    Prefs().SetFloat("PlayerRaceProgress", 10000);
    StartScene();
    EXPECT_EQ(Errors("\"last tuesday\""), 1);
    // With no readable start time the race counts as over on the first frame. Progress of 10000 is
    // 0.1 of the track, behind the last opponent's 0.3, so Continue is the button to press.
    EXPECT_TRUE(Finished());
    EXPECT_FALSE(Racing().IsShown());
    Settle();
    ASSERT_TRUE(Press("RacePanel.continue"));
    EXPECT_EQ(Stored("RaceStartDate"), "");
    EXPECT_FLOAT_EQ(Progress(), 0);
}

TEST_F(RaceEvent, AnAssetWhoseOpponentsCrossIsRefusedWithOneClearError) {
    TempAssets assets;
    nlohmann::json live;
    std::ifstream(assets.Dir() + "/Live.json") >> live;
    // Raises the second opponent enough to pass the first one somewhere along the track, while the
    // rest of the asset stays as it was.
    live["race"]["Opponent2"] = nlohmann::json::parse("[[0, 0], [0.5, 0.7], [1, 0.8]]");
    assets.Write("Live.json", live.dump(2));
    // Has to happen before the start, which is when the live panels are built from the asset.
    ctx.resources().SetDirectory(assets.Dir());
    EXPECT_FALSE(Start());
    EXPECT_NE(buildError.find("Live.json"), std::string::npos) << buildError;
    // The expected text stops before the time value, so the check does not depend on where exactly
    // the two curves cross.
    EXPECT_NE(buildError.find("\"race.Opponent2\" is above Opponent1 at time fraction"), std::string::npos) << buildError;
}

TEST_F(RaceEvent, TheShippedOpponentsKeepTheirOrder) {
    // Uses the plain start, because `StartScene` would replace the very curves under test.
    ASSERT_TRUE(Start()) << buildError;
    for (int i = 0; i <= 200; ++i) {
        // Covers 0 to 2 in steps of 0.01. The second half matters because a race that ended while
        // the game was closed is ranked at a fraction above 1.
        const float t = static_cast<float>(i) / 100;
        // Ranking hands out the opponents' places by their numbers, so a higher number must never
        // be ahead. Being level is allowed.
        EXPECT_GE(Racing().Opponent1.Evaluate(t), Racing().Opponent2.Evaluate(t)) << t;
        EXPECT_GE(Racing().Opponent2.Evaluate(t), Racing().Opponent3.Evaluate(t)) << t;
    }
}

}  // namespace
