// engine/tween/Ease.cpp
// The easing formulas: polynomial, sine, exponential, circular, back, elastic and bounce shapes.
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace {

// Gives the progress of an ease at a normalised time, with one closed formula per enum value
// picked by a single switch. The inline wrappers in the header settle NaN and the times at or
// beyond either end first, so the formulas only have to hold strictly inside (0, 1). Some miss the
// ends on their own: InExpo would give 2^-10, about 0.001, at t = 0. The helpers keep no state, so
// calls may come in any order.
constexpr float kBack = 1.70158f;             // overshoot of the Back eases, about 10%
constexpr float kBackInOut = kBack * 1.525f;  // rescaled so each half overshoots as much as the plain one
// Radians per unit of 10t, so one full swing takes 3 units, or 0.3 of the duration.
constexpr float kElasticPeriod = 2.f * kPi / 3.f;
constexpr float kElasticPeriodInOut = 2.f * kPi / 4.5f;

// Four parabolas, each touching 1 where it meets the next. Since n = d * d, the first reaches 1 at
// t = 1 / d; the second is half as wide, so it rises 0.25 above its low point of 0.75. Changing n,
// d or an offset alone opens a jump between arcs.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow(float base, int n) {
    float r = 1.f;
    for (int i = 0; i < n; ++i) r *= base;
    return r;
}

// In, out and in-out of t^n, the shared shape of Quad to Quint.
float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1.f - Pow(1.f - t, n); }
// The factor 2^(n-1) makes the halves meet at 0.5: for n = 3, 4 * 0.125 = 0.5. The second half is
// the first turned about that point.
float InOutPow(float t, int n) { return t < 0.5f ? Pow(2.f, n - 1) * Pow(t, n) : 1.f - Pow(-2.f * t + 2.f, n) / 2.f; }

}  // namespace

float detail::EaseInside(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine: return std::sin(t * kPi / 2.f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InQuad: return InPow(t, 2);
        case Ease::OutQuad: return OutPow(t, 2);
        case Ease::InOutQuad: return InOutPow(t, 2);
        case Ease::InCubic: return InPow(t, 3);
        case Ease::OutCubic: return OutPow(t, 3);
        case Ease::InOutCubic: return InOutPow(t, 3);
        case Ease::InQuart: return InPow(t, 4);
        case Ease::OutQuart: return OutPow(t, 4);
        case Ease::InOutQuart: return InOutPow(t, 4);
        case Ease::InQuint: return InPow(t, 5);
        case Ease::OutQuint: return OutPow(t, 5);
        case Ease::InOutQuint: return InOutPow(t, 5);
        case Ease::InExpo: return std::exp2(10.f * t - 10.f);
        case Ease::OutExpo: return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo: return t < 0.5f ? std::exp2(20.f * t - 10.f) / 2.f : (2.f - std::exp2(-20.f * t + 10.f)) / 2.f;
        case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f)) + 1.f) / 2.f;
        case Ease::InBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
        // InBack mirrored in time and value; u runs from -1 to 0, and t = 0.5 gives about 1.088,
        // already past the end.
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float u = 2.f * t;
            return t < 0.5f ? (u * u * ((kBackInOut + 1.f) * u - kBackInOut)) / 2.f
                            : ((u - 2.f) * (u - 2.f) * ((kBackInOut + 1.f) * (u - 2.f) + kBackInOut) + 2.f) / 2.f;
        }
        // The 10.75 sets the phase: at t = 1 the sine's argument is -0.75 * 2pi/3 = -pi/2, so the
        // value arrives at 1.
        case Ease::InElastic: return -std::exp2(10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * kElasticPeriod);
        case Ease::OutElastic: return std::exp2(-10.f * t) * std::sin((10.f * t - 0.75f) * kElasticPeriod) + 1.f;
        case Ease::InOutElastic:
            // At t = 0.5 the argument is -pi/2 in both branches, so both give 0.5 and the halves
            // join.
            return t < 0.5f ? -(std::exp2(20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * kElasticPeriodInOut)) / 2.f
                            : (std::exp2(-20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * kElasticPeriodInOut)) / 2.f + 1.f;
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    return t;  // a value outside the enum moves linearly rather than not at all
}
