// The wallet: the stored total, the counter animation, the icon pulse, the change event and the flying money.
#include <gtest/gtest.h>

#include <cmath>

#include "economy/MoneyDisplayer.h"
#include "engine/Routine.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/tween/Tween.h"
#include "tests/game/economy/EconomyTestScene.h"

namespace {

using econtest::EconomyScene;
using econtest::MoneyEvents;
using econtest::Near;

// Checks a wallet whose total is kept in the MoneyCount preference. A credit or debit updates that
// value and raises the change event inside the call, while the counter text catches up through a
// tween. Calls with a position also send out icons, whose burst, wait and flight need stepped
// time. Most tests therefore tick once to get first-frame setup done, attach a MoneyEvents
// recorder if needed, act, and then step to chosen moments.
struct Wallet : EconomyScene {
    void SetUp() override { BuildWallet(); }
    // A missing key reads as 0, the same total an untouched wallet starts from.
    float Stored() { return ctx.prefs().GetFloat("MoneyCount").value_or(0); }
};

TEST_F(Wallet, CreditsAndDebitsChangeTheStoredTotalAtOnceAndAnnounceIt) {
    // The recorder is attached before the first frame, so the count of three below also shows that
    // showing the initial total raises no event.
    MoneyEvents events;
    ctx.Tick(kDt);
    wallet->AddMoney(7.5f);
    EXPECT_FLOAT_EQ(Stored(), 7.5f);
    wallet->RemoveMoney(10);
    EXPECT_FLOAT_EQ(Stored(), -2.5f) << "no bounds: the total may go below zero";
    wallet->AddMoney(-1);
    ASSERT_EQ(events.changes.size(), 3u);
    EXPECT_FLOAT_EQ(events.changes[0].previous, 0);
    EXPECT_FLOAT_EQ(events.changes[0].current, 7.5f);
    EXPECT_FLOAT_EQ(events.changes[1].current, -2.5f);
    EXPECT_FLOAT_EQ(events.changes[2].current, -3.5f);
    // The store must be written before the event is raised; otherwise a listener asking for the
    // total would get the previous one.
    for (const auto& c : events.changes) EXPECT_FLOAT_EQ(c.seenTotal, c.current) << "listeners already read the new total";
}

TEST_F(Wallet, TheTotalLivesOnlyInTheStore) {
    ctx.prefs().SetFloat("MoneyCount", 40);
    EXPECT_FLOAT_EQ(wallet->GetMoney(), 40);
    wallet->AddMoney(2);
    // GetMoney must return this value even after a credit went through the wallet, so no copy of
    // the total may be cached there.
    ctx.prefs().SetFloat("MoneyCount", 100);  // a direct write, as the debug options make
    EXPECT_FLOAT_EQ(wallet->GetMoney(), 100);
}

TEST_F(Wallet, ADebitOfZeroStillRestartsTheCounterAndRaisesEqualValues) {
    ctx.prefs().SetFloat("MoneyCount", 12);
    ctx.Tick(kDt);
    MoneyEvents events;
    wallet->AddMoney(3);
    // The handle is kept before the second call, because ActiveTween then returns the new counter
    // and the old one could not be checked.
    const TweenHandle first = wallet->ActiveTween();
    wallet->RemoveMoney(0);
    const TweenHandle second = wallet->ActiveTween();
    EXPECT_FALSE(first.IsActive()) << "the running counter was completed";
    EXPECT_TRUE(second.IsActive());
    EXPECT_NE(first, second);
    ASSERT_EQ(events.changes.size(), 2u);
    EXPECT_FLOAT_EQ(events.changes[1].previous, 15);
    EXPECT_FLOAT_EQ(events.changes[1].current, 15);
    // Completing the first counter puts 15 on screen, and the second runs from 15 to 15, so the
    // text is right without stepping.
    EXPECT_EQ(counter->text, "15.0");
}

TEST_F(Wallet, ASecondCreditWithinOneCounterAnimationJumpsThenCountsOnNeverBackwards) {
    ctx.Tick(kDt);
    EXPECT_EQ(counter->text, "0.0");
    wallet->AddMoney(100);  // 4 icons: the counter takes 0.4 s
    Step(0.1f);
    const float partway = std::stof(counter->text);
    EXPECT_GT(partway, 0);
    EXPECT_LT(partway, 100);
    wallet->AddMoney(50);
    EXPECT_EQ(counter->text, "100.0") << "the first animation jumps to its end";
    // Starting from 100, the end of the first animation, makes the loop fail if the second one
    // begins lower.
    float last = 100;
    // Ten frames have to outlast the 0.4 s counter, since 150.0 is expected after them.
    for (int i = 0; i < 10; ++i) {
        ctx.Tick(kDt);
        const float shown = std::stof(counter->text);
        EXPECT_GE(shown, last);
        last = shown;
    }
    EXPECT_EQ(counter->text, "150.0");
}

TEST_F(Wallet, WithNoIconsTheCounterShowsTheNewTotalAtOnce) {
    // The counter's duration depends on the icon count: four give 0.4 s, and none leaves no time
    // to animate, so no tween stays active.
    wallet->totalMoneyCountToFly = 0;
    ctx.Tick(kDt);
    wallet->AddMoney(3);
    EXPECT_EQ(counter->text, "3.0");
    EXPECT_FALSE(wallet->ActiveTween().IsActive());
}

TEST_F(Wallet, TheFirstFrameShowsTheStoredTotalInTheCounterFormatOrFromAMillionInShortNotation) {
    struct Case {
        float stored;
        const char* locale;
        const char* shown;
    };
    // Below a million there is one decimal, and 999999.9 is still written in full. From a million
    // three significant digits remain, as in 1.23M and 123M. A value that rounds to zero loses its
    // minus sign, and -2.25 rounds away from zero to -2,3.
    const Case cases[] = {{0, "C", "0.0"},           {7.46f, "C", "7.5"},
                          {7.46f, "de_DE", "7,5"},   {999999.9f, "C", "999999.9"},
                          {1234567.f, "C", "1.23M"}, {123456800.f, "de_DE", "123M"},
                          {1e30f, "C", "1.00af"},    {-0.04f, "C", "0.0"},
                          {-2.25f, "fr_FR", "-2,3"}};
    for (const Case& c : cases) {
        ctx.locale = Locale::FromName(c.locale);
        ctx.prefs().SetFloat("MoneyCount", c.stored);
        // Called directly, so one scene can serve every case: each call reads the store and the
        // locale again.
        wallet->OnFirstFrame();
        EXPECT_EQ(counter->text, c.shown) << c.stored << " in " << c.locale;
    }
}

TEST_F(Wallet, APlainCreditPulsesTheIconAndAPulseRestartsFromRest) {
    ctx.Tick(kDt);
    wallet->AddMoney(1);
    // 0.3 s is the peak of the pulse, half of its 0.6 s, so the next credit interrupts it at the
    // largest scale.
    Step(0.3f);
    EXPECT_NEAR(icon->LocalScale().x, 1.75f, 1e-3f);
    wallet->AddMoney(1);
    EXPECT_NEAR(icon->LocalScale().x, 1.0f, 1e-3f) << "rewound to the rest scale";
    // One tween, not two: the old pulse is replaced. Starting from the enlarged scale instead
    // would let quick credits build up the icon's size.
    EXPECT_EQ(Tween::CountTarget(icon), 1);
    Step(0.6f);
    EXPECT_NEAR(icon->LocalScale().x, 1.0f, 1e-3f);
    EXPECT_EQ(Tween::CountTarget(icon), 0);
    wallet->RemoveMoney(1);
    EXPECT_EQ(Tween::CountTarget(icon), 0) << "a debit does not pulse";
}

// This differs from the plain debit, where an amount of zero still raises the event and restarts
// the counter. Both overloads, world point and element, must return before touching anything.
TEST_F(Wallet, PositionedDebitsOfNothingOrLessDoNothingAtAll) {
    ctx.prefs().SetFloat("MoneyCount", 20);
    ctx.Tick(kDt);
    MoneyEvents events;
    // Taken as a baseline, since the scene may have routines of its own.
    const int routines = ctx.routines().Count();
    for (float amount : {0.f, -5.f}) {
        wallet->RemoveMoney(amount, Vec3{1, 2, 3});
        wallet->RemoveMoney(amount, spawn);
    }
    EXPECT_TRUE(events.changes.empty());
    EXPECT_FLOAT_EQ(wallet->GetMoney(), 20);
    EXPECT_TRUE(FlyingIcons().empty());
    EXPECT_EQ(ctx.routines().Count(), routines);
    EXPECT_FALSE(wallet->ActiveTween().IsActive());
}

TEST_F(Wallet, APositionedCreditOfZeroStillAnnouncesAndFlies) {
    ctx.Tick(kDt);
    MoneyEvents events;
    // Credits have no such early return: zero goes through the whole path, with an event whose two
    // values are equal and the usual four icons.
    wallet->AddMoney(0, nullptr, 1);
    ASSERT_EQ(events.changes.size(), 1u);
    EXPECT_FLOAT_EQ(events.changes[0].previous, events.changes[0].current);
    EXPECT_EQ(FlyingIcons().size(), 4u);
    EXPECT_EQ(Tween::CountTarget(icon), 0) << "flying money does not pulse the icon";
}

TEST_F(Wallet, FlyingIconsBurstWaitFlyToTheIconAndVanish) {
    // A tilted icon makes the turn visible: flying icons must end at its 30 degrees, not just at
    // its position.
    icon->SetLocalEulerAngles(Vec3{0, 0, 30});
    ctx.Tick(kDt);
    // Read after the first frame, which reanchors the icon and so changes the numbers of its
    // anchored position.
    const Vec2 destination = icon->AnchoredPosition();
    MoneyEvents events;
    wallet->AddMoney(100, nullptr, 3);
    EXPECT_FLOAT_EQ(wallet->GetMoney(), 100) << "the total changes inside the call";
    ASSERT_EQ(events.changes.size(), 1u);

    std::vector<RectTransform*> icons = FlyingIcons();
    ASSERT_EQ(icons.size(), 4u);
    const Vec2 centre = flyLayer->Size() * 0.5f;  // the spawn point covers the fly layer
    for (RectTransform* i : icons) EXPECT_TRUE(Near(i->AnchoredPosition(), centre)) << "starts at the spawn point's centre";

    Step(0.25f);  // the burst is over
    // It is enough that one icon leaves the centre; the test does not demand a particular offset
    // from each.
    int moved = 0;
    for (RectTransform* i : icons) {
        const float d = Vec2::Distance(i->AnchoredPosition(), centre);
        EXPECT_LE(d, 50.01f) << "inside the spread radius";
        moved += d > 0.01f;
    }
    EXPECT_GT(moved, 0);

    Step(0.25f);  // 0.5 s: the flight starts
    Step(0.45f);  // the flight is over
    for (RectTransform* i : FlyingIcons()) {
        EXPECT_TRUE(Near(i->AnchoredPosition(), destination, 0.05f));
        EXPECT_NEAR(i->EulerAngles().z, 30, 0.05f) << "turned to the destination's rotation";
    }
    EXPECT_EQ(FlyingIcons().size(), 4u) << "still there until 0.1 s after the flight";
    // Total time is now 0.25 + 0.25 + 0.45 + 0.15 = 1.1 s, past the 0.1 s for which icons linger
    // after the flight.
    Step(0.15f);
    EXPECT_TRUE(FlyingIcons().empty());
    EXPECT_TRUE(flyLayer->ChildCount() == 1) << "only the spawn point is left";
}

TEST_F(Wallet, ACreditOfOneFliesAsManyIconsAsACreditOfAHundred) {
    ctx.Tick(kDt);
    wallet->AddMoney(1, spawn, 1);
    const std::size_t small = FlyingIcons().size();
    // No frame passes between the credits, so the first four icons are still there and the second
    // run brings the count to 8.
    wallet->AddMoney(100, spawn, 1);
    EXPECT_EQ(small, 4u);
    EXPECT_EQ(FlyingIcons().size(), 8u) << "overlapping runs each fly their own icons";
}

TEST_F(Wallet, WithNoIconsTheFlyingRunStillChangesTheTotalAndWaits) {
    wallet->totalMoneyCountToFly = 0;
    ctx.Tick(kDt);
    MoneyEvents events;
    const int routines = ctx.routines().Count();
    wallet->AddMoney(5, nullptr, 1);
    EXPECT_FLOAT_EQ(wallet->GetMoney(), 5);
    EXPECT_EQ(events.changes.size(), 1u);
    EXPECT_TRUE(FlyingIcons().empty());
    EXPECT_EQ(ctx.routines().Count(), routines + 1) << "waiting for delayAfterSpread";
    // 0.55 s is just over the 0.5 s wait, after which the routine must end by itself although it
    // had nothing to fly.
    Step(0.55f);
    EXPECT_EQ(ctx.routines().Count(), routines);
}

TEST_F(Wallet, ADebitTowardTheScreenCentreSendsTheIconsToHalfTheDisplay) {
    RectTransform* middle = MakeRect("Middle", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60});
    ctx.prefs().SetFloat("MoneyCount", 50);
    ctx.Tick(kDt);
    // A debit reverses the route: icons start at the money icon and fly to the given element.
    wallet->RemoveMoney(20, middle);
    EXPECT_FLOAT_EQ(wallet->GetMoney(), 30);
    std::vector<RectTransform*> icons = FlyingIcons();
    ASSERT_EQ(icons.size(), 4u);
    for (RectTransform* i : icons)
        EXPECT_LE(Vec2::Distance(i->AnchoredPosition(), icon->AnchoredPosition()), 0.01f) << "from the money icon";
    // This covers the 0.5 s before the flight and the flight itself, but stops before the icons
    // are removed.
    Step(0.95f);
    const Vec2 half = wallet->rectTransform->Size() * 0.5f;
    for (RectTransform* i : FlyingIcons()) EXPECT_TRUE(Near(i->AnchoredPosition(), half, 0.05f));
}

