// tests/game/coins/NotchAndTextTests.cpp
// Notch income switched on by the income level, and the floating amount texts with their pool.
#include "coins/Notch.h"
#include "coins/NotchManager.h"
#include "engine/render/AnimationPlayer.h"
#include "foundation/Prefs.h"
#include "tests/game/coins/CoinsTestScene.h"

using namespace cointest;

struct Notches : CoinsScene {
    NotchManager* manager = nullptr;
    // Keeps every notch in build order, including one switched off in the scene, so an index here
    // matches the notch's number.
    std::vector<GameObject*> notchObjects;

    // Notches one unit apart along x, each with a trigger box and an animation.
    void Build(int count, int incomeLevel, int inactiveInScene = -1) {
        // Stored before the manager is added, since the manager applies the level in its first
        // frame.
        IntPref(PrefKeys::IncomeUpgrade, 0).SetValue(incomeLevel);
        GameObject* root = scene.CreateObject("Notches");
        for (int i = 0; i < count; ++i) {
            GameObject* n = scene.CreateObject("Notch." + std::to_string(i), &root->GetTransform());
            // Centres lie 10 apart with small boxes, so a 0.3 sphere placed on one notch touches
            // no neighbour.
            n->GetTransform().SetPosition({static_cast<float>(i) * 10, 0, 0});
            Collider* c = n->AddComponent<Collider>();
            c->isTrigger = true;
            c->SetBox({1, 1, 1});
            n->AddComponent<AnimationPlayer>()->playOnCreate = false;
            n->AddComponent<Notch>();
            // Switched off before the manager exists, which makes it inactive at the moment the
            // notches are collected.
            if (i == inactiveInScene) n->SetActive(false);
            notchObjects.push_back(n);
        }
        // Added after its children, so the notches are there to be found.
        manager = root->AddComponent<NotchManager>();
        ctx.Tick(kDt);  // the manager's first frame
    }
    std::vector<bool> Active() {
        std::vector<bool> out;
        for (GameObject* n : notchObjects) out.push_back(n->ActiveSelf());
        return out;
    }
    // A collider that arrives in notch `index`'s volume at the next physics step.
    void Pass(GameObject* piece, int index) {
        // One tick inside the box lets the trigger fire. The second tick, far away, ends the
        // contact, so another pass would count as a new entry.
        piece->GetTransform().SetPosition({static_cast<float>(index) * 10, 0, 0});
        ctx.Tick(kDt);
        piece->GetTransform().SetPosition({-100, 0, 0});
        ctx.Tick(kDt);
    }
};

TEST_F(Notches, TheIncomeLevelSwitchesOnThatManyNotchesInHierarchyOrder) {
    Build(5, 3);
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, true, false, false}));
    // The manager keeps all five notches, including the two that the level leaves switched off.
    EXPECT_EQ(manager->notches.size(), 5u);
}

TEST_F(Notches, ALevelBeyondTheNotchesSwitchesOnAllAndLevelZeroNone) {
    // Level 7 with three notches must stop at the third and not run past the list.
    Build(3, 7);
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, true}));
}

TEST_F(Notches, LevelZeroSwitchesOnNoNotch) {
    Build(3, 0);
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
}

TEST_F(Notches, ANotchInactiveInTheSceneIsNeverCollectedOrSwitchedOn) {
    Build(4, 4, 1);
    // Four were built and one was inactive, so three are known. Level 4 is above that, yet notch 1
    // stays off because the manager never took it.
    EXPECT_EQ(manager->notches.size(), 3u);
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, true, true}));
}

