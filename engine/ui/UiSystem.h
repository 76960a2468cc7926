// engine/ui/UiSystem.h
// Pointer input for the UI of one game: queued by the front end, hit-tested and dispatched each frame.
#pragma once

#include <string_view>
#include <vector>

#include "engine/Context.h"
#include "engine/FrameService.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"

class Canvas;
class Graphic;
class Scene;

// One per game context (UiService). The front end queues pointer events in screen pixels (from the
// bottom-left); they are dispatched in the Services phase of the next tick, in the order queued, and
// events queued while dispatching wait for the tick after.
//
// A press hits the topmost graphic under the point: among enabled graphics with raycastTarget on active
// objects in enabled canvases (and no canvas group above turning raycasts off), the one drawn last, that
// is the highest canvas sort order, then the latest in hierarchy order. The press then goes to the first
// object from that graphic up its parents with an active EventTrigger or Button: PointerDown entries run
// at once. On release, that object's PointerUp entries run; if the pointer is still over it (its rect or
// any rect below it), its PointerClick entries run and its button clicks when interactable. A hit graphic
// with no such object above swallows the press. Beside a canvas that stands as a column on a wider
// screen, a cover image (Canvas::IsCover) is under every point level with it, out to the screen's sides,
// where it is drawn: a dimmer or a tap area works on the whole screen in every shape.
class UiSystem {
public:
    static UiSystem& Current();

    void PointerDown(Vec2 screenPixels);
    void PointerMove(Vec2 screenPixels);
    void PointerUp(Vec2 screenPixels);
    int QueuedEvents() const { return static_cast<int>(_queue.size()); }

    // The object of the topmost raycast target under the point (nullptr: none). Lays out first.
    GameObject* ObjectAt(Vec2 screenPixels);
    Graphic* GraphicAt(Vec2 screenPixels);
    // The object a press at the point would go to: the hit object or the first one above it that
    // handles presses; nullptr when nothing there handles them.
    GameObject* HandlerAt(Vec2 screenPixels);
    // The object holding the press now (between down and up), or nullptr.
    GameObject* PressedObject() const { return _pressed.get(); }

    // For tests and the driver: presses and releases the first active object with this name (in
    // hierarchy order) at once, as if the pointer went down and up over it, bubbling like a real press.
    // False (and logged) when there is no such object or nothing on it or above it handles presses.
    bool PressNamed(std::string_view name);

    // Resizes the screen: every root canvas now, and the default for canvases made later.
    void SetScreenSize(int width, int height);

    // Every drawable graphic (enabled, on active objects in enabled canvases) back to front, into `out`
    // (cleared first); keeps the caller's and its own storage so that steady frames allocate nothing.
    void CollectDrawOrder(std::vector<Graphic*>& out);
    // Called by every canvas when it comes to life.
    void AddCanvas(Canvas& canvas);

    // The Services step: settles every rect, then dispatches the events queued before this tick.
    void Step(Context& ctx);

private:
    enum class Kind { Down, Move, Up };
    struct PointerEvent {
        Kind kind;
        Vec2 position;
    };
    struct VisitState {
        bool inCanvas = false;
        int sortOrder = 0;
        bool raycasts = true;
        const Canvas* screen = nullptr;  // the topmost canvas above: the one that lays out the screen
        // The frame the parent gives this object's rect; below the first object of a walk it is
        // known from the level above, so no rect climbs the tree for its parent's rectangle.
        bool frameKnown = false;
        RectTransform::Frame frame{};
        // Settling only: the frame handed down differs from the one the last pass handed down.
        bool parentChanged = false;
    };
    struct DrawKey {
        int sortOrder;
        int order;
        Graphic* graphic;
    };

    // The one walk of the UI: active objects top-down, settling every rect on the way. Drawing and
    // hit tests call visit(graphic, rect, state) for each enabled graphic inside an enabled canvas.
    // The frame step settles only (kSettleOnly): it visits nothing and passes by subtrees in which
    // nothing was placed since its last pass (see Transform::NotePlaced) unless the frame above them
    // changed. Both stop below a switched-off canvas.
    template <bool kSettleOnly, class F>
    static void Walk(GameObject& object, VisitState state, F& visit);
    // Visits the top canvases only (not every object of the scene), in the order they came to life.
    template <class F>
    void VisitScene(Scene& scene, F& visit);
    template <class Each>
    void ForEachTopCanvas(Each each);
    static Scene* CurrentScene();
    Graphic* Raycast(Scene& scene, Vec2 screenPixels);
    static GameObject* HandlerFor(GameObject* target);
    static bool IsOver(GameObject& object, Vec2 screenPixels);
    static bool IsOver(GameObject& object, Vec2 screenPixels, const Canvas* screen);
    void Dispatch(Context& ctx, const PointerEvent& event);
    void DeliverDown(GameObject& handler);
    void DeliverUp(GameObject& handler, bool over);
    void ReleasePressed();

    std::vector<Ref<Canvas>> _canvases;
    std::vector<PointerEvent> _queue;
    std::vector<PointerEvent> _dispatching;
    std::vector<DrawKey> _drawKeys;
    Ref<GameObject> _pressed;
};

using UiService = FrameService<UiSystem, Context::Phase::Services>;
