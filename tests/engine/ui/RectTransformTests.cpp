// tests/engine/ui/RectTransformTests.cpp
// Anchored layout, world corners, moves through the plain transform interface and re-parenting of rects.
#include <gtest/gtest.h>

#include <string>

#include "engine/Scene.h"
#include "engine/math/Quat.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using uitest::CornersAre;
using uitest::kFullScreen;
using uitest::Layout;
using uitest::Near;
using uitest::ScreenBox;
using RectLayout = uitest::UiScene;

// One row of a layout table. The expected box reads left, bottom, right, top in screen pixels with
// y growing upwards, so {20, 20, 1060, 1900} is 1040 wide and 1880 high.
struct LayoutCase {
    const char* name;
    // Rows fill this in the order lower anchor, upper anchor, pivot, anchored position, size
    // delta. An empty {} stands for a centred 100x100 rect, as the last nested case shows.
    Layout layout;
    ScreenBox expected;
};

TEST_F(RectLayout, AnchorsPivotAndOffsetsPlaceARectOnAPortraitScreen) {
    // A rect's size is the span between its anchors plus the size delta, and its pivot sits at the
    // anchor point plus the anchored position. In the top-right row both anchors are at (1080,
    // 1920), so the pivot lands on (1070, 1910), and the 200x100 rect reaches back from there to
    // (870, 1810). Between stretched anchors the anchor point lies at the pivot's own fraction of
    // the span.
    const LayoutCase cases[] = {
        {"stretch over the whole screen", kFullScreen, {0, 0, 1080, 1920}},
        {"stretch inset by 20 on every side", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {20, 20, 1060, 1900}},
        {"stretch shifted by its anchored position", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {10, -30}, {0, 0}}, {10, -30, 1090, 1890}},
        {"top bar stretched across", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}}, {0, 1770, 1080, 1920}},
        {"top-right corner with its pivot in the corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}}, {870, 1810, 1070, 1910}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 50}}, {30, 40, 130, 90}},
        {"centre anchor, top-left pivot", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {300, 200}}, {540, 760, 840, 960}},
        {"centre anchor, centred pivot, moved up", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {300, 200}}, {390, 960, 690, 1160}},
        {"left column, middle third of the height", {{0, 1.f / 3}, {0, 2.f / 3}, {0, 0.5f}, {0, 0}, {120, 0}}, {0, 640, 120, 1280}},
    };
    Canvas* canvas = MakeCanvas();
    // Rects from earlier rows stay under the same canvas. That is harmless because a rect is
    // placed from its parent's rectangle, not from its siblings.
    for (const LayoutCase& c : cases) {
        RectTransform* rect = MakeRect(c.name, canvas, c.layout);
        EXPECT_TRUE(CornersAre(*rect, c.expected)) << c.name;
    }
}

TEST_F(RectLayout, NestedRectsLayOutFromTheirParentsRectangle) {
    Canvas* canvas = MakeCanvas();
    // A 600x400 panel with its bottom-left at (100, 200) and its pivot in that corner.
    RectTransform* panel = MakeRect("panel", canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {600, 400}});
    // Anchors are fractions of the panel here, while the expected boxes are still screen pixels.
    // For the right half, 0.5 and 1 of the 600 width give x from 100 + 300 = 400 to 700, with
    // nothing added by the zero size delta.
    const LayoutCase cases[] = {
        {"fills the panel", kFullScreen, {100, 200, 700, 600}},
        {"top-right of the panel", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}}, {650, 550, 700, 600}},
        {"right half of the panel", {{0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}}, {400, 200, 700, 600}},
        {"centre of the panel", {}, {350, 350, 450, 450}},
    };
    for (const LayoutCase& c : cases) {
        RectTransform* rect = MakeRect(c.name, *panel, c.layout);
        EXPECT_TRUE(CornersAre(*rect, c.expected)) << c.name;
    }
}