TEST_F(Notches, APassingPiecePaysItsCoinValueTimesNotchAmountAndTheIncomeBoost) {
    Data().NotchAmount = 5;
    Wallet();
    TextTemplate();
    RunningBoost<IncomeBoost>(2);
    Build(2, 2);
    MoneyLog money;
    GameObject* pasta = PastaTemplate();
    Coin* coin = LiveCoin(CoinTemplate(0, 2, pasta), 1);
    // The piece is a child of the coin, which is how a notch can tell whose value to pay.
    GameObject* piece = scene.CreateObject("Piece", &coin->GetTransform());
    piece->AddComponent<Collider>()->SetSphere(0.3f);
    // Parked far off before the first tick, because notch 0 stands at the origin and could
    // otherwise count an entry.
    piece->GetTransform().SetPosition({-100, 0, 0});
    ctx.Tick(kDt);

    AnimationPlayer* anim = notchObjects[1]->GetComponent<AnimationPlayer>();
    Pass(piece, 1);
    ASSERT_EQ(money.gains.size(), 1u);
    // Coin multiplier 2 × NotchAmount 5 × income boost 2 = 20.
    EXPECT_FLOAT_EQ(money.gains[0], 20.0f);
    // Its animation does not play on creation, so if it is running, the pass started it.
    EXPECT_TRUE(anim->IsPlaying());
    auto texts = ShownTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->visibleText()->text, "+20");
    // Notch 1 stands at x = 10, and the text appears there.
    EXPECT_NEAR(texts[0]->GetTransform().Position().x, 10, 1e-4f);
}

TEST_F(Notches, AColliderThatBelongsToNoCoinPaysNothing) {
    Data().NotchAmount = 5;
    Wallet();
    TextTemplate();
    Build(1, 1);
    MoneyLog money;
    // Has a collider like a piece but no coin above it, so there is no value to pay out.
    GameObject* stray = scene.CreateObject("Stray");
    stray->AddComponent<Collider>()->SetSphere(0.3f);
    stray->GetTransform().SetPosition({-100, 0, 0});
    ctx.Tick(kDt);
    Pass(stray, 0);
    EXPECT_TRUE(money.gains.empty());
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(Notches, ANotchPaysAndShowsEvenAnAmountOfZero) {
    // 2 × 0 = 0, and the pass must still bring up its text, which reads "0" without a plus.
    Data().NotchAmount = 0;
    Wallet();
    TextTemplate();
    Build(1, 1);
    MoneyLog money;
    GameObject* pasta = PastaTemplate();
    Coin* coin = LiveCoin(CoinTemplate(0, 2, pasta), 1);
    GameObject* piece = scene.CreateObject("Piece", &coin->GetTransform());
    piece->AddComponent<Collider>()->SetSphere(0.3f);
    piece->GetTransform().SetPosition({-100, 0, 0});
    ctx.Tick(kDt);
    Pass(piece, 0);
    ASSERT_EQ(ShownTexts().size(), 1u);
    EXPECT_EQ(ShownTexts()[0]->visibleText()->text, "0");
}

// One case: an amount and the exact text expected for it.
struct AmountText {
    float amount;
    const char* shown;
};
class AmountTexts : public ::testing::TestWithParam<AmountText> {};

TEST_P(AmountTexts, ShowPositiveAmountsWithAPlusAndTwoDecimalsAtMost) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    // The format follows the context's locale, so it is fixed for the expected strings.
    ctx.locale = Locale::Invariant();
    EXPECT_EQ(Hovering3DText::FormatAmount(GetParam().amount), GetParam().shown);
}

// The cases cover both sides of each change in form: 999999 stays a plain number while 1234567
// becomes "+1.23M". Small amounts drop trailing zeros, as in "+2.5", but shortened ones keep two
// decimals, as in "+2.50aa".
INSTANTIATE_TEST_SUITE_P(Cases, AmountTexts,
                         ::testing::Values(AmountText{2.5f, "+2.5"}, AmountText{3, "+3"}, AmountText{1.0f / 3, "+0.33"}, AmountText{0, "0"},
                                           AmountText{-3, "-3"}, AmountText{20, "+20"}, AmountText{999999.f, "+999999"},
                                           AmountText{1234567.f, "+1.23M"}, AmountText{2.5e15f, "+2.50aa"}));

struct FloatingTexts : CoinsScene {
    // Runs after the base constructor, which has already put the game data in place for the
    // template to register in.
    Hovering3DText* original = TextTemplate();
    HoveringTextData& Record() { return Data().defaultHoveringTextData; }
};

