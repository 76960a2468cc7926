// foundation/Extensions.h
// The game's toolbox: delayed and repeating calls on a host component, value helpers, deep copies.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/tween/TweenHandle.h"

class Renderer;
class SkinnedMeshRenderer;

namespace Extensions {

// Calls `target` (when set) after `seconds` of game time, in a later frame: never inside this call,
// even for 0 or less. Ends with the host's object (deactivated or destroyed) or through its handle.
RoutineHandle InvokeAfterSeconds(Component& host, float seconds, std::function<void()> target);

// Calls `target` every `period` seconds for ever; with delay <= 0 the first call happens inside
// this call, otherwise right after the delay. Note the order: period before delay.
RoutineHandle InvokeAfterSecondsRepeating(Component& host, float period, float delay, std::function<void()> target);

// At most one routine per handle variable: stops the one it names, then starts `routine` into it.
void SafeStartCoroutine(Component& host, RoutineHandle& handle, Routine routine);
void SafeStopCoroutine(Component& host, RoutineHandle& handle);

// A uniformly drawn element, or the empty value (drawing nothing) for an empty list.
template <class T>
T RandomElement(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(Random::Current().Range(0, static_cast<int>(list.size())))];
}

// Linear remapping without clamping; valMin == valMax divides by zero (infinite or NaN).
inline float Remap(float val, float valMin, float valMax, float targetMin, float targetMax) {
    return (val - valMin) / (valMax - valMin) * (targetMax - targetMin) + targetMin;
}

// Copies with the given components replaced; the others keep their values.
using OptF = std::optional<float>;
using OptI = std::optional<int>;
using OptB = std::optional<std::uint8_t>;
Vec4 With(Vec4 v, OptF x = {}, OptF y = {}, OptF z = {}, OptF w = {});
Vec3 With(Vec3 v, OptF x = {}, OptF y = {}, OptF z = {});
Vec3i With(Vec3i v, OptI x = {}, OptI y = {}, OptI z = {});
Vec2 With(Vec2 v, OptF x = {}, OptF y = {});
Vec2i With(Vec2i v, OptI x = {}, OptI y = {});
Color With(Color c, OptF r = {}, OptF g = {}, OptF b = {}, OptF a = {});
Color32 With(Color32 c, OptB r = {}, OptB g = {}, OptB b = {}, OptB a = {});

// A tween of blend-shape weight `index` of `renderer` from its present weight to `endValue`; the
// renderer is its target, so stopping the renderer's tweens stops it.
TweenHandle DOBlendShape(SkinnedMeshRenderer& renderer, int index, float endValue, float duration);

// Puts `material` at `index` of the renderer's material list. An index outside the list is the
// caller's error: it is logged and nothing changes.
void ChangeMaterial(Renderer& renderer, const Material& material, int index);

// A deep copy through the JSON form of a plain record (its to_json/from_json): only what the
// JSON form keeps is copied.
template <class T>
T SerializableClone(const T& obj) {
    const nlohmann::json j = obj;
    return j.get<T>();
}

}  // namespace Extensions
