// The JSON-lines driver from end to end: start, taps, purchases, a rewarded ad, a restart, bad lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/sim/Driver.h"
#include "tests/support/TestGame.h"

namespace {

using nlohmann::json;

// Plays the game through JSON lines and checks what the replies and the state command show. The
// test framework makes a new fixture for each test, so every test starts with its own driver and
// carries its state from line to line. Send accepts any reply that is a single line of JSON, while
// Ok also demands success, so refusals are tested through Send. Commands such as set and press act
// on the game, step lets its time pass, and a fresh state has to be asked for after them, since an
// earlier reply does not change.
struct DriverFixture : ::testing::Test {
    Driver driver{Options()};
    // Static because it runs while the driver member is being initialised, before the fixture is
    // fully built.
    static DriverOptions Options() {
        DriverOptions o;
        o.game = TestGame::Defaults();
        return o;
    }
    json Send(const std::string& line) {
        const std::string reply = driver.HandleLine(line);
        EXPECT_EQ(reply.find('\n'), std::string::npos) << "one reply per line";
        return json::parse(reply);
    }
    // A refusal is recorded with the line that caused it, but the test goes on and the caller
    // still gets the reply.
    json Ok(const std::string& line) {
        json r = Send(line);
        EXPECT_TRUE(r["ok"].get<bool>()) << line << " -> " << r.dump();
        return r;
    }
};

TEST_F(DriverFixture, APlayerTapsToStartEarnsBuysAWatchedAdAndComesBackAfterARestart) {
    json r = Ok(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(r["frame"], 1);
    Ok(R"({"cmd":"ads","action":"init"})");
    Ok(R"({"cmd":"step","frames":1})");
    Ok(R"({"cmd":"press","target":"TapToStart"})");
    for (int i = 0; i < 30; ++i) {
        Ok(R"({"cmd":"press","target":"tap"})");
        Ok(R"({"cmd":"step","seconds":1})");
    }
    json state = Ok(R"({"cmd":"state"})");
    // The coin bought next costs 10, so the wallet has to be past that first.
    EXPECT_GT(state["money"].get<double>(), 10) << "the coin has paid";
    EXPECT_EQ(state["blade"]["state"], "high");
    Ok(R"({"cmd":"press","target":"AddCoinUpgrade"})");
    state = Ok(R"({"cmd":"state"})");
    EXPECT_EQ(state["prefs"]["AddCoinUpgrade"], 1);
    EXPECT_EQ(state["coins"].size(), 2u);

    // A free speed level for a rewarded ad: load it, show it, let it reward.
    Ok(R"({"cmd":"step","frames":2})");
    // Send rather than Ok, so a refused fill does not fail the test here; the assertion on
    // rewardedReady below decides whether an ad is loaded.
    Send(R"({"cmd":"ads","action":"fill"})");
    Ok(R"({"cmd":"step","frames":2})");
    state = Ok(R"({"cmd":"state"})");
    ASSERT_TRUE(state["ads"]["rewardedReady"].get<bool>()) << state["ads"].dump();
    Ok(R"({"cmd":"press","target":"SpeedUpgrade.ad"})");
    Ok(R"({"cmd":"step","frames":2})");
    EXPECT_EQ(Ok(R"({"cmd":"state"})")["ads"]["onScreen"], "rewarded");
    EXPECT_EQ(Ok(R"({"cmd":"state"})")["ads"]["timeScale"], 0.0) << "the game stands still behind the ad";
    Ok(R"({"cmd":"ads","action":"reward"})");
    Ok(R"({"cmd":"step","frames":2})");
    state = Ok(R"({"cmd":"state"})");
    EXPECT_EQ(state["prefs"]["SpeedUpgrade"], 1);
    // Read after the reward has settled and with no frame before the restart, so the reopened game
    // must show exactly this amount.
    const double money = state["money"];

    Ok(R"({"cmd":"restart"})");
    state = Ok(R"({"cmd":"state"})");
    EXPECT_EQ(state["prefs"]["AddCoinUpgrade"], 1);
    EXPECT_EQ(state["prefs"]["SpeedUpgrade"], 1);
    EXPECT_DOUBLE_EQ(state["money"].get<double>(), money);
    // The wallet was compared before this step, as a frame might pay something; the coins are
    // counted after it.
    Ok(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(Ok(R"({"cmd":"state"})")["coins"].size(), 2u) << "the roster comes back";
}

TEST_F(DriverFixture, FortyMillionWithEveryNotchOnKeepsGrowingByEachPayment) {
    Ok(R"({"cmd":"step","frames":1})");
    Ok(R"({"cmd":"set","key":"MoneyCount","float":40000000})");
    Ok(R"({"cmd":"set","key":"IncomeUpgrade","int":10})");
    // The restart makes the game start up from the two values just stored.
    Ok(R"({"cmd":"restart"})");
    Ok(R"({"cmd":"step","frames":1})");
    Ok(R"({"cmd":"press","target":"TapToStart"})");
    // This size shows up lost precision: in a 32-bit float 40000000 + 1 rounds back to 40000000,
    // and a wallet kept that way would never grow by single payments.
    double last = 4e7;
    for (int i = 0; i < 4; ++i) {
        Ok(R"({"cmd":"step","seconds":10})");
        const json state = Ok(R"({"cmd":"state"})");
        const double money = state["money"].get<double>();
        EXPECT_GT(money, last + 10) << "after " << (i + 1) * 10 << " s";
        // The cast drops any fraction, so equality means the total is a whole number.
        EXPECT_EQ(money, static_cast<double>(static_cast<long long>(money))) << "whole payments of 1 add up exactly";
        EXPECT_EQ(state["prefs"]["MoneyCount"].get<double>(), money);
        last = money;
    }
}

TEST_F(DriverFixture, BadLinesGetAClearErrorAndTheDriverGoesOn) {
    struct Case {
        const char* line;
        // Only part of the message is matched, so the wording around it can change.
        const char* fragment;
    };
    // The cases go from text that does not parse, through a missing or unknown command, to bad
    // arguments of known commands. A control that does not exist and one that is merely hidden
    // must give different errors.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {"[1,2]", "must be a JSON object"},
        {R"({"frames":3})", "missing \"cmd\""},
        {R"({"cmd":"fly"})", "unknown command"},
        {R"({"cmd":"step"})", "needs \"frames\" or \"seconds\""},
        {R"({"cmd":"step","frames":-1})", "whole number"},
        {R"({"cmd":"press","target":"Nope"})", "no control named \"Nope\""},
        {R"({"cmd":"press","target":"RacePanel.claim"})", "hidden"},
        {R"({"cmd":"key","key":"f5"})", "unknown key"},
        {R"({"cmd":"ads","action":"explode"})", "unknown ads action"},
        {R"({"cmd":"clock","utc":"yesterday"})", "UTC time"},
        {R"({"cmd":"set","key":"LevelIndex","int":1.5})", "32-bit whole number"},
    };
    for (const Case& c : cases) {
        json r = Send(c.line);
        EXPECT_FALSE(r["ok"].get<bool>()) << c.line;
        EXPECT_NE(r["error"].get<std::string>().find(c.fragment), std::string::npos) << c.line << " -> " << r.dump();
    }
    // The same driver has now refused every line above and must still step and quit normally.
    Ok(R"({"cmd":"step","frames":1})");
    Ok(R"({"cmd":"quit"})");
    EXPECT_TRUE(driver.Done());
}

TEST_F(DriverFixture, SetAndClockWriteWhatTheStateShows) {
    Ok(R"({"cmd":"set","key":"MoneyCount","float":12.5})");
    Ok(R"({"cmd":"set","key":"DailyRewardDate","string":"2026-02-28T00:00:00.0000000"})");
    // 23:30 UTC plus 60 minutes is 00:30 on the next day, so the local date and the UTC date
    // differ.
    json r = Ok(R"({"cmd":"clock","utc":"2026-03-01T23:30:00Z","offset_minutes":60})");
    EXPECT_EQ(r["local"], "2026-03-02T00:30:00.0000000+01:00");
    r = Ok(R"({"cmd":"clock","advance_seconds":3600})");
    EXPECT_EQ(r["utc"], "2026-03-02T00:30:00.0000000Z");
    json state = Ok(R"({"cmd":"state"})");
    EXPECT_EQ(state["money"], 12.5);
    EXPECT_EQ(state["prefs"]["DailyRewardDate"], "2026-02-28T00:00:00.0000000");
    // Indexing this json with an absent key also gives null, so the check holds whether the unset
    // key is listed as null or left out.
    EXPECT_TRUE(state["prefs"]["RaceStartDate"].is_null());
    Ok(R"({"cmd":"set","key":"MoneyCount","null":true})");
    EXPECT_TRUE(Ok(R"({"cmd":"state"})")["prefs"]["MoneyCount"].is_null());
}

TEST_F(DriverFixture, TimeAwayPassesWhileTheGameIsClosedAndTheBadClocksPayNothing) {
    Ok(R"({"cmd":"step","frames":2})");
    Ok(R"({"cmd":"press","target":"TapToStart"})");
    Ok(R"({"cmd":"step","seconds":5})");
    struct Case {
        const char* what;
        const char* restart;
        double pending;
        const char* logged;
    };
    // 5400 seconds away offer 1350, a quarter for each second. At that rate 1800 stands for 7200
    // seconds, so twenty years away pay no more than two hours would. The cases share one driver,
    // and each shift of the clock starts from where the previous case left it.
    const Case cases[] = {
        {"ninety minutes away", R"({"cmd":"restart","away_seconds":5400})", 1350, "1350 offered"},
        {"the clock back ten years", R"({"cmd":"restart","away_seconds":-315360000})", 0, "the clock went back"},
        {"the clock on twenty years", R"({"cmd":"restart","away_seconds":630720000})", 1800, "1800 offered"},
        {"a last-seen time in the future", R"({"cmd":"restart","away_seconds":3600,"set":[{"key":"LastSeenTime","float":4102444800}]})", 0,
         "the stored time is in the future"},
        {"the setting off", R"({"cmd":"restart","away_seconds":3600,"set":[{"key":"OfflineEarningsOn","int":0}]})", 0, "switched off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the setting back on before each restart, so a case that switches it off cannot
        // affect one placed after it.
        Ok(R"({"cmd":"set","key":"OfflineEarningsOn","int":1})");
        Ok(c.restart);
        Ok(R"({"cmd":"step","frames":2})");
        json state = Ok(R"({"cmd":"state"})");
        EXPECT_EQ(state["offline"]["pending"], c.pending);
        EXPECT_EQ(state["panels"]["OfflineEarnings"], c.pending > 0);
        EXPECT_EQ(state["topPanel"], c.pending > 0 ? "OfflineEarnings" : "TapToStart");
        std::string log;
        // Joined into one text so the expected fragment can be looked for without knowing which
        // line holds it. The fragments all differ, so one case's message cannot pass for
        // another's.
        for (const json& line : state["log"]) log += line.get<std::string>() + "\n";
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_TRUE(state["overflow"].empty()) << state["overflow"].dump();
        // Taking the offer here also leaves nothing waiting when the next case begins.
        if (c.pending > 0) {
            const double money = state["money"];
            Ok(R"({"cmd":"step","seconds":0.5})");
            Ok(R"({"cmd":"key","key":"enter"})");
            state = Ok(R"({"cmd":"state"})");
            // The wallet was read before the half second passed, so equality also requires that
            // nothing else was paid while the panel was up.
            EXPECT_EQ(state["money"].get<double>(), money + c.pending);
            // At least, not exactly: if the total carries over restarts, the third case sees 1350
            // + 1800 = 3150 against its own 1800.
            EXPECT_EQ(state["statistics"]["earned"]["earnings while away"].get<double>() >= c.pending, true);
        }
    }
    json r = Send(R"({"cmd":"restart","away_seconds":"soon"})");
    EXPECT_FALSE(r["ok"].get<bool>());
    // Entries in a restart's set list need a value as well as a key, and the error must say so.
    r = Send(R"({"cmd":"restart","set":[{"key":"MoneyCount"}]})");
    EXPECT_NE(r["error"].get<std::string>().find("set needs one of"), std::string::npos) << r.dump();
}

TEST_F(DriverFixture, KeysBuyOpenAndCloseAsAPlayersKeyboardWould) {
    Ok(R"({"cmd":"step","frames":2})");
    Ok(R"({"cmd":"key","key":"enter"})");
    Ok(R"({"cmd":"set","key":"MoneyCount","float":1000})");
    Ok(R"({"cmd":"step","frames":2})");
    // This key buys the coin upgrade, as the level of 1 and the 10 spent show below.
    Ok(R"({"cmd":"key","key":"3"})");
    Ok(R"({"cmd":"press","target":"StatisticsPanel.open"})");
    Ok(R"({"cmd":"step","seconds":0.5})");
    json state = Ok(R"({"cmd":"state"})");
    EXPECT_EQ(state["levels"]["AddCoinUpgrade"], 1);
    EXPECT_EQ(state["topPanel"], "StatisticsPanel");
    EXPECT_EQ(state["texts"]["stats.row6"], "10$") << "spent on the coin";
    // Checked while the statistics panel is open, so its texts are on screen when the overflow
    // list is read.
    EXPECT_TRUE(state["overflow"].empty()) << state["overflow"].dump();
    Ok(R"({"cmd":"key","key":"escape"})");
    Ok(R"({"cmd":"key","key":"s"})");
    // One state covers both keys: the panel flag shows what escape did, and the sound label what s
    // did.
    state = Ok(R"({"cmd":"state"})");
    EXPECT_EQ(state["panels"]["StatisticsPanel"], false);
    EXPECT_EQ(state["texts"]["sound"], "off");
    // The same 10 that the panel showed as text, now read as a number.
    EXPECT_EQ(state["statistics"]["spent"], 10.0);
}

}  // namespace
