// The settings panel and save codes as a player and a tool meet them through the driver: notation on
// every amount at once, switches kept across restarts, export and import, reset, and the refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/sim/Driver.h"
#include "engine/persistence/SqlitePreferenceStore.h"
#include "tests/support/TestGame.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Runs the game behind a Driver and talks to it in JSON lines, acting through named controls and
// judging by the state it reports. Each test gets its own fixture and so its own game; the usual
// path is to set stored keys, call Play, press controls and read State. Send passes a command on
// and returns the reply, while Ok also expects success, and the other helpers are built on Ok. A
// restart or a confirmed import starts the game again within the same driver, which is how the
// tests tell what was stored from what was merely on screen.
struct SettingsDriver : ::testing::Test {
    std::unique_ptr<Driver> driver = std::make_unique<Driver>(Options());
    // Static because the initializer of `driver` calls it. Leaving the store path out keeps a test
    // off the disk, and stored keys still last through the `restart` command.
    static DriverOptions Options(std::optional<std::string> store = std::nullopt) {
        DriverOptions o;
        o.game = TestGame::Defaults();
        o.game.storePath = std::move(store);
        return o;
    }
    // A reply that is not valid JSON makes parse throw, which fails the test at once.
    json Send(const json& command) { return json::parse(driver->HandleLine(command.dump())); }
    json Ok(const json& command) {
        json r = Send(command);
        // A refusal is recorded but does not stop the test, so later failures may merely follow
        // from this one. Long replies are cut to 400 characters.
        EXPECT_TRUE(r["ok"].get<bool>()) << command.dump() << " -> " << r.dump().substr(0, 400);
        return r;
    }
    json Step(int frames) { return Ok({{"cmd", "step"}, {"frames", frames}}); }
    // A press a moment after whatever it needs has appeared (panels refuse presses for 0.35 s).
    void Press(const std::string& target) {
        Ok({{"cmd", "press"}, {"target", target}});
        // The wait comes after the press so that a panel it opened is ready for the next one.
        // Thirty frames cover 0.35 s only if a frame lasts about 0.012 s or more.
        Step(30);
    }
    json State() { return Ok({{"cmd", "state"}}); }
    void SetFloat(const std::string& key, double v) { Ok({{"cmd", "set"}, {"key", key}, {"float", v}}); }
    void SetInt(const std::string& key, int v) { Ok({{"cmd", "set"}, {"key", key}, {"int", v}}); }
    void SetText(const std::string& key, const std::string& v) { Ok({{"cmd", "set"}, {"key", key}, {"string", v}}); }
    // Into play, with `money` in the wallet, past the daily reward.
    void Play(double money) {
        Step(2);
        SetFloat("MoneyCount", money);
        // Keys a test has set before calling Play are in the store by now, so the game starts from
        // them.
        Ok({{"cmd", "restart"}});
        Step(2);
        Press("TapToStart");
        json s = State();
        // Whether the reward is offered depends on the stored dates, so it is claimed only when
        // its panel is up.
        if (s["panels"]["DailyReward"].get<bool>()) Press("DailyReward.claim");
    }
};

TEST_F(SettingsDriver, EachNotationRewritesEveryAmountOnScreenAtOnceAndStaysChosen) {
    SetInt("IncomeUpgrade", 8);  // its next price is 1800000
    Play(1234567.5);
    Press("Settings");
    ASSERT_TRUE(State()["panels"]["Settings"].get<bool>());
    struct Case {
        const char* control;
        int stored;
        const char* moneyStart;  // the coin keeps paying: the counter's first figures
        const char* price;
    };
    const Case cases[] = {
        {"Settings.notation.full", 1, "12345", "1800000$"},
        {"Settings.notation.scientific", 2, "1.23e6", "1.80e6$"},
        {"Settings.notation.short", 0, "1.23M", "1.80M$"},
    };
    for (const Case& c : cases) {
        // Every round presses a notation other than the one before it, so each set of figures has
        // to come from a change made with the panel open.
        Press(c.control);
        const json s = State();
        EXPECT_EQ(s["prefs"]["NumberNotation"], c.stored) << c.control;
        const std::string money = s["texts"]["money"];
        // Only the leading figures are compared. In full notation 12345 holds until the counter
        // reaches 1234600, which leaves room for 32.5 of income after the start.
        EXPECT_EQ(money.rfind(c.moneyStart, 0), 0u) << c.control << ": " << money;
        // Full notation has neither the M of short nor the e of scientific, so one of the two
        // letters must be there exactly when the stored value is not 1.
        EXPECT_EQ(money.find_first_of("Me") == std::string::npos, c.stored == 1) << c.control << ": " << money;
        EXPECT_EQ(s["texts"]["IncomeUpgrade.price"], c.price) << c.control;
        EXPECT_TRUE(s["overflow"].empty()) << c.control << ": " << s["overflow"].dump();
    }
    // The loop ends on short, so another notation is chosen here; after the restart the price can
    // then only come from a stored 2.
    Press("Settings.notation.scientific");
    Ok({{"cmd", "restart"}});
    Step(2);
    EXPECT_EQ(State()["texts"]["IncomeUpgrade.price"], "1.80e6$") << "the notation is kept across a restart";
}

