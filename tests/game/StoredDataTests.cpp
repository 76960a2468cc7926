// Bad values under every key the game keeps, and store files the game cannot use as they are: the
// game starts (or stops with one clear error), says what it did, plays and restarts.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "coins/CoinManager.h"
#include "content/ControlRegistry.h"
#include "content/StateReport.h"
#include "economy/MoneyDisplayer.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/persistence/SqlitePreferenceStore.h"
#include "foundation/Prefs.h"
#include "game/DebugOptions.h"
#include "platform/AdNetwork.h"
#include "platform/PlatformServices.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestGame.h"

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFloatMax = std::numeric_limits<float>::max();

// Has bytes that cannot occur in UTF-8, a control character and unclosed braces, so it fails as a
// number, a date and JSON alike, and also tests how logs and reports cope with such text.
const std::string kGarbage = "\xff\xfe{{ not \x01 a value";
const std::string kHuge(1 << 20, '7');  // one megabyte of text

// Unlike kHuge this is well-formed JSON of the right shape, so it gets past the parser and reaches
// the roster's own limit. The first id takes one byte and the others two, which makes 524,289 ids
// by the time the text passes one megabyte.
std::string HugeCoinRecord() {
    std::string ids;
    while (ids.size() < (1u << 20)) ids += ids.empty() ? "0" : ",0";
    return "{ \"coinIds\" : [" + ids + "] }";
}

// PrintTo is declared ahead of the struct's definition so that it is known wherever googletest
// prints a case. It has to live in the struct's own namespace to be found.
struct StoredCase;
void PrintTo(const StoredCase& c, std::ostream* out);

// One row of the table: a value placed in the store before the game starts, and what the log is
// expected to say about it.
struct StoredCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    const char* key;
    // The type of the C++ value is the type that gets stored, so the f in 2.5f and the std::string
    // around "3" matter: they are what makes a row a type mismatch.
    PrefValue value;
    // A fragment of the one line that says what the game did with the value; none when the value is
    // one the game accepts as it is.
    const char* logged;
};

// Accepted as it is: the value lies in the range the game handles (documented beside each reader).
constexpr const char* kAccepted = nullptr;
// These three fragments are shared by the rows that store a value of the wrong type. The test also
// looks for the key in the log, since the fragment alone does not say which value was meant.
constexpr const char* kNotAWholeNumber = "is kept as a whole number";
constexpr const char* kNotANumber = "is kept as a number";
constexpr const char* kNotAText = "is kept as a text";

