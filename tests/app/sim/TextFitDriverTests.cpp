// tests/app/sim/TextFitDriverTests.cpp
// Every text on screen is shown whole, through the driver, from a fresh start to a full roster at
// 1e30 with every panel open: the state's "overflow" list stays empty.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/Driver.h"
#include "tests/support/TestGame.h"

namespace {

using nlohmann::json;

struct TextFitWalk : ::testing::Test {
    Driver driver{Options()};
    std::set<std::string> seen;  // the panels and texts met on the walk

    static DriverOptions Options() {
        DriverOptions o;
        o.game = TestGame::Defaults();
        return o;
    }
    json Do(const json& command) {
        json reply = driver.Handle(command);
        EXPECT_TRUE(reply.value("ok", false)) << command.dump() << " -> " << reply.dump();
        return reply;
    }
    void Step(double seconds) { Do({{"cmd", "step"}, {"seconds", seconds}}); }
    void Press(const std::string& target) { Do({{"cmd", "press"}, {"target", target}}); }
    void SetFloat(const char* key, double v) { Do({{"cmd", "set"}, {"key", key}, {"float", v}}); }
    // For controls that are only sometimes offered (a merge needs three equal coins).
    void PressIfShown(const std::string& target) { driver.Handle({{"cmd", "press"}, {"target", target}}); }
    // Steps until the boost's offer shows (at most two minutes), then takes it.
    void TakeBoost(const std::string& boost) {
        for (int i = 0; i < 120 && Do({{"cmd", "state"}})["boosts"][boost]["offered"] != true; ++i) Step(1);
        for (int i = 0; i < 40 && Do({{"cmd", "state"}})["ads"]["rewardedReady"] != true; ++i) {
            driver.Handle({{"cmd", "ads"}, {"action", "fill"}});  // refused while no load is pending
            Step(0.25);
        }
        Press(boost);
        Step(0.1);
        Do({{"cmd", "ads"}, {"action", "reward"}});
        driver.Handle({{"cmd", "ads"}, {"action", "close"}});  // the stand-in may close it itself
        Step(0.5);
    }
    void SetInt(const char* key, int v) { Do({{"cmd", "set"}, {"key", key}, {"int", v}}); }

