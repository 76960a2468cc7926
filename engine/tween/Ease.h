// engine/tween/Ease.h
// The named easing shapes tweens and game code use to turn linear time into motion.
#pragma once

// Each ease maps normalised time [0, 1] to progress, with f(0) = 0 and f(1) = 1; Back and Elastic
// leave [0, 1] on the way, which is why tween interpolation never clamps the progress.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease every new tween starts with. OutQuad is a deliberate choice: it settles gently into the
// end value, which reads well for UI and pickups; ask for Ease::Linear when constant speed matters.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace detail {
// The shape of `ease` strictly inside (0, 1).
float EaseInside(Ease ease, float t);
// The default ease's shape, exactly 0 at t = 0 and exactly 1 at t = 1.
inline float OutQuad(float t) { return 1.f - (1.f - t) * (1.f - t); }
}  // namespace detail

// Progress at normalised time t; t is clamped to [0, 1] (NaN reads as 0), so the ends are exact.
// Every running tween asks this every frame, so the ends and the default ease are worked out here.
inline float EaseValue(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f;  // also catches NaN
    if (t >= 1.f) return 1.f;
    if (ease == Ease::OutQuad) return detail::OutQuad(t);
    return detail::EaseInside(ease, t);
}

// The same for a t the caller knows to be within [0, 1]: the default ease needs no end checks there.
inline float EaseValueInRange(Ease ease, float t) {
    if (ease == Ease::OutQuad) return detail::OutQuad(t);
    return EaseValue(ease, t);
}
