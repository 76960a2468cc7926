// game/InputManager.cpp
// Pointer press, release and drag on the input area, in the main camera's viewport coordinates.
#include "game/InputManager.h"

#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/ui/EventTrigger.h"
#include "foundation/Statistics.h"
#include "game/TapToStart.h"

namespace {
// A press stores the pointer position and turns dragging on, a release turns it off, and a routine
// started on creation sends the movement between frames while it is on. Presses arrive from the
// event trigger, the tap-to-start event or the button, and all end in OnPointerDown. The press
// position is shared per context, which lets the static Direction() measure from it without an
// instance.
constexpr float kDirectionEpsilon = 0.00001f;
}

Vec3 InputManager::PointerViewport() {
    // Looks the camera up again whenever the reference is empty; with no camera at all the
    // position reads as zero.
    if (!_mainCamera) _mainCamera = Ref<Camera>(Camera::Main());
    const Vec3 screen = Input::mousePosition();
    if (Camera* cam = _mainCamera.get()) return cam->ScreenToViewportPoint(screen);
    return Vec3{};
}

Vec3 InputManager::Direction() {
    Camera* cam = Camera::Main();
    const Vec3 now = cam ? cam->ScreenToViewportPoint(Input::mousePosition()) : Vec3{};
    const Vec3 d = now - *_pressPosition;
    const float length = d.Magnitude();
    // Also keeps the division below away from zero. A press at (0.5, 0.5) and a pointer at (0.8,
    // 0.9) differ by (0.3, 0.4), length 0.5, giving (0.6, 0.8).
    if (length <= kDirectionEpsilon) return Vec3{};
    return d / length;
}

void InputManager::OnCreate() {
    _mainCamera = Ref<Camera>(Camera::Main());

    EventTrigger* trigger = GetComponent<EventTrigger>();
    if (!trigger) trigger = Owner().AddComponent<EventTrigger>();
    trigger->AddEntry(PointerEventType::PointerDown, [this] {
        *_clickFromPointer = false;
        OnPointerDown();
    });
    trigger->AddEntry(PointerEventType::PointerUp, [this] { OnPointerUp(); });

    // The named control on this object presses as a player would. A real click on the area reaches
    // that button too (right after the trigger's click entry); that one was already counted.
    if (Button* control = GetComponent<Button>()) {
        *_control = Ref<Button>(control);
        trigger->AddEntry(PointerEventType::PointerClick, [this] { *_clickFromPointer = true; });
        control->onClick.Add(this, &InputManager::OnControlClick);
    }

    // Only the press is hooked up here, so dragging stays on until a pointer release or a control
    // click ends it.
    TapToStart::OnTapToStart.Add(this, &InputManager::OnPointerDown);
    StartRoutine(DoMovement(this));
}

void InputManager::OnDestroyed() {
    // The event is static and can outlive this component, so the subscription must not stay
    // behind.
    TapToStart::OnTapToStart.Remove(this, &InputManager::OnPointerDown);
    if (Button* control = _control->get()) control->onClick.Remove(this, &InputManager::OnControlClick);
}

void InputManager::OnPointerDown() {
    const Vec3 v = PointerViewport();
    // Starts the drag from the press point; otherwise a release at x 0.2 and a press at 0.7 would
    // send a jump of 0.5.
    previousPosition = v;
    *_pressPosition = v;
    isDragEnabled = true;
    Statistics::CountTap();
    if (OnMouseDown.HasSubscribers()) OnMouseDown.Invoke();
}

void InputManager::OnPointerUp() {
    isDragEnabled = false;
    if (OnMouseUp.HasSubscribers()) OnMouseUp.Invoke();
}

void InputManager::OnControlClick() {
    // The trigger's down and up entries already counted this click, so the flag is used up and the
    // next click without a pointer counts again.
    if (*_clickFromPointer) {
        *_clickFromPointer = false;
        return;
    }
    // Press and release happen within one call, so the drag routine sees no movement from it.
    OnPointerDown();
    OnPointerUp();
}

Routine InputManager::DoMovement(InputManager* self) {
    for (;;) {
        if (self->isDragEnabled) {
            const Vec3 v = self->PointerViewport();
            const Vec2 d{v.x - self->previousPosition.x, v.y - self->previousPosition.y};
            // Updated even when nobody listens, so a late subscriber gets one frame's movement and
            // not a backlog.
            self->previousPosition = v;
            if (OnMouseDrag.HasSubscribers()) OnMouseDrag.Invoke(d * self->sensitivity);
        }
        co_await NextFrame();
    }
}
