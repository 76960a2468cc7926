// Boosts, the special coin, the ad schedule, revenue and the review prompt in the whole game built
// from the assets, with its controls pressed by name and the ads driven by hand.
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coins/BonusCoin.h"
#include "coins/BonusCoinPanel.h"
#include "coins/CoinManager.h"
#include "coins/CoinVisualHandler.h"
#include "content/ControlRegistry.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MergeUpgrade.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "events/IncomeBoost.h"
#include "events/SpeedBoost.h"
#include "game/GameManager.h"
#include "platform/PlatformServices.h"
#include "tests/support/TestGame.h"

namespace {

// Runs the whole game through TestGame in fixed frames and checks it from outside: which controls
// are shown, what the ad, attribution and review services recorded, which special coins exist and
// what the prefs hold. Upgrades are mostly simulated by writing a level to prefs and then invoking
// the upgrade's OnUpgraded, the signal that leads to special coins and the review prompt. The
// timed offers and the interstitial count from InitAds, so a test about them calls it first. The
// restart tests build their own TestGame instead of using the fixture.
constexpr double kDt = 0.25;  // exact in binary, so game times add up exactly

AdNetwork& Ads() { return *PlatformServices::Current().ads(); }

// A control counts as shown when it and its parents are active. An unregistered name gives false
// as well, so a negative check says something only for a name that is known to be registered.
bool Shown(const std::string& control) {
    Button* b = ControlRegistry::Find(control);
    return b && b->Owner().ActiveInHierarchy();
}

// A refused press is already recorded as a failure with its reason; the result lets a caller stop
// the test with ASSERT_TRUE. Where a refusal is expected, call ControlRegistry::Press directly.
bool Press(const std::string& name) {
    std::string why;
    const bool pressed = ControlRegistry::Press(name, &why);
    EXPECT_TRUE(pressed) << name << ": " << why;
    return pressed;
}

// Every special coin in the scene, live or on its way out.
std::vector<SpecialCoin*> SpecialCoins() {
    std::vector<SpecialCoin*> out;
    for (GameObject* root : Context::Current()->scene().Roots()) root->GetComponentsInChildren(out, true);
    // Coins already marked for destruction are dropped, so a coin that is on its way out no longer
    // counts towards the totals the tests compare.
    std::erase_if(out, [](SpecialCoin* c) { return c->Owner().IsDestroyPending(); });
    return out;
}

// The rectangle of a UI element on screen: bottom-left and top-right corners in pixels.
struct ScreenBox {
    Vec2 min, max;
    Vec2 Middle() const { return (min + max) * 0.5f; }
};
ScreenBox BoxOf(const Transform& t) {
    Vec3 c[4];
    // The cast is unchecked, so the transform passed in must belong to a UI element. Corners 0 and
    // 2 are opposite ones, which is enough for an upright box.
    static_cast<const RectTransform&>(t).GetWorldCorners(c);
    return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

// The game is started by the member initialiser; SetUp stops the test if that failed and runs one
// frame. Each test therefore begins 0.25 s into the game with the ad service not yet initialised.
struct BoostsGame : ::testing::Test {
    TestGame game{Options()};

    static GameOptions Options() { return TestGame::Defaults(); }

    void SetUp() override {
        ASSERT_TRUE(game.started) << game.startError;
        game.Frames(1, kDt);
    }
    // The ad service reports that it is initialised in the next frame.
    void InitAds() {
        ASSERT_TRUE(Ads().ManualInit());
        game.Frames(1, kDt);
    }
    // Converts to whole frames, rounding to the nearest: 29.75 s give 119 frames, and a length
    // that is no multiple of 0.25 s is run slightly short or long.
    void Advance(double seconds) { game.Frames(static_cast<int>(seconds / kDt + 0.5), kDt); }
    void FillRewarded() {
        Ads().ManualFill(AdFormat::Rewarded);
        game.Frames(1, kDt);
    }
    // The next add-coin level, as a purchase would store and announce it.
    void AddCoinLevel(int level) {
        // The level is stored before the event fires, so a listener that reads the prefs finds the
        // new value. It is absolute, which lets a test jump from 3 to 8.
        game.ctx().prefs().SetInt("AddCoinUpgrade", level);
        AddCoinUpgrade::ins()->OnUpgraded.Invoke();
    }
};

TEST_F(BoostsGame, EveryBoostControlIsRegistered) {
    for (const char* name : {"IncomeBoost", "SpeedBoost", "SpecialCoinPanel", "IncomeBoost.extended", "IncomeBoost.nothanks",
                             "SpeedBoost.extended", "SpeedBoost.nothanks"})
        EXPECT_NE(ControlRegistry::Find(name), nullptr) << name;
    EXPECT_FALSE(Shown("IncomeBoost"));
    EXPECT_FALSE(Shown("SpeedBoost"));
    EXPECT_FALSE(Shown("SpecialCoinPanel"));
    ASSERT_NE(SpeedBoost::ins(), nullptr);
    EXPECT_TRUE(SpeedBoost::ins()->HasExtended);
}

TEST_F(BoostsGame, WithTheDefaultsTheOffersComeAt30And60AndTheFirstInterstitialAt120) {
    InitAds();
    Ads().ManualFill(AdFormat::Interstitial);
    // The game has now run 0.25 + 0.25 + 29.75 = 30.25 s since its start, yet the offer must still
    // be hidden: the marks count from the ad service's initialisation. Each mark is checked one
    // frame before and right on it.
    Advance(30 - kDt);
    EXPECT_FALSE(Shown("IncomeBoost"));
    Advance(kDt);
    EXPECT_TRUE(Shown("IncomeBoost"));
    EXPECT_FALSE(Shown("SpeedBoost"));
    Advance(30 - kDt);
    EXPECT_FALSE(Shown("SpeedBoost"));
    Advance(kDt);
    EXPECT_TRUE(Shown("SpeedBoost"));
    Advance(60 - kDt);
    EXPECT_EQ(Ads().Counters(AdFormat::Interstitial).showsRequested, 0);
    Advance(kDt);
    EXPECT_EQ(Ads().Counters(AdFormat::Interstitial).showsRequested, 1);
    EXPECT_TRUE(PlatformServices::Current().attribution.IsStarted());
}

TEST_F(BoostsGame, NoAdServiceInitialisationMeansNoOffersButTheGamePlaysOn) {
    // 200 s lie beyond the marks at 30, 60 and 120 s, so it is the missing initialisation that
    // holds the offers back.
    Advance(200);
    EXPECT_FALSE(Shown("IncomeBoost"));
    EXPECT_FALSE(PlatformServices::Current().attribution.IsStarted());
    EXPECT_TRUE(Press("TapToStart"));
}

TEST_F(BoostsGame, PressingTheOfferTwiceShowsOneAdAndItsRewardBoostsTheCoinsLook) {
    InitAds();
    FillRewarded();
    // FillRewarded has used up one more frame since the initialisation, so this ends at 30.25 s,
    // just after the offer has come up.
    Advance(30);
    ASSERT_TRUE(Press("IncomeBoost"));
    game.Frames(1, kDt);
    EXPECT_TRUE(Press("IncomeBoost")) << "the offer stays up while the ad plays";
    EXPECT_EQ(Ads().Counters(AdFormat::Rewarded).showsRequested, 1);
    Ads().ManualReward();
    game.Frames(1, kDt);
    EXPECT_TRUE(IncomeBoost::ins()->IsBoosted());
    EXPECT_FALSE(SpeedBoost::ins()->IsBoosted()) << "the reward goes to the boost that asked";
    EXPECT_FALSE(Shown("IncomeBoost"));
    std::vector<CoinVisualHandler*> handlers;
    for (GameObject* root : game.ctx().scene().Roots()) root->GetComponentsInChildren(handlers, true);
    // Without this the loop below would pass with nothing to look at.
    ASSERT_FALSE(handlers.empty());
    for (CoinVisualHandler* h : handlers) {
        const std::string& name = h->GetComponent<Renderer>()->materials.at(0).name;
        EXPECT_TRUE(name.ends_with(".boosted")) << name;
    }
    // One report for two presses confirms that a single ad was paid for; the assertion also guards
    // the index below.
    ASSERT_EQ(PlatformServices::Current().attribution.RevenueReports().size(), 1u);
    EXPECT_EQ(PlatformServices::Current().attribution.RevenueReports()[0].currency, "USD");
}

TEST_F(BoostsGame, TheSpeedBoostsDeclineFadesInAndItsPopupReturnsAfterItsTimer) {
    InitAds();
    Advance(60);
    ASSERT_TRUE(Shown("SpeedBoost"));
    SpeedBoost& boost = *SpeedBoost::ins();
    // The timer comes from the game's own assets, so the test follows it instead of repeating a
    // number.
    Advance(boost.extendedShowPopupTimer);
    ASSERT_TRUE(Shown("SpeedBoost.extended"));
    EXPECT_FALSE(Shown("SpeedBoost.nothanks"));
    Advance(2);
    ASSERT_TRUE(Shown("SpeedBoost.nothanks"));
    Advance(0.5);
    EXPECT_FLOAT_EQ(boost.NoThanksText->Opacity(), 1.0f);
    ASSERT_TRUE(Press("SpeedBoost.nothanks"));
    EXPECT_FALSE(Shown("SpeedBoost.extended"));
    EXPECT_TRUE(Shown("SpeedBoost"));
    Advance(boost.extendedShowPopupTimer);
    EXPECT_TRUE(Shown("SpeedBoost.extended"));
}

// The extended offer pops up in play, uncalled for: its buttons take no press for its first 0.35 s,
// and its dim layer leaves the upgrade row free, so a tap meant for the shop still buys.
TEST_F(BoostsGame, TheExtendedPopupWaitsBeforeTakingPressesAndLeavesTheShopWithinReach) {
    ASSERT_TRUE(Press("TapToStart"));
    InitAds();
    Advance(60);
    ASSERT_TRUE(Shown("SpeedBoost"));
    // Stops one frame short, so that the next frame is the popup's first and the checks below fall
    // inside its 0.35 s of refusing presses.
    Advance(SpeedBoost::ins()->extendedShowPopupTimer - kDt);
    ASSERT_FALSE(Shown("SpeedBoost.extended"));
    game.Frames(1, kDt);
    ASSERT_TRUE(Shown("SpeedBoost.extended")) << "up since this frame";
    Button* accept = ControlRegistry::Find("SpeedBoost.extended");
    EXPECT_FALSE(accept->IsInteractable());
    EXPECT_EQ(accept->TintColor(), accept->disabledColor);
    std::string why;
    EXPECT_FALSE(ControlRegistry::Press("SpeedBoost.extended", &why));
    EXPECT_NE(why.find("not interactable"), std::string::npos) << why;

    // A purchase while the popup is up: a real tap on the income card's buy button.
    Button* buy = ControlRegistry::Find("IncomeUpgrade");
    const Vec2 at = BoxOf(buy->GetTransform()).Middle();
    EXPECT_EQ(UiSystem::Current().HandlerAt(at), &buy->Owner()) << "the popup's dim layer lies over the shop";
    // Exactly the price is put in the wallet, so one purchase is affordable.
    game.ctx().prefs().SetFloat("MoneyCount", IncomeUpgrade::ins()->GetNextLevelCost());
    // Pointer events go through the hit test at a screen position, unlike a press by name, so a
    // layer lying over the shop would swallow them.
    UiSystem::Current().PointerDown(at);
    UiSystem::Current().PointerUp(at);
    game.Frames(1, kDt);
    EXPECT_EQ(game.ctx().prefs().GetInt("IncomeUpgrade").value_or(0), 1);
    EXPECT_TRUE(Shown("SpeedBoost.extended"));

    // The popup has been up for 0.25 s after the tap's frame; this brings it to 0.75 s, well past
    // the 0.35 s.
    Advance(0.5);
    EXPECT_TRUE(accept->IsInteractable()) << "settled after 0.35 s";
    EXPECT_EQ(accept->TintColor(), accept->normalColor);
}

// The offer button follows the idle piece round the whole track, and the track swings past the
// screen's sides: the button stays on screen, clear of the upgrade row, all the way.
TEST_F(BoostsGame, TheSpecialCoinOfferStaysOnScreenAboveTheShopAllRound) {
    ASSERT_TRUE(Press("TapToStart"));
    AddCoinLevel(3);
    ASSERT_EQ(SpecialCoins().size(), 1u);
    const ScreenBox screen = BoxOf(*SpecialCoinPanel::ins()->rectTransform);
    // The parent of the income card is the upgrade row, and its top edge is the lowest the button
    // may reach.
    const float rowTop = BoxOf(*IncomeUpgrade::ins()->GetTransform().Parent()).max.y;
    RectTransform& button = *SpecialCoinPanel::ins()->activeImage;
    int shownFrames = 0;
    float lowest = 1e9f, highest = -1e9f, leftmost = 1e9f, rightmost = -1e9f;
    // Runs for at most 30 s of game time, and stops earlier once the special coin is gone.
    for (int frame = 0; frame < 60 * 30 && !SpecialCoins().empty(); ++frame) {
        game.Frames(1, 1.0 / 60);
        if (!Shown("SpecialCoinPanel")) continue;
        ++shownFrames;
        const ScreenBox b = BoxOf(button);
        // Unscaled: the pop-in animation only shrinks the button about its middle.
        const Vec2 half = button.Size() * 0.5f * Canvas::Main()->ScaleFactor();
        const Vec2 mid = b.Middle();
        leftmost = std::min(leftmost, mid.x - half.x);
        rightmost = std::max(rightmost, mid.x + half.x);
        lowest = std::min(lowest, mid.y - half.y);
        highest = std::max(highest, mid.y + half.y);
    }
    // With no frame counted, the start values of the four extremes would pass the checks below, so
    // more than a second of visible button is required first.
    ASSERT_GT(shownFrames, 60);
    EXPECT_GE(leftmost, screen.min.x - 0.5f);
    EXPECT_LE(rightmost, screen.max.x + 0.5f);
    EXPECT_GE(lowest, rowTop - 0.5f) << "over the upgrade row";
    EXPECT_LE(highest, screen.max.y + 0.5f);
}

TEST_F(BoostsGame, TheSpecialCoinIsOfferedOnceAtEachMark) {
    SpecialCoinPanel* panel = SpecialCoinPanel::ins();
    ASSERT_NE(panel, nullptr);
    std::vector<int> offeredAt, storedIndex;
    for (int level = 1; level <= 16; ++level) {
        AddCoinLevel(level);
        std::vector<SpecialCoin*> coins = SpecialCoins();
        if (!coins.empty()) {
            offeredAt.push_back(level);
            storedIndex.push_back(panel->LastShownCoinIndex());
            ASSERT_EQ(coins.size(), 1u);
            EXPECT_TRUE(coins[0]->isIdle);
            // A live coin blocks the next offer, so it has to go before the following mark is
            // reached.
            coins[0]->PlayFallAnimation();  // the offer runs out
            game.Frames(1, kDt);
            EXPECT_TRUE(SpecialCoins().empty());
        }
    }
    EXPECT_EQ(offeredAt, (std::vector<int>{3, 8, 15}));
    EXPECT_EQ(storedIndex, (std::vector<int>{0, 1, 2}));
}

TEST_F(BoostsGame, AMarkPassedWhileASpecialCoinIsLiveIsOfferedAtTheNextLevel) {
    AddCoinLevel(3);
    ASSERT_EQ(SpecialCoins().size(), 1u);
    AddCoinLevel(8);
    EXPECT_EQ(SpecialCoins().size(), 1u) << "never two at once";
    SpecialCoins()[0]->PlayFallAnimation();
    game.Frames(1, kDt);
    // Level 9 is no mark itself (they are 3, 8 and 15), so a coin here can come only from the mark
    // at 8 that was held over; its index is 1.
    AddCoinLevel(9);
    ASSERT_EQ(SpecialCoins().size(), 1u);
    EXPECT_EQ(SpecialCoinPanel::ins()->LastShownCoinIndex(), 1);
}

TEST_F(BoostsGame, TheOfferButtonPopsUpOnceTheIdlePieceIsOutAndFollowsIt) {
    ASSERT_TRUE(Press("TapToStart"));
    AddCoinLevel(3);
    SpecialCoin* idle = SpecialCoins().at(0);
    double waited = 0;
    // The delay depends on when the piece comes out, so it is polled, with 10 s as a limit that
    // keeps a missing button from hanging the test.
    while (!Shown("SpecialCoinPanel") && waited < 10) {
        game.Frames(1, kDt);
        waited += kDt;
    }
    ASSERT_TRUE(Shown("SpecialCoinPanel"));
    EXPECT_TRUE(idle->isUIShowed);
    RectTransform& button = *SpecialCoinPanel::ins()->activeImage;
    EXPECT_LT(button.LocalScale().x, 1.0f);
    const Vec2 first = button.AnchoredPosition();
    game.Frames(2, kDt);  // 0.5 s
    EXPECT_FLOAT_EQ(button.LocalScale().x, 1.0f);
    EXPECT_NE(button.AnchoredPosition(), first) << "it follows the piece";

    // It stands above the piece, leaving it in sight, wherever the button is not held in at an edge.
    const ScreenBox screen = BoxOf(*SpecialCoinPanel::ins()->rectTransform);
    int above = 0, frames = 0;
    for (int frame = 0; frame < 60 * 6; ++frame, ++frames) {
        game.Frames(1, 1.0 / 60);
        // Fetched anew each frame because the coin may be destroyed in between; the loop ends when
        // it is gone, no longer idle or without its button.
        const std::vector<SpecialCoin*> coins = SpecialCoins();
        if (coins.empty() || !coins[0]->isIdle || !coins[0]->RisedObject || !Shown("SpecialCoinPanel")) break;
        // Viewport coordinates run from 0 to 1 across the screen, so they are stretched over the
        // screen box: on a box 1000 pixels wide starting at 0, x = 0.25 becomes 250.
        const Vec3 viewport = Camera::Main()->WorldToViewportPoint(coins[0]->RisedObject->Position());
        const Vec2 piece{screen.min.x + viewport.x * (screen.max.x - screen.min.x),
                         screen.min.y + viewport.y * (screen.max.y - screen.min.y)};
        const ScreenBox b = BoxOf(button);
        const bool heldIn = b.max.y >= screen.max.y - 1 || b.min.x <= screen.min.x + 1 || b.max.x >= screen.max.x - 1;
        // The piece is in sight when it lies below the button or to either side of it. Frames in
        // which the button is held at an edge are accepted too, as it cannot keep its distance
        // there.
        if (heldIn || piece.y < b.min.y || piece.x < b.min.x || piece.x > b.max.x) ++above;
        else ADD_FAILURE() << "the button covers its piece at (" << piece.x << ", " << piece.y << ") in frame " << frame;
        if (HasFailure()) break;
    }
    // A frame that breaks out of the loop is not counted, because frames grows in the loop's step;
    // so both counters must match, over more than one second.
    EXPECT_GT(frames, 60);
    EXPECT_EQ(above, frames);
}

TEST_F(BoostsGame, ABoostedSpecialCoinReplacesTheIdleOneAndIsGoneWhenTheBoostEnds) {
    AddCoinLevel(3);
    SpecialCoinPanel* panel = SpecialCoinPanel::ins();
    SpecialCoin* idle = SpecialCoins().at(0);
    panel->ActivateBoost();
    game.Frames(1, kDt);
    std::vector<SpecialCoin*> coins = SpecialCoins();
    ASSERT_EQ(coins.size(), 1u);
    // The old pointer is only compared, not followed, since its coin has been replaced by now.
    EXPECT_NE(coins[0], idle);
    EXPECT_FALSE(coins[0]->isIdle);
    EXPECT_FALSE(Shown("SpecialCoinPanel"));
    Advance(panel->boostDuration);
    EXPECT_FALSE(panel->IsBoosted());
    game.Frames(1, kDt);
    EXPECT_TRUE(SpecialCoins().empty());
    // No coin with Id 100 may remain among the current coins, while the per-coin data may keep its
    // entry as long as the amount is back to 0.
    for (const Ref<Coin>& c : CoinManager::ins()->currentCoins) EXPECT_NE(c->Id, 100);
    for (const CoinData& d : CoinManager::ins()->currentCoinsData)
        if (d.coin && d.coin->Id == 100) {
            EXPECT_EQ(d.amount, 0);
        }
}

TEST_F(BoostsGame, ASpecialCoinBoostWithNoCoinToReplaceStillGrantsTheCoinAndLeavesNoneBehind) {
    SpecialCoinPanel* panel = SpecialCoinPanel::ins();
    ASSERT_TRUE(SpecialCoins().empty());
    panel->ActivateBoost();
    game.Frames(1, kDt);
    ASSERT_EQ(SpecialCoins().size(), 1u);
    EXPECT_FALSE(SpecialCoins()[0]->isIdle);
    // The extra frame leaves time for the coin to be removed after the boost has ended.
    Advance(panel->boostDuration + kDt);
    EXPECT_TRUE(SpecialCoins().empty());
}

TEST(BoostsGameRestart, TheReviewWaitsForAMergeLevelOfTwoInALaterRunAndIsTriedOnce) {
    // Together with the process id this gives each repetition and each parallel process its own
    // folder, so no stored level or flag leaks from one run of the test into another.
    static int counter = 0;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("spiralmill-review-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    GameOptions options = TestGame::Defaults();
    options.storePath = (dir / "prefs.db").string();
    {
        // The game lives in a block of its own, so it is destroyed before the store's folder is
        // checked and deleted below.
        TestGame game(options);
        ASSERT_TRUE(game.started) << game.startError;
        game.Frames(1);
        // Looks up the prefs and the upgrade on each call instead of holding on to them, so it
        // keeps working after Restart has rebuilt the game.
        auto merge = [&](int level) {
            game.ctx().prefs().SetInt("MergeUpgrade", level);
            MergeUpgrade::ins()->OnUpgraded.Invoke();
            game.Frames(3);
        };
        merge(1);
        merge(2);
        EXPECT_EQ(PlatformServices::Current().review.requests, 0) << "one merge upgrade per run is looked at";
        // Puts the stored level back below two, so that the next run starts from 1 and its first
        // merge upgrade is the one to 2.
        game.ctx().prefs().SetInt("MergeUpgrade", 1);

        ASSERT_TRUE(game.Restart()) << game.startError;
        game.Frames(1);
        merge(2);
        ReviewService& review = PlatformServices::Current().review;
        EXPECT_EQ(review.requests, 1);
        EXPECT_EQ(review.launches, 1) << "the granted request launches the flow";
        EXPECT_EQ(game.ctx().prefs().GetInt("IsRateShowed").value_or(0), 1);
        merge(3);
        EXPECT_EQ(review.requests, 1);

        ASSERT_TRUE(game.Restart()) << game.startError;
        game.Frames(1);
        merge(4);
        // This run's first merge upgrade is well above level two, so the IsRateShowed flag stored
        // by the previous run is what stops the request. The counter starts at 0 again after each
        // restart.
        EXPECT_EQ(PlatformServices::Current().review.requests, 0) << "tried once per installation";
    }
    EXPECT_TRUE(std::filesystem::exists(options.storePath.value() + ".events.jsonl"));
    std::filesystem::remove_all(dir);
}

TEST(BoostsGameRestart, AFailedReviewRequestEndsQuietlyAndIsNotRetried) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(1);
    PlatformServices::Current().review.requestFailure = ReviewErrorCode::NetworkError;
    // Level 2 as the run's first merge upgrade is enough to trigger the request, even in a first
    // run.
    game.ctx().prefs().SetInt("MergeUpgrade", 2);
    MergeUpgrade::ins()->OnUpgraded.Invoke();
    game.Frames(5);
    EXPECT_EQ(PlatformServices::Current().review.requests, 1);
    EXPECT_EQ(PlatformServices::Current().review.launches, 0);
    // The flag is stored although the request failed, so a failed attempt uses up the one try.
    EXPECT_EQ(game.ctx().prefs().GetInt("IsRateShowed").value_or(0), 1);
}

}  // namespace
