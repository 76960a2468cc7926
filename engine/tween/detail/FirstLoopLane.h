// engine/tween/detail/FirstLoopLane.h
// How the frame step plays the common tween kinds from a few copied values, without their records.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"

namespace detail {

// Exact at both ends, so a finished tween sits precisely on its start or end value.
inline float Blend(float a, float b, float p) { return p == 0.f ? a : p == 1.f ? b : a + (b - a) * p; }
inline Vec3 Blend(Vec3 a, Vec3 b, float p) { return p == 0.f ? a : p == 1.f ? b : a + (b - a) * p; }

// The punch as a fraction of its size at progress p: a run of turning points (+1, then swings that
// shrink linearly, the ones past the start scaled by elasticity, then 0) joined by half-cosines so
// that it comes to rest at every turning point. Exactly 0 at both ends.
inline float PunchFraction(float p, int vibrato, float elasticity) {
    if (!(p > 0.f) || p >= 1.f) return 0.f;
    const int segments = vibrato + 1;
    const float position = p * static_cast<float>(segments);
    const int segment = std::min(static_cast<int>(position), segments - 1);
    const float f = position - static_cast<float>(segment);
    const auto extreme = [&](int i) {
        if (i <= 0 || i > vibrato) return 0.f;
        const float amplitude = 1.f - static_cast<float>(i - 1) / static_cast<float>(vibrato);
        return i % 2 == 1 ? amplitude : -amplitude * elasticity;
    };
    const float a = extreme(segment), b = extreme(segment + 1);
    return a + (b - a) * (1.f - std::cos(kPi * f)) * 0.5f;
}

// The kinds floating texts, counters, fades, moves and scales use. None: the tween plays through its
// record (not started, a curve, no duration, or another kind: rotations, and values other than floats).
enum class LaneKind : std::uint8_t { None, Float, PositionY, Position, LocalPosition, LocalScale, Punch };

// A copy of what a tween's loops need, kept in the manager's dense run state and refreshed whenever
// the record's start, ends or ease change, so a lane never plays stale values. It plays the first
// loop, and every later loop that runs from start to end again (restart and yo-yo loops), writing the
// same values as the record's general path without packing them through four components.
// Pinned to its plain form by tests/engine/tween/TweenFirstLoopTests.cpp
// `FirstLoopFixture.TheFirstLoopShowsExactlyTheValuesOfTheSecond`,
// `FirstLoopFixture.AFloatTweenPlaysExactlyLikeTheXOfAVectorTweenThroughEveryEdit` and
// `FirstLoopFixture.AFromValueGivenMidwayIsPlayedAlikeByFloatAndVectorTweens`.
struct FirstLoopLane {
    LaneKind kind = LaneKind::None;
    Ease ease = kDefaultEase;
    int vibrato = 0;
    float elasticity = 0;
    // From and to, or for a punch its rest value and size (x alone for the float lanes).
    Vec3 from, to;
    // Only dereferenced once the run state says the transform is still there.
    Transform* transform = nullptr;
    const std::function<void(float)>* setter = nullptr;

    // t is within [0, 1]: every caller has it from a loop's time or as its end.
    [[gnu::always_inline]] void Play(float t) const {
        const float p = EaseValueInRange(ease, t);
        switch (kind) {
            case LaneKind::PositionY: transform->SetPositionY(Blend(from.x, to.x, p)); break;
            case LaneKind::Position: transform->SetPosition(Blend(from, to, p)); break;
            case LaneKind::LocalPosition: transform->SetLocalPosition(Blend(from, to, p)); break;
            case LaneKind::LocalScale: transform->SetLocalScale(Blend(from, to, p)); break;
            case LaneKind::Punch: transform->SetLocalScale(from + to * PunchFraction(Clamp01(p), vibrato, elasticity)); break;
            case LaneKind::Float: (*setter)(Blend(from.x, to.x, p)); break;
            case LaneKind::None: break;
        }
    }
};

}  // namespace detail