// Built at start-up from kGarbage, kHuge and HugeCoinRecord(). The two strings must stay above it
// in this file, because such objects are initialised in the order they are defined.
const StoredCase kCases[] = {
    // LevelIndex: wraps around the level list; a negative index is said once.
    {"LevelIndexGarbage", "LevelIndex", kGarbage, kNotAWholeNumber},
    {"LevelIndexFloat", "LevelIndex", 2.5f, kNotAWholeNumber},
    {"LevelIndexText", "LevelIndex", std::string("3"), kNotAWholeNumber},
    {"LevelIndexEmptyText", "LevelIndex", std::string(), kNotAWholeNumber},
    {"LevelIndexHugeText", "LevelIndex", kHuge, kNotAWholeNumber},
    {"LevelIndexNegative", "LevelIndex", -1, "LevelIndex -1 is negative"},
    {"LevelIndexIntMin", "LevelIndex", kIntMin, "is negative"},
    {"LevelIndexIntMax", "LevelIndex", kIntMax, kAccepted},
    {"LevelIndexBeyondTheLastLevel", "LevelIndex", 7, kAccepted},
    // MoneyCount: a total that is not a finite number reads as 0.
    {"MoneyCountGarbage", "MoneyCount", kGarbage, kNotANumber},
    {"MoneyCountInt", "MoneyCount", 50, kNotANumber},
    {"MoneyCountEmptyText", "MoneyCount", std::string(), kNotANumber},
    {"MoneyCountHugeText", "MoneyCount", kHuge, kNotANumber},
    {"MoneyCountNaN", "MoneyCount", kNaN, "\"MoneyCount\" holds NaN"},
    {"MoneyCountInfinite", "MoneyCount", kInf, "\"MoneyCount\" holds Infinity"},
    {"MoneyCountMinusInfinite", "MoneyCount", -kInf, "\"MoneyCount\" holds -Infinity"},
    {"MoneyCountNegative", "MoneyCount", -250.0f, kAccepted},
    {"MoneyCountLargest", "MoneyCount", kFloatMax, kAccepted},
    {"MoneyCountMostNegative", "MoneyCount", -kFloatMax, kAccepted},
    // CurrentCoins: unreadable records keep their readable ids and are kept aside.
    {"CurrentCoinsGarbage", "CurrentCoins", kGarbage, "do not parse as JSON"},
    {"CurrentCoinsInt", "CurrentCoins", 3, kNotAText},
    {"CurrentCoinsFloat", "CurrentCoins", 1.5f, kNotAText},
    {"CurrentCoinsEmptyText", "CurrentCoins", std::string(), kAccepted},
    {"CurrentCoinsHugeText", "CurrentCoins", kHuge, "do not parse as JSON"},
    {"CurrentCoinsHugeRecord", "CurrentCoins", HugeCoinRecord(), "a roster holds; kept the first"},
    {"CurrentCoinsIdsOutOfRange", "CurrentCoins", std::string("{\"coinIds\":[-1,0,99,2147483648,-2147483649,1.5,\"0\"]}"),
     "id(s) that are not coin kinds"},
    {"CurrentCoinsWrongShape", "CurrentCoins", std::string("{\"coinIds\":{\"0\":0}}"), "have no list \"coinIds\""},
    {"CurrentCoinsNoIds", "CurrentCoins", std::string("{\"coinIds\":[]}"), kAccepted},
    // The four upgrade levels: a negative level reads as 0; a level past the cost list stays complete.
    {"AddCoinUpgradeGarbage", "AddCoinUpgrade", kGarbage, kNotAWholeNumber},
    {"AddCoinUpgradeFloat", "AddCoinUpgrade", 4.5f, kNotAWholeNumber},
    {"AddCoinUpgradeHugeText", "AddCoinUpgrade", kHuge, kNotAWholeNumber},
    {"AddCoinUpgradeNegative", "AddCoinUpgrade", -3, "\"AddCoinUpgrade\" holds -3"},
    {"AddCoinUpgradeIntMin", "AddCoinUpgrade", kIntMin, "\"AddCoinUpgrade\" holds -2147483648"},
    {"AddCoinUpgradeIntMax", "AddCoinUpgrade", kIntMax, kAccepted},
    {"AddCoinUpgradeBeyondTheCostList", "AddCoinUpgrade", 500, kAccepted},
    {"IncomeUpgradeGarbage", "IncomeUpgrade", kGarbage, kNotAWholeNumber},
    {"IncomeUpgradeEmptyText", "IncomeUpgrade", std::string(), kNotAWholeNumber},
    {"IncomeUpgradeNegative", "IncomeUpgrade", -1, "\"IncomeUpgrade\" holds -1"},
    {"IncomeUpgradeIntMin", "IncomeUpgrade", kIntMin, "\"IncomeUpgrade\" holds -2147483648"},
    {"IncomeUpgradeIntMax", "IncomeUpgrade", kIntMax, kAccepted},
    {"IncomeUpgradeBeyondTheCostList", "IncomeUpgrade", 11, kAccepted},
    {"MergeUpgradeGarbage", "MergeUpgrade", kGarbage, kNotAWholeNumber},
    {"MergeUpgradeFloat", "MergeUpgrade", kNaN, kNotAWholeNumber},
    {"MergeUpgradeNegative", "MergeUpgrade", -7, "\"MergeUpgrade\" holds -7"},
    {"MergeUpgradeIntMin", "MergeUpgrade", kIntMin, "\"MergeUpgrade\" holds -2147483648"},
    {"MergeUpgradeIntMax", "MergeUpgrade", kIntMax, kAccepted},
    {"SpeedUpgradeGarbage", "SpeedUpgrade", kGarbage, kNotAWholeNumber},
    {"SpeedUpgradeHugeText", "SpeedUpgrade", kHuge, kNotAWholeNumber},
    {"SpeedUpgradeNegative", "SpeedUpgrade", -20, "\"SpeedUpgrade\" holds -20"},
    {"SpeedUpgradeIntMin", "SpeedUpgrade", kIntMin, "\"SpeedUpgrade\" holds -2147483648"},
    {"SpeedUpgradeIntMax", "SpeedUpgrade", kIntMax, kAccepted},
    {"SpeedUpgradeBeyondTheCostList", "SpeedUpgrade", 40, kAccepted},
    // CollectedDayIndex: an index that names no cell of the calendar starts the cycle again.
    {"CollectedDayIndexGarbage", "CollectedDayIndex", kGarbage, kNotAWholeNumber},
    {"CollectedDayIndexFloat", "CollectedDayIndex", 2.0f, kNotAWholeNumber},
    {"CollectedDayIndexEmptyText", "CollectedDayIndex", std::string(), kNotAWholeNumber},
    {"CollectedDayIndexBelowMinusOne", "CollectedDayIndex", -2, "\"CollectedDayIndex\" holds -2"},
    {"CollectedDayIndexIntMin", "CollectedDayIndex", kIntMin, "\"CollectedDayIndex\" holds -2147483648"},
    {"CollectedDayIndexTheLastCell", "CollectedDayIndex", 6, "\"CollectedDayIndex\" holds 6"},
    {"CollectedDayIndexBeyondTheCells", "CollectedDayIndex", 40, "\"CollectedDayIndex\" holds 40"},
    {"CollectedDayIndexIntMax", "CollectedDayIndex", kIntMax, "\"CollectedDayIndex\" holds 2147483647"},
    // DailyRewardDate: a date that does not read back makes the reward due.
    {"DailyRewardDateGarbage", "DailyRewardDate", kGarbage, "which is not a round-trip date"},
    {"DailyRewardDateInt", "DailyRewardDate", 20260301, kNotAText},
    {"DailyRewardDateFloat", "DailyRewardDate", -kInf, kNotAText},
    {"DailyRewardDateEmptyText", "DailyRewardDate", std::string(), kAccepted},
    {"DailyRewardDateHugeText", "DailyRewardDate", kHuge, "which is not a round-trip date"},
    {"DailyRewardDateOutOfRange", "DailyRewardDate", std::string("2026-13-45T25:61:61.0000000"), "which is not a round-trip date"},
    {"DailyRewardDateFarFuture", "DailyRewardDate", std::string("9999-12-31T00:00:00.0000000"), kAccepted},
    {"DailyRewardDateFirstDay", "DailyRewardDate", std::string("0001-01-01T00:00:00.0000000"), kAccepted},
    // RaceStartDate: a start that does not read back ends the race as if its time had run out.
    {"RaceStartDateGarbage", "RaceStartDate", kGarbage, "which is not a round-trip date"},
    {"RaceStartDateInt", "RaceStartDate", 5, kNotAText},
    {"RaceStartDateFloat", "RaceStartDate", kNaN, kNotAText},
    {"RaceStartDateEmptyText", "RaceStartDate", std::string(), kAccepted},
    {"RaceStartDateHugeText", "RaceStartDate", kHuge, "which is not a round-trip date"},
    {"RaceStartDateFarFuture", "RaceStartDate", std::string("9999-12-31T23:59:59.9999999Z"), kAccepted},
    {"RaceStartDateFirstDay", "RaceStartDate", std::string("0001-01-01T00:00:00.0000000Z"), kAccepted},
    // PlayerRaceProgress: progress that is not a finite amount of 0 or more reads as 0.
    {"PlayerRaceProgressGarbage", "PlayerRaceProgress", kGarbage, kNotANumber},
    {"PlayerRaceProgressInt", "PlayerRaceProgress", 10, kNotANumber},
    {"PlayerRaceProgressHugeText", "PlayerRaceProgress", kHuge, kNotANumber},
    {"PlayerRaceProgressNaN", "PlayerRaceProgress", kNaN, "\"PlayerRaceProgress\" holds NaN"},
    {"PlayerRaceProgressInfinite", "PlayerRaceProgress", kInf, "\"PlayerRaceProgress\" holds Infinity"},
    {"PlayerRaceProgressMinusInfinite", "PlayerRaceProgress", -kInf, "\"PlayerRaceProgress\" holds -Infinity"},
    {"PlayerRaceProgressNegative", "PlayerRaceProgress", -5.0f, "\"PlayerRaceProgress\" holds -5"},
    {"PlayerRaceProgressLargest", "PlayerRaceProgress", kFloatMax, kAccepted},
    // lastShownRaceIndex: compared with the marks, never used to index them.
    {"LastShownRaceIndexGarbage", "lastShownRaceIndex", kGarbage, kNotAWholeNumber},
    {"LastShownRaceIndexFloat", "lastShownRaceIndex", 1.0f, kNotAWholeNumber},
    {"LastShownRaceIndexHugeText", "lastShownRaceIndex", kHuge, kNotAWholeNumber},
    {"LastShownRaceIndexIntMin", "lastShownRaceIndex", kIntMin, kAccepted},
    {"LastShownRaceIndexBeyondTheMarks", "lastShownRaceIndex", 3, kAccepted},
    {"LastShownRaceIndexIntMax", "lastShownRaceIndex", kIntMax, kAccepted},
    // IsRateShowed: only a stored 1 reads as shown, whatever else is stored.
    {"IsRateShowedGarbage", "IsRateShowed", kGarbage, kNotAWholeNumber},
    {"IsRateShowedFloat", "IsRateShowed", 1.0f, kNotAWholeNumber},
    {"IsRateShowedEmptyText", "IsRateShowed", std::string(), kNotAWholeNumber},
    {"IsRateShowedTwo", "IsRateShowed", 2, kAccepted},
    {"IsRateShowedIntMin", "IsRateShowed", kIntMin, kAccepted},
    // lastShownSpecialCoinIndex: compared with the marks, never used to index them.
    {"LastShownSpecialCoinIndexGarbage", "lastShownSpecialCoinIndex", kGarbage, kNotAWholeNumber},
    {"LastShownSpecialCoinIndexFloat", "lastShownSpecialCoinIndex", -kInf, kNotAWholeNumber},
    {"LastShownSpecialCoinIndexHugeText", "lastShownSpecialCoinIndex", kHuge, kNotAWholeNumber},
    {"LastShownSpecialCoinIndexIntMin", "lastShownSpecialCoinIndex", kIntMin, kAccepted},
    {"LastShownSpecialCoinIndexBeyondTheMarks", "lastShownSpecialCoinIndex", 5, kAccepted},
    {"LastShownSpecialCoinIndexIntMax", "lastShownSpecialCoinIndex", kIntMax, kAccepted},
    // ExtendedSpeedBoostSaved: only a stored 1 keeps the day-seven prize waiting.
    {"ExtendedSpeedBoostSavedGarbage", "ExtendedSpeedBoostSaved", kGarbage, kNotAWholeNumber},
    {"ExtendedSpeedBoostSavedFloat", "ExtendedSpeedBoostSaved", 1.0f, kNotAWholeNumber},
    {"ExtendedSpeedBoostSavedTwo", "ExtendedSpeedBoostSaved", 2, kAccepted},
    {"ExtendedSpeedBoostSavedIntMin", "ExtendedSpeedBoostSaved", kIntMin, kAccepted},
    // RaceOfferKept: only a stored 1 keeps a put-off offer, and never while a race runs.
    {"RaceOfferKeptGarbage", "RaceOfferKept", kGarbage, kNotAWholeNumber},
    {"RaceOfferKeptFloat", "RaceOfferKept", 1.0f, kNotAWholeNumber},
    {"RaceOfferKeptTwo", "RaceOfferKept", 2, kAccepted},
    {"RaceOfferKeptIntMax", "RaceOfferKept", kIntMax, kAccepted},
    // IsSoundOn: only a stored 0 turns sound off; any other number leaves it on.
    {"IsSoundOnGarbage", "IsSoundOn", kGarbage, kNotAWholeNumber},
    {"IsSoundOnFloat", "IsSoundOn", 0.0f, kNotAWholeNumber},
    {"IsSoundOnText", "IsSoundOn", std::string("off"), kNotAWholeNumber},
    {"IsSoundOnTwo", "IsSoundOn", 2, kAccepted},
    {"IsSoundOnIntMin", "IsSoundOn", kIntMin, kAccepted},
    // OfflineEarningsPending: an offer not yet paid; one that is no amount is said once and not paid.
    {"OfflineEarningsPendingGarbage", "OfflineEarningsPending", kGarbage, kNotANumber},
    {"OfflineEarningsPendingInt", "OfflineEarningsPending", 900, kNotANumber},
    {"OfflineEarningsPendingNaN", "OfflineEarningsPending", kNaN, "\"OfflineEarningsPending\" holds NaN"},
    {"OfflineEarningsPendingInfinite", "OfflineEarningsPending", kInf, "\"OfflineEarningsPending\" holds Infinity"},
    {"OfflineEarningsPendingNegative", "OfflineEarningsPending", -900.0, "\"OfflineEarningsPending\" holds -900"},
    {"OfflineEarningsPendingLargest", "OfflineEarningsPending", kFloatMax, kAccepted},
};