TEST_F(SettingsDriver, TheSwitchesWriteTheirKeysAndAreFoundAsLeftAfterARestart) {
    Play(10);
    Press("Settings");
    Press("Settings.sound");
    Press("Settings.offline");
    Press("Settings.motion");
    // Read before any restart: the keys are written at the press itself, not when the panel
    // closes.
    json s = State();
    EXPECT_EQ(s["prefs"]["IsSoundOn"], 0);
    EXPECT_EQ(s["texts"]["sound"], "off") << "the HUD's switch agrees with the panel";
    EXPECT_EQ(s["prefs"]["OfflineEarningsOn"], 0);
    // This switch runs the other way: 1 means motion is reduced, so one press each turns sound and
    // offline earnings off and this on.
    EXPECT_EQ(s["prefs"]["ReduceMotion"], 1);
    Press("Settings.close");
    EXPECT_FALSE(State()["panels"]["Settings"].get<bool>());
    Ok({{"cmd", "restart"}});
    Step(2);
    s = State();
    EXPECT_EQ(s["texts"]["sound"], "off");
    EXPECT_EQ(s["prefs"]["OfflineEarningsOn"], 0);
    EXPECT_EQ(s["prefs"]["ReduceMotion"], 1);
}

TEST_F(SettingsDriver, AnExportedCodeImportedLaterGivesTheSameGameAndKeepsTheReplacedSaveAside) {
    SetInt("AddCoinUpgrade", 11);
    SetInt("SpeedUpgrade", 3);
    // Twelve ids, the number that the import reply, the summary and the track must each give back.
    SetText("CurrentCoins", "{\"coinIds\":[0,1,2,2,1,0,1,2,0,1,2,2]}");
    SetInt("CollectedDayIndex", 2);
    SetText("DailyRewardDate", "2026-03-01T10:00:00.0000000Z");
    Play(98765.5);
    const json before = State();
    const std::string code = Ok({{"cmd", "export"}})["code"];

    // The player goes on elsewhere: different money and levels.
    SetFloat("MoneyCount", 5);
    SetInt("SpeedUpgrade", 7);
    // Set only after the export. The reply below must say that no race runs, which shows it
    // describes the code and not the current game, and the import has to remove this key again.
    SetText("RaceStartDate", "2026-03-01T09:00:00.0000000Z");
    const json brings = Ok({{"cmd", "import"}, {"code", code}})["brings"];
    EXPECT_DOUBLE_EQ(brings["money"].get<double>(), 98765.5);
    EXPECT_EQ(brings["levels"]["AddCoinUpgrade"], 11);
    EXPECT_EQ(brings["coins"], 12);
    EXPECT_EQ(brings["collectedDayIndex"], 2);
    EXPECT_FALSE(brings["raceRunning"].get<bool>());
    // Lets the confirmation appear and become ready, since it refuses presses at first.
    Step(30);
    json s = State();
    ASSERT_TRUE(s["panels"]["SaveCode.confirm"].get<bool>());
    const std::string summary = s["texts"]["SaveCode.summary"];
    EXPECT_NE(summary.find("98765.5$"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Coins on the track: 12"), std::string::npos) << summary;
    // The stored index counts from 0, so the 2 set above reads as day 3.
    EXPECT_NE(summary.find("day 3 claimed"), std::string::npos) << summary;
    EXPECT_TRUE(s["overflow"].empty()) << s["overflow"].dump();
    EXPECT_DOUBLE_EQ(s["money"].get<double>(), 5.0) << "nothing changes before the player confirms";

    Press("SaveCode.import");
    s = State();
    // The game starts again on the imported save: that start is a session of its own, with its first
    // frame's play time.
    json imported = s["prefs"], exported = before["prefs"];
    EXPECT_EQ(imported["StatsSessions"].get<int>(), exported["StatsSessions"].get<int>() + 1);
    EXPECT_GE(imported["StatsPlaySeconds"].get<double>(), exported["StatsPlaySeconds"].get<double>());
    // These two move on with the new session and were checked above. All other keys are then
    // compared as a whole, so a key left over from the replaced game fails as surely as a missing
    // one.
    for (const char* key : {"StatsSessions", "StatsPlaySeconds"}) imported.erase(key), exported.erase(key);
    EXPECT_EQ(imported, exported) << "every other stored key as exported";
    EXPECT_EQ(s["coins"].size(), 12u);
    ASSERT_EQ(s["keptAside"].size(), 1u);
    EXPECT_FALSE(s["panels"]["SaveCode.confirm"].get<bool>());
}

TEST_F(SettingsDriver, ADamagedForeignOrNewerCodeIsRefusedWithOneLineAndChangesNothing) {
    Play(42);
    const std::string code = Ok({{"cmd", "export"}})["code"];
    std::string flipped = code;
    // Picks a letter that is sure to differ from the one there, so the code really changes while
    // its length and beginning stay the same.
    flipped[code.size() / 2] = flipped[code.size() / 2] == 'A' ? 'B' : 'A';
    std::string newer = code;
    // Index 11 has to be where the code carries its version, as this one character must turn the
    // refusal into "newer version". A change to the code's beginning has to move it.
    newer[11] = '9';
    const json before = State()["prefs"];
    struct Case {
        std::string code;
        const char* says;
    };
    for (const Case& c :
         {Case{flipped, "damaged"}, Case{"my save: 42 money", "not a spiralmill save code"}, Case{newer, "newer version"}}) {
        const json r = Send({{"cmd", "import"}, {"code", c.code}});
        EXPECT_FALSE(r["ok"].get<bool>()) << c.code;
        EXPECT_NE(r["error"].get<std::string>().find(c.says), std::string::npos) << r.dump();
        Step(2);
        const json s = State();
        EXPECT_FALSE(s["panels"]["SaveCode.confirm"].get<bool>());
        EXPECT_EQ(s["texts"]["settings.message"], r["error"]) << "the panel says the same line";
        // The comparison spans the frames stepped since `before` was taken, so it would also fail
        // if the running game wrote a key in the meantime.
        EXPECT_EQ(s["prefs"], before);
        EXPECT_TRUE(s["keptAside"].empty());
        EXPECT_TRUE(s["overflow"].empty()) << s["overflow"].dump();
    }
    // Cancelled, a sound code changes nothing either.
    Ok({{"cmd", "import"}, {"code", code}});
    Step(30);
    Press("SaveCode.cancel");
    EXPECT_FALSE(State()["panels"]["SaveCode.confirm"].get<bool>());
    EXPECT_EQ(State()["prefs"], before);
}

TEST_F(SettingsDriver, TheClipboardCarriesTheCodeOutAndBackIn) {
    Play(777);
    Press("Settings");
    Press("Settings.export");
    const json clip = Ok({{"cmd", "clipboard"}});
    // Equal text requires that exporting an unchanged game twice gives the same code.
    EXPECT_EQ(clip["text"], Ok({{"cmd", "export"}})["code"]);
    EXPECT_EQ(State()["texts"]["settings.message"], "Save code copied to the clipboard.");
    // Moves the money away from 777, so that the amount below can only come from the imported
    // code.
    SetFloat("MoneyCount", 1);
    Press("Settings.import");
    ASSERT_TRUE(State()["panels"]["SaveCode.confirm"].get<bool>());
    Press("SaveCode.import");
    EXPECT_DOUBLE_EQ(State()["money"].get<double>(), 777.0);

    // With a text the command fills the clipboard; without one, as above, it reads it.
    Ok({{"cmd", "clipboard"}, {"text", "not a code"}});
    Press("Settings");
    Press("Settings.import");
    const json s = State();
    EXPECT_FALSE(s["panels"]["SaveCode.confirm"].get<bool>());
    EXPECT_EQ(s["texts"]["settings.message"], "This is not a spiralmill save code.");
}

TEST_F(SettingsDriver, AResetWaitsForItsConfirmationKeepsTheSaveAsideAndKeepsTheSettings) {
    SetInt("AddCoinUpgrade", 11);
    Play(5000);
    Press("Settings");
    Press("Settings.notation.full");
    Press("Settings.motion");
    Press("Settings.reset");
    ASSERT_TRUE(State()["panels"]["Settings.resetConfirm"].get<bool>());
    Press("Settings.reset.cancel");
    // Asking for the reset and then cancelling must leave the save as it was. Only the second
    // round confirms.
    EXPECT_EQ(State()["prefs"]["AddCoinUpgrade"], 11);
    Press("Settings.reset");
    Press("Settings.reset.confirm");
    const json s = State();
    // The state lists these keys as null when they are not stored, so null here means the key is
    // gone, not set to zero.
    EXPECT_EQ(s["prefs"]["AddCoinUpgrade"], nullptr);
    EXPECT_EQ(s["prefs"]["MoneyCount"], nullptr);
    // A new game has one coin, although the level set above was 11.
    EXPECT_EQ(s["coins"].size(), 1u);
    EXPECT_EQ(s["prefs"]["NumberNotation"], 1);
    EXPECT_EQ(s["prefs"]["ReduceMotion"], 1);
    EXPECT_TRUE(s["panels"]["TapToStart"].get<bool>()) << "a fresh start";
    EXPECT_EQ(s["keptAside"].size(), 1u);
}

TEST_F(SettingsDriver, AnUnpaidWelcomeBackTravelsInItsSaveCodeAndAResetOrAnOlderCodeDropsIt) {
    Play(100);
    const std::string older = Ok({{"cmd", "export"}})["code"];  // nothing waits: a code as an older game wrote them
    // An hour away is what makes the game offer offline earnings at the next start.
    Ok({{"cmd", "restart"}, {"away_seconds", 3600}});
    Step(30);
    json s = State();
    ASSERT_TRUE(s["panels"]["OfflineEarnings"].get<bool>());
    const double offered = s["offline"]["pending"];
    ASSERT_GT(offered, 0);
    EXPECT_EQ(s["prefs"]["OfflineEarningsPending"], offered);
    // Exported while the panel still waits, so the unpaid amount is part of this code. Collecting
    // below empties the key in the game but not in the code.
    const std::string code = Ok({{"cmd", "export"}})["code"];
    Press("OfflineEarnings.collect");
    EXPECT_TRUE(State()["prefs"]["OfflineEarningsPending"].is_null()) << "paid";

    struct Case {
        const char* what;
        std::vector<std::string> presses;  // after `import` of the code, when it is given
        // Null means the case imports nothing further and goes straight to its presses.
        const std::string* code;
        double offered;
    };
    const Case cases[] = {
        {"the code made on the panel offers it again", {"SaveCode.import"}, &code, offered},
        {"an older code imports with nothing waiting", {"SaveCode.import"}, &older, 0},
        {"a reset drops it", {"Settings", "Settings.reset", "Settings.reset.confirm"}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each starts from a game whose panel offers the amount and was never paid.
        Ok({{"cmd", "import"}, {"code", code}});
        Step(30);
        Press("SaveCode.import");
        // Asserted because dropping the offer proves nothing unless it was there first.
        ASSERT_EQ(State()["offline"]["pending"], offered);
        if (c.code) {
            Ok({{"cmd", "import"}, {"code", *c.code}});
            Step(30);
        }
        for (const std::string& control : c.presses) Press(control);
        s = State();
        EXPECT_EQ(s["panels"]["OfflineEarnings"].get<bool>(), c.offered > 0);
        EXPECT_EQ(s["offline"]["pending"], c.offered);
        // Once dropped, the key is absent from the store, while the `offline` part of the state
        // reports a plain 0.
        if (c.offered > 0) EXPECT_EQ(s["prefs"]["OfflineEarningsPending"], c.offered);
        else EXPECT_TRUE(s["prefs"]["OfflineEarningsPending"].is_null());
    }
}

TEST_F(SettingsDriver, OnDiskTheReplacedSaveIsAWholeStoreFileBesideTheStore) {
    const fs::path dir = fs::temp_directory_path() / ("spiralmill-import-" + std::to_string(::getpid()));
    // Clears what a broken-off run with the same process id may have left, so that exactly one
    // save kept aside can be expected.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string store = (dir / "prefs.db").string();
    // Replaces the fixture's driver with one on a real file; all play starts after this.
    driver = std::make_unique<Driver>(Options(store));
    Play(321);
    const std::string code = Ok({{"cmd", "export"}})["code"];
    // Made after the export, so 9 marks the replaced save and 321 the imported one.
    SetFloat("MoneyCount", 9);
    Ok({{"cmd", "import"}, {"code", code}});
    Step(30);
    Press("SaveCode.import");
    const json kept = State()["keptAside"];
    ASSERT_EQ(kept.size(), 1u);
    const std::string path = kept[0];
    EXPECT_EQ(path.rfind(store + ".import-", 0), 0u) << path;
    {
        // The inner block closes this store again before the test goes on.
        auto aside = SqlitePreferenceStore::Open(path);
        ASSERT_TRUE(aside);
        // The fallback of -1 makes a missing key fail instead of passing for an amount.
        EXPECT_DOUBLE_EQ(aside->GetFloat("MoneyCount").value_or(-1), 9.0) << "the save as it was before the import";
    }
    EXPECT_DOUBLE_EQ(State()["money"].get<double>(), 321.0);
    // Ends the game before its store is opened again, so the value is read from the file it left
    // and not from a running driver.
    driver.reset();
    {
        auto reopened = SqlitePreferenceStore::Open(store);
        ASSERT_TRUE(reopened);
        EXPECT_DOUBLE_EQ(reopened->GetFloat("MoneyCount").value_or(-1), 321.0) << "the import reached the disk";
    }
    // Both opened stores are closed by now, and this removes the store together with the save kept
    // beside it.
    fs::remove_all(dir);
}

}  // namespace
