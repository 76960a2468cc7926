// engine/tween/Tween.cpp
// The tween entry points and handle methods, forwarding to the current context's tween manager.
#include "engine/tween/Tween.h"

#include "engine/Transform.h"

namespace {

// Turns the static entry points and the handle methods into calls on a tween manager. Creation and
// the target-wide calls go to the current context's manager, while calls on a handle go to the
// manager stored in it, whichever context is current. End values travel as a Vec4, whose lanes the
// manager reads by the property or kind sent along. The manager checks the handle's generation, so
// a handle to a finished tween changes nothing.
TweenManager& Manager() { return TweenService::Current(); }

Vec4 Pack3(Vec3 v) { return {v.x, v.y, v.z, 0}; }
// Rotations are interpolated as quaternions, so the angles are converted once here; the lane order
// x, y, z, w must match how the manager unpacks them.
Vec4 PackRotation(Vec3 euler) {
    const Quat q = Quat::Euler(euler);
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

TweenHandle Tween::Move(Transform& t, Vec3 worldEnd, float d) {
    return Manager().AddTransform(TweenManager::TransformProperty::Position, t, Pack3(worldEnd), d);
}
TweenHandle Tween::MoveLocal(Transform& t, Vec3 localEnd, float d) {
    return Manager().AddTransform(TweenManager::TransformProperty::LocalPosition, t, Pack3(localEnd), d);
}
// The height sits in lane x, not y, because PositionY runs as a float tween and is written from
// that lane.
TweenHandle Tween::MoveY(Transform& t, float worldYEnd, float d) {
    return Manager().AddTransform(TweenManager::TransformProperty::PositionY, t, {worldYEnd, 0, 0, 0}, d);
}
TweenHandle Tween::Scale(Transform& t, Vec3 localEnd, float d) {
    return Manager().AddTransform(TweenManager::TransformProperty::LocalScale, t, Pack3(localEnd), d);
}
TweenHandle Tween::Scale(Transform& t, float uniformEnd, float d) { return Scale(t, Vec3(uniformEnd, uniformEnd, uniformEnd), d); }
TweenHandle Tween::Rotate(Transform& t, Vec3 worldEulerEnd, float d) {
    return Manager().AddTransform(TweenManager::TransformProperty::Rotation, t, PackRotation(worldEulerEnd), d);
}
TweenHandle Tween::LocalRotate(Transform& t, Vec3 localEulerEnd, float d) {
    return Manager().AddTransform(TweenManager::TransformProperty::LocalRotation, t, PackRotation(localEulerEnd), d);
}
// The punch is a swing size, not an end value. The manager raises a vibrato below 1 to 1 and
// clamps elasticity to 0..1, a non-finite one reading as 1.
TweenHandle Tween::PunchScale(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
    return Manager().AddPunch(t, punch, d, vibrato, elasticity);
}

// A handle acts through its own manager; a null handle touches nothing, not even a manager, so it
// is safe with no context current.
namespace {

// Answers the handle even when the edit was skipped, so a chain of settings carries on. Only a
// null handle is caught here; whether the tween still lives is for the manager to find out.
template <class F>
TweenHandle Edit(const TweenHandle& h, F&& edit) {
    if (h.generation != 0 && h.manager) edit(*h.manager);
    return h;
}

}  // namespace

void Tween::Kill(TweenHandle h) {
    Edit(h, [&](TweenManager& m) { m.Kill(h); });
}
void Tween::Complete(TweenHandle h) {
    Edit(h, [&](TweenManager& m) { m.Complete(h); });
}
void Tween::Rewind(TweenHandle h, bool includeDelay) {
    Edit(h, [&](TweenManager& m) { m.Rewind(h, includeDelay); });
}
void Tween::Play(TweenHandle h) {
    Edit(h, [&](TweenManager& m) { m.Play(h); });
}
void Tween::Pause(TweenHandle h) {
    Edit(h, [&](TweenManager& m) { m.Pause(h); });
}
// With complete set, callbacks run during the pass; tweens they start on the same target are left
// alone and not counted.
int Tween::KillTarget(Object* target, bool complete) { return Manager().KillTarget(target, complete); }
int Tween::CompleteTarget(Object* target) { return Manager().KillTarget(target, true); }
int Tween::RewindTarget(Object* target, bool includeDelay) { return Manager().RewindTarget(target, includeDelay); }
int Tween::PlayTarget(Object* target) { return Manager().PlayTarget(target); }
int Tween::CountTarget(Object* target) { return Manager().CountTarget(target); }

TweenHandle TweenHandle::SetEase(Ease ease) const {
    return Edit(*this, [&](TweenManager& m) { m.SetEase(*this, ease); });
}
// The manager copies the keys, so the curve need not outlive this call. One without keys is logged
// and leaves the ease as it was.
TweenHandle TweenHandle::SetEase(const Curve& curve) const {
    return Edit(*this, [&](TweenManager& m) { m.SetEase(*this, curve); });
}
TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    return Edit(*this, [&](TweenManager& m) { m.SetLoops(*this, loops, type); });
}
TweenHandle TweenHandle::SetDelay(float seconds) const {
    return Edit(*this, [&](TweenManager& m) { m.SetDelay(*this, seconds); });
}
TweenHandle TweenHandle::SetRelative(bool relative) const {
    return Edit(*this, [&](TweenManager& m) { m.SetRelative(*this, relative); });
}
// The kind tells the manager what was given, so it can convert or refuse: From(2) on a Vec3 tween
// starts at (2, 2, 2).
TweenHandle TweenHandle::From(float v) const {
    return Edit(*this, [&](TweenManager& m) { m.From(*this, TweenManager::Kind::Float, {v, 0, 0, 0}); });
}
TweenHandle TweenHandle::From(Vec2 v) const {
    return Edit(*this, [&](TweenManager& m) { m.From(*this, TweenManager::Kind::Vec2, {v.x, v.y, 0, 0}); });
}
TweenHandle TweenHandle::From(Vec3 v) const {
    return Edit(*this, [&](TweenManager& m) { m.From(*this, TweenManager::Kind::Vec3, {v.x, v.y, v.z, 0}); });
}
TweenHandle TweenHandle::From(Color c) const {
    return Edit(*this, [&](TweenManager& m) { m.From(*this, TweenManager::Kind::Color, {c.r, c.g, c.b, c.a}); });
}
TweenHandle TweenHandle::From(Quat q) const {
    return Edit(*this, [&](TweenManager& m) { m.From(*this, TweenManager::Kind::Quat, {q.x, q.y, q.z, q.w}); });
}
// The lambda runs at most once, so it can move the parameter out. A later call replaces the
// callback, and a finished tween's handle drops it unrun.
TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    return Edit(*this, [&](TweenManager& m) { m.SetOnComplete(*this, std::move(callback)); });
}
// A transform tween still animates its own transform after this, and still ends when that
// transform is destroyed.
TweenHandle TweenHandle::SetTarget(Object* target) const {
    return Edit(*this, [&](TweenManager& m) { m.SetTarget(*this, target); });
}
TweenHandle TweenHandle::SetUpdateUnscaled(bool unscaled) const {
    return Edit(*this, [&](TweenManager& m) { m.SetUpdateUnscaled(*this, unscaled); });
}
bool TweenHandle::IsActive() const { return generation != 0 && manager && manager->IsActive(*this); }
bool TweenHandle::IsPlaying() const { return generation != 0 && manager && manager->IsPlaying(*this); }
// Capped at duration times loops, so 2 seconds played 3 times never reads above 6; an endless
// tween has no cap.
float TweenHandle::Elapsed() const { return generation != 0 && manager ? manager->Elapsed(*this) : 0.f; }