TEST_F(RectLayout, RectIsMeasuredFromThePivotInTheRectsOwnSpace) {
    Canvas* canvas = MakeCanvas();
    // The width is the 1080 span less 80, so 1000; the height has no anchor span and is the plain
    // 200. Measured from the pivot, the left edge is at -0.25 * 1000 = -250 and the bottom at -1 *
    // 200 = -200.
    RectTransform* rect = MakeRect("r", canvas, {{0, 0}, {1, 0}, {0.25f, 1}, {0, 0}, {-80, 200}});
    const UiRect r = rect->Rect();
    EXPECT_FLOAT_EQ(r.width, 1000);
    EXPECT_FLOAT_EQ(r.height, 200);
    EXPECT_FLOAT_EQ(r.x, -250);
    EXPECT_FLOAT_EQ(r.y, -200);
    EXPECT_FLOAT_EQ(rect->Width(), 1000);
    EXPECT_FLOAT_EQ(rect->Height(), 200);
}

TEST_F(RectLayout, WorldPositionIsThePivotInScreenPixels) {
    Canvas* canvas = MakeCanvas();
    // The anchors meet at the bottom-right corner (1080, 0), and the offset (-40, 60) takes the
    // pivot to (1040, 60). The canvas has its own pivot at the centre of the screen.
    RectTransform* rect = MakeRect("r", canvas, {{1, 0}, {1, 0}, {1, 0}, {-40, 60}, {100, 100}});
    EXPECT_TRUE(Near(XY(rect->Position()), {1040, 60}));
    EXPECT_TRUE(Near(XY(canvas->GetTransform().Position()), {540, 960}));
}

TEST_F(RectLayout, SettingTheWorldPositionMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("r", canvas, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {100, 100}});
    // Moves made through the base type must end up in the anchored position too, or the next
    // layout would put the rect back where it was.
    Transform& plain = *rect;
    plain.SetPosition({500, 1500, 0});
    EXPECT_TRUE(Near(rect->AnchoredPosition(), {500 - 1080, 1500 - 1920}));
    EXPECT_TRUE(CornersAre(*rect, {450, 1450, 550, 1550}));

    // A local position counts from the parent's pivot, not from the anchors. The anchors are at
    // (1080, 1920), so a rect at (540, 960) has the anchored position (-540, -960).
    plain.SetLocalPosition({0, 0, 0});  // the canvas pivot, the centre of the screen
    EXPECT_TRUE(Near(rect->AnchoredPosition(), {-540, -960}));
}

