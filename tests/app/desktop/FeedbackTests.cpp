// tests/app/desktop/FeedbackTests.cpp
// Motion and interface sounds on a real game: what the player sees and hears, and what stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/feedback/CoinMotion.h"
#include "app/feedback/Feedback.h"
#include "app/feedback/UiMotion.h"
#include "coins/Coin.h"
#include "coins/CoinManager.h"
#include "content/ControlRegistry.h"
#include "economy/AddCoinUpgrade.h"
#include "engine/data/DateTime.h"
#include "engine/render/Audio.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "events/DailyReward.h"
#include "foundation/GameData.h"
#include "tests/support/TestGame.h"

namespace {
// Frame counts below read as time through this step: 30 frames are half a second, 90 are a second
// and a half, 600 are ten seconds.
constexpr double kFrame = 1.0 / 60.0;

// A game with the desktop's feedback on it, stepped frame by frame the way the front end does.
struct FeedbackGame {
    explicit FeedbackGame(bool reduceMotion = false) : game(AtNine()) {
        // Stored before Feedback is built, so the setting is in place from its first moment.
        game.ctx().prefs().SetInt("ReduceMotion", reduceMotion ? 1 : 0);
        UiSystem::Current().SetScreenSize(1080, 1920);
        // Steps the game directly, not through Frames() below, which would dereference the still
        // empty feedback pointer.
        game.Frames(2);
        feedback = std::make_unique<Feedback>();
    }
    ~FeedbackGame() { feedback.reset(); }
    // Static because the constructor calls it in its initialiser list, before any member exists.
    // The clock is pinned, so the daily calendar doesn't depend on the day the tests run.
    static GameOptions AtNine() {
        GameOptions o = TestGame::Defaults();
        o.fixedClockUtc = DateTime::FromCivil(2026, 3, 1, 9, 0, 0, 0, DateTimeKind::Utc);
        return o;
    }
    // Play reaches the add-coin level at which the calendar opens.
    void OfferDailyReward() {
        // Writes the threshold level straight in and raises OnUpgraded by hand, so the upgrade
        // button is never pressed; the frame after it lets the game respond before the caller
        // looks.
        AddCoinUpgrade::ins()->GetLevelPersistent().SetValue(GameData::Instance()->RequiredAddCoinForDailyReward);
        AddCoinUpgrade::ins()->OnUpgraded.Invoke();
        Frames(1);
    }
    // Steps one frame at a time so feedback runs after every game tick. A single
    // game.Frames(count) would leave it one update for the whole stretch.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            game.Frames(1, kFrame);
            feedback->AfterTick(static_cast<float>(kFrame), static_cast<float>(kFrame));
        }
    }
    // A refused press fails the test with the reason but doesn't stop it, and the frame still
    // runs.
    bool Press(const std::string& name) {
        std::string why;
        const bool pressed = ControlRegistry::Press(name, &why);
        EXPECT_TRUE(pressed) << name << ": " << why;
        Frames(1);
        return pressed;
    }
    // The interface's cues asked for since the last call (sources' own sounds left out).
    std::vector<std::string> Cues() {
        // Taking the requests empties the queue, so a bare Cues() call discards earlier sounds
        // before the step under test.
        std::vector<std::string> names;
        for (const AudioRequest& r : Audio::TakeRequests())
            if (r.sourceId == 0) names.push_back(r.clip);
        return names;
    }
    static bool Has(const std::vector<std::string>& cues, const char* name) {
        return std::find(cues.begin(), cues.end(), name) != cues.end();
    }
    TestGame game;
    std::unique_ptr<Feedback> feedback;
};

struct Corners {
    Vec2 min, max;
};
// Corners 0 and 2 are diagonal opposites, and min/max makes their order irrelevant. A transform
// that isn't a RectTransform throws std::bad_cast.
Corners ScreenRect(const Transform& t) {
    Vec3 c[4];
    dynamic_cast<const RectTransform&>(t).GetWorldCorners(c);
    return {{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)}, {std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)}};
}
}  // namespace

