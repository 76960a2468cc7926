// engine/math/Curve.cpp
// Curve construction, key ordering and the allocation-free Hermite evaluation.
#include "engine/math/Curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool IsUsable(const Keyframe& k) { return std::isfinite(k.time) && std::isfinite(k.value); }

bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Up to this many keys a walk finds the bracket in fewer steps than a binary search.
constexpr std::size_t kWalkedKeys = 8;

}  // namespace

Curve::Curve() = default;

Curve::Curve(std::vector<Keyframe> k) : keys(std::move(k)) { SortKeys(); }

void Curve::SortKeys() {
    // Non-finite times would break the ordering the sort and the binary search depend on.
    std::erase_if(keys, [](const Keyframe& key) { return !IsUsable(key); });
    std::stable_sort(keys.begin(), keys.end(), EarlierThan);
}

int Curve::AddKey(Keyframe key) {
    if (!IsUsable(key)) return -1;
    const auto at = std::upper_bound(keys.begin(), keys.end(), key, EarlierThan);
    const auto inserted = keys.insert(at, key);  // may reallocate, so begin() is read only afterwards
    return static_cast<int>(inserted - keys.begin());
}

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 0.f;
    const Keyframe& first = keys.front();
    // Written as "not at or after" so that a NaN time lands on the first key instead of propagating.
    if (!(t >= first.time)) return first.value;
    if (t >= keys.back().time) return keys.back().value;

    // The first key strictly after t; it exists and is not the first key, so [i-1, i] brackets t
    // with a positive interval even when keys share a time. Short curves, the usual kind, are walked
    // from the second key; longer ones searched.
    auto right = keys.begin() + 1;
    if (keys.size() <= kWalkedKeys) {
        while (!(t < right->time)) ++right;
    } else {
        right = std::upper_bound(right, keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
    }
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);

    const float m0 = k0.outTangent, m1 = k1.inTangent;
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;

    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const float h10 = s3 - 2.f * s2 + s;
    const float h01 = -2.f * s3 + 3.f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) { return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

Curve Curve::Constant(float t0, float t1, float v) { return Curve({{t0, v, 0, 0}, {t1, v, 0, 0}}); }
