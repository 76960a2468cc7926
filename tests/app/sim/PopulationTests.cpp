// Players drawn from the shipped population: the same seed is the same player, the kinds come in
// their shares, `bot` is the fixed bot of old, and a designer's mistake in the file names its field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "app/sim/Population.h"
#include "tests/support/TestGame.h"

namespace {

// Loads the shipped population, draws players from it by seed, and checks their habits first as
// plain options and then in whole runs. Habits turns the drawn options into one string, so two
// players can be compared or counted as distinct in a single step. The loader's refusals are
// tested apart, on small files written to the temporary directory. Ranges and shares are mostly
// read from the loaded population, so the file can be tuned without touching most of these checks.
Population Shipped() {
    std::string error;
    std::optional<Population> p = LoadPopulation(PopulationPathIn(TestGame::Defaults().assetsDirectory), &error);
    EXPECT_TRUE(p) << error;
    return p ? *p : Population{};
}

// Every habit of a drawn player, byte for byte.
std::string Habits(const BotOptions& o) {
    // %a prints a double's exact value in hexadecimal, so equal strings mean equal numbers, with
    // no rounding to hide a difference. The seed is left out on purpose of the comparison: players
    // of different seeds count as distinct only if a habit differs. A new habit has to be added
    // here, or these tests will not notice it.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s %a %d %a %a %a %d %a %a %a %d %d %d %lld", o.playerKind.c_str(), o.tapsPerSecond, o.sessionsPerDay,
                  o.sessionSeconds, o.returnHour, o.hoursBetweenSessions, static_cast<int>(o.ads), o.adChanceByOffer[0],
                  o.adChanceByOffer[1], o.adChanceByOffer[2], static_cast<int>(o.strategy), o.claimsDailyReward, o.startsRaces,
                  static_cast<long long>(o.startUtc.ticks));
    return buf;
}

TEST(Population, ASeedIsAlwaysTheSamePlayerAndTheShippedKindsComeInTheirShares) {
    const Population p = Shipped();
    std::map<std::string, int> kinds;
    std::set<std::string> distinct;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        BotOptions a, b;
        ASSERT_TRUE(DrawPlayer(p, seed, "", a, nullptr));
        ASSERT_TRUE(DrawPlayer(p, seed, "", b, nullptr));
        EXPECT_EQ(Habits(a), Habits(b)) << "seed " << seed;
        EXPECT_EQ(a.seed, seed);
        ++kinds[a.playerKind];
        distinct.insert(Habits(a));
        // The drawn name must be one the population can find, since the pointer is used without a
        // check.
        const PlayerKind& k = *p.Find(a.playerKind);
        auto within = [&](double v, const HabitRange& r, const char* habit) {
            EXPECT_TRUE(v >= r.low - 1e-9 && v <= r.high + 1e-9) << a.playerKind << " seed " << seed << " " << habit << " " << v;
        };
        within(a.tapsPerSecond, k.tapsPerSecond, "taps");
        // Sessions a day are a whole number, so the bounds are rounded as well: a range of 1.6 to
        // 3.2 would allow 2 to 3.
        within(a.sessionsPerDay, {std::round(k.sessionsPerDay.low), std::round(k.sessionsPerDay.high)}, "sessions a day");
        // Options hold seconds and the file holds minutes. The extra 0.01 allows 0.6 seconds at
        // either end.
        within(a.sessionSeconds / 60, {k.sessionMinutes.low - 0.01, k.sessionMinutes.high + 0.01}, "session minutes");
        within(a.returnHour, {k.returnHour.low - 0.01, k.returnHour.high + 0.01}, "return hour");
        for (std::size_t i = 0; i < 3; ++i) within(a.adChanceByOffer[i], k.adChance[i], "ad chance");
    }
    EXPECT_EQ(distinct.size(), 400u) << "every seed a player of its own";
    EXPECT_EQ(kinds.count("bot"), 0u) << "the fixed bot has no share: only chosen by name";
    for (const PlayerKind& k : p.kinds)
        if (k.share > 0) {
            // The share is compared as a fraction of all 400 players, give or take 28 of them: a
            // share of 0.5 passes with 172 to 228 draws.
            EXPECT_NEAR(kinds[k.name] / 400.0, k.share, 0.07) << k.name;
        }
}

TEST(Population, ANamedKindFixesThePlayersKindAndBotIsTheFixedBotOfOld) {
    const Population p = Shipped();
    for (std::uint32_t seed : {1u, 7u, 30u}) {
        BotOptions casual;
        ASSERT_TRUE(DrawPlayer(p, seed, "casual", casual, nullptr));
        EXPECT_EQ(casual.playerKind, "casual");
        const PlayerKind& k = *p.Find("casual");
        EXPECT_GE(casual.tapsPerSecond, k.tapsPerSecond.low);
        EXPECT_LE(casual.tapsPerSecond, k.tapsPerSecond.high);
        // These bounds are written out, unlike the taps above, so a change to the casual kind's
        // sessions in the file has to be made here too.
        EXPECT_GE(casual.sessionsPerDay, 2);
        EXPECT_LE(casual.sessionsPerDay, 4);

        // `old` is a default BotOptions with just the seed set, so the named bot must match the
        // defaults in every habit, whatever the seed.
        BotOptions drawn, old;
        old.seed = seed;
        ASSERT_TRUE(DrawPlayer(p, seed, "bot", drawn, nullptr));
        // The draw records the kind's name, which plain options lack. It is cleared so that the
        // rest can be compared.
        drawn.playerKind.clear();
        EXPECT_EQ(Habits(drawn), Habits(old)) << "seed " << seed;
        // Checked by itself because Habits does not print it.
        EXPECT_EQ(drawn.restartDaily, old.restartDaily);
    }
    BotOptions o;
    std::string error;
    EXPECT_FALSE(DrawPlayer(p, 1, "pro", o, &error));
    EXPECT_NE(error.find("no kind of player \"pro\""), std::string::npos) << error;
    EXPECT_NE(error.find("casual"), std::string::npos) << "the message lists the kinds there are: " << error;
}