TEST(SoundCues, PurchasesAndClaimsChimeAndFlyingMoneyWhooshesWhileTheSoundIsOn) {
    FeedbackGame g;
    ASSERT_TRUE(g.game.started) << g.game.startError;
    g.game.ctx().prefs().SetFloat("MoneyCount", 100000);
    g.Press("TapToStart");
    g.OfferDailyReward();
    ASSERT_TRUE(DailyReward::ins()->IsShown());
    g.Frames(30);
    // Drops whatever the panel's opening asked for, so the chime below can only come from the
    // claim.
    g.Cues();
    g.Press("DailyReward.claim");
    EXPECT_TRUE(FeedbackGame::Has(g.Cues(), "ui_chime")) << "the claim";
    g.Frames(90);
    EXPECT_TRUE(FeedbackGame::Has(g.Cues(), "ui_whoosh")) << "the icons leaving for the wallet";
    g.Press("AddCoinUpgrade");
    EXPECT_TRUE(FeedbackGame::Has(g.Cues(), "ui_chime")) << "the purchase";

    g.Press("Sound");
    // Drops any cue from pressing the switch itself; the same purchase that chimed above must now
    // add nothing.
    g.Cues();
    g.Press("AddCoinUpgrade");
    g.Frames(5);
    EXPECT_TRUE(g.Cues().empty()) << "the sound switch is off";
}

TEST(CoinMotion, ABladeHitLiftsOnlyTheCoinsDrawingSparklesAndSettles) {
    for (bool reduce : {false, true}) {
        FeedbackGame g(reduce);
        ASSERT_TRUE(g.game.started) << g.game.startError;
        g.Press("TapToStart");
        Coin* coin = CoinManager::ins()->currentCoins.at(0).get();
        ASSERT_NE(coin, nullptr);
        Renderer* body = coin->Owner().GetComponent<Renderer>();
        int hits = 0;
        // The address of hits is the tag, so the Remove at the end finds this same listener. It
        // must go before hits leaves scope, as the lambda holds a reference to it.
        coin->OnPastaCollected.Add(EventKey::Tagged(&hits, 1), [&hits](BaseCoin*) { ++hits; });
        const Vec3 rest = coin->GetTransform().Position();
        float highest = 0;
        // Waits up to ten seconds for the blade and stops on the frame of the first hit, so
        // sampling starts as the hop does.
        for (int f = 0; f < 600 && hits == 0; ++f) g.Frames(1);
        ASSERT_GT(hits, 0) << "the blade came round";
        for (int f = 0; f < 8; ++f) {
            highest = std::max(highest, body->drawOffset.y);
            EXPECT_EQ(coin->GetTransform().Position(), rest) << "the coin itself never moves";
            g.Frames(1);
        }
        const ParticleEffect* sparkle = nullptr;
        // Looks at direct children only and keeps the first that carries a ParticleEffect.
        for (int i = 0; i < coin->GetTransform().ChildCount(); ++i)
            if (!sparkle) sparkle = coin->GetTransform().GetChild(i)->Owner().GetComponent<ParticleEffect>();
        ASSERT_NE(sparkle, nullptr);
        EXPECT_GE(sparkle->PlayCount(), 1u) << "sparkles either way: only motion is reduced";
        if (reduce) {
            EXPECT_EQ(highest, 0.f) << "no hop with reduced motion";
        } else {
            // The bar is 60% of the full height, since eight sampled frames needn't land on the
            // very peak.
            EXPECT_GT(highest, CoinMotion::kHopHeight * 0.6f);
        }
        g.Frames(20);
        // Exact comparison: the hop has to end on the rest values, not merely drift close to them.
        EXPECT_EQ(body->drawOffset.y, 0.f);
        EXPECT_EQ(body->drawScale, 1.f);
        coin->OnPastaCollected.Remove(EventKey::Tagged(&hits, 1));
    }
}

