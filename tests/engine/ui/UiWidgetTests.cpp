// tests/engine/ui/UiWidgetTests.cpp
// Canvases, graphics, buttons and groups as the game and the front end see them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PressGuard.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using uitest::CornersAre;
using uitest::kFullScreen;
using UiWidgets = uitest::UiScene;

constexpr Vec2 kMid{0.5f, 0.5f};

// Walks through the ways a canvas can drop out: the first by its object being inactive, the second
// by the component being disabled. With neither left the answer is null, as with no canvas at all.
TEST_F(UiWidgets, MainIsTheFirstActiveEnabledCanvasInHierarchyOrder) {
    EXPECT_EQ(Canvas::Main(), nullptr);
    Canvas* first = MakeCanvas("first");
    Canvas* second = MakeCanvas("second");
    EXPECT_EQ(Canvas::Main(), first);
    first->Owner().SetActive(false);
    EXPECT_EQ(Canvas::Main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Canvas::Main(), nullptr);
}

TEST_F(UiWidgets, CanvasRefusesSizesThatAreNotPositiveAndSaysSoOnce) {
    Canvas* canvas = MakeCanvas("c", 0, 720, 1280);
    // Three bad calls, with a zero width, a negative height and a zero reference height. None may
    // change any part of the size, and together they leave one line in the log.
    canvas->SetPixelSize(0, 1280);
    canvas->SetPixelSize(720, -5);
    canvas->SetReferenceResolution(1080, 0);
    EXPECT_EQ(canvas->PixelWidth(), 720);
    EXPECT_EQ(canvas->PixelHeight(), 1280);
    // 1280 / 1920 is also 720 / 1080, so the value shows that the refused reference size left 1080
    // by 1920 in place.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1280.f / 1920.f);
    EXPECT_EQ(logged.Count("refused"), 1);
}

TEST_F(UiWidgets, ACanvasStartsAtTheScreensSizeAndFollowsTheUiScreenSize) {
    Screen::SetSize(810, 1440);
    // Built by hand because MakeCanvas sets a pixel size of its own, which would hide the one
    // taken from the screen.
    GameObject* o = scene.CreateObject<RectTransform>("canvas");
    Canvas* canvas = o->AddComponent<Canvas>();
    EXPECT_EQ(canvas->PixelWidth(), 810);
    // 810 / 1080 and 1440 / 1920 are both 0.75.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.75f);

    // The canvas itself is not touched here; its scale and layout have to follow the screen.
    UiService::Current().SetScreenSize(1080, 1920);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
    EXPECT_TRUE(CornersAre(*MakeRect("full", canvas, kFullScreen), {0, 0, 1080, 1920}));
}

TEST_F(UiWidgets, ACanvasOfLimitedWidthStandsAsACentredColumnOnAWiderScreen) {
    // A layout composed for a portrait phone keeps its shape in a landscape window; screens no wider
    // than the shape are covered whole, as before.
    struct Case {
        int width, height;
        float left, right;  // the full rect's edges in pixels
    };
    // At 1280x720 the column is 720 * 0.5625 = 405 wide, which leaves (1280 - 405) / 2 = 437.5 on
    // each side. At 2000x1920 it is 1080 wide with 460 on each side.
    const Case cases[] = {{1280, 720, 437.5f, 842.5f}, {1080, 1920, 0, 1080}, {1080, 2400, 0, 1080}, {2000, 1920, 460, 1540}};
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        GameObject* o = scene.CreateObject<RectTransform>("canvas");
        Canvas* canvas = o->AddComponent<Canvas>();
        canvas->SetWidestAspect(1080.f / 1920.f);
        RectTransform* full = MakeRect("full", canvas, kFullScreen);
        EXPECT_TRUE(CornersAre(*full, {c.left, 0, c.right, static_cast<float>(c.height)})) << c.width << "x" << c.height;
        // The column's middle in pixels must map to the middle of the canvas's own units, so the
        // point conversion has to take off the margin beside the column as well as scale.
        const Vec2 middle = canvas->ScreenToCanvasPoint({(c.left + c.right) * 0.5f, c.height * 0.5f});
        EXPECT_NEAR(middle.x, canvas->CanvasSize().x * 0.5f, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(middle.y, canvas->CanvasSize().y * 0.5f, 0.01f);
        scene.Destroy(o);
    }
}

