// tests/app/sim/SoakTests.cpp
// The soak verdict on made-up runs: balanced books and flat memory pass; a missed payment or steady growth fails.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/sim/Soak.h"

namespace {

// A hundred minutes of a settled game: memory and counts jitter a little, the books balance exactly.
BotResult SettledRun(const std::function<void(BotSample&, int minute)>& change = {}) {
    BotResult r;
    r.started = true;
    r.startMoney = 100;
    for (int minute = 0; minute < 100; ++minute) {
        BotSample s;
        s.time = minute * 60.0;
        s.credits = 1000.0 * minute;
        s.debits = 990.0 * minute;
        s.money = r.startMoney + s.credits - s.debits;
        s.residentKb = 50000 + (minute % 3) * 200;
        s.heapKb = 20000 + (minute % 3) * 100;
        s.sceneObjects = 600 + minute % 5;
        s.tweens = 40 + minute % 7;
        s.routines = 30;
        s.texts = 60 + minute % 4;
        if (minute < 10) s.residentKb -= (10 - minute) * 2000;   // warming up
        if (change) change(s, minute);
        r.samples.push_back(s);
    }
    r.gameSeconds = r.samples.back().time;
    return r;
}

TEST(Soak, ASettledRunWithBalancedBooksPasses) {
    const SoakVerdict v = JudgeSoak(SettledRun());
    EXPECT_TRUE(v.Passed()) << (v.problems.empty() ? "" : v.problems.front());
    EXPECT_EQ(v.maxSceneObjects, 604);
    EXPECT_EQ(v.endResidentKb, 50000);
}

TEST(Soak, FailsOnWhatAGameMustNotDo) {
    struct Case {
        const char* what;
        std::function<void(BotSample&, int)> change;
        const char* problem;   // a fragment of the reported problem
    };
    const Case cases[] = {
        {"a payment the books never saw", [](BotSample& s, int m) { if (m >= 70) s.money += 5; }, "books say"},
        {"a payment of 1 lost from billions",
         [](BotSample& s, int m) {
             s.credits += 3e9;
             s.money = 100 + s.credits - s.debits - (m >= 70 ? 1 : 0);
         },
         "books say"},
        {"memory growing a megabyte a minute", [](BotSample& s, int m) { s.residentKb += 1024L * m; }, "resident memory"},
        {"records kept, a hundred kilobytes a minute", [](BotSample& s, int m) { s.heapKb += 100L * m; }, "heap in use"},
        {"scene objects piling up", [](BotSample& s, int m) { s.sceneObjects += 5 * m; }, "scene objects"},
        {"tweens never ending", [](BotSample& s, int m) { s.tweens += m; }, "live tweens"},
        {"floating texts never pooled again", [](BotSample& s, int m) { s.texts += 2 * m; }, "floating texts"},
    };
    for (const Case& c : cases) {
        const SoakVerdict v = JudgeSoak(SettledRun(c.change));
        ASSERT_FALSE(v.Passed()) << c.what;
        EXPECT_NE(v.problems.front().find(c.problem), std::string::npos) << c.what << ": " << v.problems.front();
    }
}

TEST(Soak, ToleratesDoubleRoundingOfALargeWalletAndGrowthDuringWarmUp) {
    const SoakVerdict v = JudgeSoak(SettledRun([](BotSample& s, int m) {
        s.credits += 3e8 + 0.1 * m;
        s.money = 100 + s.credits - s.debits;
        s.money = std::nextafter(std::nextafter(s.money, 0.0), 0.0);  // the wallet's last bits rounded the other way
        if (m < 25) s.sceneObjects = 100 + 20 * m;  // the first coins arrive during warm-up
    }));
    EXPECT_TRUE(v.Passed()) << (v.problems.empty() ? "" : v.problems.front());
}

TEST(Soak, ARunThatDidNotStartFails) {
    BotResult r;
    r.error = "ad settings: missing";
    const SoakVerdict v = JudgeSoak(r);
    ASSERT_FALSE(v.Passed());
    EXPECT_NE(v.problems.front().find("ad settings"), std::string::npos);
}

}  // namespace