TEST(UiMotion, APanelPopsInWithASmallOvershootAsItFades) {
    for (bool reduce : {false, true}) {
        FeedbackGame g(reduce);
        ASSERT_TRUE(g.game.started) << g.game.startError;
        g.Press("TapToStart");
        DailyReward* daily = DailyReward::ins();
        ASSERT_NE(daily, nullptr);
        ASSERT_FALSE(daily->IsShown());
        g.OfferDailyReward();
        ASSERT_TRUE(daily->IsShown());
        // Scale is read from the panel's first child, while the fade is on the panel's own
        // CanvasGroup.
        Transform& card = *daily->target->GetChild(0);
        const CanvasGroup* group = daily->target->Owner().GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr);
        // The scale extremes start out of reach, so the first sample replaces both; faintest
        // starts at full opacity and can only fall.
        float smallest = 10, largest = 0, faintest = 1;
        for (int f = 0; f < 30; ++f) {
            smallest = std::min(smallest, card.LocalScale().x);
            largest = std::max(largest, card.LocalScale().x);
            faintest = std::min(faintest, group->alpha);
            g.Frames(1);
        }
        EXPECT_LT(faintest, 0.3f) << "fades up, reduced or not";
        if (reduce) {
            EXPECT_EQ(smallest, 1.f);
            EXPECT_EQ(largest, 1.f);
        } else {
            // Both bounds matter: the card must start visibly small, pass full size by over 0.5%,
            // yet stay under 8%.
            EXPECT_LT(smallest, 0.92f);
            EXPECT_GT(largest, 1.005f) << "a small overshoot";
            EXPECT_LT(largest, 1.08f);
        }
        EXPECT_EQ(card.LocalScale().x, 1.f);
        EXPECT_EQ(group->alpha, 1.f);
    }
}

TEST(UiMotion, AHeldButtonSquashesAndIsWholeAgainBeforeItsReleaseIsHitTested) {
    FeedbackGame g;
    ASSERT_TRUE(g.game.started) << g.game.startError;
    g.game.ctx().prefs().SetFloat("MoneyCount", 100000);
    g.Press("TapToStart");
    // Lets the screen come to rest for a second, because the corners measured next are the
    // reference for the whole test.
    g.Frames(60);
    Button* button = ControlRegistry::Find("AddCoinUpgrade");
    ASSERT_NE(button, nullptr);
    Transform& t = button->GetTransform();
    const Corners whole = ScreenRect(t);
    // Just inside the corner: outside the button once it is squashed.
    const Vec2 edge{whole.min.x + 2, whole.min.y + 2};
    const int level = g.game.ctx().prefs().GetInt("AddCoinUpgrade").value_or(0);
    g.Cues();
    UiSystem::Current().PointerDown(edge);
    g.Frames(8);
    EXPECT_TRUE(FeedbackGame::Has(g.Cues(), "ui_click"));
    const Corners held = ScreenRect(t);
    // With a left edge at 100, the press is at 102, so the squashed button must begin beyond 102
    // and no longer cover the pointer.
    EXPECT_GT(held.min.x, edge.x) << "squashed while held";
    // Has to come before PointerUp: it restores the full size, so the release at the same point is
    // hit-tested against the whole button. Without it the release would fall outside and buy
    // nothing.
    g.feedback->BeforeRelease();
    UiSystem::Current().PointerUp(edge);
    g.Frames(1);
    // Exactly one level more, so the press neither got lost nor counted twice.
    EXPECT_EQ(g.game.ctx().prefs().GetInt("AddCoinUpgrade").value_or(0), level + 1) << "the press at the edge still bought";
    g.Frames(30);
    EXPECT_EQ(t.LocalScale(), Vec3(1, 1, 1)) << "back at rest";
}
