// engine/tween/TweenHandle.h
// The small value that names one running tween and edits it while it lives.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"

class Curve;
class Object;
class TweenManager;

// How a tween with more than one loop plays each loop after the first.
enum class LoopType {
    Restart,     // every loop runs from the start value to the end value again
    Yoyo,        // every other loop plays backwards, so an even loop count ends at the start
    Incremental  // every loop starts where the last ended and moves by the same change
};

// Names a tween: the manager that runs it, a slot index there and the generation of its occupant.
// Copied freely; every method acts on the live tween and does nothing (answers false / 0) once that
// tween has completed or been killed, even if its slot has been reused. Setters answer the handle
// itself so that settings chain after Tween::To and friends, each going straight to the tween's own
// manager. Kept no longer than the game context it came from (its manager dies with it).
struct TweenHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: names no tween
    TweenManager* manager = nullptr;

    TweenHandle SetEase(Ease ease) const;
    // Progress = curve value at normalised time; a curve that does not reach 1 at t = 1 ends short.
    TweenHandle SetEase(const Curve& curve) const;
    // loops: how many times it plays (0 reads as 1); any negative count plays without end.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Seconds before the tween starts; only before its first update (a negative delay reads as 0).
    TweenHandle SetDelay(float seconds) const;
    // The end value becomes an offset from the start value (for rotations: start * offset, a turn in
    // the tween's own frame). With From the "from" value is an offset from the current value.
    TweenHandle SetRelative(bool relative = true) const;
    // Applies `value` at once and plays from it to the value the target has now. The value's type
    // must match the tween's (a float fills all three axes of a Vec3 tween, a Vec3 is Euler degrees
    // for a rotation); a mismatch is logged and ignored.
    TweenHandle From(float value) const;
    TweenHandle From(Vec2 value) const;
    TweenHandle From(Vec3 value) const;
    TweenHandle From(Color value) const;
    TweenHandle From(Quat value) const;
    // Runs after the final value has been set, once, when the tween completes (never when killed).
    TweenHandle OnComplete(std::function<void()> callback) const;
    // What Tween::KillTarget and friends match, and what ends the tween quietly when destroyed.
    TweenHandle SetTarget(Object* target) const;
    // Runs on real time, so it keeps moving while the game's time scale is 0.
    TweenHandle SetUpdateUnscaled(bool unscaled = true) const;

    // Alive: not yet completed or killed (waiting in its delay and paused count as alive).
    bool IsActive() const;
    // Alive and not paused.
    bool IsPlaying() const;
    // Seconds played, delay excluded, over all loops so far.
    float Elapsed() const;

    bool operator==(const TweenHandle&) const = default;
};