TEST_F(Wallet, WorldPointsAreMeasuredInTheDisplaysUnits) {
    ctx.Tick(kDt);
    const Vec3 ahead{0, 0, 0};  // straight ahead of the camera: the viewport's centre
    const Vec2 size = wallet->rectTransform->Size();
    EXPECT_TRUE(Near(wallet->GetScreenPosition(ahead), Vec2{0, 0}, 0.01f)) << "relative to the centre";
    // GetScreenPosition counts from the display's centre, whereas the icons' anchored positions
    // count from its corner. The same point is thus (0, 0) above and half the size here.
    wallet->AddMoney(1, ahead, 1);
    for (RectTransform* i : FlyingIcons()) EXPECT_TRUE(Near(i->AnchoredPosition(), size * 0.5f, 0.05f));
}

TEST_F(Wallet, TheBoundsOfAnElementHoldItsFourCorners) {
    RectTransform* box = MakeRect("Box", canvas, {0, 0}, {0, 0}, {150, 250}, {100, 60});
    // A quarter turn swaps the sides: the 100 x 60 box takes up 60 x 100 around the same centre.
    // Bounds taken from the unrotated size would fail.
    box->SetLocalEulerAngles(Vec3{0, 0, 90});
    const AxisBox b = MoneyDisplayer::GetRectTransformBounds(*box);
    EXPECT_NEAR(b.Center().x, 150, 1e-3f);
    EXPECT_NEAR(b.Center().y, 250, 1e-3f);
    EXPECT_NEAR(b.Size().x, 60, 1e-3f);
    EXPECT_NEAR(b.Size().y, 100, 1e-3f);
}

TEST_F(Wallet, TheFirstFrameReanchorsTheIconWithoutMovingIt) {
    // World corners do not depend on how the icon is anchored, so they can be compared before and
    // after the anchors change.
    Vec3 before[4];
    icon->GetWorldCorners(before);
    ctx.Tick(kDt);
    Vec3 after[4];
    icon->GetWorldCorners(after);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(Vec2{after[i].x, after[i].y}, Vec2{before[i].x, before[i].y}));
    EXPECT_EQ(icon->AnchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(icon->AnchorMax(), (Vec2{0, 0}));
    // With both anchors at the origin, the anchored position becomes the icon's place in the
    // display: its first corner plus 40 on each axis. Flights rely on this to use it as a
    // destination.
    EXPECT_TRUE(Near(icon->AnchoredPosition(), Vec2{before[0].x + 40, before[0].y + 40}));
}

}  // namespace
