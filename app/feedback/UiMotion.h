// app/feedback/UiMotion.h
// The interface's motion: a button squashes while it is held and springs back when let go; a panel
// pops in with a small overshoot as it fades up.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/tween/TweenHandle.h"

class CanvasGroup;
class SoundCues;

// Owned by the front end's feedback for the life of one game. It only moves what the game leaves
// alone (nothing else tweening it) and puts everything back before the game can look: a held button
// is back at its rest size before its release is hit-tested, so a press near its edge still clicks.
// With motion off (the player's "ReduceMotion") nothing moves: panels only fade, buttons only click.
class UiMotion {
public:
    // Once a frame after the game's tick.
    void Update(bool motion, float realSeconds, SoundCues& cues);
    // Before the pointer's release reaches the game.
    void BeforeRelease();

    static constexpr float kHeldScale = 0.92f;
    static constexpr float kPanelStartScale = 0.86f;
    static constexpr float kPanelSeconds = 0.3f;
    static constexpr float kFadeSeconds = 0.18f;

private:
    struct Panel {
        Ref<GameObject> object;  // the guarded layer that appears and disappears
        Ref<Transform> card;     // what pops: the layer's first child
        Ref<CanvasGroup> group;  // what fades
        bool shown = false;
    };
    void FollowPress(bool motion, SoundCues& cues);
    void FindPanels();
    void Pop(Panel& panel, bool motion);

    Ref<GameObject> _pressed;  // the object holding the press at the last look
    Ref<Transform> _held;      // the button squashed now
    Vec3 _heldRest{1, 1, 1};
    TweenHandle _squash;
    Ref<Transform> _spring;  // released last frame: springs once the game has had its click
    std::vector<Panel> _panels;
    float _sinceScan = 1e9f;
};
