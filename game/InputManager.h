// game/InputManager.h
// Turns pointer events on the input area into the game's press, release and drag events.
#pragma once

#include "engine/ContextLocal.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"

// Sits on the full-screen input area under the HUD canvas and lives as long as it. Pointer
// positions are taken in the main camera's viewport coordinates. The tap-to-start tap counts as a
// press too. A Button on the same object (the named control "tap") presses and releases as a
// player would; a real pointer click on the area does not count twice through it.
class InputManager : public Component {
public:
    static inline StaticEvent<Vec2> OnMouseDrag;
    static inline StaticEvent<> OnMouseDown;
    static inline StaticEvent<> OnMouseUp;

    bool isDragEnabled = false;
    Vec3 previousPosition{};
    float sensitivity = 1;

    // Unit vector from the last press to the pointer now (viewport), or zero when they nearly coincide.
    static Vec3 Direction();
    static Vec3 PressPosition() { return *_pressPosition; }

    void OnPointerDown();
    void OnPointerUp();

    void OnCreate() override;
    void OnDestroyed() override;

private:
    static Routine DoMovement(InputManager* self);
    Vec3 PointerViewport();
    void OnControlClick();

    Ref<Camera> _mainCamera;
    NotCopied<Ref<Button>> _control;
    NotCopied<bool> _clickFromPointer;
    static inline ContextLocal<Vec3> _pressPosition;
};
