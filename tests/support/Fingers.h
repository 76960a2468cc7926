// tests/support/Fingers.h
// A player's finger on the whole game's screen: where it lands on a control, and one tap there.
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestGame.h"

// The middle of a control's rectangle, in screen pixels.
inline Vec2 ScreenMiddle(const Transform& t) {
    Vec3 c[4];
    static_cast<const RectTransform&>(t).GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// A press and a release at `at`, then the frame that acts on them.
inline void Tap(TestGame& game, Vec2 at) {
    UiSystem::Current().PointerDown(at);
    UiSystem::Current().PointerUp(at);
    game.Frames(1);
}