// Prints the name alone; some values are a megabyte long or hold unprintable bytes.
void PrintTo(const StoredCase& c, std::ostream* out) { *out << c.name; }

// What must hold at every moment of play, whatever the store held at the start.
void ExpectSaneState(TestGame& game, const std::string& when) {
    // The ASSERT lines in this function end this function and not its caller, so Play checks for a
    // fatal failure after the call.
    PreferenceStore& prefs = game.ctx().prefs();
    MoneyDisplayer* wallet = MoneyDisplayer::ins();
    ASSERT_NE(wallet, nullptr) << when;
    EXPECT_TRUE(std::isfinite(wallet->GetMoney())) << when << ": money " << wallet->GetMoney();
    // A missing level is fine, as nothing has been bought yet. A negative one must not stay in the
    // store once the game has run, even if the case put it there.
    for (const char* upgrade : {"AddCoinUpgrade", "IncomeUpgrade", "MergeUpgrade", "SpeedUpgrade"})
        if (auto level = prefs.GetInt(upgrade)) {
            EXPECT_GE(*level, 0) << when << ": " << upgrade;
        }
    // The stored index may run from -1 to 5. A 6 names the last cell and, like -2 or 40, is
    // reported and starts the cycle again, so it must not be seen here.
    if (auto day = prefs.GetInt("CollectedDayIndex")) {
        EXPECT_GE(*day, -1) << when;
        EXPECT_LE(*day, 5) << when;
    }
    // Progress grows by additions, so one NaN or infinity left in the store would spoil the later
    // sums too.
    if (auto progress = prefs.GetFloat("PlayerRaceProgress")) {
        EXPECT_TRUE(std::isfinite(*progress)) << when;
        EXPECT_GE(*progress, 0) << when;
    }
    // The debug panel reads the level and the money straight from the store.
    if (DebugOptions* debug = DebugOptions::Current()) {
        // The panel shows the index plus one. For the largest int that sum does not fit, and a
        // wrapped result would be negative and fail here, so the check asks for no less than the
        // index and not for exactly one more.
        EXPECT_GE(debug->LevelId(), prefs.GetInt("LevelIndex").value_or(0)) << when;
        (void)debug->Money();
    }
    CoinManager* roster = CoinManager::ins();
    ASSERT_NE(roster, nullptr) << when;
    // Matters for the record with over half a million ids, which must be cut to a size the game
    // can still play with.
    EXPECT_LE(roster->currentCoins.size(), 600u) << when << ": a record is loaded up to the roster's limit";
    // The state report is what the driver and the tools read; it must render whatever the store holds.
    try {
        (void)StateReport::Build(game.ctx()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& e) {
        // The dump replaces bytes that are not UTF-8 and does not throw on them, so an exception
        // that lands here has some other cause, such as a value the report could not handle.
        ADD_FAILURE() << when << ": the state report threw " << e.what();
    }
}

// A few seconds of a busy player: taps, every control pressed, money coming in, ads watched to the end.
void Play(TestGame& game, double seconds) {
    // Lets the start-up frames run first, so that the level and its controls are there before
    // anything is pressed.
    game.Frames(2);
    AdNetwork* ads = PlatformServices::Current().ads();
    ASSERT_NE(ads, nullptr);
    // The test plays the ad network's part by hand: it initialises it here, then fills, rewards
    // and closes in the loop below.
    ads->ManualInit();
    game.Frames(1);
    ControlRegistry::Press("TapToStart");
    // A copy of the names, taken once. Presses can open and close panels, and the loop must not
    // walk a list that changes under it.
    const std::vector<std::string> controls = ControlRegistry::Names();
    int rewards = 0;
    // Two steps make a second, so Play(game, 3) runs six steps of half a second and checks the
    // state after each of them.
    for (int step = 0; step < static_cast<int>(seconds * 2); ++step) {
        game.Advance(0.5, 1.0 / 30.0);
        ControlRegistry::Press("tap");
        // Gives the upgrades something to be bought with, so that the purchase code runs even when
        // the stored money was negative or reset to 0.
        if (MoneyDisplayer* wallet = MoneyDisplayer::ins()) wallet->AddMoney(250.0f);
        // Filled before the presses, so a control that offers a rewarded ad finds one ready.
        // Reward and close follow the presses, and the next step then starts without an ad left
        // open.
        ads->ManualFill(AdFormat::Rewarded);
        // The results are ignored on purpose: a control that is hidden or disabled at this moment
        // may refuse the press, and that is no failure here.
        for (const std::string& name : controls) ControlRegistry::Press(name);
        rewards += ads->ManualReward();
        ads->ManualClose();
        ExpectSaneState(game, "after " + std::to_string((step + 1) * 0.5) + " s");
        // Stops at the first fatal failure, so the log shows the step at which the state broke and
        // not a string of errors that follow from it.
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Guards the test itself: if no ad ever reached its reward, the reward code would go untested
    // while the other checks still passed.
    EXPECT_GT(rewards, 0) << "the play watched ads to their reward";
}

// Collects the matching log lines for a failure message. Lines are cut at 300 characters so that a
// logged value of great length cannot flood the output.
std::string LinesWith(const CaptureSink& log, const std::string& fragment) {
    std::string out;
    for (const LogLine& line : log.Lines())
        if (line.text.find(fragment) != std::string::npos) out += line.text.substr(0, 300) + "\n";
    return out;
}

// googletest makes a new fixture for each case, so no store file or side file is carried over from
// one case to the next.
class BadStoredValue : public ::testing::TestWithParam<StoredCase> {
protected:
    TempAssets _files;  // a private folder for the store file and anything kept aside beside it
};

TEST_P(BadStoredValue, TheGameStartsSaysWhatItDidPlaysAndRestarts) {
    const StoredCase& c = GetParam();
    const std::string path = _files.Root() + "/prefs.db";
    {
        // The block destroys this store before the game opens the same path, so the two do not
        // hold the file at the same time.
        auto store = SqlitePreferenceStore::Open(path);
        ASSERT_NE(store, nullptr);
        store->Set(c.key, c.value);
    }
    GameOptions options = TestGame::Defaults();
    options.storePath = path;
    // Play decides itself when an ad is filled, rewarded and closed, and needs the manual network
    // for that.
    options.ads = GameOptions::Ads::Manual;
    TestGame game(options);
    ASSERT_TRUE(game.started) << game.startError;
    Play(game, 3);
    // A fatal failure inside Play returns from Play alone; without this line the test would go on
    // with a game that is already known to be broken.
    if (HasFatalFailure()) return;
    if (c.logged) {
        // Counted after the start and three seconds of play, so a reader that asks for the bad
        // value again and again must still report it once.
        EXPECT_EQ(game.log.Count(c.logged), 1) << "one line says what was done with " << c.key << "; it said:\n"
                                               << LinesWith(game.log, c.key);
        EXPECT_TRUE(game.log.Contains(c.key)) << "the line names the key";
    } else {
        // Looks for the wording used when a value of the right type is refused, such as
        // "MoneyCount" holds NaN.
        EXPECT_FALSE(game.log.Contains("\"" + std::string(c.key) + "\" holds")) << "an accepted value is not reported";
    }
    for (const LogLine& line : game.log.Lines()) {
        // With kHuge stored, a message that quoted the whole value would be a megabyte long, so
        // this shows that quoted values are cut short.
        EXPECT_LT(line.text.size(), 4096u) << "a log line stays readable";
        // A record the game could not read is kept aside byte for byte before the store is rewritten.
        const std::string kept = "the record is kept in ";
        // The side file's path is taken to be the rest of the line, so the log message must not
        // gain any text after the path.
        if (const std::size_t at = line.text.find(kept); at != std::string::npos) {
            std::ifstream in(line.text.substr(at + kept.size()), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // Reading the case's value as a string throws for a number, so this relies on side
            // files being written for stored texts alone.
            EXPECT_EQ(text, std::get<std::string>(c.value)) << line.text;
        }
    }

    // The second start reads what the first run left in the store, including whatever replaced the
    // bad value, and that must be playable too.
    ASSERT_TRUE(game.Restart()) << game.startError;
    Play(game, 1);
}

// Uses the row's name in place of a running number, so a failing case can be read off the test's
// name and run alone through a filter.
INSTANTIATE_TEST_SUITE_P(EveryKey, BadStoredValue, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

}  // namespace

// ---- Store files the game cannot use as they are ----------------------------------------------

// Another program's connection to the store file, holding a lock until it is released or destroyed.
class OtherConnection {
public:
    // Failures are added without stopping, because the fatal ASSERT macros return from the
    // function and cannot be used in a constructor.
    OtherConnection(const std::string& path, const char* sql) {
        if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
        char* error = nullptr;
        // Runs the statements one after another and leaves the connection as the last one left it.
        // A BEGIN without a COMMIT therefore keeps its transaction, and with it the lock, until
        // Release.
        if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << sql << ": " << (error ? error : "");
        // The message was allocated by SQLite and has to be freed by it; when there was no error
        // the pointer is null and the call does nothing.
        sqlite3_free(error);
    }
    ~OtherConnection() { Release(); }
    void Release() {
        // SQLite's autocommit flag is off while a transaction is open. Rolling back discards the
        // uncommitted write and gives up the lock; a connection that has already committed skips
        // this and lets go by closing.
        if (_db && !sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
        // Null marks the connection as released, so the destructor can call Release again after a
        // test has done so: closing a null handle is a harmless no-op.
        _db = nullptr;
    }

private:
    sqlite3* _db = nullptr;
};

// Returns an empty text for a missing path or a folder. The error_code form is used because the
// cases pass paths that cannot be opened, and a throw would end the test before the game is tried.
std::string ReadBytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content, and the temporary stream closes at the end of the statement, so the
// bytes are on disk when the function returns.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }

// A store as the game leaves it, with some progress and enough rows to span several pages.
void MakeGameStore(const std::string& path) {
    auto store = SqlitePreferenceStore::Open(path);
    ASSERT_NE(store, nullptr);
    // Level 4 is the marker the tests look for: reading 4 means the old store was used, no value
    // means a fresh one, and 9 means another program's write was seen.
    store->SetInt("AddCoinUpgrade", 4);
    store->SetFloat("MoneyCount", 120.0f);
    // The values alone come to 300 times 120, or 36,000 bytes, so cutting the file in half is sure
    // to lose pages that hold rows.
    for (int i = 0; i < 300; ++i) store->SetString("Note" + std::to_string(i), std::string(120, 'a' + i % 26));
    // Must come before the checkpoint, which can move only committed changes into the main file.
    store->Commit();
    sqlite3* db = nullptr;
    // Folds the log into the main file, so the file alone holds the store.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The truncating mode also empties the log. Were the rows left in the log, halving or copying
    // the main file would say little about the data in the store.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(db);
}

// Asks for the effective user, since that is the one file permissions are checked against.
bool RunningAsRoot() { return ::geteuid() == 0; }

// One kind of unusable store file: how to make it, whether the game should start, and what should
// become of the file.
struct StoreFileCase {
    const char* name;
    // Prepares the folder and returns the store path the game is given.
    std::function<std::string(const std::string& folder)> make;
    // When false, the start must fail, name the path in its error and leave no objects in the
    // scene.
    bool starts;
    // Null means that no error line at all is expected, not just that the text goes unchecked.
    const char* logged;  // a fragment of the one error line about the store
    bool movedAside;     // the unreadable file is kept beside the fresh store, byte for byte
};
// Without this, googletest would print the raw bytes of the struct, function object included.
void PrintTo(const StoreFileCase& c, std::ostream* out) { *out << c.name; }

const StoreFileCase kStoreFiles[] = {
    {"ZeroLength",
     [](const std::string& dir) {
         // SQLite takes an empty file for a new, empty database, so the game starts on it with no
         // error and nothing to keep aside.
         WriteBytes(dir + "/prefs.db", "");
         return dir + "/prefs.db";
     },
     true, nullptr, false},
    {"Truncated",
     [](const std::string& dir) {
         MakeGameStore(dir + "/prefs.db");
         const std::string bytes = ReadBytes(dir + "/prefs.db");
         // The header at the front survives, so the file still passes for a SQLite database and
         // the damage shows when the missing pages are needed.
         WriteBytes(dir + "/prefs.db", bytes.substr(0, bytes.size() / 2));
         return dir + "/prefs.db";
     },
     true, "could not be read", true},
    {"ForeignDatabase",
     [](const std::string& dir) {
         // A valid database with a table of the same name but other columns: name and score in
         // place of key and value. Finding a table called prefs is therefore not enough to accept
         // a file. The temporary connection closes at the end of the statement.
         OtherConnection(dir + "/prefs.db", "CREATE TABLE prefs(name TEXT, score INTEGER); INSERT INTO prefs VALUES('LevelIndex', 3);");
         return dir + "/prefs.db";
     },
     true, "it is a database of another program", true},
    {"NotADatabase",
     [](const std::string& dir) {
         std::string bytes;
         // A fixed pattern, the same on each run. It begins with the bytes 0 and 138, which is not
         // how a SQLite file starts.
         for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
         WriteBytes(dir + "/prefs.db", bytes);
         return dir + "/prefs.db";
     },
     true, "not a database", true},
    {"AFolderWhereTheFileShouldBe",
     [](const std::string& dir) {
         // Creating the inner folder also creates prefs.db as a folder, and one that is not empty.
         std::filesystem::create_directories(dir + "/prefs.db/inside");
         return dir + "/prefs.db";
     },
     false, "could not be opened", false},
    {"UnderARegularFile",
     [](const std::string& dir) {
         // A regular file stands where the store's folder would have to be, so creating that
         // folder fails whoever runs the test, root included.
         WriteBytes(dir + "/save", "a file, not a folder");
         return dir + "/save/prefs.db";
     },
     false, "could not be created", false},
};

class BadStoreFile : public ::testing::TestWithParam<StoreFileCase> {
protected:
    TempAssets _files;
};

TEST_P(BadStoreFile, TheGameStartsOnAFreshStoreOrStopsWithOneClearError) {
    const StoreFileCase& c = GetParam();
    // Prepares the folder before the game exists; the check below catches a fatal failure inside
    // the preparing function, which would otherwise go unnoticed here.
    const std::string path = c.make(_files.Root());
    ASSERT_FALSE(HasFatalFailure());
    // Read before the game starts, because afterwards the path may hold the fresh store. For a
    // folder, or a path below a file, this is empty.
    const std::string original = ReadBytes(path);
    GameOptions options = TestGame::Defaults();
    options.storePath = path;
    TestGame game(options);
    ASSERT_EQ(game.started, c.starts) << game.startError;
    int errors = 0;
    // The comparison counts as 0 or 1, so the sum is the number of error lines, from whichever
    // part of the game they come.
    for (const LogLine& line : game.log.Lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, c.logged ? 1 : 0) << LinesWith(game.log, "");
    if (c.logged) {
        EXPECT_TRUE(game.log.Contains(c.logged)) << LinesWith(game.log, "");
    }
    if (!c.starts) {
        EXPECT_NE(game.startError.find(path), std::string::npos) << game.startError;
        EXPECT_EQ(game.ctx().scene().ObjectCount(), 0u) << "no half-started game";
        // The remaining checks need a running game.
        return;
    }
    // Set when a side file holds exactly the original bytes, so a file that was moved but altered
    // does not count as kept.
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(_files.Root()))
        if (entry.path().filename().string().rfind("prefs.db.broken-", 0) == 0) keptAside |= ReadBytes(entry.path().string()) == original;
    EXPECT_EQ(keptAside, c.movedAside);
    // The truncated store held level 4 before it was cut, so finding no value shows that nothing
    // was carried over from the damaged file.
    EXPECT_EQ(game.ctx().prefs().GetInt("AddCoinUpgrade"), std::nullopt) << "a fresh store";
    Play(game, 2);
    // Play may have bought levels, so the value is noted now and must be the same after the
    // restart.
    const int level = game.ctx().prefs().GetInt("AddCoinUpgrade").value_or(0);
    ASSERT_TRUE(game.Restart()) << game.startError;
    EXPECT_EQ(game.ctx().prefs().GetInt("AddCoinUpgrade").value_or(0), level) << "the fresh store keeps what was played";
}

INSTANTIATE_TEST_SUITE_P(Files, BadStoreFile, ::testing::ValuesIn(kStoreFiles),
                         [](const ::testing::TestParamInfo<StoreFileCase>& info) { return std::string(info.param.name); });

TEST(BadStoreFile, AnUnwritableFolderStopsTheStartWithOneClearError) {
    // The permission bits do not bind a superuser; a path under a regular file (above) covers that case.
    if (RunningAsRoot()) GTEST_SKIP() << "root may write into any folder";
    TempAssets files;
    // A folder inside the temporary one is locked, so that the temporary one itself stays writable
    // for clean-up.
    const std::string folder = files.Root() + "/locked";
    std::filesystem::create_directory(folder);
    // Read and execute let the owner list and enter the folder; without write permission no file
    // can be created in it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    GameOptions options = TestGame::Defaults();
    options.storePath = folder + "/prefs.db";
    {
        TestGame game(options);
        // An EXPECT and not an ASSERT, so that a failure here does not skip the line below that
        // gives the permissions back.
        EXPECT_FALSE(game.started);
        EXPECT_NE(game.startError.find(folder + "/prefs.db"), std::string::npos) << game.startError;
        EXPECT_EQ(game.log.Count("Preference store"), 1);
        EXPECT_EQ(game.ctx().scene().ObjectCount(), 0u);
    }
    // Done after the game is destroyed and before the temporary folder is, so clean-up meets a
    // folder with its normal rights.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST(BadStoreFile, AWriteTransactionOfAnotherProgramHoldsBackTheSavesUntilItEnds) {
    TempAssets files;
    const std::string path = files.Root() + "/prefs.db";
    MakeGameStore(path);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    GameOptions options = TestGame::Defaults();
    options.storePath = path;
    // In SQLite's write-ahead mode an exclusive transaction shuts out other writers but lets
    // readers go on. The game can thus start and read, while its saves are refused. The 9 stays
    // uncommitted.
    OtherConnection other(path, "BEGIN EXCLUSIVE; UPDATE prefs SET value = 9 WHERE key = 'AddCoinUpgrade';");
    TestGame game(options);
    ASSERT_TRUE(game.started) << game.startError;
    EXPECT_EQ(game.ctx().prefs().GetInt("AddCoinUpgrade"), 4) << "the committed store is read past the open transaction";
    Play(game, 2);
    game.game.Pause();
    // After the refused saves the changes must still be waiting in memory; dropping them would
    // lose the player's progress.
    EXPECT_TRUE(game.ctx().prefs().HasPendingChanges());
    EXPECT_EQ(game.log.Count("could not save"), 1) << "one line for the whole streak of refused saves";
    // Both values come from the game's own view of the store, changes not yet saved included, and
    // are compared with what is read back after the restart.
    const int level = game.ctx().prefs().GetInt("AddCoinUpgrade").value_or(0);
    const float money = game.ctx().prefs().GetFloat("MoneyCount").value_or(0);

    // Rolls the other program's update back, so its 9 is never committed, and the game can write
    // again.
    other.Release();
    Play(game, 1);
    game.game.Pause();
    // The pause after the lock is gone must leave nothing unsaved, including the changes held back
    // earlier.
    EXPECT_FALSE(game.ctx().prefs().HasPendingChanges());
    EXPECT_TRUE(game.log.Contains("saved its pending changes again"));
    ASSERT_TRUE(game.Restart()) << game.startError;
    // Play may have bought further levels since the value was noted, so it may be higher but not
    // lower.
    EXPECT_GE(game.ctx().prefs().GetInt("AddCoinUpgrade").value_or(0), level);
    // Play also presses the controls that spend money, so the total may have dropped; the wide
    // margin allows for those purchases.
    EXPECT_GE(game.ctx().prefs().GetFloat("MoneyCount").value_or(0), money - 1e6f);
}

TEST(BadStoreFile, AnExclusiveLockOfAnotherProgramStopsTheStartUntilItIsGone) {
    TempAssets files;
    const std::string path = files.Root() + "/prefs.db";
    MakeGameStore(path);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    GameOptions options = TestGame::Defaults();
    options.storePath = path;
    // Held by pointer so that it can be closed midway. In exclusive locking mode SQLite keeps the
    // lock after COMMIT until the connection closes, so this 9 is committed and yet the file
    // cannot even be read by the game.
    auto other = std::make_unique<OtherConnection>(
        path, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 9 WHERE key = 'AddCoinUpgrade'; COMMIT;");
    TestGame game(options);
    EXPECT_FALSE(game.started);
    EXPECT_NE(game.startError.find(path), std::string::npos) << game.startError;
    EXPECT_EQ(game.log.Count("could not be opened (database is locked)"), 1) << LinesWith(game.log, "");
    EXPECT_EQ(game.ctx().scene().ObjectCount(), 0u) << "no half-started game";
    // Makes sure the folder has entries; over an empty folder the loop below would check nothing
    // and pass.
    EXPECT_TRUE(std::filesystem::directory_iterator(files.Root()) != std::filesystem::directory_iterator());
    for (const auto& entry : std::filesystem::directory_iterator(files.Root()))
        EXPECT_EQ(entry.path().filename().string().find("broken"), std::string::npos) << "a locked store is never moved aside";

    // Closing the connection is what drops the lock; there is no open transaction left to roll
    // back.
    other.reset();
    // The same game object, whose first start failed, must be able to start now, so the failed
    // attempt may not leave it unusable.
    ASSERT_TRUE(game.Restart()) << game.startError;
    // MakeGameStore wrote 4, so a 9 shows that the game reads the store afresh and goes on with
    // the original file.
    EXPECT_EQ(game.ctx().prefs().GetInt("AddCoinUpgrade"), 9) << "the other program's write is read";
    Play(game, 1);
}
