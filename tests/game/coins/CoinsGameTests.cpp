// tests/game/coins/CoinsGameTests.cpp
// The whole game from the assets: starting the blade, income from hits and notches, long play with
// purchases, a restart on the same store, and level reloads: mid game, with texts in flight, mid merge.
#include <cmath>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "coins/CoinManager.h"
#include "coins/Hovering3DText.h"
#include "coins/Notch.h"
#include "content/ControlRegistry.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MergeUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "economy/SpeedUpgrade.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/GameData.h"
#include "game/GameManager.h"
#include "game/SpeedManager.h"
#include "platform/PlatformServices.h"
#include "tests/support/TestGame.h"

namespace {

// Positive wallet changes are payments, negative ones purchases.
struct Ledger {
    double payments = 0;
    double purchases = 0;
    int paymentCount = 0;
    // The event is static and outlives this object, and the callback holds this. The destructor
    // has to remove it under the same key, or a later payment would call into a dead ledger.
    Ledger() {
        MoneyDisplayer::OnMoneyChanged.Add(EventKey::Tagged(this, 0), [this](double previous, double current) {
            const double change = current - previous;
            // Both totals are kept positive: a change of -20 adds 20 to purchases. A change of
            // zero lands in the else branch, so it alters no total and is not counted as a
            // payment.
            if (change > 0) {
                payments += change;
                ++paymentCount;
            } else {
                purchases -= change;
            }
        });
    }
    ~Ledger() { MoneyDisplayer::OnMoneyChanged.Remove(EventKey::Tagged(this, 0)); }
};

// Looks the blade up anew on each call, so callers get the current one after a level reload. It
// can be null, which the tests check after start-up.
SpeedManager* Blade() { return Context::Current()->scene().FindFirstActive<SpeedManager>(); }

// As the driver's `key space` does: down and up before the next frame, which sees the press.
void PressSpace(TestGame& game) {
    game.ctx().input.PressKey(Key::Space);
    game.ctx().input.ReleaseKey(Key::Space);
}

// Dead references are skipped, so a coin lost from the roster shows up as a shorter list rather
// than a crash.
std::vector<int> RosterIds() {
    std::vector<int> ids;
    for (const Ref<Coin>& c : CoinManager::ins()->currentCoins)
        if (c) ids.push_back(c->Id);
    return ids;
}

}  // namespace

TEST(CoinsGame, TheBladeStandsStillUntilTapToStartAndThenTheFirstCoinPays) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    ASSERT_NE(Blade(), nullptr);
    ASSERT_NE(CoinManager::ins(), nullptr);
    EXPECT_EQ(CoinManager::ins()->currentCoins.size(), 1u);
    game.Advance(3);
    // Three seconds without a tap must leave the blade at its resting position.
    EXPECT_FLOAT_EQ(Blade()->currentPosition, -0.001f);
    EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), 0);

    std::string why;
    // On failure Press writes its reason into why, which the assertion then prints.
    ASSERT_TRUE(ControlRegistry::Press("TapToStart", &why)) << why;
    EXPECT_FALSE(ControlRegistry::Press("TapToStart")) << "the panel hides after the first tap";
    EXPECT_EQ(Blade()->CurrentState(), Blade()->highState());
    game.Advance(10);
    EXPECT_GT(MoneyDisplayer::ins()->GetMoney(), 0);
}

TEST(CoinsGame, TheInputAreaKeepsTheBladeFastWhileTapped) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    // Taps come half a second apart for ten seconds. Each one must have the blade in its high
    // state at once, with no frame in between.
    for (int i = 0; i < 20; ++i) {
        game.Advance(0.5);
        std::string why;
        ASSERT_TRUE(ControlRegistry::Press("tap", &why)) << why;
        EXPECT_EQ(Blade()->CurrentState(), Blade()->highState());
    }
    // Three seconds without a tap are enough for the blade to fall back to its slow state.
    game.Advance(3);
    EXPECT_EQ(Blade()->CurrentState(), Blade()->slowState());
}

// The parameter is false for the slow blade and true for the fastest one.
class NotchPasses : public ::testing::TestWithParam<bool> {};

