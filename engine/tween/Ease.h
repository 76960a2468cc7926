// engine/tween/Ease.h
// The named easing shapes tweens and game code use to turn linear time into motion.
#pragma once

// Each ease maps normalised time [0, 1] to progress, with f(0) = 0 and f(1) = 1; Back and Elastic
// leave [0, 1] on the way, which is why tween interpolation never clamps the progress.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The ease every new tween starts with. OutQuad is a deliberate choice: it settles gently into the
// end value, which reads well for UI and pickups; ask for Ease::Linear when constant speed matters.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress at normalised time t; t is clamped to [0, 1] (NaN reads as 0), so the ends are exact.
float EaseValue(Ease ease, float t);