TEST_F(RectLayout, ScaleAndRotationApplyAboutThePivot) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("r", canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
    // Doubling 200x100 gives 400x200, and as the pivot is the bottom-left corner the rect grows
    // only to the right and up.
    rect->SetLocalScale({2, 2, 1});
    EXPECT_TRUE(CornersAre(*rect, {100, 100, 500, 300})) << "the pivot corner stays put";

    // The scale goes back to one so that the corners below show the rotation alone.
    rect->SetLocalScale({1, 1, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetLocalRotation(Quat::Euler(0, 0, 90));  // right turns to up: a quarter turn anticlockwise on screen
    // The corners are read directly because corner 0 is the bottom-left in the rect's own space.
    // After the turn it is no longer the lowest and leftmost on screen, so a comparison with a
    // left-bottom-right-top box would not work.
    Vec3 c[4];
    rect->GetWorldCorners(c);
    // The pivot is at (100, 100); the bottom-left corner (-100, -50) from it turns to (50, -100).
    EXPECT_TRUE(Near(XY(c[0]), {150, 0}));
    EXPECT_TRUE(Near(XY(c[2]), {50, 200}));
    // Before the turn the rect covers x 0 to 200 and y 50 to 150; after it, x 50 to 150 and y 0 to
    // 200. The two points each lie in just one of these boxes.
    EXPECT_TRUE(rect->ContainsScreenPoint({100, 190})) << "inside the turned rect, outside the unturned one";
    EXPECT_FALSE(rect->ContainsScreenPoint({190, 100}));
}

TEST_F(RectLayout, ChangingThePivotKeepsTheAnchoredPositionAndMovesTheRectAroundIt) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("r", canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
    // The pivot point stays at (100, 100) on screen and becomes the top-right corner, so the
    // 200x100 rect now spans back to (-100, 0).
    rect->SetPivot({1, 1});
    EXPECT_TRUE(Near(rect->AnchoredPosition(), {100, 100}));
    EXPECT_TRUE(CornersAre(*rect, {-100, 0, 100, 100}));
}

TEST_F(RectLayout, SizeWithCurrentAnchorsKeepsThePivotInPlace) {
    Canvas* canvas = MakeCanvas();
    RectTransform* bar = MakeRect("bar", canvas, {{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 100}});
    // The requested size is a final one, so the anchor span has to be taken off it: 300 - 1080 =
    // -780 across. Vertically the anchors coincide, and the size delta is simply 50.
    bar->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
    bar->SetSizeWithCurrentAnchors(RectAxis::Vertical, 50);
    EXPECT_TRUE(Near(bar->SizeDelta(), {300 - 1080, 50}));
    EXPECT_TRUE(CornersAre(*bar, {0, 1870, 300, 1920}));
}

TEST_F(RectLayout, ResizingAParentLaysItsChildrenOutAgainFromTheirAnchors) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("panel", canvas, kFullScreen);
    RectTransform* topBar = MakeRect("top", *panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}});
    RectTransform* corner = MakeRect("corner", *panel, {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {80, 80}});

    // The panel now covers (100, 200) to (980, 1720). The stretched bar takes the new 880 width,
    // and the corner rect follows its anchor to (980, 200), which puts its pivot at (960, 220).
    panel->SetSizeDelta({-200, -400});  // the panel shrinks by 100 on the sides, 200 top and bottom
    EXPECT_TRUE(CornersAre(*topBar, {100, 1570, 980, 1720}));
    EXPECT_TRUE(CornersAre(*corner, {880, 220, 960, 300}));
    EXPECT_TRUE(Near(corner->AnchoredPosition(), {-20, 20}));
}

// The designed rectangle fits whole: scaled by the height, or by the width on a screen narrower than
// the design (a tall phone), where the layout gains height instead of losing its sides.
TEST_F(RectLayout, CanvasFitsTheDesignedRectangleOnTheScreen) {
    // The expected height defaults to the design's 1920 units, so only the rows for screens
    // narrower than the design state another one.
    struct Case {
        int width, height;
        float scale;
        float unitsWide;
        float unitsHigh = 1920;
    };
    // The scale is the smaller of width / 1080 and height / 1920. At 1440x1920 that is min(1.33,
    // 1) = 1, leaving 1440 units across; at 1080x2400 it is min(1, 1.25) = 1, leaving 2400 units
    // of height.
    const Case cases[] = {{1080, 1920, 1, 1080},
                          {540, 960, 0.5f, 1080},
                          {1440, 1920, 1, 1440},
                          {1080, 2400, 1, 1080, 2400},
                          {1170, 2532, 1170.f / 1080.f, 1080, 2532 * 1080.f / 1170.f}};
    for (const Case& c : cases) {
        Canvas* canvas = MakeCanvas("canvas", 0, c.width, c.height);
        RectTransform* full = MakeRect("full", canvas, kFullScreen);
        RectTransform* corner = MakeRect("corner", canvas, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}});
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas->Rect()->Width(), c.unitsWide, 1e-3f);
        EXPECT_NEAR(canvas->Rect()->Height(), c.unitsHigh, 1e-2f);
        EXPECT_TRUE(CornersAre(*full, {0, 0, w, h})) << c.width << "x" << c.height;
        // Rect sizes are in canvas units, so 100 of them cover 100 * scale pixels: at 540x960 the
        // corner rect starts at (490, 910).
        EXPECT_TRUE(CornersAre(*corner, {w - 100 * c.scale, h - 100 * c.scale, w, h})) << c.width << "x" << c.height;
        // Destroying the canvas takes its rects along, so the next screen size starts with a new
        // one.
        scene.DestroyImmediate(&canvas->Owner());
    }
}

