// engine/Input.h
// Keyboard and pointer state for one frame, fed by the front end before each tick.
#pragma once

#include <cstdint>
#include <set>

#include "engine/math/Vector.h"

enum class Key { Space, Escape, Return, F1, F2, F3, Backquote, D, R };

class Input {
public:
    // Game side (static, current context).
    static bool GetKeyDown(Key key);  // went down during this frame
    static bool GetKey(Key key);      // held
    static Vec3 mousePosition();      // screen pixels from the bottom left
    static bool GetMouseButton();     // primary button held

    // Front-end side.
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void SetPointer(Vec2 screenPixels, bool held);
    void EndFrame() { _downThisFrame.clear(); }

    bool KeyDown(Key key) const { return _downThisFrame.count(key) > 0; }
    bool KeyHeld(Key key) const { return _held.count(key) > 0; }
    Vec2 pointer{};
    bool pointerHeld = false;

private:
    std::set<Key> _downThisFrame;
    std::set<Key> _held;
};
