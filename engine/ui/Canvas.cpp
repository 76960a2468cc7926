// engine/ui/Canvas.cpp
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <string>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

Canvas* FirstActiveCanvas(const GameObject& o) {
    if (!o.ActiveSelf()) return nullptr;
    for (const auto& c : o.Components())
        if (auto* canvas = FamilyCast<Canvas>(c.get()); canvas && canvas->Enabled()) return canvas;
    for (Transform* child : o.GetTransform().Children())
        if (Canvas* found = FirstActiveCanvas(child->Owner())) return found;
    return nullptr;
}

}  // namespace

void Canvas::OnCreate() {
    // A UI exists from here on: its step settles layout and delivers pointer input every frame.
    if (Context::Current()) UiService::Current().AddCanvas(*this);
    GetTransform().NotePlaced();
    if (!_pixelSizeSet) {
        _pixelWidth = Screen::width();
        _pixelHeight = Screen::height();
    }
    if (!Rect() && !*_warned) {
        *_warned = true;
        Log::Error("canvas '" + Owner().name + "': its object has no RectTransform, so nothing below it is laid out");
    }
    Layout();
}

void Canvas::OnEnabled() { GetTransform().NotePlaced(); }
void Canvas::OnDisabled() { GetTransform().NotePlaced(); }

void Canvas::Refuse(const char* what, float width, float height) {
    if (*_warned) return;
    *_warned = true;
    Log::Error("canvas '" + Owner().name + "': " + what + " " + std::to_string(width) + "x" + std::to_string(height) +
               " refused, keeping " + std::to_string(_pixelWidth) + "x" + std::to_string(_pixelHeight) + " pixels at " +
               std::to_string(_reference.x) + "x" + std::to_string(_reference.y) + " reference");
}

void Canvas::SetPixelSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Refuse("pixel size", static_cast<float>(width), static_cast<float>(height));
        return;
    }
    _pixelWidth = width;
    _pixelHeight = height;
    _pixelSizeSet = true;
    Layout();
}

void Canvas::SetReferenceResolution(float width, float height) {
    if (!(width > 0.f) || !(height > 0.f)) {
        Refuse("reference resolution", width, height);
        return;
    }
    _reference = {width, height};
    Layout();
}

// The whole designed rectangle fits on the screen: by its height, or by its width on a screen
// narrower than the design (a tall phone), where the layout gains height instead of losing its sides.
float Canvas::ScaleFactor() const {
    return std::min(static_cast<float>(_pixelHeight) / _reference.y, static_cast<float>(_pixelWidth) / _reference.x);
}

void Canvas::SetWidestAspect(float widthOverHeight) {
    _widestAspect = widthOverHeight > 0.f ? widthOverHeight : 0.f;
    Layout();
}

Vec2 Canvas::CanvasSize() const {
    const float s = ScaleFactor();
    float width = static_cast<float>(_pixelWidth);
    if (_widestAspect > 0.f) width = std::min(width, static_cast<float>(_pixelHeight) * _widestAspect);
    return {width / s, static_cast<float>(_pixelHeight) / s};
}

float Canvas::WidthOnScreen() const { return std::min(static_cast<float>(_pixelWidth), CanvasSize().x * ScaleFactor()); }

Vec2 Canvas::ScreenToCanvasPoint(Vec2 screenPixels) const {
    // A narrowed canvas stands in the middle of the screen.
    const float left = (static_cast<float>(_pixelWidth) - CanvasSize().x * ScaleFactor()) * 0.5f;
    return Vec2{screenPixels.x - left, screenPixels.y} / ScaleFactor();
}

RectTransform* Canvas::Rect() const { return FamilyCast<RectTransform>(&GetTransform()); }

void Canvas::Layout() {
    RectTransform* rect = Rect();
    // Nested canvases are laid out by their parents like any other rect. A canvas under a plain
    // transform (a scene's root object at the origin) is a screen canvas like a root one.
    if (!rect || FamilyCast<RectTransform>(static_cast<Component*>(rect->Parent()))) return;
    const float s = ScaleFactor();
    rect->SetLocalRotation(Quat::identity());
    rect->SetLocalScale({s, s, 1});
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(CanvasSize());
    rect->SetAnchoredPosition({static_cast<float>(_pixelWidth) * 0.5f, static_cast<float>(_pixelHeight) * 0.5f});
}

Canvas* Canvas::Main() {
    Context* ctx = Context::Current();
    if (!ctx) return nullptr;
    for (GameObject* root : ctx->scene().Roots())
        if (Canvas* c = FirstActiveCanvas(*root)) return c;
    return nullptr;
}