TEST_F(RectLayout, ANewScreenSizeKeepsChildrenOnTheirAnchors) {
    Canvas* canvas = MakeCanvas();
    RectTransform* top = MakeRect("top", canvas, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {200, 100}});
    // Both ratios are 2/3 here. The anchored position keeps its value in units while its pixels
    // shrink: the top edge is 10 * 2/3, about 6.7 pixels, below the new screen top.
    canvas->SetPixelSize(720, 1280);
    EXPECT_TRUE(Near(top->AnchoredPosition(), {0, -10}));
    const float s = 1280.f / 1920.f;
    EXPECT_TRUE(CornersAre(*top, {360 - 100 * s, 1280 - 110 * s, 360 + 100 * s, 1280 - 10 * s}));
}

// ----- re-parenting -----

struct ReparentCase {
    const char* name;
    Layout from;    // the old parent, in the canvas
    Layout to;      // the new parent, in the canvas
    Layout moving;  // the moving rect, in the old parent
};

constexpr Vec2 kMid{0.5f, 0.5f};

// Keeping a rect on screen means new layout values under the new parent. In the popup row the
// moving pivot is at (400, 1100); against the full screen's top-left anchor (0, 1920) that is an
// anchored position of (400, -820). In the stretched row the 380x180 size has to be held against a
// 900x700 parent, so the size delta must change as well.
const ReparentCase kReparentCases[] = {
    {"corner panel to centred panel",
     {{0, 0}, {0, 0}, {0, 0}, {50, 60}, {400, 300}},
     {kMid, kMid, kMid, {0, 0}, {500, 500}},
     {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {80, 40}}},
    // Both parents have their pivots at the screen centre, so the local position does not change.
    {"small centred popup to the full screen",
     {kMid, kMid, kMid, {0, 0}, {300, 300}},
     kFullScreen,
     {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}}},
    {"stretched child keeps its size",
     {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}},
     {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {900, 700}},
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}},
};

TEST_F(RectLayout, ReparentingWithWorldPositionStaysKeepsTheRectOnScreen) {
    // RectTransform and its base can both be asked to re-parent, and the two routes must give the
    // same result.
    for (bool throughPlainTransform : {false, true}) {
        for (const ReparentCase& c : kReparentCases) {
            Canvas* canvas = MakeCanvas();
            RectTransform* from = MakeRect("from", canvas, c.from);
            RectTransform* to = MakeRect("to", canvas, c.to);
            RectTransform* moving = MakeRect("moving", *from, c.moving);
            Vec3 before[4];
            moving->GetWorldCorners(before);
            if (throughPlainTransform) static_cast<Transform&>(*moving).SetParent(to, true);
            else moving->SetParent(to, true);
            // Corners 0 and 2 are the bottom-left and top-right. They describe the whole box
            // because none of these rects is rotated.
            EXPECT_TRUE(CornersAre(*moving, {before[0].x, before[0].y, before[2].x, before[2].y}))
                << c.name << (throughPlainTransform ? " (through Transform)" : "");
            EXPECT_EQ(moving->Parent(), to);
            scene.DestroyImmediate(&canvas->Owner());
        }
    }
}

TEST_F(RectLayout, ReparentingWithoutWorldPositionStaysKeepsTheLayoutValues) {
    for (bool throughPlainTransform : {false, true}) {
        Canvas* canvas = MakeCanvas();
        RectTransform* from = MakeRect("from", canvas, {{0, 0}, {0, 0}, {0, 0}, {50, 60}, {400, 300}});
        // This parent covers (580, 1420) to (1080, 1920). The moving rect keeps its (-5, -5)
        // offset from the top-right corner, so its own top-right lands on (1075, 1915) and the
        // rect jumps on screen.
        RectTransform* to = MakeRect("to", canvas, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {500, 500}});
        RectTransform* moving = MakeRect("moving", *from, {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {80, 40}});
        if (throughPlainTransform) static_cast<Transform&>(*moving).SetParent(to, false);
        else moving->SetParent(to, false);
        EXPECT_TRUE(Near(moving->AnchoredPosition(), {-5, -5}));
        EXPECT_TRUE(CornersAre(*moving, {995, 1875, 1075, 1915})) << "in the new parent's top-right corner";
        scene.DestroyImmediate(&canvas->Owner());
    }
}

