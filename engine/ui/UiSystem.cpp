// engine/ui/UiSystem.cpp
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// A plain cast: only on input, on the objects under the finger (the fourth way in engine/GameObject.h).
template <class T>
T* FirstEnabled(const GameObject& object) {
    for (const auto& c : object.Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsActiveAndEnabled()) return t;
    return nullptr;
}

// Beside a canvas that stands as a column, a cover image is drawn out to the screen's sides (see
// Canvas::IsCover): there it takes the presses level with it, as on a screen of the canvas's own shape.
// `p` is the point on the screen, `local` the same point in the rect's space.
bool LevelWithCover(const Image* image, const RectTransform& rect, Vec2 p, Vec2 local, const Canvas& screen) {
    if (!image || !screen.IsColumn() || p.x < 0 || p.x > static_cast<float>(screen.PixelWidth())) return false;
    if (image->fillMethod != ImageFill::None && image->FillAmount() < 1.f) return false;  // drawn in part, in the column
    Vec3 c[4];                                                                            // bottom-left, top-left, top-right, bottom-right
    rect.GetWorldCorners(c);
    const Vec2 size{Vec2{c[3].x - c[0].x, c[3].y - c[0].y}.Magnitude(), Vec2{c[1].x - c[0].x, c[1].y - c[0].y}.Magnitude()};
    if (!Canvas::IsCover(size, screen.WidthOnScreen(), static_cast<float>(screen.PixelHeight()))) return false;
    const UiRect r = rect.Rect();
    return r.Contains({r.Center().x, local.y});
}

// The canvas that lays out the screen for this object: the topmost one above it.
const Canvas* ScreenCanvasOf(const GameObject& object) {
    const Canvas* found = nullptr;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (const Canvas* c = FirstEnabled<Canvas>(t->Owner())) found = c;
    return found;
}

bool HitsRect(const RectTransform& rect, Vec2 p, const Canvas* screen) {
    Vec2 local;
    if (!rect.ScreenToLocalPoint(p, local)) return false;
    if (rect.Rect().Contains(local)) return true;
    return screen && LevelWithCover(FirstEnabled<Image>(rect.Owner()), rect, p, local, *screen);
}

// Depth first in child order, active objects only.
GameObject* FindActiveNamed(GameObject& object, std::string_view name) {
    if (!object.ActiveSelf()) return nullptr;
    if (object.name == name) return &object;
    for (Transform* child : object.GetTransform().Children())
        if (GameObject* found = FindActiveNamed(child->Owner(), name)) return found;
    return nullptr;
}

}  // namespace

UiSystem& UiSystem::Current() { return UiService::Current(); }

Scene* UiSystem::CurrentScene() {
    Context* ctx = Context::Current();
    return ctx ? &ctx->scene() : nullptr;
}

// ----- walking the UI -----

template <bool kSettleOnly, class F>
void UiSystem::Walk(GameObject& object, VisitState state, F& visit) {
    if (!object.ActiveSelf()) return;
    Transform& transform = object.GetTransform();
    // Settling only: nothing was placed in this subtree since the last pass, and its frame is the one
    // it had then.
    if constexpr (kSettleOnly)
        if (!transform._layoutStale && !state.parentChanged) return;
    auto* rect = FamilyCast<RectTransform>(&transform);
    // Top-down, so every rect above is settled before this one reads its parent.
    RectTransform::Frame below{};  // under a plain transform: a zero-size frame at its origin
    bool frameChanged = false;
    if (rect) {
        const RectTransform::Frame frame = state.frameKnown ? state.frame : rect->ParentFrame();
        rect->SettleSelf(frame);
        below = rect->ChildFrame(frame);
        if constexpr (kSettleOnly) {
            frameChanged = !(below == rect->_stepChildFrame);
            rect->_stepChildFrame = below;
        }
    }
    const auto& components = object.Components();
    if (object.MayHave(ComponentFamily::Canvas) || (!kSettleOnly && object.MayHave(ComponentFamily::CanvasGroup))) {
        for (const auto& c : components) {
            if (const auto* canvas = FamilyCast<Canvas>(static_cast<const Component*>(c.get()))) {
                // A switched-off canvas shows nothing and takes nothing; its own rect settles, what is
                // below it does not. That stays stale, and the canvas sends the step down again when
                // it is switched on.
                if (!canvas->Enabled()) return;
                if (!state.inCanvas) state.screen = canvas;
                state.inCanvas = true;
                state.sortOrder = canvas->sortOrder;
            } else if (const auto* group = FamilyCast<CanvasGroup>(static_cast<const Component*>(c.get()))) {
                if (group->Enabled() && !group->blocksRaycasts) state.raycasts = false;
            }
        }
    }
    if constexpr (!kSettleOnly)
        if (state.inCanvas && rect && object.MayHave(ComponentFamily::Graphic))
            for (const auto& c : components)
                if (auto* g = FamilyCast<Graphic>(c.get()); g && g->Enabled()) visit(*g, *rect, state);
    state.frameKnown = true;
    state.frame = below;
    state.parentChanged = frameChanged;
    for (Transform* child : transform.Children()) Walk<kSettleOnly>(child->Owner(), state, visit);
    // Last, so that a rect placed by its own settling below does not climb past this level.
    if constexpr (kSettleOnly) transform._layoutStale = false;
}

