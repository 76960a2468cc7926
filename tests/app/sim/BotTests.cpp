// Two days of a player's life, played by the bot on the real game: rewards, a race, ads, restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/sim/Bot.h"
#include "app/sim/Driver.h"
#include "tests/support/TestGame.h"

namespace {

bool Has(const BotResult& r, const std::string& name) {
    return std::any_of(r.milestones.begin(), r.milestones.end(), [&](const BotMilestone& m) { return m.name == name; });
}

TEST(BotDays, TwoDaysOfPlayClaimEachDaysRewardRunARaceEarnBoostsAndKeepTheStoreWhole) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("spiralmill-bot-days-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    BotOptions o;
    o.hours = 2 * 25.0 / 60;  // two sessions of 25 minutes, one a day
    o.sessionSeconds = 25 * 60;
    o.restartMidSession = true;  // closed and opened again half way through each day
    o.dt = 1.0 / 20;
    o.storePath = (dir / "prefs.db").string();
    o.assetsDirectory = TestGame::Defaults().assetsDirectory;
    const BotResult r = RunBot(o);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_TRUE(r.error.empty()) << r.error;

    EXPECT_EQ(r.dailyClaims, 2) << "one reward each calendar day";
    EXPECT_GT(r.moneyBySource.at("daily rewards"), 0);
    EXPECT_TRUE(Has(r, "race 1 offered"));
    EXPECT_TRUE(Has(r, "race 1 finished"));
    EXPECT_GT(r.moneyBySource.count("race prizes") ? r.moneyBySource.at("race prizes") : 0, 0) << "the race paid its prize";
    EXPECT_GT(r.adsWatched, 0) << "boosts were earned through simulated ads";
    EXPECT_GE(r.restarts, 3);
    EXPECT_LT(r.maxLedgerError, 0.5) << "the wallet always equals everything earned minus everything spent";

    // The store after the last close: read back by a fresh game, it agrees with itself.
    DriverOptions d;
    d.game = TestGame::Defaults();
    d.game.storePath = o.storePath;
    Driver driver(d);
    const nlohmann::json state = driver.Handle({{"cmd", "state"}});
    ASSERT_TRUE(state["ok"].get<bool>()) << state.dump();
    EXPECT_NEAR(state["money"].get<double>(), r.finalMoney, 1e-3);
    const nlohmann::json coins = nlohmann::json::parse(state["prefs"]["CurrentCoins"].get<std::string>());
    EXPECT_EQ(static_cast<int>(coins["coinIds"].size()), r.samples.back().coins);
    EXPECT_EQ(state["prefs"]["AddCoinUpgrade"].get<int>(), r.samples.back().addCoinLevel);
    fs::remove_all(dir);
}

}  // namespace
