// engine/Input.cpp
#include "engine/Input.h"

#include "engine/Context.h"

// The static calls read the current context's input, so a context must be current; the member
// calls are how that state gets written.
bool Input::GetKeyDown(Key key) { return Context::Current()->input.KeyDown(key); }
bool Input::GetKey(Key key) { return Context::Current()->input.KeyHeld(key); }
Vec3 Input::mousePosition() {
    const Vec2 p = Context::Current()->input.pointer;
    return {p.x, p.y, 0};
}
bool Input::GetMouseButton() { return Context::Current()->input.pointerHeld; }

void Input::PressKey(Key key) {
    // Kept apart from the held set, so a key pressed and released within one frame still counts as
    // down.
    _downThisFrame.insert(key);
    _held.insert(key);
}
void Input::ReleaseKey(Key key) { _held.erase(key); }
void Input::SetPointer(Vec2 screenPixels, bool held) {
    pointer = screenPixels;
    pointerHeld = held;
}