TEST_F(UiWidgets, ButtonPressClicksOnlyWhenInteractable) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("b", canvas, {});
    auto* button = rect->Owner().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add(EventKey::Tagged(this, 0), [&] { ++clicks; });
    EXPECT_TRUE(button->Press());
    button->interactable = false;
    EXPECT_FALSE(button->Press());
    button->interactable = true;
    // The group sits on the button's own object, so a group governs its own object and not just
    // those below. The final count of 1 shows that refused presses ran no handler.
    rect->Owner().AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(button->Press());
    EXPECT_EQ(clicks, 1);
}

// Each showing of a guarded panel refuses presses for its first moments of game time, which stands
// still while the game is paused, and then lets them through.
TEST_F(UiWidgets, APressGuardRefusesPressesForItsFirstMomentsOnEveryShowing) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("panel", canvas, kFullScreen);
    panel->Owner().AddComponent<CanvasGroup>();
    auto* guard = panel->Owner().AddComponent<PressGuard>();
    auto* button = MakeRect("b", *panel, {})->Owner().AddComponent<Button>();
    // Sums of 1/64 carry no rounding error, so the times below fall exactly on steps.
    constexpr double kDt = 1.0 / 64;  // exact in binary
    const auto stepFor = [&](double seconds) {
        // The small slack keeps a last step from being added by rounding: 0.3125 seconds is 20
        // ticks and 0.0625 is 4.
        for (double t = 0; t < seconds - 1e-9; t += kDt) ctx.Tick(kDt);
    };
    // The second round shows that the guard starts over when the panel is shown again.
    for (int showing = 0; showing < 2; ++showing) {
        panel->Owner().SetActive(false);
        ctx.Tick(kDt);
        panel->Owner().SetActive(true);
        EXPECT_TRUE(guard->IsGuarding()) << "showing " << showing;
        EXPECT_FALSE(button->Press()) << "showing " << showing;
        // While guarded, the button also has to look disabled, not just refuse the press.
        EXPECT_EQ(button->TintColor(), button->disabledColor);
        Time::SetTimeScale(0);
        // 64 ticks at time scale 0 add no game time, so the guard must be no nearer its end.
        stepFor(1);
        EXPECT_FALSE(button->IsInteractable()) << "paused game time does not count";
        Time::SetTimeScale(1);
        // The guard must still hold after 0.3125 seconds of game time and be over after 0.375, so
        // its length is pinned to the span between.
        stepFor(0.3125);
        EXPECT_FALSE(button->IsInteractable()) << "showing " << showing;
        stepFor(0.0625);
        EXPECT_FALSE(guard->IsGuarding()) << "showing " << showing;
        EXPECT_TRUE(button->Press()) << "showing " << showing;
    }
}

TEST_F(UiWidgets, AButtonIsPressedWhileThePointerHoldsItAndTintsItsGraphic) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("b", canvas, {kMid, kMid, kMid, {0, 0}, {200, 200}});
    auto* image = rect->Owner().AddComponent<Image>();
    image->color = {1, 0.5f, 0.5f, 1};
    auto* button = rect->Owner().AddComponent<Button>();
    // No target was assigned: the button found the image on its own object.
    EXPECT_EQ(button->TargetGraphic(), image);
    UiSystem& ui = UiService::Current();

    ui.PointerDown({540, 960});
    ctx.Tick(0.016);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->TintColor(), button->pressedColor);
    // The tint is multiplied in when the colour is asked for; the image's own colour stays as it
    // was set.
    EXPECT_EQ(image->EffectiveColor(), image->color * button->pressedColor);

    ui.PointerUp({540, 960});
    ctx.Tick(0.016);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(image->EffectiveColor(), image->color);
    button->interactable = false;
    // No tick lies between the change and the check, so the tint must follow the flag at once.
    EXPECT_EQ(image->EffectiveColor(), image->color * button->disabledColor);
}

TEST_F(UiWidgets, CanvasGroupsFadeEverythingBelowThem) {
    Canvas* canvas = MakeCanvas();
    RectTransform* outer = MakeRect("outer", canvas, kFullScreen);
    RectTransform* inner = MakeRect("inner", *outer, kFullScreen);
    outer->Owner().AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* innerGroup = inner->Owner().AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    auto* text = MakeRect("t", *inner, {})->Owner().AddComponent<Text>();
    text->SetOpacity(0.8f);
    // Opacity and both groups multiply: 0.8 * 0.5 * 0.5 = 0.2. With the inner group off below, 0.8
    // * 0.5 = 0.4 is left.
    EXPECT_FLOAT_EQ(text->EffectiveColor().a, 0.2f);
    innerGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(text->EffectiveColor().a, 0.4f) << "a disabled group does nothing";
}

