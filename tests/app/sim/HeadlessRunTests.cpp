// The headless fast path (nothing shows the game, so floating texts, pulses, flying icons, bursts and
// the pieces' turn are skipped) against the full game: whole runs of players drawn from the shipped
// population keep the same books, samples and milestones to the bit.
#include <gtest/gtest.h>

#include <set>

#include "app/sim/Bot.h"
#include "app/sim/Population.h"
#include "tests/support/TestGame.h"

namespace {

// Draws a player from the population file, runs that player twice with only `presented` changed,
// and compares the two results field by field. PlayerOf builds the options afresh on each call, so
// the pair is comparable only because a seed draws the same habits every time. Tallies taken along
// the way and checked at the end keep the test from passing on runs in which too little happened.
BotOptions PlayerOf(std::uint32_t seed, bool presented) {
    std::string error;
    const std::optional<Population> population = LoadPopulation(PopulationPathIn(TestGame::Defaults().assetsDirectory), &error);
    EXPECT_TRUE(population) << error;
    BotOptions o;
    o.hours = 1;
    o.dt = 1.0 / 20;
    o.assetsDirectory = TestGame::Defaults().assetsDirectory;
    // A failed EXPECT does not leave the function, so this guard keeps an empty optional from
    // being dereferenced. The options then go back without drawn habits, with the failure already
    // recorded.
    if (population) {
        EXPECT_TRUE(DrawPlayer(*population, seed, "", o, &error)) << error;
    }
    o.presented = presented;
    return o;
}

TEST(HeadlessRuns, PlayersKeepTheirBooksSamplesAndMilestonesToTheBitWithoutWhatOnlyAViewerSees) {
    std::set<std::string> kinds;
    int restarts = 0;
    for (const std::uint32_t seed : {1u, 2u, 3u, 5u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const BotResult full = RunBot(PlayerOf(seed, true));
        const BotResult headless = RunBot(PlayerOf(seed, false));
        ASSERT_TRUE(full.started && headless.started) << full.error << headless.error;
        kinds.insert(PlayerOf(seed, true).playerKind);
        restarts += full.restarts;

        // Equality is exact for fractional amounts too: a tolerance could hide a step that the
        // headless run skips or takes in another order.
        EXPECT_EQ(headless.gains, full.gains);
        EXPECT_EQ(headless.purchases, full.purchases);
        EXPECT_EQ(headless.finalMoney, full.finalMoney);
        EXPECT_EQ(headless.moneyBySource, full.moneyBySource);
        EXPECT_EQ(headless.adsWatched, full.adsWatched);
        EXPECT_EQ(headless.dailyClaims, full.dailyClaims);
        EXPECT_EQ(headless.restarts, full.restarts);
        EXPECT_EQ(headless.gameSeconds, full.gameSeconds);
        // Asserted, not expected, because the loop below indexes both lists by the full run's
        // length.
        ASSERT_EQ(headless.milestones.size(), full.milestones.size());
        for (std::size_t i = 0; i < full.milestones.size(); ++i) {
            EXPECT_EQ(headless.milestones[i].name, full.milestones[i].name);
            EXPECT_EQ(headless.milestones[i].time, full.milestones[i].time) << full.milestones[i].name;
            EXPECT_EQ(headless.milestones[i].detail, full.milestones[i].detail) << full.milestones[i].name;
        }
        ASSERT_EQ(headless.samples.size(), full.samples.size());
        bool fullShowedTexts = false;
        for (std::size_t i = 0; i < full.samples.size(); ++i) {
            const BotSample &a = headless.samples[i], &b = full.samples[i];
            EXPECT_EQ(a.money, b.money) << "sample " << i;
            EXPECT_EQ(a.credits, b.credits) << "sample " << i;
            EXPECT_EQ(a.debits, b.debits) << "sample " << i;
            EXPECT_EQ(a.incomeRate, b.incomeRate) << "sample " << i;
            EXPECT_EQ(a.coins, b.coins) << "sample " << i;
            EXPECT_EQ(a.notches, b.notches) << "sample " << i;
            EXPECT_EQ(std::tie(a.addCoinLevel, a.incomeLevel, a.speedLevel, a.mergeLevel, a.incomeBoost, a.speedBoost),
                      std::tie(b.addCoinLevel, b.incomeLevel, b.speedLevel, b.mergeLevel, b.incomeBoost, b.speedBoost))
                << "sample " << i;
            // The fast path is taken: the headless game never made a floating text.
            EXPECT_EQ(a.texts, 0) << "sample " << i;
            fullShowedTexts = fullShowedTexts || b.texts > 0;
        }
        // Proves the zero checks above mean something: the same player does make texts when
        // presented, in at least one sample.
        EXPECT_TRUE(fullShowedTexts);
        EXPECT_GE(full.milestones.size(), 10u) << "a run long enough to buy, merge and race";
    }
    // Tallied over all five seeds together. A change to the shares in the population file can
    // change which kinds these seeds draw, and then the seeds need choosing again.
    EXPECT_GE(kinds.size(), 2u) << "players of more than one kind";
    EXPECT_GT(restarts, 0) << "some player closed the game and came back";
}

}  // namespace