TEST_F(FloatingTexts, ATextRisesFadesAndGoesBackToThePool) {
    Hovering3DText* text = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->visibleText()->Opacity(), 1);
    // 33 frames are 0.55 s. The text has risen its full height of 1, from y = 1 to 2, and is still
    // fading.
    Frames(33);  // past the 0.5 s rise
    EXPECT_NEAR(text->GetTransform().Position().y, 2, 1e-4f);
    EXPECT_TRUE(text->Owner().ActiveSelf());
    // 53 frames in total are about 0.88 s, past the 0.75 s that the rise and fade take together.
    Frames(20);  // past the 0.25 s fade
    EXPECT_FALSE(text->Owner().ActiveSelf());
    EXPECT_EQ(Record().pool().CountIdle(), 1);
}

TEST_F(FloatingTexts, ATextTakenAgainRestartsCleanly) {
    Hovering3DText* first = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    // One second outlasts the text's 0.75 s, so it is idle in the pool before the next request.
    Frames(60);
    Hovering3DText* again = Hovering3DText::Create(Record(), 2, {0, 5, 0});
    EXPECT_EQ(again, first) << "the released text is handed out again";
    // The earlier fade left the text transparent and moved up, so opacity, position and wording
    // all have to be set again.
    EXPECT_FLOAT_EQ(again->visibleText()->Opacity(), 1);
    EXPECT_FLOAT_EQ(again->GetTransform().Position().y, 5);
    EXPECT_EQ(again->visibleText()->text, "+2");
}

TEST_F(FloatingTexts, TwoPaymentsInOneFrameGetTwoTexts) {
    Hovering3DText* a = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    // No frame has passed, so the first text is still in use and the pool must supply another.
    Hovering3DText* b = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    EXPECT_NE(a, b);
}

TEST_F(FloatingTexts, TextsFacingTheCameraTurnTheirBackToIt) {
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->AddComponent<Camera>()->isMain = true;
    // The camera stands at z = -10 and looks at a text at z = 0, so the direction away from it is
    // +z.
    cam->GetTransform().SetPosition({0, 1, -10});
    Hovering3DText* text = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    // Read without a tick, so the text must already be turned when Create returns.
    const Vec3 forward = text->GetTransform().Forward();
    EXPECT_NEAR(forward.z, 1, 1e-4f) << "forward points away from the camera, so the readable side faces it";
}

TEST_F(FloatingTexts, IdleTextsDestroyedWithALevelAreNeverHandedOutAgain) {
    Hovering3DText* first = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    Hovering3DText* second = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    Frames(60);
    // Both must be idle here, as the steps below rely on having one doomed and one live text in
    // the pool.
    ASSERT_EQ(Record().pool().CountIdle(), 2);
    // A reload destroys everything under the container; in its frame the old texts are still there.
    scene.Destroy(&first->Owner());
    Hovering3DText* sameFrame = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    EXPECT_EQ(sameFrame, second) << "the live idle text is used, not the one about to die";
    // Now both old texts are waiting to be destroyed, so the next request has to be met with a new
    // one.
    scene.Destroy(&second->Owner());
    Hovering3DText* afterPending = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    ASSERT_NE(afterPending, nullptr);
    EXPECT_FALSE(afterPending->Owner().IsDestroyPending());
    // This frame completes the destruction. The pool must then cope with entries that are gone,
    // not just marked.
    Frames(1);
    Hovering3DText* later = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->Owner().ActiveSelf());
}

TEST_F(FloatingTexts, NoTemplateShowsNothingAndSaysSoOnce) {
    Record().HoveringTextPrefab.Reset();
    EXPECT_EQ(Hovering3DText::Create(Record(), 1, {}), nullptr);
    EXPECT_EQ(Hovering3DText::Create(Record(), 1, {}), nullptr);
    // Two requests failed but the message appears once, so a missing template does not flood the
    // log with a line per payment.
    EXPECT_EQ(logged.Count("no floating text template"), 1);
}
