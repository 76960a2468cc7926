// engine/tween/Tween.h
// Starting and controlling value animations: any value through a getter and setter, or a transform.
#pragma once

#include <functional>
#include <type_traits>

#include "engine/tween/TweenManager.h"

// The entry points of the current game context's tweens. Everything runs on scaled game time
// (Time::deltaTime()), so tweens stand still while the time scale is 0 unless set to unscaled.
// A new tween plays once with the default ease (OutQuad, see kDefaultEase), captures its start value
// on its first update after the delay, and completes in the frame its time reaches its duration.
class Tween {
public:
    // Animates any float, Vec2, Vec3, Color or Quat (slerped the short way). `target` may be null;
    // when given it is what the *Target calls match, and its destruction ends the tween quietly.
    template <class V>
    static TweenHandle To(Object* target, std::type_identity_t<std::function<V()>> getter,
                          std::type_identity_t<std::function<void(V)>> setter, V endValue, float duration) {
        return TweenService::Current().Add<V>(target, std::move(getter), std::move(setter), endValue, duration);
    }

    // Typed transform tweens; their target is the transform.
    static TweenHandle Move(Transform& transform, Vec3 worldEnd, float duration);
    static TweenHandle MoveLocal(Transform& transform, Vec3 localEnd, float duration);
    static TweenHandle MoveY(Transform& transform, float worldYEnd, float duration);
    static TweenHandle Scale(Transform& transform, Vec3 localEnd, float duration);
    static TweenHandle Scale(Transform& transform, float uniformEnd, float duration);
    // World or local rotation to the given Euler angles (degrees), the shortest way round.
    static TweenHandle Rotate(Transform& transform, Vec3 worldEulerEnd, float duration);
    static TweenHandle LocalRotate(Transform& transform, Vec3 localEulerEnd, float duration);
    // Local scale jumps out by `punch` and swings back and forth about its start, settling exactly
    // on it: `vibrato` swings in all, each swing past the start reaching `elasticity` (0..1) as far.
    static TweenHandle PunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

    // Removes without completing: no callback, the value stays where it is.
    static void Kill(TweenHandle handle);
    // Jumps to the final value (the end of the last loop; of the current loop when endless), runs
    // the completion callback, removes.
    static void Complete(TweenHandle handle);
    // Back to the start value with the delay to run again (unless includeDelay is false); paused
    // until played again.
    static void Rewind(TweenHandle handle, bool includeDelay = true);
    static void Play(TweenHandle handle);
    static void Pause(TweenHandle handle);

    // The same for every tween whose target is `target`; each answers how many tweens it touched.
    static int KillTarget(Object* target, bool complete = false);
    static int CompleteTarget(Object* target);
    static int RewindTarget(Object* target, bool includeDelay = true);
    static int PlayTarget(Object* target);
    static int CountTarget(Object* target);
};
