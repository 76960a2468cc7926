// foundation/Extensions.cpp
#include "foundation/Extensions.h"

#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

namespace Extensions {
namespace {
// The coroutine takes the callable by value, keeping it alive across the wait; anything it
// captures by pointer or reference must live as long.
Routine InvokeRoutine(float seconds, std::function<void()> target) {
    co_await WaitSeconds(seconds);
    if (target) target();
}

Routine RepeatRoutine(float period, float delay, std::function<void()> target) {
    // Without a positive delay nothing suspends before the first call. With delay 0.5 and period
    // 2, calls fall due at about 0.5, 2.5 and 4.5 seconds.
    if (delay > 0) co_await WaitSeconds(delay);
    // The loop has no exit of its own, even with an empty target; it runs until the routine is
    // stopped.
    for (;;) {
        if (target) target();
        co_await WaitSeconds(period);
    }
}
}  // namespace

RoutineHandle InvokeAfterSeconds(Component& host, float seconds, std::function<void()> target) {
    return host.StartRoutine(InvokeRoutine(seconds, std::move(target)));
}

RoutineHandle InvokeAfterSecondsRepeating(Component& host, float period, float delay, std::function<void()> target) {
    return host.StartRoutine(RepeatRoutine(period, delay, std::move(target)));
}

void SafeStartCoroutine(Component& host, RoutineHandle& handle, Routine routine) {
    // Stopping comes before the handle is overwritten; otherwise the old routine would run on with
    // nothing left to stop it by.
    if (handle) host.StopRoutine(handle);
    handle = host.StartRoutine(std::move(routine));
}

void SafeStopCoroutine(Component& host, RoutineHandle& handle) {
    if (handle) host.StopRoutine(handle);
    // Emptying the handle makes a second stop do nothing.
    handle = {};
}

TweenHandle DOBlendShape(SkinnedMeshRenderer& renderer, int index, float endValue, float duration) {
    // Both lambdas keep this raw pointer, so the renderer must outlive the tween.
    SkinnedMeshRenderer* r = &renderer;
    return Tween::To(
        r, [r, index] { return r->GetBlendShapeWeight(index); }, [r, index](float w) { r->SetBlendShapeWeight(index, w); }, endValue,
        duration);
}

void ChangeMaterial(Renderer& renderer, const Material& material, int index) {
    // This is a copy; the renderer sees the change only when the whole list is set back.
    std::vector<Material> list = renderer.GetMaterials();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error("ChangeMaterial: index " + std::to_string(index) + " is outside the " + std::to_string(list.size()) + " materials of " +
                   renderer.Owner().name + "; nothing changed");
        return;
    }
    list[static_cast<std::size_t>(index)] = material;
    renderer.SetMaterials(std::move(list));
}

// In these overloads an empty optional keeps the component, while a given 0 replaces it: (1, 2, 3)
// with only y = 0 becomes (1, 0, 3).
Vec4 With(Vec4 v, OptF x, OptF y, OptF z, OptF w) { return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z), w.value_or(v.w)}; }
Vec3 With(Vec3 v, OptF x, OptF y, OptF z) { return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)}; }
Vec3i With(Vec3i v, OptI x, OptI y, OptI z) { return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)}; }
Vec2 With(Vec2 v, OptF x, OptF y) { return {x.value_or(v.x), y.value_or(v.y)}; }
Vec2i With(Vec2i v, OptI x, OptI y) { return {x.value_or(v.x), y.value_or(v.y)}; }
Color With(Color c, OptF r, OptF g, OptF b, OptF a) { return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)}; }
Color32 With(Color32 c, OptB r, OptB g, OptB b, OptB a) { return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)}; }

}  // namespace Extensions