TEST(Population, AMistakeInTheFileNamesTheFieldAndNothingIsLoaded) {
    // Each text breaks one rule, and `error` is the part of the message that must name the place,
    // with list positions counted from 0. The pair [4, 2] has both ends inside 0 to 30 and is
    // refused for running downwards.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "is not valid JSON"},
        {R"({"kinds": []})", "kinds must be a list"},
        {R"({"kinds": [{"share": 1}]})", "kinds[0].name must be a name"},
        {R"({"kinds": [{"name": "a", "share": 1}, {"name": "a", "share": 1}]})", "kinds[1].name \"a\" is used twice"},
        {R"({"kinds": [{"name": "a", "share": 0}]})", "need a share above 0"},
        {R"({"kinds": [{"name": "a", "share": 1, "tapsPerSecond": [4, 2]}]})", "kinds[0].tapsPerSecond must lie from 0 to 30"},
        {R"({"kinds": [{"name": "a", "share": 1, "sessionMinutes": "ten"}]})", "kinds[0].sessionMinutes must be a number or [low, high]"},
        {R"({"kinds": [{"name": "a", "share": 1, "adChance": {"Interstitial": 1}}]})", "kinds[0].adChance.Interstitial is not an offer"},
        {R"({"kinds": [{"name": "a", "share": 1, "adChance": {"SpeedBoost": 1.5}}]})", "kinds[0].adChance.SpeedBoost must lie from 0 to 1"},
        {R"({"kinds": [{"name": "a", "share": 1, "strategy": "fastest"}]})", "kinds[0].strategy.fastest is not a strategy"},
        {R"({"kinds": [{"name": "a", "share": 1, "claimsDailyReward": 2}]})", "kinds[0].claimsDailyReward must be a chance"},
    };
    // The process id keeps test processes running side by side from overwriting each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("spiralmill-players-" + std::to_string(::getpid()) + ".json")).string();
    for (const Case& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is loaded. Opening it also empties the file of the case before.
        std::ofstream(path) << c.text;
        std::string error;
        EXPECT_FALSE(LoadPopulation(path, &error)) << c.text;
        // Searching from the end with position 0 can match only at the start, so the message must
        // begin with the path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
    std::remove(path.c_str());
}

// Whole runs on the real game: a drawn player plays the same run twice, and the habits show.
TEST(PopulationRuns, TheSameSeedPlaysTheSameRunBitForBitAndHabitsShowInThePlay) {
    const Population p = Shipped();
    auto play = [&](std::uint32_t seed, const std::string& kind, const std::function<void(BotOptions&)>& change = {}) {
        BotOptions o;
        o.hours = 20.0 / 60;
        o.dt = 1.0 / 20;
        o.assetsDirectory = TestGame::Defaults().assetsDirectory;
        EXPECT_TRUE(DrawPlayer(p, seed, kind, o, nullptr));
        // Applied after the draw, so a test's change overrides what the kind or the seed chose.
        if (change) change(o);
        BotResult r = RunBot(o);
        EXPECT_TRUE(r.started && r.error.empty()) << r.error;
        return r;
    };
    auto trace = [](const BotResult& r) {
        std::string t;
        char buf[96];
        // The comma runs snprintf first and then yields the buffer it filled, so each entry
        // carries its exact time.
        for (const BotMilestone& m : r.milestones) t += m.name + "@" + (std::snprintf(buf, sizeof buf, "%a;", m.time), buf);
        for (const auto& [s, v] : r.moneyBySource) t += s + "=" + (std::snprintf(buf, sizeof buf, "%a;", v), buf);
        return t + "ads " + std::to_string(r.adsWatched) + " restarts " + std::to_string(r.restarts);
    };
    const BotResult a = play(3, "casual"), b = play(3, "casual");
    EXPECT_EQ(trace(a), trace(b));
    EXPECT_NE(trace(a), trace(play(4, "casual"))) << "another seed, another player";

    // A casual player's short sessions: the game is closed after each and opened again later.
    BotOptions casual;
    // play returns no options, so the same seed and kind are drawn again to learn the session
    // length.
    DrawPlayer(p, 3, "casual", casual, nullptr);
    // Sessions of 300 seconds fit 4 times into the 1200 played, with 3 closings between them,
    // hence the minus one.
    EXPECT_GE(a.restarts, static_cast<int>(20 * 60 / casual.sessionSeconds) - 1);

    const BotResult noDaily = play(3, "regular", [](BotOptions& o) { o.claimsDailyReward = false; });
    EXPECT_EQ(noDaily.dailyClaims, 0);
    // The source must be missing altogether; an entry of zero would fail.
    EXPECT_EQ(noDaily.moneyBySource.count("daily rewards"), 0u);
    const BotResult noRaces = play(3, "grinder", [](BotOptions& o) { o.startsRaces = false; });
    for (const BotMilestone& m : noRaces.milestones) EXPECT_EQ(m.name.find("started"), std::string::npos) << m.name;
    const BotResult noAds = play(3, "grinder", [](BotOptions& o) {
        // The mode is set along with the three chances, so the result does not depend on how this
        // player was drawn to treat ads.
        o.ads = BotOptions::Ads::PerOffer;
        o.adChanceByOffer = {0, 0, 0};
    });
    EXPECT_EQ(noAds.adsWatched, 0);
}

}  // namespace