// Every active notch is met once per cycle by every piece, at low speed and at the fastest blade.
TEST_P(NotchPasses, EveryPiecePassesThroughEveryActiveNotchOncePerCycle) {
    const bool fastest = GetParam();
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    // The level is far above the number of notches, which switches them all on. It is stored
    // before the first frames because the notch manager reads it when it starts.
    game.ctx().prefs().SetInt("IncomeUpgrade", 100);
    // Level 30 gives 2.4 cycles a second at high speed: the top level's speed under a speed boost of 2.
    if (fastest) game.ctx().prefs().SetInt("SpeedUpgrade", 30);
    game.Frames(2);
    CoinManager* roster = CoinManager::ins();
    ASSERT_NE(roster, nullptr);
    std::vector<Notch*> notches;
    // The notches are not under the coin manager itself, so the search starts from the parent of
    // its object.
    game.ctx().scene().FindFirstActive<CoinManager>()->Owner().GetTransform().Parent()->Owner().GetComponentsInChildren(notches);
    ASSERT_GE(notches.size(), 8u);

    Coin* coin = roster->currentCoins[0].get();
    int hits = 0;
    // Counts the hits of the first coin, the one piece in play, so one hit stands for one cycle.
    coin->OnPastaCollected.Add(EventKey::Tagged(&hits, 0), [&](BaseCoin*) { ++hits; });
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    game.Advance(2);  // the first piece is out
    // The ledger starts empty and hitsBefore is read with no frame in between, so payments and
    // hits cover the same stretch of play.
    Ledger ledger;
    const int hitsBefore = hits;
    for (int i = 0; i < 60; ++i) {
        game.Advance(0.5);
        // A tap each half second holds the blade in its high state; the slow run gets none.
        if (fastest) ControlRegistry::Press("tap");
    }
    const int cycles = hits - hitsBefore;
    ASSERT_GT(cycles, 5);
    // A coin's own hit is a payment too, so it is taken off: with 8 notches and 10 cycles, 90
    // payments leave 80 passes.
    const int notchPasses = ledger.paymentCount - cycles;  // each pays 1: NotchAmount 1, first kind 1
    // The stretch can begin and end in mid cycle, so the count may be off by up to one round of
    // notches.
    EXPECT_NEAR(notchPasses, cycles * static_cast<int>(notches.size()), static_cast<int>(notches.size()))
        << cycles << " cycles at " << Blade()->CurrentCyclesPerSecond() << " cycles a second";
    // The callback refers to the local hits, which goes out of scope before the game declared
    // above it.
    coin->OnPastaCollected.Remove(EventKey::Tagged(&hits, 0));
}

INSTANTIATE_TEST_SUITE_P(LowAndFastest, NotchPasses, ::testing::Values(false, true));

TEST(CoinsGame, TenMinutesOfPlayKeepTheWalletEqualToPaymentsMinusPurchases) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    Ledger ledger;
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    // These are control names for Press and, for those checked below, also the prefs keys that
    // hold the level.
    const char* upgrades[] = {"AddCoinUpgrade", "IncomeUpgrade", "SpeedUpgrade", "MergeUpgrade"};
    double bought = 0;
    int purchases = 0;
    constexpr double kDt = 0.1;  // coarse frames: the books must balance whatever the step
    for (int second = 0; second < 600; ++second) {
        game.Advance(1, kDt);
        ControlRegistry::Press("tap");
        for (const char* name : upgrades) {
            // No frame runs between the two readings, so their difference is the price alone, with
            // no income mixed in.
            const double before = MoneyDisplayer::ins()->GetMoney();
            // A refused press, for example one the wallet cannot pay for, adds neither a price nor
            // a purchase.
            if (ControlRegistry::Press(name)) {
                bought += before - MoneyDisplayer::ins()->GetMoney();
                ++purchases;
            }
        }
    }
    const double wallet = MoneyDisplayer::ins()->GetMoney();
    EXPECT_GT(purchases, 5);
    // Coins must have been added and merged during the run, otherwise the balance would say little
    // about those purchases.
    EXPECT_GT(game.ctx().prefs().GetInt("AddCoinUpgrade").value_or(0), 3);
    EXPECT_GT(game.ctx().prefs().GetInt("MergeUpgrade").value_or(0), 0);
    // The tolerance grows with the sum because money is held as float: 5000 spent allows a
    // difference of 5, and sums below 1 allow 0.001.
    EXPECT_NEAR(ledger.purchases, bought, 1e-3 * std::max(1.0, bought));
    // The wallet starts empty and the ledger listens from before the first tap, so the two totals
    // must explain the whole amount. With 20000 paid in, the allowance is 2.
    EXPECT_NEAR(wallet, ledger.payments - ledger.purchases, 1e-4 * std::max(1.0, ledger.payments));
}