TEST_F(UiWidgets, ImageFillIsClampedAndANaNIsRefused) {
    Canvas* canvas = MakeCanvas();
    auto* image = MakeRect("bar", canvas, {})->Owner().AddComponent<Image>();
    image->fillMethod = ImageFill::Horizontal;
    // Pairs of the amount set and the amount read back. The last pair leaves the fill at 1, which
    // the NaN check below relies on.
    const float cases[][2] = {{0.25f, 0.25f}, {1.5f, 1}, {-0.5f, 0}, {1, 1}};
    for (const auto& c : cases) {
        image->SetFillAmount(c[0]);
        EXPECT_FLOAT_EQ(image->FillAmount(), c[1]) << c[0];
    }
    image->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    // Set twice on purpose: the value stays and the refusal is logged a single time.
    image->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(image->FillAmount(), 1);
    EXPECT_EQ(logged.Count("NaN refused"), 1);
}

TEST_F(UiWidgets, TextIsNotARaycastTargetUnlessAskedAndItsOpacityIsItsAlpha) {
    Canvas* canvas = MakeCanvas();
    auto* text = MakeRect("t", canvas, {})->Owner().AddComponent<Text>();
    auto* image = MakeRect("i", canvas, {})->Owner().AddComponent<Image>();
    EXPECT_FALSE(text->raycastTarget);
    EXPECT_TRUE(image->raycastTarget);
    text->color = Color::red();
    text->SetOpacity(0.25f);
    // Only the alpha changed; red, green and blue are still those of the colour set before.
    EXPECT_EQ(text->color, Color(1, 0, 0, 0.25f));
    EXPECT_FLOAT_EQ(text->Opacity(), 0.25f);
}

// Made first and still expected last, "overlay" proves that the sort order outranks hierarchy
// order. Within a canvas the walk goes down before it goes on, so panelChild comes before after.
TEST_F(UiWidgets, DrawOrderIsCanvasSortOrderThenHierarchyOrder) {
    Canvas* top = MakeCanvas("top", 2);
    Canvas* base = MakeCanvas("base", 0);
    auto add = [&](const char* name, Transform& parent) { return MakeRect(name, parent, {})->Owner().AddComponent<Image>(); };
    add("overlay", top->GetTransform());
    Image* panel = add("panel", base->GetTransform());
    add("panelChild", panel->GetTransform());
    add("after", base->GetTransform());
    add("hidden", base->GetTransform())->Owner().SetActive(false);
    add("off", base->GetTransform())->SetEnabled(false);
    GameObject* nested = scene.CreateObject<RectTransform>("nested", &base->GetTransform());
    // Although it sits inside base, the nested canvas is sorted by its own order of 1, so its
    // child leaves base's run and is drawn between base and top.
    nested->AddComponent<Canvas>()->sortOrder = 1;
    add("nestedChild", nested->GetTransform());

    std::vector<Graphic*> order;
    UiService::Current().CollectDrawOrder(order);
    std::vector<std::string> names;
    for (Graphic* g : order) names.push_back(g->Owner().name);
    EXPECT_EQ(names, (std::vector<std::string>{"panel", "panelChild", "after", "nestedChild", "overlay"}));
}

}  // namespace

namespace {

// Stands in for a game component whose method a button is bound to; the count shows which instance
// was called.
struct Counter : Component {
    int clicks = 0;
    void Click() { ++clicks; }
};

TEST(ButtonPersistentCalls, ACloneKeepsItsBoundCallPointedAtTheClonesComponent) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope(ctx);
    GameObject* t = ctx.scene().CreateTemplate("panel");
    Counter* counter = t->AddComponent<Counter>();
    // The button is a child of the panel, so the bound component and the button are on different
    // objects of the same copied tree.
    Button* button = ctx.scene().CreateTemplate("button", &t->GetTransform())->AddComponent<Button>();
    button->AddPersistentListener<&Counter::Click>(counter);
    // Fails the test if it ever runs. The press below is made on the clone, so it would run only
    // if Instantiate had copied the subscription.
    button->onClick.Add(EventKey::Tagged(&ctx, 0), [] { FAIL() << "run-time subscriptions do not travel into clones"; });

    GameObject* copy = ctx.scene().Instantiate(*t);
    Button* live = copy->GetTransform().GetChild(0)->Owner().GetComponent<Button>();
    EXPECT_TRUE(live->Press());
    // The copied call must name the clone's counter. One still bound to the template would leave 0
    // here and count on the template instead.
    EXPECT_EQ(copy->GetComponent<Counter>()->clicks, 1);
    EXPECT_EQ(counter->clicks, 0) << "the template's component is not the one called";
}

}  // namespace
