// engine/math/MathUtil.h
// Scalar helpers shared by the vector types, curves, tweens and game code; angles are in degrees.
#pragma once

#include <cmath>

inline constexpr float kPi = 3.1415927f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

// Checks `min` before `max`, so a reversed range answers `min` for values below it.
inline constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

inline constexpr int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

inline constexpr float Clamp01(float value) { return Clamp(value, 0.f, 1.f); }

inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

inline constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Where `value` sits between a and b, clamped to [0, 1]; an empty range answers 0.
inline constexpr float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.f;
    return Clamp01((value - a) / (b - a));
}

// Wraps t into [0, length], unlike Mod never negative; a non-positive length answers 0.
inline float Repeat(float t, float length) {
    if (!(length > 0.f)) return 0.f;
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

// Remainder with the sign of the dividend (std::fmod); use Repeat for a wrap that is never negative.
inline float Mod(float a, float b) { return std::fmod(a, b); }

// std::fmod(value, 1.0f) to the bit. Below 2 the remainder is value itself or one exact subtraction,
// which spares the library call on the blade's hot path; every other value goes to the library.
inline float Mod1(float value) {
    if (value >= 0.f && value < 2.f) return value >= 1.f ? value - 1.f : value;
    return std::fmod(value, 1.f);
}

inline constexpr float Sign(float value) { return value >= 0.f ? 1.f : -1.f; }

// Steps from current toward target by at most maxDelta, never overshooting.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Equal within 1e-6 relative to the larger magnitude, with an absolute floor of 1e-6 near zero.
inline bool Approximately(float a, float b) {
    const float scale = std::fmax(1.f, std::fmax(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= 1e-6f * scale;
}

// The shortest signed turn from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.f);
    if (delta > 180.f) delta -= 360.f;
    return delta;
}

// Lerp between angles the short way round; t is clamped.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Bounces t between 0 and length.
inline float PingPong(float t, float length) {
    const float r = Repeat(t, length * 2.f);
    return length - std::fabs(r - length);
}

// Hermite ease between from and to with zero slope at both ends; t is clamped.
inline constexpr float SmoothStep(float from, float to, float t) {
    const float s = Clamp01(t);
    return from + (to - from) * (s * s * (3.f - 2.f * s));
}
