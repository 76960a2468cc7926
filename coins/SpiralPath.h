// coins/SpiralPath.h
// The one spiral a piece travels, from its coin's start point in to the end point. Coins move their pieces
// along it and the content places the notches on it, so both always agree on where the path is.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/math/Vector.h"

// The point at spiral progress t (0 at the start, 1 at the end) after `turns` turns, at height weight
// `height` (the path's height curve at t; clamped to 0..1 like t itself).
inline Vec3 SpiralPoint(float t, float turns, float height, const Vec3& start, const Vec3& end) {
    const float theta = t * turns * 2 * kPi;
    const float k = std::clamp(t, 0.0f, 1.0f);
    const float h = std::clamp(height, 0.0f, 1.0f);
    const float cosTheta = std::cos(theta);
    const float sinTheta = std::sin(theta);
    auto lerp = [](float from, float to, float w) { return from + (to - from) * w; };
    return {lerp(end.x * cosTheta, start.x * cosTheta, k), lerp(end.y, start.y, h), lerp(end.z * sinTheta, start.z * sinTheta, k)};
}