TEST_F(RectLayout, AfterATickThePlainPositionAgreesWithTheLayoutAgain) {
    Canvas* canvas = MakeCanvas();
    RectTransform* to = MakeRect("to", canvas, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {500, 500}});
    RectTransform* moving = MakeRect("moving", canvas, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {80, 40}});
    Transform& plain = *moving;
    plain.SetParent(to, false);  // nothing of the rect's own has run yet
    // Reading through the plain interface does not settle the rect, so the frame step has to lay
    // it out first. The new parent's bottom-left is (580, 1420), and the offset of 10 gives (590,
    // 1430).
    ctx.Tick(0.016);
    EXPECT_TRUE(Near(XY(plain.Position()), {590, 1430})) << "the new parent's bottom-left plus the anchored position";
}

TEST_F(RectLayout, AClonedRectTakesItsLayoutIntoItsNewParent) {
    Canvas* canvas = MakeCanvas();
    GameObject* prefab = scene.CreateTemplate<RectTransform>("badge");
    auto* rect = static_cast<RectTransform*>(&prefab->GetTransform());
    rect->SetAnchors({1, 1}, {1, 1});
    rect->SetPivot({1, 1});
    rect->SetSizeDelta({120, 60});
    rect->SetAnchoredPosition({-10, -20});
    // The child is stretched over its parent with no size delta, so its box must equal the
    // badge's. This shows that the copied child is laid out against the copied parent.
    GameObject* child = scene.CreateTemplate<RectTransform>("fill", rect);
    static_cast<RectTransform&>(child->GetTransform()).SetAnchors({0, 0}, {1, 1});
    static_cast<RectTransform&>(child->GetTransform()).SetSizeDelta({0, 0});

    GameObject* copy = scene.Instantiate(*prefab, &canvas->GetTransform());
    auto& copyRect = static_cast<RectTransform&>(copy->GetTransform());
    // The top-right anchor (1080, 1920) plus (-10, -20) puts the pivot at (1070, 1900), and 120x60
    // reaches back to (950, 1840).
    EXPECT_TRUE(CornersAre(copyRect, {950, 1840, 1070, 1900}));
    auto& copyChild = static_cast<RectTransform&>(copyRect.GetChild(0)->Owner().GetTransform());
    EXPECT_TRUE(CornersAre(copyChild, {950, 1840, 1070, 1900}));
    EXPECT_TRUE(Near(XY(copy->GetTransform().Position()), {1070, 1900})) << "the pivot, once settled";
}

TEST_F(RectLayout, AClonePlacedAtAWorldPositionStaysThere) {
    Canvas* canvas = MakeCanvas();
    GameObject* prefab = scene.CreateTemplate<RectTransform>("coin");
    // The position passed here is a world one and has to survive the new parent. The template
    // keeps its default centred 100x100 layout, so the anchored position becomes (300, 400) less
    // the screen centre, and the box extends 50 to each side.
    GameObject* copy = scene.Instantiate(*prefab, Vec3{300, 400, 0}, Quat::identity(), &canvas->GetTransform());
    auto& rect = static_cast<RectTransform&>(copy->GetTransform());
    EXPECT_TRUE(Near(rect.AnchoredPosition(), {300 - 540, 400 - 960}));
    EXPECT_TRUE(CornersAre(rect, {250, 350, 350, 450}));
}