TEST(CoinsGame, ARestartOnTheSameStoreBringsBackTheRosterAndTheMoney) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "coins-restart-test";
    // A failed assertion returns before the clean-up at the end, so a store left by such a run is
    // cleared first.
    std::filesystem::remove_all(dir);
    GameOptions options = TestGame::Defaults();
    options.storePath = (dir / "prefs.db").string();
    std::vector<int> ids;
    double money = 0;
    {
        TestGame game(options);
        ASSERT_TRUE(game.started) << game.startError;
        game.Frames(2);
        ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
        // Money is granted through the prefs, so the five purchases do not depend on how much the
        // blade has earned.
        game.ctx().prefs().SetFloat("MoneyCount", 500);
        for (int i = 0; i < 5; ++i) ControlRegistry::Press("AddCoinUpgrade");
        game.Advance(5);
        for (auto& c : CoinManager::ins()->currentCoins) ids.push_back(c->Id);
        // Read straight before the restart with no frame in between, so no income can slip past
        // the comparison.
        money = MoneyDisplayer::ins()->GetMoney();
        // One starting coin plus five bought.
        ASSERT_EQ(ids.size(), 6u);
        ASSERT_TRUE(game.Restart()) << game.startError;
        game.Frames(1);
        std::vector<int> again;
        for (auto& c : CoinManager::ins()->currentCoins) again.push_back(c->Id);
        EXPECT_EQ(again, ids);
        EXPECT_FLOAT_EQ(MoneyDisplayer::ins()->GetMoney(), money);
    }
    // The game lives in the inner block and is gone by now, so its store is no longer in use when
    // the directory is deleted.
    std::filesystem::remove_all(dir);
}

TEST(CoinsGame, ALevelReloadWithTextsInFlightNeverHandsOutADestroyedText) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    // With every notch paying, many texts are in the air when the level reloads.
    game.ctx().prefs().SetInt("IncomeUpgrade", 100);
    game.Frames(2);
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    game.ctx().prefs().SetFloat("MoneyCount", 1000);
    for (int i = 0; i < 10; ++i) ControlRegistry::Press("AddCoinUpgrade");
    game.Advance(8);
    HoveringTextData& texts = GameData::Instance()->defaultHoveringTextData;
    // Without pooled texts the reload would have nothing to destroy and the test would prove
    // nothing.
    ASSERT_GT(texts.pool().CountAll(), 0);

    PressSpace(game);
    game.Frames(1);
    // Taken after the reload, so the growth checked below was earned in the new level.
    const float before = MoneyDisplayer::ins()->GetMoney();
    game.Advance(8);
    EXPECT_GT(MoneyDisplayer::ins()->GetMoney(), before);
    // Fetched after the reload; the texts counted below are children of this container.
    Transform* thrash = GameManager::Thrash();
    int liveTexts = 0;
    for (int i = 0; i < thrash->ChildCount(); ++i)
        if (thrash->GetChild(i)->Owner().GetComponent<Hovering3DText>()) ++liveTexts;
    EXPECT_GT(liveTexts, 0);
    // Each idle pool entry must be one of the live texts. Five idle entries with three live texts
    // would mean that at least two of them were destroyed.
    EXPECT_LE(texts.pool().CountIdle(), liveTexts);
}

// A reload is a developer's shortcut (Space, the debug panel's LoadLevel); it must not end the game.
struct ReloadWay {
    // Serves as the suffix of the test's name and as its printed form.
    const char* name;
    // A plain function pointer, so the lambdas passed in cannot capture and get the game as an
    // argument.
    void (*reload)(TestGame&);
};

// GoogleTest finds this by its name and argument type; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const ReloadWay& way, std::ostream* out) { *out << way.name; }

class ReloadMidGame : public ::testing::TestWithParam<ReloadWay> {};