void UiSystem::AddCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& c : _canvases)
        if (c.get() == &canvas) return;
    _canvases.emplace_back(&canvas);
}

template <class F>
void UiSystem::VisitScene(Scene&, F& visit) {
    ForEachTopCanvas([&](GameObject& root) { Walk<false>(root, VisitState{}, visit); });
}

template <class Each>
void UiSystem::ForEachTopCanvas(Each each) {
    std::erase_if(_canvases, [](const Ref<Canvas>& c) { return !c; });
    for (std::size_t i = 0; i < _canvases.size(); ++i) {
        Canvas* canvas = _canvases[i].get();
        if (!canvas || !canvas->Owner().ActiveInHierarchy()) continue;
        // A canvas inside another is walked with its parent's tree.
        bool nested = false;
        for (Transform* t = canvas->GetTransform().Parent(); t && !nested; t = t->Parent())
            for (const auto& comp : t->Owner().Components()) nested |= FamilyCast<Canvas>(comp.get()) != nullptr;
        if (!nested) each(canvas->Owner());
    }
}

Graphic* UiSystem::Raycast(Scene& scene, Vec2 p) {
    Graphic* best = nullptr;
    int bestSort = 0;
    auto visit = [&](Graphic& g, const RectTransform& rect, const VisitState& state) {
        if (!state.raycasts || !g.raycastTarget) return;
        // Later in the walk is drawn later; within a canvas order that means on top.
        if (best && state.sortOrder < bestSort) return;
        Vec2 local;
        if (!rect.RawScreenToLocal(p, local)) return;
        if (!rect.RawRect().Contains(local) &&
            !(state.screen && LevelWithCover(dynamic_cast<const Image*>(&g), rect, p, local, *state.screen)))
            return;
        best = &g;
        bestSort = state.sortOrder;
    };
    VisitScene(scene, visit);
    return best;
}

Graphic* UiSystem::GraphicAt(Vec2 screenPixels) {
    Scene* scene = CurrentScene();
    return scene ? Raycast(*scene, screenPixels) : nullptr;
}

GameObject* UiSystem::ObjectAt(Vec2 screenPixels) {
    Graphic* g = GraphicAt(screenPixels);
    return g ? &g->Owner() : nullptr;
}

GameObject* UiSystem::HandlerAt(Vec2 screenPixels) { return HandlerFor(ObjectAt(screenPixels)); }

GameObject* UiSystem::HandlerFor(GameObject* target) {
    if (!target) return nullptr;
    for (Transform* t = &target->GetTransform(); t; t = t->Parent()) {
        GameObject& o = t->Owner();
        if (FirstEnabled<Button>(o) || FirstEnabled<EventTrigger>(o)) return &o;
    }
    return nullptr;
}

bool UiSystem::IsOver(GameObject& object, Vec2 p) { return IsOver(object, p, ScreenCanvasOf(object)); }

bool UiSystem::IsOver(GameObject& object, Vec2 p, const Canvas* screen) {
    if (!object.ActiveInHierarchy()) return false;
    if (const auto* rect = FamilyCast<RectTransform>(static_cast<const Component*>(&object.GetTransform()));
        rect && HitsRect(*rect, p, screen))
        return true;
    for (Transform* child : object.GetTransform().Children())
        if (child->Owner().ActiveSelf() && IsOver(child->Owner(), p, screen)) return true;
    return false;
}

