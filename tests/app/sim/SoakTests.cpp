// tests/app/sim/SoakTests.cpp
// The soak verdict on made-up runs and on the real game: balanced books, flat memory and counts that follow
// what the scene holds pass; a missed payment, steady growth or a leak fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app/sim/Soak.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestGame.h"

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
        s.coins = 5;
        s.notches = 3;
        const int inPlay = 20 + minute % 4;
        s.texts = 60;
        s.idleTexts = s.texts - inPlay;
        s.tweens = 2 * inPlay + 5 + minute % 7;
        s.routines = 30;
        if (minute < 10) s.residentKb -= (10 - minute) * 2000;  // warming up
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
        const char* problem;  // a fragment of the reported problem
    };
    const Case cases[] = {
        {"a payment the books never saw",
         [](BotSample& s, int m) {
             if (m >= 70) s.money += 5;
         },
         "books say"},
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
        {"floating texts never pooled again", [](BotSample& s, int m) { s.texts += 2 * m; }, "floating texts in play"},
        {"a pool of texts that never hands one out again",
         [](BotSample& s, int m) {
             s.texts += 2 * m;
             s.idleTexts += 2 * m;
         },
         "floating texts"},
        {"routines never ending", [](BotSample& s, int m) { s.routines += m; }, "routines"},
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
        if (m < 25) s.sceneObjects = 100 + 20 * m;                    // the first coins arrive during warm-up
    }));
    EXPECT_TRUE(v.Passed()) << (v.problems.empty() ? "" : v.problems.front());
}

// Late purchases still add coins at the end of a run: more coins pay more often, so more texts are in
// flight, with their tweens, and the pools grow to match.
void GrowingRoster(BotSample& s, int minute) {
    s.coins = 5 + minute * 40 / 100;
    s.notches = std::min(10, 3 + minute / 10);
    const int inPlay = 8 * (s.coins + s.notches) + minute % 4;
    s.texts = std::max(s.texts, 8 * (s.coins + s.notches) + 10);
    s.idleTexts = s.texts - inPlay;
    s.tweens = 2 * inPlay + 5 + minute % 7;
    s.sceneObjects = 500 + 8 * s.coins + s.texts;
}

TEST(Soak, ARosterStillGrowingPassesAndALeakBehindItStillFails) {
    const SoakVerdict growing = JudgeSoak(SettledRun(GrowingRoster));
    EXPECT_TRUE(growing.Passed()) << (growing.problems.empty() ? "" : growing.problems.front());
    EXPECT_GT(growing.maxTweens, 2 * JudgeSoak(SettledRun()).maxTweens) << "the counts really grew";
    const SoakVerdict leaking = JudgeSoak(SettledRun([](BotSample& s, int m) {
        GrowingRoster(s, m);
        s.tweens += 3 * m;  // a merge that leaves its three spins running
    }));
    ASSERT_FALSE(leaking.Passed());
    EXPECT_NE(leaking.problems.front().find("live tweens"), std::string::npos) << leaking.problems.front();
}

// Two hours of the real game in one session, as the soak plays it: the roster is still growing at the end.
BotOptions TwoHoursInOneSession() {
    BotOptions o;
    o.hours = 2;
    o.dt = 1.0 / 20;
    o.restartDaily = false;
    o.assetsDirectory = TestGame::Defaults().assetsDirectory;
    o.presented = true;  // the floating texts are among the counts judged
    return o;
}

// Only the counts: memory is the soak script's to judge, with the sanitizer's quarantine kept small so
// that resident memory measures the game; a test binary runs with the default one.
SoakLimits CountsOnly() {
    SoakLimits limits;
    limits.memoryFraction = 1e6;
    return limits;
}

TEST(SoakGame, TwoHoursOfTheRealGamePassAndFailWithALeakInjected) {
    const BotResult clean = RunBot(TwoHoursInOneSession());
    ASSERT_TRUE(clean.started) << clean.error;
    const SoakVerdict passed = JudgeSoak(clean, CountsOnly());
    EXPECT_TRUE(passed.Passed()) << (passed.problems.empty() ? "" : passed.problems.front());

    // Every game minute an object joins the scene with an endless tween: a leak of both.
    BotOptions leaking = TwoHoursInOneSession();
    leaking.onProgress = [](double) {
        GameObject* stray = Context::Current()->scene().CreateObject("Stray");
        Tween::Scale(stray->GetTransform(), 1.1f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    };
    const SoakVerdict failed = JudgeSoak(RunBot(leaking), CountsOnly());
    ASSERT_FALSE(failed.Passed());
    const auto names = [&](const char* what) {
        for (const std::string& p : failed.problems)
            if (p.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(names("scene objects"));
    EXPECT_TRUE(names("live tweens"));
}

TEST(Soak, ARunThatDidNotStartFails) {
    BotResult r;
    r.error = "ad settings: missing";
    const SoakVerdict v = JudgeSoak(r);
    ASSERT_FALSE(v.Passed());
    EXPECT_NE(v.problems.front().find("ad settings"), std::string::npos);
}

}  // namespace