TEST_P(ReloadMidGame, PlayGoesOnAndACoinBoughtAfterwardsShowsAndPays) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
    game.ctx().prefs().SetFloat("MoneyCount", 1000);
    // Asserted one by one, because the roster expected after the reload counts on all three
    // purchases.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ControlRegistry::Press("AddCoinUpgrade"));
    game.Advance(10);

    GetParam().reload(game);
    game.Frames(1);
    ASSERT_NE(Blade(), nullptr);
    // One starting coin and three bought ones, all of kind 0.
    EXPECT_EQ(RosterIds(), (std::vector<int>{0, 0, 0, 0})) << "the reloaded roster is the saved one";
    const float money = MoneyDisplayer::ins()->GetMoney();
    const float blade = Blade()->currentPosition;
    // A short run is enough to see the blade move; income needs the longer one that follows.
    game.Frames(10);
    EXPECT_NE(Blade()->currentPosition, blade) << "the blade stands still after the reload";
    game.Advance(5);
    EXPECT_GT(MoneyDisplayer::ins()->GetMoney(), money) << "no income after the reload";
    EXPECT_FALSE(ControlRegistry::Press("TapToStart")) << "play goes on without a second tap-to-start";

    ASSERT_TRUE(ControlRegistry::Press("AddCoinUpgrade"));
    ASSERT_EQ(CoinManager::ins()->currentCoins.size(), 5u);
    // A bought coin goes to the end of the roster. The pointer stays good because no reload or
    // merge follows.
    Coin* bought = CoinManager::ins()->currentCoins.back().get();
    int paid = 0;
    bought->OnPastaCollected.Add(EventKey::Tagged(&paid, 0), [&](BaseCoin*) { ++paid; });
    // Its wrap point lies just ahead of the blade: the first piece comes out within a second.
    for (int frame = 0; frame < 60 && !bought->RisedObject; ++frame) game.Frames(1);
    EXPECT_TRUE(bought->RisedObject) << "the bought coin's piece is not out";
    // Measured once the piece is out, so the gain below falls in the time when the bought coin can
    // pay.
    const float beforeHits = MoneyDisplayer::ins()->GetMoney();
    game.Advance(5);
    EXPECT_GT(paid, 0) << "the bought coin never paid";
    EXPECT_GT(MoneyDisplayer::ins()->GetMoney(), beforeHits);
    // paid is a local captured by reference, so the callback must go before it does.
    bought->OnPastaCollected.Remove(EventKey::Tagged(&paid, 0));
}

// The last argument builds the test names, and GoogleTest accepts only letters, digits and
// underscores there, so each way's name must keep to those.
INSTANTIATE_TEST_SUITE_P(
    SpaceAndDebugPanel, ReloadMidGame,
    ::testing::Values(ReloadWay{"SpaceKey", [](TestGame& game) { PressSpace(game); }},
                      ReloadWay{"DebugLoadLevel", [](TestGame&) { PlatformServices::Current().debugOptions.Find("LoadLevel")->action(); }}),
    [](const ::testing::TestParamInfo<ReloadWay>& info) { return std::string(info.param.name); });

// The merge takes three coins out of the roster for a second; a reload in that second must leave the
// saved roster with the merged coin or with the three coins it took, and the same roster on screen.
class ReloadMidMerge : public ::testing::TestWithParam<bool> {};

TEST_P(ReloadMidMerge, KeepsEveryCoinOnScreenAndInTheStore) {
    const bool bladeStarted = GetParam();
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    // Stored before the first frame, so the game loads these five coins as its roster. Five leaves
    // two coins untouched when the merge takes three.
    game.ctx().prefs().SetString("CurrentCoins", "{\"coinIds\":[0,0,0,0,0]}");
    game.ctx().prefs().SetFloat("MoneyCount", 1000);
    game.Frames(2);
    if (bladeStarted) {
        ASSERT_TRUE(ControlRegistry::Press("TapToStart"));
        game.Advance(3);  // pieces are out, so the merge animates them
    }
    std::string why;
    ASSERT_TRUE(ControlRegistry::Press("MergeUpgrade", &why)) << why;
    // Five frames put the reload well inside the second that the merge takes.
    game.Frames(5);
    PressSpace(game);
    game.Frames(2);
    const std::vector<int> onScreen = RosterIds();
    // Merging turns three 0s into one 1 and leaves two 0s. A roster caught halfway, such as {0,
    // 0}, matches neither list and fails.
    const std::vector<int> merged{0, 0, 1}, taken{0, 0, 0, 0, 0};
    EXPECT_TRUE(onScreen == merged || onScreen == taken) << ::testing::PrintToString(onScreen);

    // The restart builds the roster from the store alone, so comparing it with the screen shows
    // whether the two agree.
    ASSERT_TRUE(game.Restart()) << game.startError;
    game.Frames(1);
    EXPECT_EQ(RosterIds(), onScreen) << "the store lost coins: " << game.ctx().prefs().GetString("CurrentCoins").value_or("");
}

INSTANTIATE_TEST_SUITE_P(BladeStillAndRunning, ReloadMidMerge, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "BladeRunning" : "BladeStill"; });