void UiSystem::CollectDrawOrder(std::vector<Graphic*>& out) {
    out.clear();
    _drawKeys.clear();
    Scene* scene = CurrentScene();
    if (!scene) return;
    int order = 0;
    auto visit = [&](Graphic& g, const RectTransform&, const VisitState& state) { _drawKeys.push_back({state.sortOrder, order++, &g}); };
    VisitScene(*scene, visit);
    // Keys are unique, so the plain sort is stable where it matters: hierarchy order within a sort order.
    std::sort(_drawKeys.begin(), _drawKeys.end(), [](const DrawKey& a, const DrawKey& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.order < b.order;
    });
    for (const DrawKey& k : _drawKeys) out.push_back(k.graphic);
}

// ----- pointer events -----

void UiSystem::PointerDown(Vec2 screenPixels) { _queue.push_back({Kind::Down, screenPixels}); }
void UiSystem::PointerMove(Vec2 screenPixels) { _queue.push_back({Kind::Move, screenPixels}); }
void UiSystem::PointerUp(Vec2 screenPixels) { _queue.push_back({Kind::Up, screenPixels}); }

void UiSystem::Step(Context& ctx) {
    auto nothing = [](Graphic&, const RectTransform&, const VisitState&) {};
    ForEachTopCanvas([&](GameObject& root) { Walk<true>(root, VisitState{}, nothing); });
    // Handlers may queue more; those belong to the next tick.
    _dispatching.swap(_queue);
    for (const PointerEvent& e : _dispatching) Dispatch(ctx, e);
    _dispatching.clear();
}

void UiSystem::Dispatch(Context& ctx, const PointerEvent& e) {
    switch (e.kind) {
        case Kind::Down: {
            ctx.input.SetPointer(e.position, true);
            ReleasePressed();  // a second down without an up ends the first press without a click
            Graphic* hit = Raycast(ctx.scene(), e.position);
            GameObject* handler = HandlerFor(hit ? &hit->Owner() : nullptr);
            if (!handler) return;
            _pressed = Ref<GameObject>(handler);
            DeliverDown(*handler);
            return;
        }
        case Kind::Move: ctx.input.SetPointer(e.position, ctx.input.pointerHeld); return;
        case Kind::Up: {
            ctx.input.SetPointer(e.position, false);
            Ref<GameObject> handler = _pressed;
            ReleasePressed();
            if (handler) DeliverUp(*handler, IsOver(*handler, e.position));
            return;
        }
    }
}

void UiSystem::ReleasePressed() {
    if (GameObject* o = _pressed.get())
        if (Button* b = o->GetComponent<Button>()) *b->_pressed = false;
    _pressed.Reset();
}

void UiSystem::DeliverDown(GameObject& handler) {
    if (Button* b = FirstEnabled<Button>(handler); b && b->IsInteractable()) *b->_pressed = true;
    if (EventTrigger* t = FirstEnabled<EventTrigger>(handler)) t->Fire(PointerEventType::PointerDown);
}

void UiSystem::DeliverUp(GameObject& handler, bool over) {
    Ref<GameObject> alive(&handler);
    if (EventTrigger* t = FirstEnabled<EventTrigger>(handler)) {
        Ref<EventTrigger> trigger(t);
        t->Fire(PointerEventType::PointerUp);
        if (over && trigger && trigger->IsActiveAndEnabled()) trigger->Fire(PointerEventType::PointerClick);
    }
    if (!over || !alive) return;
    if (Button* b = FirstEnabled<Button>(handler)) b->Press();
}

bool UiSystem::PressNamed(std::string_view name) {
    Scene* scene = CurrentScene();
    if (!scene) return false;
    GameObject* found = nullptr;
    for (GameObject* root : scene->Roots())
        if ((found = FindActiveNamed(*root, name))) break;
    if (!found) {
        Log::Error("ui: no active object named '" + std::string(name) + "' to press");
        return false;
    }
    GameObject* handler = HandlerFor(found);
    if (!handler) {
        Log::Error("ui: nothing on or above '" + std::string(name) + "' takes presses");
        return false;
    }
    Ref<GameObject> alive(handler);
    DeliverDown(*handler);
    if (!alive) return true;
    if (Button* b = handler->GetComponent<Button>()) *b->_pressed = false;
    DeliverUp(*handler, true);
    return true;
}

void UiSystem::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("ui: screen size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return;
    }
    Screen::SetSize(width, height);
    Scene* scene = CurrentScene();
    if (!scene) return;
    for (GameObject* root : scene->Roots())
        if (Canvas* canvas = root->GetComponent<Canvas>()) canvas->SetPixelSize(Screen::width(), Screen::height());
}
