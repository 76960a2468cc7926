// engine/tween/TweenManager.cpp
// The per-frame advance, loops and eases, and the re-entrancy-safe control calls.
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

#include "engine/Log.h"
#include "engine/math/MathUtil.h"

namespace {

// Accumulated frame times land a hair short of a duration (0.1 + 0.1 + ...); within this the
// duration counts as reached, so a tween never completes one frame late.
constexpr double kTimeEpsilon = 1e-6;

Quat AsQuat(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
Vec4 AsVec4(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 Xyz(Vec4 v) { return {v.x, v.y, v.z}; }
Vec4 AsVec4(Vec3 v) { return {v.x, v.y, v.z, 0}; }

// std::floor's value as a whole number, without the library call: exact for |x| < 2^63.
std::int64_t FloorToInt(double x) {
    const auto n = static_cast<std::int64_t>(x);
    return static_cast<double>(n) > x ? n - 1 : n;
}

// q applied n times, by squaring so that a far loop of an endless incremental turn stays cheap.
Quat Power(Quat q, std::int64_t n) {
    Quat r = Quat::identity();
    while (n > 0) {
        if (n & 1) r = (r * q).Normalized();
        q = (q * q).Normalized();
        n >>= 1;
    }
    return r;
}

// The same, lane by lane, or along the short arc for rotations.
Vec4 Interpolate(TweenManager::Kind kind, Vec4 a, Vec4 b, float p) {
    if (p == 0.f) return a;
    if (p == 1.f) return b;
    if (kind == TweenManager::Kind::Quat) return AsVec4(Quat::SlerpUnclamped(AsQuat(a), AsQuat(b), p));
    return a + (b - a) * p;
}

Vec4 Offset(TweenManager::Kind kind, Vec4 base, Vec4 offset) {
    if (kind == TweenManager::Kind::Quat) return AsVec4((AsQuat(base) * AsQuat(offset)).Normalized());
    return base + offset;
}

const char* KindName(TweenManager::Kind kind) {
    switch (kind) {
        case TweenManager::Kind::Float: return "float";
        case TweenManager::Kind::Vec2: return "Vec2";
        case TweenManager::Kind::Vec3: return "Vec3";
        case TweenManager::Kind::Color: return "Color";
        case TweenManager::Kind::Quat: return "Quat";
    }
    return "?";
}

}  // namespace

using detail::Blend;
using detail::LaneKind;
using detail::PunchFraction;

const LifeBlock TweenManager::kNoLife{};
const LifeBlock TweenManager::kGoneLife{.refs = 1, .alive = false};

TweenManager::TweenManager() {
    static_assert(sizeof(Head) + offsetof(Settings, vibrato) <= 128, "a running tween's fields span two cache lines");
    AddPage();
}

TweenManager::~TweenManager() = default;

void TweenManager::AddPage() {
    _slots.AddPage();
    // The per-slot arrays and bitsets cover every slot, and the pending list can hold them all, so
    // neither taking nor releasing a slot ever grows them.
    const std::size_t slots = _slots.Capacity();
    _runStates.resize(slots);
    _waitingBits.resize(slots / 64);
    _playingBits.resize(slots / 64);
    _byTarget.Resize(slots);
    _deferred.Reserve(slots);
}

void TweenManager::Reserve(int count) {
    while (_slots.Capacity() < static_cast<std::size_t>(std::max(count, 0))) AddPage();
}

std::uint32_t TweenManager::NewRecord() {
    if (!_slots.HasRoom()) AddPage();
    const std::uint32_t i = _slots.Take();
    Record& r = Slot(i);
    static_cast<Settings&>(r) = Settings{};
    r.alive = true;
    _runStates[i] = RunState{};
    _runStates[i].birth = _serial;
    _runStates[i].alive = true;
    SetStepPass(i, StepPass::Waiting);  // a delay of 0 until told otherwise, over at the first step
    ++_active;
    return i;
}

void TweenManager::Release(std::uint32_t i) {
    Record& r = Slot(i);
    if (!r.alive) return;
    _byTarget.Remove(i);
    r.alive = false;
    _runStates[i].alive = false;
    SetStepPass(i, StepPass::None);
    decltype(_slots)::Retire(r);
    --_active;
    if (!_deferred.Defer(i)) Recycle(i);
}

void TweenManager::Recycle(std::uint32_t i) {
    Record& r = Slot(i);
    r.access.emplace<std::monostate>();
    r.onComplete = nullptr;
    r.target.Reset();
    r.transform.Reset();
    r.curve.keys.clear();
    _slots.Free(i);
}

TweenManager::Record* TweenManager::Find(TweenHandle h) const {
    if (h.generation == 0 || h.index >= _slots.Count()) return nullptr;
    Record& r = Slot(h.index);
    return Live(r, h.generation) ? &r : nullptr;
}

// The lives are the ones the record's Refs hold, so the run state reads a target as gone exactly when
// the Refs would; a Ref already empty here is noted as gone.
void TweenManager::NoteTarget(std::uint32_t i) {
    const Record& r = Slot(i);
    RunState& s = _runStates[i];
    const auto lifeOf = [](const Object* o) { return o ? o->Life() : &kGoneLife; };
    s.targetLife = r.hasTarget ? lifeOf(r.target.get()) : &kNoLife;
    const LifeBlock* transformLife = r.driver == Driver::Transform ? lifeOf(r.transform.get()) : &kNoLife;
    s.transformLife = transformLife == s.targetLife ? &kNoLife : transformLife;
}

bool TweenManager::CheckDuration(float& duration) {
    if (duration >= 0.f && std::isfinite(duration)) return true;
    Log::Error("Tween: duration must be a finite number of seconds >= 0 (got " + std::to_string(duration) +
               "); the tween completes on its first update");
    duration = 0.f;
    return false;
}

TweenHandle TweenManager::AddTransform(TransformProperty property, Transform& transform, Vec4 end, float duration) {
    CheckDuration(duration);
    const std::uint32_t i = NewRecord();
    Record& r = Slot(i);
    r.driver = Driver::Transform;
    r.property = property;
    switch (property) {
        case TransformProperty::PositionY: r.kind = Kind::Float; break;
        case TransformProperty::Rotation:
        case TransformProperty::LocalRotation: r.kind = Kind::Quat; break;
        default: r.kind = Kind::Vec3; break;
    }
    _runStates[i].duration = duration;
    r.endRaw = end;
    r.hasTarget = true;
    r.target = Ref<Object>(&transform);
    _byTarget.Add(i, &transform);
    r.transform = Ref<Transform>(&transform);
    NoteTarget(i);
    return HandleOf(i);
}

TweenHandle TweenManager::AddPunch(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    const TweenHandle h = AddTransform(TransformProperty::PunchScale, transform, AsVec4(punch), duration);
    Record& r = Slot(h.index);
    r.vibrato = std::max(vibrato, 1);
    r.elasticity = std::isfinite(elasticity) ? Clamp01(elasticity) : 1.f;
    return h;
}

// ---- Reading and writing the animated value -------------------------------------------------

Vec4 TweenManager::Read(const Record& r) const {
    if (r.driver == Driver::Transform) {
        const Transform& t = *r.transform;
        switch (r.property) {
            case TransformProperty::Position: return AsVec4(t.Position());
            case TransformProperty::LocalPosition: return AsVec4(t.LocalPosition());
            case TransformProperty::PositionY: return {t.Position().y, 0, 0, 0};
            case TransformProperty::LocalScale:
            case TransformProperty::PunchScale: return AsVec4(t.LocalScale());
            case TransformProperty::Rotation: return AsVec4(t.Rotation());
            case TransformProperty::LocalRotation: return AsVec4(t.LocalRotation());
        }
        return {};
    }
    if (const auto* a = std::get_if<Accessors<float>>(&r.access)) return Pack(a->get());
    if (const auto* a = std::get_if<Accessors<Vec2>>(&r.access)) return Pack(a->get());
    if (const auto* a = std::get_if<Accessors<Vec3>>(&r.access)) return Pack(a->get());
    if (const auto* a = std::get_if<Accessors<Color>>(&r.access)) return Pack(a->get());
    if (const auto* a = std::get_if<Accessors<Quat>>(&r.access)) return Pack(a->get());
    return {};
}

void TweenManager::Write(Record& r, const Vec4& v) {
    if (r.driver == Driver::Transform) {
        Transform& t = *r.transform;
        switch (r.property) {
            case TransformProperty::Position: t.SetPosition(Xyz(v)); break;
            case TransformProperty::LocalPosition: t.SetLocalPosition(Xyz(v)); break;
            case TransformProperty::PositionY: t.SetPositionY(v.x); break;
            case TransformProperty::LocalScale:
            case TransformProperty::PunchScale: t.SetLocalScale(Xyz(v)); break;
            case TransformProperty::Rotation: t.SetRotation(AsQuat(v)); break;
            case TransformProperty::LocalRotation: t.SetLocalRotation(AsQuat(v)); break;
        }
        return;
    }
    switch (r.kind) {
        case Kind::Float: std::get_if<Accessors<float>>(&r.access)->set(v.x); break;
        case Kind::Vec2: std::get_if<Accessors<Vec2>>(&r.access)->set(Vec2(v.x, v.y)); break;
        case Kind::Vec3: std::get_if<Accessors<Vec3>>(&r.access)->set(Xyz(v)); break;
        case Kind::Color: std::get_if<Accessors<Color>>(&r.access)->set(Color(v.x, v.y, v.z, v.w)); break;
        case Kind::Quat: std::get_if<Accessors<Quat>>(&r.access)->set(AsQuat(v)); break;
    }
}

// ---- Start, loops and evaluation -----------------------------------------------------------

void TweenManager::Begin(std::uint32_t i) {
    Record& r = Slot(i);
    const std::uint32_t generation = r.generation;
    const Vec4 start = Read(r);
    if (!Live(r, generation)) return;
    r.start = start;
    r.started = true;
    Resolve(i);
}

void TweenManager::Resolve(std::uint32_t i) {
    Record& r = Slot(i);
    r.cachedLoop = -1;
    if (r.driver == Driver::Transform && r.property == TransformProperty::PunchScale) {
        r.end = r.start;
    } else if (r.isFrom) {
        r.end = r.endRaw;
        r.start = r.relative ? Offset(r.kind, r.endRaw, r.fromRaw) : r.fromRaw;
    } else {
        r.end = r.relative ? Offset(r.kind, r.start, r.endRaw) : r.endRaw;
    }
    ChooseLane(i);
}

// Every change of what a lane copies (start, ends, ease, curve) comes through here, so a lane never
// plays stale values.
void TweenManager::ChooseLane(std::uint32_t i) {
    const Record& r = Slot(i);
    RunState& s = _runStates[i];
    detail::FirstLoopLane& lane = s.lane;
    lane.kind = LaneKind::None;
    if (!r.started || r.useCurve || !(s.duration > 0.f)) return;
    if (r.driver == Driver::Transform) {
        if (r.property == TransformProperty::PositionY) {
            lane.kind = LaneKind::PositionY;
            lane.from.x = r.start.x;
            lane.to.x = r.end.x;
        } else if (r.property == TransformProperty::Position || r.property == TransformProperty::LocalPosition ||
                   r.property == TransformProperty::LocalScale) {
            lane.kind = r.property == TransformProperty::Position ? LaneKind::Position
                : r.property == TransformProperty::LocalPosition  ? LaneKind::LocalPosition
                                                                  : LaneKind::LocalScale;
            lane.from = Xyz(r.start);
            lane.to = Xyz(r.end);
        } else if (r.property == TransformProperty::PunchScale) {
            lane.kind = LaneKind::Punch;
            lane.from = Xyz(r.start);
            lane.to = Xyz(r.endRaw);
            lane.vibrato = r.vibrato;
            lane.elasticity = r.elasticity;
        } else {
            return;
        }
        lane.transform = r.transform.get();
    } else if (r.kind == Kind::Float) {
        lane.kind = LaneKind::Float;
        lane.from.x = r.start.x;
        lane.to.x = r.end.x;
        lane.setter = &std::get_if<Accessors<float>>(&r.access)->set;
    } else {
        return;
    }
    lane.ease = r.ease;
}

void TweenManager::LoopRange(Record& r, std::int64_t loop, Vec4& from, Vec4& to) {
    if (r.loopType != LoopType::Incremental || loop <= 0) {
        from = r.start;
        to = r.end;
        return;
    }
    if (r.cachedLoop != loop) {
        // Computed from the first loop every time, never from the last, so no error builds up.
        if (r.kind == Kind::Quat) {
            const Quat s = AsQuat(r.start).Normalized();
            Quat step = (AsQuat(r.end).Normalized() * s.Inverse()).Normalized();
            if (step.w < 0.f) step = -step;  // the short way, as every loop slerps
            const Quat a = (Power(step, loop) * s).Normalized();
            r.loopStart = AsVec4(a);
            r.loopEnd = AsVec4((step * a).Normalized());
        } else {
            const Vec4 change = r.end - r.start;
            r.loopStart = r.start + change * static_cast<float>(loop);
            r.loopEnd = r.start + change * static_cast<float>(loop + 1);
        }
        r.cachedLoop = loop;
    }
    from = r.loopStart;
    to = r.loopEnd;
}

// A punch swings about its start, by its size times the fraction at eased progress p.
Vec4 TweenManager::PunchValue(const Record& r, float p) { return r.start + r.endRaw * PunchFraction(Clamp01(p), r.vibrato, r.elasticity); }

Vec4 TweenManager::Evaluate(Record& r, std::int64_t loop, float t) {
    // A yo-yo's backward loops are its forward loop played backwards in time, ease included.
    const float u = r.loopType == LoopType::Yoyo && loop % 2 == 1 ? 1.f - t : t;
    const float p = r.useCurve ? r.curve.Evaluate(u) : EaseValue(r.ease, u);
    if (r.driver == Driver::Transform && r.property == TransformProperty::PunchScale) return PunchValue(r, p);
    Vec4 from, to;
    LoopRange(r, loop, from, to);
    return Interpolate(r.kind, from, to, p);
}

Vec4 TweenManager::FinalValue(Record& r) {
    const std::int64_t last = r.loops < 0 ? r.loop : r.loops - 1;
    return Evaluate(r, last, 1.f);
}

// A lane tween of one loop ends on its first loop's end: the same value, written the lane's way.
void TweenManager::WriteFinal(std::uint32_t i) {
    Record& r = Slot(i);
    const RunState& s = _runStates[i];
    if (s.lane.kind != LaneKind::None && r.loops == 1) s.lane.Play(1.f);
    else Write(r, FinalValue(r));
}

// ---- The frame step ------------------------------------------------------------------------

void TweenManager::SetStepPass(std::uint32_t i, StepPass pass) {
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    std::uint64_t& waiting = _waitingBits[i >> 6];
    std::uint64_t& playing = _playingBits[i >> 6];
    waiting = pass == StepPass::Waiting ? waiting | bit : waiting & ~bit;
    playing = pass == StepPass::Playing ? playing | bit : playing & ~bit;
}

void TweenManager::Step(Context&) {
    const UserCodeGuard guard = GuardUserCode();
    const std::uint64_t pass = ++_serial;
    // Indexed by RunState::unscaled.
    const double dts[2] = {Time::deltaTime(), Time::unscaledDeltaTime()};
    // Delays first. Nothing here runs user code: a tween whose target is gone is released quietly,
    // one whose delay is over joins the playing with the rest of the frame, in its place by slot.
    for (std::size_t word = 0; word < _waitingBits.size(); ++word) {
        for (std::uint64_t bits = _waitingBits[word]; bits != 0; bits &= bits - 1) {
            const auto i = static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
            RunState& s = _runStates[i];
            if (s.paused | (s.birth >= pass)) continue;
            s.delayElapsed += dts[s.unscaled];
            if (TargetGone(s)) {
                Release(i);
                continue;
            }
            if (s.delayElapsed + kTimeEpsilon < s.delay) continue;
            s.delayDone = true;
            s.readyPass = pass;
            s.carry = std::max(0.0, s.delayElapsed - s.delay);
            SetStepPass(i, StepPass::Playing);
        }
    }
    // Then the playing, in slot order. Setters and callbacks may start, end or rewind any tween, so
    // the word is read again before each slot: a bit cleared meanwhile (released, or sent back into
    // its delay) drops out, one set meanwhile is not taken up. Tweens born in this pass wait for the
    // next, even when a rewind has already made them playing.
    for (std::size_t word = 0; word < _playingBits.size(); ++word) {
        for (std::uint64_t bits = _playingBits[word]; (bits &= _playingBits[word]) != 0; bits &= bits - 1) {
            const auto i = static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
            const RunState& s = _runStates[i];
            if (s.paused | (s.birth >= pass)) continue;
            Advance(i, s.readyPass == pass ? s.carry : dts[s.unscaled]);
        }
    }
}

void TweenManager::Advance(std::uint32_t i, double dt) {
    RunState& s = _runStates[i];
    if (TargetGone(s)) {
        Release(i);
        return;
    }
    if (s.lane.kind != LaneKind::None) {
        // Started, with a positive duration and loops >= 1 or endless: while the time is inside the
        // first loop nothing completes, and the lane has all it needs.
        s.elapsed += dt;
        const double duration = s.duration;
        if (s.elapsed + kTimeEpsilon < duration) {
            // The time never goes below 0, so t is within [0, 1] as it stands.
            s.lane.Play(static_cast<float>(s.elapsed / duration));
            return;
        }
        AdvanceLoops(i);
        return;
    }
    Record& r = Slot(i);
    if (!r.started) {
        const std::uint32_t generation = r.generation;
        Begin(i);
        if (!Live(r, generation)) return;
    }
    // Looked up again: a getter run by Begin may have added slots and so moved the run states.
    _runStates[i].elapsed += dt;
    AdvanceLoops(i);
}

// The rest of an update, once the time has been added: completion, zero-length and later loops.
void TweenManager::AdvanceLoops(std::uint32_t i) {
    Record& r = Slot(i);
    const RunState& s = _runStates[i];
    if (s.duration <= 0.f) {
        if (r.loops >= 0) {
            CompleteAt(i);
            return;
        }
        // An endless zero-length tween plays one loop per update rather than all of them at once.
        const std::uint32_t generation = r.generation;
        Write(r, Evaluate(r, r.loop, 1.f));
        if (Live(r, generation)) ++r.loop;
        return;
    }
    const double duration = s.duration;
    if (r.loops >= 0 && s.elapsed + kTimeEpsilon >= duration * r.loops) {
        CompleteAt(i);
        return;
    }
    if (s.elapsed + kTimeEpsilon < duration) {
        // In the first loop the time is elapsed / duration exactly: the loop's start is 0.
        const float t = Clamp01(static_cast<float>(s.elapsed / duration));
        r.loop = 0;
        if (s.lane.kind != LaneKind::None) s.lane.Play(t);
        else Write(r, Evaluate(r, 0, t));
        return;
    }
    const auto loop = FloorToInt((s.elapsed + kTimeEpsilon) / duration);
    const float t = Clamp01(static_cast<float>((s.elapsed - static_cast<double>(loop) * duration) / duration));
    r.loop = loop;
    // A lane plays every loop that runs from the start to the end again, as Evaluate would: forwards,
    // or for a yo-yo's odd loops backwards in time. Incremental loops move their range: the record's.
    if (s.lane.kind != LaneKind::None && r.loopType != LoopType::Incremental) {
        s.lane.Play(r.loopType == LoopType::Yoyo && loop % 2 == 1 ? 1.f - t : t);
        return;
    }
    Write(r, Evaluate(r, loop, t));
}

void TweenManager::CompleteAt(std::uint32_t i) {
    Record& r = Slot(i);
    if (r.completing) return;  // a setter completing its own tween while it is being completed
    const std::uint32_t generation = r.generation;
    if (TargetGone(_runStates[i])) {
        Release(i);
        return;
    }
    const UserCodeGuard guard = GuardUserCode();
    if (!r.started) {
        Begin(i);
        if (!Live(r, generation)) return;
        if (TargetGone(_runStates[i])) {
            Release(i);
            return;
        }
    }
    r.completing = true;
    WriteFinal(i);
    if (!Live(r, generation)) return;
    if (TargetGone(_runStates[i])) {
        Release(i);
        return;
    }
    if (!r.onComplete) {
        Release(i);
        return;
    }
    // Taken out before the slot is released, so the callback may start a tween in this very slot.
    std::function<void()> done = std::move(r.onComplete);
    r.onComplete = nullptr;
    Release(i);
    done();
}

void TweenManager::RewindAt(std::uint32_t i, bool includeDelay) {
    Record& r = Slot(i);
    RunState& s = _runStates[i];
    if (TargetGone(s)) {
        Release(i);
        return;
    }
    s.elapsed = 0;
    r.loop = 0;
    s.paused = true;
    if (includeDelay) {
        s.delayElapsed = 0;
        s.delayDone = false;
        SetStepPass(i, StepPass::Waiting);
    } else {
        s.delayDone = true;
        SetStepPass(i, StepPass::Playing);
    }
    if (r.started) {
        const UserCodeGuard guard = GuardUserCode();
        Write(r, r.start);
    }
}

// ---- Control by handle and by target -------------------------------------------------------

void TweenManager::Kill(TweenHandle h) {
    if (Find(h)) Release(h.index);
}

void TweenManager::Complete(TweenHandle h) {
    if (Find(h)) CompleteAt(h.index);
}

void TweenManager::Rewind(TweenHandle h, bool includeDelay) {
    if (Find(h)) RewindAt(h.index, includeDelay);
}

void TweenManager::Play(TweenHandle h) {
    if (Find(h)) _runStates[h.index].paused = false;
}

void TweenManager::Pause(TweenHandle h) {
    if (Find(h)) _runStates[h.index].paused = true;
}

template <class Act>
int TweenManager::ForEachOfTarget(Object* target, Act act) {
    constexpr std::uint32_t kNoSlot = detail::TargetIndex::kNoSlot;
    std::uint32_t head = _byTarget.Newest(target);
    if (head == kNoSlot) return 0;
    const UserCodeGuard guard = GuardUserCode();
    const std::uint64_t pass = ++_serial;
    // Taken before acting (on the stack for the usual handful), since acting on one tween may change
    // the chain. The chain runs newest first and is played back oldest first, as a walk over the
    // slots would meet them when nothing was recycled.
    std::uint32_t local[32];
    std::size_t n = 0;
    for (; head != kNoSlot && n < std::size(local); head = _byTarget.Older(head)) local[n++] = head;
    std::vector<std::uint32_t> spill;
    const std::uint32_t* slots = local;
    if (head != kNoSlot) {
        spill.assign(local, local + n);
        for (; head != kNoSlot; head = _byTarget.Older(head)) spill.push_back(head);
        n = spill.size();
        slots = spill.data();
    }
    int count = 0;
    for (std::size_t k = n; k-- > 0;) {
        const std::uint32_t i = slots[k];
        const Record& r = Slot(i);
        // Tweens started by a callback during this pass are left alone.
        if (!r.alive || _runStates[i].birth >= pass || !r.hasTarget || r.target.RawObject() != target) continue;
        ++count;
        act(i);
    }
    return count;
}

int TweenManager::KillTarget(Object* target, bool complete) {
    return ForEachOfTarget(target, [&](std::uint32_t i) {
        if (complete) CompleteAt(i);
        else Release(i);
    });
}

int TweenManager::RewindTarget(Object* target, bool includeDelay) {
    return ForEachOfTarget(target, [&](std::uint32_t i) { RewindAt(i, includeDelay); });
}

int TweenManager::PlayTarget(Object* target) {
    if (!target) return 0;
    int count = 0;
    for (std::uint32_t i = 0; i < _slots.Count(); ++i) {
        Record& r = Slot(i);
        if (!r.alive || !r.hasTarget || r.target.RawObject() != target) continue;
        ++count;
        _runStates[i].paused = false;
    }
    return count;
}

int TweenManager::CountTarget(Object* target) const {
    if (!target) return 0;
    int count = 0;
    for (std::uint32_t i = 0; i < _slots.Count(); ++i) {
        const Record& r = Slot(i);
        if (r.alive && r.hasTarget && r.target.RawObject() == target) ++count;
    }
    return count;
}

// ---- Settings ------------------------------------------------------------------------------

void TweenManager::SetEase(TweenHandle h, Ease ease) {
    if (Record* r = Find(h)) {
        r->ease = ease;
        r->useCurve = false;
        ChooseLane(h.index);
    }
}

void TweenManager::SetEase(TweenHandle h, const Curve& curve) {
    Record* r = Find(h);
    if (!r) return;
    if (curve.keys.empty()) {
        Log::Error("Tween: an ease curve with no keys would hold the value still; the ease is unchanged");
        return;
    }
    r->curve.keys = curve.keys;  // copied into the kept storage: no allocation once it is big enough
    r->useCurve = true;
    ChooseLane(h.index);
}

void TweenManager::SetLoops(TweenHandle h, int loops, LoopType type) {
    if (Record* r = Find(h)) {
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
        r->cachedLoop = -1;
    }
}

void TweenManager::SetDelay(TweenHandle h, float seconds) {
    if (!Find(h) || _runStates[h.index].delayDone) return;
    _runStates[h.index].delay = seconds > 0.f && std::isfinite(seconds) ? seconds : 0.f;
}

void TweenManager::SetRelative(TweenHandle h, bool relative) {
    Record* r = Find(h);
    if (!r || r->relative == relative) return;
    r->relative = relative;
    if (!r->started) return;
    Resolve(h.index);
    // A "from" value already on show moves with the new meaning of the offset.
    const RunState& s = _runStates[h.index];
    if (r->isFrom && s.elapsed == 0 && !TargetGone(s)) {
        const UserCodeGuard guard = GuardUserCode();
        Write(*r, r->start);
    }
}

void TweenManager::SetOnComplete(TweenHandle h, std::function<void()> callback) {
    if (Record* r = Find(h)) r->onComplete = std::move(callback);
}

void TweenManager::SetTarget(TweenHandle h, Object* target) {
    if (Record* r = Find(h)) {
        r->hasTarget = target != nullptr;
        r->target = Ref<Object>(target);
        _byTarget.Remove(h.index);
        _byTarget.Add(h.index, target);
        NoteTarget(h.index);
    }
}

void TweenManager::SetUpdateUnscaled(TweenHandle h, bool unscaled) {
    if (Find(h)) _runStates[h.index].unscaled = unscaled;
}

bool TweenManager::IsPlaying(TweenHandle h) const { return Find(h) && !_runStates[h.index].paused; }

float TweenManager::Elapsed(TweenHandle h) const {
    const Record* r = Find(h);
    if (!r) return 0.f;
    const RunState& s = _runStates[h.index];
    if (r->loops < 0) return static_cast<float>(s.elapsed);
    return static_cast<float>(std::min(s.elapsed, static_cast<double>(s.duration) * r->loops));
}

void TweenManager::From(TweenHandle h, Kind given, Vec4 value) {
    Record* r = Find(h);
    if (!r) return;
    if (r->driver == Driver::Transform && r->property == TransformProperty::PunchScale) {
        Log::Error("Tween: a punch swings about where it is and takes no \"from\" value; ignored");
        return;
    }
    Vec4 from;
    if (given == r->kind) {
        from = value;
    } else if (r->kind == Kind::Vec3 && given == Kind::Float) {
        from = {value.x, value.x, value.x, 0};
    } else if (r->kind == Kind::Quat && given == Kind::Vec3) {
        from = AsVec4(Quat::Euler(value.x, value.y, value.z));
    } else {
        Log::Error(std::string("Tween: a ") + KindName(given) + " \"from\" value given to a " + KindName(r->kind) + " tween; ignored");
        return;
    }
    if (TargetGone(_runStates[h.index])) {
        Release(h.index);
        return;
    }
    const UserCodeGuard guard = GuardUserCode();
    const Vec4 current = Read(*r);
    if (!Live(*r, h.generation)) return;
    r->fromRaw = from;
    r->isFrom = true;
    r->endRaw = current;
    _runStates[h.index].elapsed = 0;
    r->loop = 0;
    r->started = true;
    Resolve(h.index);
    Write(*r, r->start);
}