    // The state now has no text that spills or was cut; notes what is on screen.
    json ExpectAllTextsFit(const std::string& moment) {
        json state = Do({{"cmd", "state"}});
        EXPECT_TRUE(state["overflow"].is_array()) << moment;
        EXPECT_TRUE(state["overflow"].empty()) << moment << ": " << state["overflow"].dump(1);
        for (const auto& [name, shown] : state["panels"].items())
            if (shown == true) seen.insert(name);
        for (const auto& [name, boost] : state["boosts"].items()) {
            if (boost.is_null()) continue;
            if (boost["offered"] == true) seen.insert(name + ".offered");
            if (boost["boosted"] == true) seen.insert(name + ".boosted");
            if (boost["extendedOffered"] == true) seen.insert(name + ".extendedOffered");
        }
        return state;
    }
    // Steps `seconds` in slices, checking after each.
    void WalkFor(double seconds, double slice, const std::string& moment) {
        for (double t = 0; t < seconds; t += slice) {
            Step(slice);
            ExpectAllTextsFit(moment + " +" + std::to_string(static_cast<int>(t + slice)) + " s");
        }
    }
    void StartPlaying() {
        Step(1.0 / 60);
        ExpectAllTextsFit("before tap to start");
        Do({{"cmd", "ads"}, {"action", "init"}});
        Press("TapToStart");
        Step(1);
    }
};

std::string Roster(int coins, int stage) {
    std::string ids;
    for (int i = 0; i < coins; ++i) ids += std::string(i ? "," : "") + std::to_string(stage);
    return "{\"coinIds\":[" + ids + "]}";
}

TEST_F(TextFitWalk, AFreshStartAndTheFirstMinutesWithTheBoostOffersAndTheExtendedOffer) {
    StartPlaying();
    ExpectAllTextsFit("fresh start");
    WalkFor(130, 5, "first minutes");
    EXPECT_TRUE(seen.count("IncomeBoost.offered")) << "the walk met the income offer";
    EXPECT_TRUE(seen.count("SpeedBoost.offered"));
    EXPECT_TRUE(seen.count("SpeedBoost.extendedOffered")) << "the walk met the extended offer";
}

TEST_F(TextFitWalk, MidGameWithTheTotalsThatSpilledBefore) {
    SetFloat("MoneyCount", 123456800.0);
    SetInt("AddCoinUpgrade", 11);
    SetInt("IncomeUpgrade", 8);
    SetInt("SpeedUpgrade", 6);
    Do({{"cmd", "set"}, {"key", "CurrentCoins"}, {"string", Roster(12, 2)}});
    Do({{"cmd", "restart"}});
    StartPlaying();
    const json state = ExpectAllTextsFit("mid game");
    EXPECT_EQ(state["texts"]["money"], "123M") << "a nine-digit total in short notation";
    EXPECT_EQ(state["texts"]["IncomeUpgrade.price"], "1.80M$");
    WalkFor(70, 5, "mid game");
}

TEST_F(TextFitWalk, AFullRosterAtTopSpeedWithBothBoostsRunning) {
    SetFloat("MoneyCount", 1e30);
    SetInt("AddCoinUpgrade", 48);
    SetInt("IncomeUpgrade", 10);
    SetInt("SpeedUpgrade", 10);
    Do({{"cmd", "set"}, {"key", "CurrentCoins"}, {"string", Roster(49, 6)}});
    Do({{"cmd", "restart"}});
    StartPlaying();
    json state = ExpectAllTextsFit("full roster at 1e30");
    EXPECT_EQ(state["texts"]["money"], "1.00af");
    TakeBoost("SpeedBoost");  // offered after the income boost, which waits for it
    TakeBoost("IncomeBoost");
    state = ExpectAllTextsFit("both boosts");
    EXPECT_EQ(state["boosts"]["IncomeBoost"]["boosted"], true) << state["boosts"].dump();
    EXPECT_EQ(state["boosts"]["SpeedBoost"]["boosted"], true);
    WalkFor(150, 2.5, "boosts running out and offered again");
}

TEST_F(TextFitWalk, EveryPanelFromTheDailyRewardToTheFinishedRaceAtAHugeTotal) {
    SetFloat("MoneyCount", 1e30);
    SetInt("CollectedDayIndex", 5);  // the next claim is the seventh day's, with its own panel
    StartPlaying();
    // Buying coins reaches the marks: the daily reward (3), the special coin (3, 8) and the race (12).
    for (int level = 1; level <= 13; ++level) {
        Press("AddCoinUpgrade");
        Step(0.5);
        json state = ExpectAllTextsFit("add-coin level " + std::to_string(level));
        if (state["panels"]["DailyReward"] == true) {
            Press("DailyReward.claim");
            Step(2);
            if (ExpectAllTextsFit("daily reward claimed")["panels"]["DailyReward.specialPrize"] == true)
                Press("DailyReward.takeSpecialPrize");
        }
        if (state["boosts"]["SpecialCoinPanel"]["offered"] == true) {
            Press("SpecialCoinPanel");
            Step(3);
            ExpectAllTextsFit("special coin taken");
        }
        PressIfShown("MergeUpgrade");
        Step(0.5);
        ExpectAllTextsFit("merged at add-coin level " + std::to_string(level));
    }
    json state = ExpectAllTextsFit("race offered");
    ASSERT_EQ(state["panels"]["RacePanel"], true) << state["panels"].dump();
    Press("RacePanel.start");
    WalkFor(20, 5, "race running");
    EXPECT_TRUE(seen.count("RacePanel.inGame"));
    Do({{"cmd", "clock"}, {"advance_seconds", 4 * 3600}});
    WalkFor(5, 1, "race over");
    state = ExpectAllTextsFit("race finished");
    EXPECT_EQ(state["panels"]["RacePanel.finish"], true) << state["panels"].dump();
    EXPECT_TRUE(seen.count("DailyReward"));
    EXPECT_TRUE(seen.count("DailyReward.specialPrize"));
    EXPECT_TRUE(seen.count("SpecialCoinPanel.offered"));
}

}  // namespace
