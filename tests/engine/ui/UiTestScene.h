// tests/engine/ui/UiTestScene.h
// A game context with a portrait canvas and quick builders for laid-out UI objects, for the UI tests.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

// Where a rect should be on screen: left, bottom, right, top in pixels.
struct ScreenBox {
    // y grows upwards, so top is the larger value: a full 1080 by 1920 screen is {0, 0, 1080,
    // 1920}.
    float left, bottom, right, top;
};

// Expects four corners in the order GetWorldCorners gives them, and names each one in the text.
inline std::string Str(const Vec3 c[4]) {
    std::ostringstream os;
    os << "bl(" << c[0].x << ", " << c[0].y << ") tl(" << c[1].x << ", " << c[1].y << ") tr(" << c[2].x << ", " << c[2].y << ") br("
       << c[3].x << ", " << c[3].y << ")";
    return os.str();
}

// The corners of an unrotated rect must be exactly this box, in the documented corner order.
inline ::testing::AssertionResult CornersAre(const RectTransform& rect, ScreenBox box, float tolerance = 1e-3f) {
    Vec3 c[4];
    rect.GetWorldCorners(c);
    // Listed bottom left, top left, top right, bottom right to match GetWorldCorners, as the
    // comparison goes by index.
    const Vec2 expected[4] = {{box.left, box.bottom}, {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}};
    for (int i = 0; i < 4; ++i)
        if (std::fabs(c[i].x - expected[i].x) > tolerance || std::fabs(c[i].y - expected[i].y) > tolerance)
            return ::testing::AssertionFailure() << "corners " << Str(c) << ", expected left " << box.left << " bottom " << box.bottom
                                                 << " right " << box.right << " top " << box.top;
    return ::testing::AssertionSuccess();
}

// The tolerance holds per axis, not for the distance: 0.0009 off on both axes still passes. A NaN
// is never within it and so fails.
inline ::testing::AssertionResult Near(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not near (" << expected.x << ", " << expected.y
                                         << ")";
}

// How one rect is laid out in its parent.
struct Layout {
    // The tests fill these by position, so their order matters. An empty {} gives a rect of 100 by
    // 100 centred in its parent.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    // Added to the span between the anchors: the full size where they coincide, and zero for an
    // exact fit where they stretch from 0 to 1.
    Vec2 sizeDelta{100, 100};
};

inline constexpr Layout kFullScreen{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

struct UiScene : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    // Holds for the fixture's whole life, so test bodies and members of derived fixtures can use
    // the static calls such as Canvas::Main(). It needs ctx built before it.
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
    CaptureSink logged;

    UiScene() { ctx.log.AddSink(&logged); }
    // logged is declared last and so destroyed first. Taking it out here, while it and ctx both
    // still live, keeps the log from holding a dead sink.
    ~UiScene() override { ctx.log.RemoveSink(&logged); }

    Canvas* MakeCanvas(std::string name = "Canvas", int sortOrder = 0, int width = 1080, int height = 1920) {
        GameObject* o = scene.CreateObject<RectTransform>(std::move(name));
        auto* canvas = o->AddComponent<Canvas>();
        canvas->sortOrder = sortOrder;
        // A new canvas starts at the screen's size, so the size is set here to make positions in
        // tests independent of the screen.
        canvas->SetPixelSize(width, height);
        return canvas;
    }

    RectTransform* MakeRect(std::string name, Transform& parent, const Layout& layout) {
        GameObject* o = scene.CreateObject<RectTransform>(std::move(name), &parent);
        // The cast holds because the object was created with a RectTransform as its transform on
        // the line before.
        auto* rect = static_cast<RectTransform*>(&o->GetTransform());
        rect->SetAnchors(layout.anchorMin, layout.anchorMax);
        rect->SetPivot(layout.pivot);
        rect->SetSizeDelta(layout.sizeDelta);
        rect->SetAnchoredPosition(layout.anchoredPosition);
        return rect;
    }
    RectTransform* MakeRect(std::string name, Canvas* canvas, const Layout& layout) {
        return MakeRect(std::move(name), canvas->GetTransform(), layout);
    }
};

}  // namespace uitest