TEST_F(RectLayout, ScreenPointsMapIntoTheRectsOwnSpace) {
    Canvas* canvas = MakeCanvas("canvas", 0, 540, 960);  // half scale
    // At half scale the pivot is at pixel (50, 50) and the rect covers 100x50 pixels. The point
    // (100, 75) is (50, 25) pixels from the pivot, which makes (100, 50) in the rect's units.
    RectTransform* rect = MakeRect("r", canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
    Vec2 local;
    ASSERT_TRUE(rect->ScreenToLocalPoint({100, 75}, local));
    EXPECT_TRUE(Near(local, {100, 50}));
    EXPECT_TRUE(rect->ContainsScreenPoint({50, 50})) << "edges count as inside";
    EXPECT_TRUE(rect->ContainsScreenPoint({150, 100}));
    EXPECT_FALSE(rect->ContainsScreenPoint({151, 100}));

    // With a zero scale on x, different local points share one screen point, so there is no
    // inverse to apply and the call has to report failure.
    rect->SetLocalScale({0, 1, 1});
    EXPECT_FALSE(rect->ScreenToLocalPoint({50, 50}, local)) << "a rect squashed to nothing maps nothing";
    EXPECT_FALSE(rect->ContainsScreenPoint({50, 50}));
}

TEST_F(RectLayout, ARectUnderAPlainTransformHangsFromItsOrigin) {
    GameObject* holder = scene.CreateObject("holder");
    holder->GetTransform().SetPosition({200, 300, 0});
    // A plain transform has no rectangle, so the stretched anchors span nothing and the size delta
    // alone gives 50x40. The offset of 10 counts from the holder at (200, 300).
    RectTransform* rect = MakeRect("r", holder->GetTransform(), {{0, 0}, {1, 1}, {0, 0}, {10, 0}, {50, 40}});
    EXPECT_TRUE(CornersAre(*rect, {210, 300, 260, 340}));
}

}  // namespace

// A plain re-parent keeps the local values until the rect settles, and the plain interface reads
// them without settling: so what the frame step laid out can be seen.
TEST_F(RectLayout, TheFrameStepLaysOutEveryActiveRectUnderACanvasAtEveryDepth) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {50, 100}, {-200, -400}});
    RectTransform* inner = MakeRect("inner", *panel, kFullScreen);
    RectTransform* hidden = MakeRect("hidden", *panel, kFullScreen);
    GameObject* plainHolder = scene.CreateObject("plain", inner);
    RectTransform* deep = MakeRect("deep", canvas, {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {80, 80}});
    RectTransform* waiting = MakeRect("waiting", canvas, {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {80, 80}});
    RectTransform* loose = MakeRect("loose", canvas, {{1, 1}, {1, 1}, {0, 0}, {5, 6}, {10, 10}});
    // This first step settles the rects as children of the canvas, so the local positions kept by
    // the re-parenting below differ from those expected under the new parents.
    ctx.Tick(0.016);
    hidden->Owner().SetActive(false);

    Transform &deepPlain = *deep, &waitingPlain = *waiting, &loosePlain = *loose;
    deepPlain.SetParent(inner, false);
    waitingPlain.SetParent(hidden, false);
    loosePlain.SetParent(&plainHolder->GetTransform(), false);
    // Taken after the re-parent but before the step, this is still the value from the canvas,
    // which the step must leave alone while the parent is inactive.
    const Vec2 before = XY(waitingPlain.LocalPosition());
    ctx.Tick(0.016);
    // The inner rect is 880x1520 with a centred pivot, so its bottom-right corner is (440, -760)
    // from there; adding (-20, 20) gives (420, -740).
    EXPECT_TRUE(Near(XY(deepPlain.LocalPosition()), {420, -740})) << "the inner rect's bottom-right corner, offset";
    EXPECT_TRUE(Near(XY(loosePlain.LocalPosition()), {5, 6}))
        << "a plain transform gives the rects below it a zero-size frame at its origin";
    EXPECT_TRUE(Near(XY(waitingPlain.LocalPosition()), before)) << "a rect under an inactive object waits";

    hidden->Owner().SetActive(true);
    ctx.Tick(0.016);
    EXPECT_TRUE(Near(XY(waitingPlain.LocalPosition()), {420, -740})) << "and is laid out at the first step it is active";
}
