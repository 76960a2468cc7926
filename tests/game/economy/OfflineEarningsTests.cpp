// Earnings while away in the whole game: what a start pays for the time since the last run, the
// cases that pay nothing (each said once), and the "Welcome back" panel's two ways to collect.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "content/ControlRegistry.h"
#include "economy/MoneyDisplayer.h"
#include "economy/OfflineEarnings.h"
#include "engine/data/DateTime.h"
#include "foundation/Prefs.h"
#include "foundation/Statistics.h"
#include "game/SessionRecord.h"
#include "platform/PlatformServices.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestGame.h"

namespace {

// Runs the whole game on a fixed clock, closes and reopens it after a chosen absence, and checks
// what the next start offers, pays and stores. Most tests drive an AwayGame: it plays for a few
// seconds, ComeBack restarts it with the time away and any preferences changed meanwhile, and the
// result is read from the panel, the wallet, the log and the statistics. An offer lives in the
// preference store from the moment it is made until it is paid, so several tests close the game a
// second time to see it carried over. The kill test works on a store file on disk instead.
constexpr double kYear = 365.0 * 24 * 3600;
const DateTime kMarchFirst = DateTime::FromCivil(2026, 3, 1, 9, 0, 0, 0, DateTimeKind::Utc);

// Starts from the suite's defaults and pins only the clock, so stamps and absences can be computed
// exactly from kMarchFirst.
GameOptions OnTheFirstOfMarch() {
    GameOptions o = TestGame::Defaults();
    o.fixedClockUtc = kMarchFirst;
    return o;
}

// A game played for a while and closed: the next start finds the last-seen time it left.
struct AwayGame {
    // Declared with its initializer so the game is already running when the constructor body below
    // starts pressing and advancing.
    TestGame game{OnTheFirstOfMarch()};
    AwayGame() {
        game.Frames(2);
        ControlRegistry::Press("TapToStart");
        game.Advance(5);
    }
    // The awaySeconds argument replaces whatever the gap holds, so callers fill in only the
    // writes. Returns false when the restart fails; the reason is then in game.startError. The two
    // frames let the new run make its offer before a test looks at the panel.
    bool ComeBack(double awaySeconds, Game::ClosedGap gap = {}) {
        gap.awaySeconds = awaySeconds;
        if (!game.Restart(gap)) return false;
        game.Frames(2);
        return true;
    }
    double Money() { return MoneyDisplayer::ins()->GetMoney(); }
    // The null check comes first, so a run without the component reads as "not shown" instead of
    // crashing the test.
    bool PanelShown() { return OfflineEarnings::ins() && OfflineEarnings::ins()->IsShown(); }
    // Looks at the stored key rather than the panel: the two can differ, since the key has to
    // outlive the run that shows the panel.
    bool OfferStored() { return game.ctx().prefs().HasKey(PrefKeys::OfflineEarningsPending); }
};

// What a process killed now leaves on disk: the store file and its write-ahead log as committed.
std::string CopyOfTheStore(const std::string& path, const std::string& name) {
    namespace fs = std::filesystem;
    // The copy sits next to the original. Each call needs a name of its own, because copy_file
    // reports an error when the target already exists.
    const std::string copy = (fs::path(path).parent_path() / name).string();
    fs::copy_file(path, copy);
    // The log may hold commits that have not reached the main file yet. It has to carry the copy's
    // own name plus "-wal", or opening the copy would not find it and those commits would be
    // missing.
    if (fs::exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal");
    return copy;
}

TEST(OfflineEarnings, AStartPaysTheSlowRateForTheTimeAwayUpToTheCap) {
    // The shipped tuning: one first-stage coin pays 1 a hit at the slow speed of 0.25 turns a second,
    // and each income level adds a notch's payment; two hours count at most.
    struct Case {
        const char* what;
        double awaySeconds;
        int incomeLevel;
        double offered;
    };
    // At 0.25 a second an hour gives 3600 * 0.25 = 900. Two income levels make a hit worth 3, so
    // ten minutes give 600 * 0.25 * 3 = 450. Beyond the cap the time counts as 7200 s, so both
    // nine hours and five years give 1800. A minute exactly is already long enough and gives 15.
    const Case cases[] = {
        {"an hour away", 3600, 0, 900},
        {"ten minutes with two income levels", 600, 2, 450},
        {"a night away counts two hours", 9 * 3600, 0, 1800},
        {"the clock forward by five years counts two hours", 5 * kYear, 0, 1800},
        {"a minute exactly", 60, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AwayGame away;
        Game::ClosedGap gap;
        // Written while the game is closed, so the level is in the store before the start that
        // works out the offer.
        gap.writes.push_back({PrefKeys::IncomeUpgrade, PrefValue(c.incomeLevel)});
        ASSERT_TRUE(away.ComeBack(c.awaySeconds, gap)) << away.game.startError;
        ASSERT_TRUE(away.PanelShown());
        EXPECT_EQ(OfflineEarnings::ins()->PendingAmount(), c.offered);
        // The cast to int is exact because the table holds whole amounts; 900 reads "+900$".
        EXPECT_EQ(OfflineEarnings::ins()->amountText->text, "+" + std::to_string(static_cast<int>(c.offered)) + "$");
    }
}

TEST(OfflineEarnings, NothingIsPaidForAShortAbsenceABackwardClockAStrangeStampOrWithTheSettingOff) {
    // The last-seen time written while closed: none leaves the game's own stamp; a text is stored as a text.
    struct Case {
        const char* what;
        double awaySeconds;
        double lastSeenSeconds;  // 0: none
        const char* lastSeenText;
        bool settingOn;
        const char* logged;
    };
    // A year past the fixed start: even after the hour away the clock is still far behind this
    // stamp, so the absence comes out negative.
    const double future = SessionRecord::UnixSeconds(kMarchFirst) + kYear;
    const Case cases[] = {
        {"half a minute away", 30, 0, nullptr, true, "30 s away, under a minute"},
        {"the clock set back by three years", -3 * kYear, 0, nullptr, true, "the clock went back or the stored time is in the future"},
        {"a last-seen time a year ahead", 3600, future, nullptr, true, "the clock went back or the stored time is in the future"},
        {"a last-seen time stored as a text", 3600, 0, "yesterday", true, "cannot be read"},
        {"a last-seen time past the calendar", 3600, 1e300, nullptr, true, "cannot be read"},
        {"the setting off", 3600, 0, nullptr, false, "Earnings while away are switched off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AwayGame away;
        // Read in the first run and compared after the restart, so it also shows that the wallet
        // came through the restart unchanged.
        const double before = away.Money();
        Game::ClosedGap gap;
        // A text wins over a number, and with neither the stamp the game left on closing stays in
        // place. Zero can serve as "none" because no case needs a stamp of zero.
        if (c.lastSeenText) gap.writes.push_back({PrefKeys::LastSeenTime, PrefValue(std::string(c.lastSeenText))});
        else if (c.lastSeenSeconds != 0) gap.writes.push_back({PrefKeys::LastSeenTime, PrefValue(c.lastSeenSeconds)});
        // Written in every case, so the setting never depends on its default.
        gap.writes.push_back({PrefKeys::OfflineEarningsOn, PrefValue(c.settingOn ? 1 : 0)});
        ASSERT_TRUE(away.ComeBack(c.awaySeconds, gap)) << away.game.startError;
        // A further second of play gives a late panel or a repeated log line the chance to appear
        // before the checks.
        away.game.Advance(1);
        EXPECT_FALSE(away.PanelShown());
        EXPECT_EQ(away.Money(), before) << "the coins have not run: the game waits for a tap";
        // Exactly one line for the reason: zero would mean the refusal was silent, two that it is
        // repeated from frame to frame.
        EXPECT_EQ(away.game.log.Count(c.logged), 1);
        EXPECT_EQ(Statistics::Read().Earned(MoneySource::OfflineEarnings), 0);
        // The game goes on stamping: the next absence pays again.
        ASSERT_TRUE(away.ComeBack(3600, Game::ClosedGap{.awaySeconds = 0, .writes = {{PrefKeys::OfflineEarningsOn, PrefValue(1)}}}));
        // The return just above switches the setting back on for the last case; for the others it
        // shows that a bad stamp was replaced by a usable one.
        EXPECT_TRUE(away.PanelShown());
    }
}

TEST(OfflineEarnings, CollectPaysOnceThroughTheWalletAndTheRunningRaceCountsIt) {
    AwayGame away;
    Game::ClosedGap gap;
    // A race started ten minutes before the game closed is still running at the return.
    gap.writes.push_back({PrefKeys::RaceStartDate, PrefValue(ToRoundTripText(kMarchFirst.AddSeconds(-600)))});
    // A known starting progress, so the payment's share can be read off below: 100 + 900 = 1000.
    gap.writes.push_back({PrefKeys::PlayerRaceProgress, PrefValue(100.0)});
    ASSERT_TRUE(away.ComeBack(3600, gap)) << away.game.startError;
    // Taken after the return, while the offer is still unpaid, so the difference after the press
    // is the payment alone.
    const double before = away.Money();
    away.game.Advance(0.5);
    ASSERT_TRUE(ControlRegistry::Press("OfflineEarnings.collect"));
    EXPECT_EQ(away.Money(), before + 900);
    EXPECT_FALSE(away.PanelShown());
    EXPECT_EQ(away.game.ctx().prefs().GetFloat(PrefKeys::PlayerRaceProgress), 1000.0);
    EXPECT_FALSE(ControlRegistry::Press("OfflineEarnings.collect")) << "the panel is gone";
    const Statistics::Snapshot stats = Statistics::Read();
    EXPECT_EQ(stats.Earned(MoneySource::OfflineEarnings), 900);
    // The first run may have earned coins of its own, so the total over all sources is compared
    // with the wallet, not just the 900.
    EXPECT_EQ(stats.EarnedTotal() - stats.spent, away.Money()) << "the books balance";
}

TEST(OfflineEarnings, TheAdDoublesThePaymentAndAClosedAdLeavesCollect) {
    AwayGame away;
    ASSERT_TRUE(away.ComeBack(3600));
    // Fetched after ComeBack, because a restart brings a new ad network and a reference taken
    // earlier would belong to the old run.
    AdNetwork& ads = *PlatformServices::Current().ads();
    ads.ManualAction("init");
    away.game.Frames(2);
    ads.ManualAction("fill");
    away.game.Advance(0.5);
    const double before = away.Money();

    ASSERT_TRUE(ControlRegistry::Press("OfflineEarnings.double"));
    away.game.Frames(2);
    ads.ManualAction("close");  // closed early: no reward
    away.game.Frames(2);
    EXPECT_TRUE(away.PanelShown());
    EXPECT_EQ(away.Money(), before);

    // The game asks for the next ad when one closes.
    away.game.Advance(1);
    ads.ManualFill(AdFormat::Rewarded);
    away.game.Frames(2);
    // Checked first so that a failed press below points to the panel and not to a missing ad.
    ASSERT_TRUE(ads.Rewarded().IsReady(ads.Config().rewardedUnitId));
    ASSERT_TRUE(ControlRegistry::Press("OfflineEarnings.double"));
    away.game.Frames(2);
    ads.ManualAction("reward");
    away.game.Frames(2);
    EXPECT_FALSE(away.PanelShown());
    // The hour's 900 twice over. The ad that was closed early added nothing, and the count of
    // watched ads below leaves it out too.
    EXPECT_EQ(away.Money(), before + 1800);
    EXPECT_EQ(Statistics::Read().Earned(MoneySource::OfflineEarnings), 1800);
    EXPECT_EQ(Statistics::Read().adsWatched, 1);
}

TEST(OfflineEarnings, AnOfferClosedUnpaidIsOfferedAgainWithTheNewTimeAndPaidOnce) {
    // An hour away offers 900 and the game is closed on the panel. The next start adds what the new
    // absence earns (capped as ever) to the 900 already earned, whatever the setting and the clock say now.
    struct Case {
        const char* what;
        double awaySeconds;
        bool settingOn;
        double offered;
        const char* awayLine;
    };
    // The first absence leaves 900 unpaid. Another hour adds 900 for 1800; ten seconds are under a
    // minute and add nothing; nine hours add the capped 1800 for 2700, so the cap applies to the
    // new absence and not to the sum. With the setting off or the clock set back the old 900
    // stands alone, and the text then names no time.
    const Case cases[] = {
        {"back an hour later", 3600, true, 1800, "Away for 1h 0m + last time's"},
        {"back at once", 10, true, 900, "Not collected last time"},
        {"back after a night: the new time is capped, the earlier part is not", 9 * 3600, true, 2700,
         "Away for 9h 0m (2h 0m paid) + last time's"},
        {"the setting switched off meanwhile", 3600, false, 900, "Not collected last time"},
        {"the clock set back meanwhile", -3 * kYear, true, 900, "Not collected last time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AwayGame away;
        ASSERT_TRUE(away.ComeBack(3600)) << away.game.startError;
        ASSERT_TRUE(away.PanelShown());
        ASSERT_EQ(OfflineEarnings::ins()->PendingAmount(), 900);
        EXPECT_TRUE(away.OfferStored()) << "kept from the moment it is offered";
        // Read before the second closing and used for both checks of the wallet below: reopening
        // must not pay by itself.
        const double before = away.Money();
        away.game.Advance(0.5);

        Game::ClosedGap gap;
        gap.writes.push_back({PrefKeys::OfflineEarningsOn, PrefValue(c.settingOn ? 1 : 0)});
        ASSERT_TRUE(away.ComeBack(c.awaySeconds, gap)) << away.game.startError;
        ASSERT_TRUE(away.PanelShown());
        EXPECT_EQ(OfflineEarnings::ins()->PendingAmount(), c.offered);
        // The carried part stays 900 in every case, kept apart from what the new absence earned.
        EXPECT_EQ(OfflineEarnings::ins()->LastCredit().carried, 900);
        EXPECT_EQ(OfflineEarnings::ins()->awayText->text, c.awayLine);
        EXPECT_EQ(OfflineEarnings::ins()->amountText->text, "+" + std::to_string(static_cast<int>(c.offered)) + "$");
        EXPECT_EQ(away.game.log.Count("900 offered before and never collected"), 1);

        away.game.Advance(0.5);
        ASSERT_TRUE(ControlRegistry::Press("OfflineEarnings.collect"));
        EXPECT_EQ(away.Money(), before + c.offered);
        EXPECT_FALSE(away.OfferStored());
        EXPECT_EQ(Statistics::Read().Earned(MoneySource::OfflineEarnings), c.offered);
        // Paid once: the next start finds nothing waiting.
        ASSERT_TRUE(away.ComeBack(30));
        // Thirty seconds away earn nothing, so a panel here could come only from an offer that was
        // not cleared.
        away.game.Advance(0.5);
        EXPECT_FALSE(away.PanelShown());
        EXPECT_EQ(away.Money(), before + c.offered);
    }
}

TEST(OfflineEarnings, AGameClosedWhileTheDoublingAdPlaysOffersTheAmountAgain) {
    AwayGame away;
    ASSERT_TRUE(away.ComeBack(3600));
    const double before = away.Money();
    // The ad network starts afresh with every run: each run loads its own ad before "x2 (ad)" shows it.
    const auto startTheAd = [&away] {
        // Looked up on every call, since the lambda runs once before and once after a restart.
        AdNetwork& ads = *PlatformServices::Current().ads();
        ads.ManualAction("init");
        away.game.Frames(2);
        ads.ManualAction("fill");
        away.game.Advance(0.5);
        EXPECT_TRUE(ControlRegistry::Press("OfflineEarnings.double"));
        away.game.Frames(2);
        EXPECT_TRUE(ads.OnScreen().has_value()) << "the ad plays";
    };
    startTheAd();
    // Closed with the ad on screen and no reward given. Ten seconds add nothing new, so the 900
    // below is the stored offer.
    ASSERT_TRUE(away.ComeBack(10));
    ASSERT_TRUE(away.PanelShown());
    EXPECT_EQ(OfflineEarnings::ins()->PendingAmount(), 900);

    startTheAd();
    PlatformServices::Current().ads()->ManualAction("reward");
    away.game.Frames(2);
    EXPECT_EQ(away.Money(), before + 1800);
    EXPECT_FALSE(away.OfferStored());
    ASSERT_TRUE(away.ComeBack(30));
    EXPECT_FALSE(away.PanelShown());
    EXPECT_EQ(Statistics::Read().Earned(MoneySource::OfflineEarnings), 1800);
}

TEST(OfflineEarnings, AKilledGameLeavesEitherTheOfferOrItsPaymentOnDisk) {
    TempAssets files;  // a private folder for the store and its copies
    GameOptions options = OnTheFirstOfMarch();
    // A real file is needed here, as the test copies what is on disk at three moments and starts a
    // game from each copy.
    options.storePath = files.Root() + "/prefs.db";
    TestGame game(options);
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    ControlRegistry::Press("TapToStart");
    game.Advance(5);
    ASSERT_TRUE(game.Restart(Game::ClosedGap{.awaySeconds = 3600, .writes = {}}));
    game.Frames(1);  // the first frame makes the offer and commits
    ASSERT_EQ(OfflineEarnings::ins()->PendingAmount(), 900);
    const double before = MoneyDisplayer::ins()->GetMoney();
    struct Moment {
        const char* what;
        std::string copy;
        double offered, money;
    };
    // Offer and money have to change in the same commit: each copy holds either the 900 offer with
    // the old money or no offer with 900 more. A copy with both would pay twice, one with neither
    // would lose the payment.
    std::vector<Moment> moments;
    moments.push_back({"killed on the panel", CopyOfTheStore(*options.storePath, "on-the-panel.db"), 900, before});
    game.Advance(0.5);
    ASSERT_TRUE(ControlRegistry::Press("OfflineEarnings.collect"));
    // No frame has run since the press, so the payment is still in memory and the disk holds the
    // offer.
    moments.push_back({"killed before the payment was committed", CopyOfTheStore(*options.storePath, "collected.db"), 900, before});
    // With no interval to wait for, the next frame commits the payment.
    game.ctx().commitIntervalSeconds = 0;
    game.Frames(1);
    moments.push_back({"killed after the payment was committed", CopyOfTheStore(*options.storePath, "paid.db"), 0, before + 900});

    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        GameOptions reopened = TestGame::Defaults();
        reopened.storePath = m.copy;
        // Ten seconds after the closed game's time: not in its past, and too short to earn
        // anything that would blur the expected amounts.
        reopened.fixedClockUtc = game.ctx().clock.UtcNow().AddSeconds(10);
        TestGame after(reopened);
        ASSERT_TRUE(after.started) << after.startError;
        after.Frames(2);
        EXPECT_EQ(OfflineEarnings::ins()->PendingAmount(), m.offered);
        EXPECT_EQ(MoneyDisplayer::ins()->GetMoney(), m.money);
    }
}

TEST(OfflineEarnings, EveryCommitCarriesTheLastSeenTime) {
    TestGame game(OnTheFirstOfMarch());
    game.Frames(2);
    game.ctx().clock.Advance(42);
    // Gives the commit something to write; the last-seen time has to travel with it although
    // nobody set it here.
    game.ctx().prefs().SetInt("SomeChange", 1);
    game.ctx().prefs().Commit();
    EXPECT_EQ(game.ctx().prefs().GetFloat(PrefKeys::LastSeenTime), SessionRecord::UnixSeconds(kMarchFirst) + 42);
    game.ctx().clock.Advance(8);
    game.game.Pause();
    // 42 + 8 seconds after the start.
    EXPECT_EQ(game.ctx().prefs().GetFloat(PrefKeys::LastSeenTime), SessionRecord::UnixSeconds(kMarchFirst) + 50)
        << "a pause writes it with nothing else to commit";
}

TEST(OfflineEarnings, AwayTextsReadAsMinutesHoursAndDays) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Part minutes are dropped: 59 s reads "0m", and 5000 s is 1 h 23 min 20 s and reads "1h 23m".
    // One day is singular, and five years are 5 * 365 = 1825 days.
    const Case cases[] = {{59, "0m"}, {61, "1m"}, {3600, "1h 0m"}, {5000, "1h 23m"}, {86400, "1 day"}, {5 * kYear, "1825 days"}};
    for (const Case& c : cases) EXPECT_EQ(OfflineEarnings::AwayText(c.seconds), c.text) << c.seconds;
}

}  // namespace
