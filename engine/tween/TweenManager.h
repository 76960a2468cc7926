// engine/tween/TweenManager.h
// The tweens of one game context: the frame step, loops and eases, and every control operation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/Context.h"
#include "engine/FrameService.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/detail/DeferredRecycling.h"
#include "engine/tween/detail/FirstLoopLane.h"
#include "engine/tween/detail/SlotStore.h"
#include "engine/tween/detail/TargetIndex.h"

// One per game context (see TweenService below), stepped once a frame after the routines. Tweens
// live in fixed pages of slots that are never moved, reused lowest first and told apart by
// generation counters (detail::SlotStore), so a running setter or callback may create, kill or
// complete any tween (itself included) without pulling its own storage away (detail::DeferredRecycling).
// Warm, it allocates nothing per frame.
class TweenManager {
public:
    // The transform properties a typed tween drives directly, without any std::function.
    enum class TransformProperty : std::uint8_t {
        Position,  // world position
        LocalPosition,
        PositionY,  // world Y alone
        LocalScale,
        Rotation,  // world rotation
        LocalRotation,
        PunchScale,  // local scale swinging about its start
    };

    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The frame step: advances every playing tween by this frame's game time (or real time).
    void Step(Context& context);
    // Makes room for `count` tweens up front, so that reaching that many never allocates.
    void Reserve(int count);
    int ActiveCount() const { return _active; }

    // Takes the accessors over: each is moved once, into the tween's record.
    template <class V>
    TweenHandle Add(Object* target, std::function<V()>&& getter, std::function<void(V)>&& setter, V end, float duration);
    TweenHandle AddTransform(TransformProperty property, Transform& transform, Vec4 end, float duration);
    TweenHandle AddPunch(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity);

    void Kill(TweenHandle h);
    void Complete(TweenHandle h);
    void Rewind(TweenHandle h, bool includeDelay);
    void Play(TweenHandle h);
    void Pause(TweenHandle h);
    int KillTarget(Object* target, bool complete);
    int RewindTarget(Object* target, bool includeDelay);
    int PlayTarget(Object* target);
    int CountTarget(Object* target) const;

    // The settings behind TweenHandle's methods.
    void SetEase(TweenHandle h, Ease ease);
    void SetEase(TweenHandle h, const Curve& curve);
    void SetLoops(TweenHandle h, int loops, LoopType type);
    void SetDelay(TweenHandle h, float seconds);
    void SetRelative(TweenHandle h, bool relative);
    void SetOnComplete(TweenHandle h, std::function<void()> callback);
    void SetTarget(TweenHandle h, Object* target);
    void SetUpdateUnscaled(TweenHandle h, bool unscaled);
    bool IsActive(TweenHandle h) const { return Find(h) != nullptr; }
    bool IsPlaying(TweenHandle h) const;
    float Elapsed(TweenHandle h) const;

    enum class Kind : std::uint8_t { Float, Vec2, Vec3, Color, Quat };
    // Values of every kind travel packed in a Vec4: x for floats, xyzw for quaternions, rgba for colours.
    void From(TweenHandle h, Kind given, Vec4 value);

private:
    template <class V>
    struct Accessors {
        Accessors(std::function<V()>&& g, std::function<void(V)>&& s) : get(std::move(g)), set(std::move(s)) {}
        std::function<V()> get;
        std::function<void(V)> set;
    };
    using AnyAccessors =
        std::variant<std::monostate, Accessors<float>, Accessors<Vec2>, Accessors<Vec3>, Accessors<Color>, Accessors<Quat>>;

    enum class Driver : std::uint8_t { Accessors, Transform };

    // A record holds everything about a tween. The frame step plays the common first loops from the
    // run state alone (see RunState); the head and the first part of the settings, which the other
    // updates read, fill the record's first two cache lines, and what only starts, loops, punches
    // and callbacks need comes after.
    struct Head {
        std::uint32_t generation = 1;
        bool alive = false;
        Ref<Object> target;
        Ref<Transform> transform;
    };

    // Everything about a tween that is plain data, reset in one assignment when a slot is reused.
    struct Settings {
        bool started = false;  // start value captured
        bool relative = false;
        bool isFrom = false;
        bool hasTarget = false;  // a target was given: its destruction ends the tween quietly
        bool useCurve = false;
        bool completing = false;
        Driver driver = Driver::Accessors;
        TransformProperty property = TransformProperty::Position;
        Kind kind = Kind::Float;
        Ease ease = kDefaultEase;  // OutQuad unless set: a documented choice, see kDefaultEase
        LoopType loopType = LoopType::Restart;
        int loops = 1;          // negative: endless; never 0
        std::int64_t loop = 0;  // the loop now playing
        Vec4 start, end;
        // Read at a start, by punches and by incremental loops only.
        int vibrato = 10;
        float elasticity = 1;
        Vec4 endRaw, fromRaw;
        std::int64_t cachedLoop = -1;  // incremental loops: which loop loopStart/loopEnd belong to
        Vec4 loopStart, loopEnd;
    };

    // The non-plain parts are cleared in place on release so that their storage is kept for reuse.
    struct alignas(64) Record : Head, Settings {
        AnyAccessors access;
        std::function<void()> onComplete;
        Curve curve;
    };

    // Opened around every call into user code (setters, getters, callbacks); see DeferredRecycling.
    struct RecycleSlot {
        TweenManager* manager;
        void operator()(std::uint32_t i) const { manager->Recycle(i); }
    };
    using UserCodeGuard = detail::DeferredRecycling::Guard<RecycleSlot>;
    UserCodeGuard GuardUserCode() { return UserCodeGuard(_deferred, RecycleSlot{this}); }

    template <class V>
    static constexpr Kind KindOf() {
        if constexpr (std::is_same_v<V, float>) return Kind::Float;
        else if constexpr (std::is_same_v<V, Vec2>) return Kind::Vec2;
        else if constexpr (std::is_same_v<V, Vec3>) return Kind::Vec3;
        else if constexpr (std::is_same_v<V, Color>) return Kind::Color;
        else return Kind::Quat;
    }
    static Vec4 Pack(float v) { return {v, 0, 0, 0}; }
    static Vec4 Pack(Vec2 v) { return {v.x, v.y, 0, 0}; }
    static Vec4 Pack(Vec3 v) { return {v.x, v.y, v.z, 0}; }
    static Vec4 Pack(Color c) { return {c.r, c.g, c.b, c.a}; }
    static Vec4 Pack(Quat q) { return {q.x, q.y, q.z, q.w}; }

    Record& Slot(std::uint32_t i) const { return _slots[i]; }
    Record* Find(TweenHandle h) const;
    static bool Live(const Record& r, std::uint32_t generation) { return r.alive && r.generation == generation; }
    std::uint32_t NewRecord();
    void AddPage();
    TweenHandle HandleOf(std::uint32_t i) { return {i, Slot(i).generation, this}; }
    static bool CheckDuration(float& duration);
    void Release(std::uint32_t i);
    void Recycle(std::uint32_t i);

    void Advance(std::uint32_t i, double dt);
    void AdvanceLoops(std::uint32_t i);
    void Begin(std::uint32_t i);
    void Resolve(std::uint32_t i);
    void CompleteAt(std::uint32_t i);
    void RewindAt(std::uint32_t i, bool includeDelay);
    Vec4 Read(const Record& r) const;
    void Write(Record& r, const Vec4& v);
    Vec4 Evaluate(Record& r, std::int64_t loop, float t);
    static Vec4 PunchValue(const Record& r, float p);
    Vec4 FinalValue(Record& r);
    void WriteFinal(std::uint32_t i);
    void LoopRange(Record& r, std::int64_t loop, Vec4& from, Vec4& to);

    // Runs act(slot) for each live tween of `target` that existed when the call began; the count.
    template <class Act>
    int ForEachOfTarget(Object* target, Act act);

    // What the frame step asks of every slot, kept apart from the records in one dense array so that
    // the scan touches a few bytes per slot, and a tween waiting out its delay is counted down here
    // without its record being touched. `alive` mirrors the record's; the delay, time and duration
    // live only here; the lane is a copy of the record's values, taken by ChooseLane.
    struct alignas(64) RunState {
        // The first cache line holds all the waiting pass reads, and most of what the playing reads.
        std::uint64_t birth = 0;  // operation serial at creation; see _serial
        double delayElapsed = 0;
        double delay = 0;  // set from a float; held wide so the countdown compares it as is
        // The lives of the target and the driven transform, kept valid by the record's Refs while it
        // is alive; never null (kNoLife when there is nothing to watch), so the check needs no branch.
        const LifeBlock* targetLife = &kNoLife;
        const LifeBlock* transformLife = &kNoLife;
        bool alive = false;
        bool paused = false;
        bool unscaled = false;
        bool delayDone = false;
        float duration = 0;
        double elapsed = 0;           // since the delay ended, over all loops
        std::uint64_t readyPass = 0;  // the pass in which the delay ended; that pass plays `carry` seconds
        double carry = 0;
        detail::FirstLoopLane lane;
    };
    static_assert(sizeof(RunState) == 128, "a slot's run state spans two cache lines");
    // Watches nothing: reads as alive for ever. kGoneLife stands for an object already gone when noted.
    static const LifeBlock kNoLife;
    static const LifeBlock kGoneLife;
    static bool TargetGone(const RunState& s) { return !s.targetLife->alive | !s.transformLife->alive; }
    void ChooseLane(std::uint32_t i);

    // Which pass of the frame step visits a live slot, one bit per slot in each set: the step counts
    // the waiting down first, then advances the playing in slot order, and neither pass spends a
    // branch on a slot that is free or in the other set.
    enum class StepPass : std::uint8_t { None, Waiting, Playing };
    void SetStepPass(std::uint32_t i, StepPass pass);
    std::vector<std::uint64_t> _waitingBits, _playingBits;
    void NoteTarget(std::uint32_t i);
    std::vector<RunState> _runStates;

    detail::SlotStore<Record> _slots;
    detail::TargetIndex _byTarget;
    detail::DeferredRecycling _deferred;
    int _active = 0;
    // Bumped at the start of every pass over the slots; tweens born during a pass carry a serial at
    // least as new as the pass's own and are left for the next frame (or the next pass).
    std::uint64_t _serial = 0;
};

using TweenService = FrameService<TweenManager, Context::Phase::Tweens>;

template <class V>
TweenHandle TweenManager::Add(Object* target, std::function<V()>&& getter, std::function<void(V)>&& setter, V end, float duration) {
    static_assert(std::is_same_v<V, float> || std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> || std::is_same_v<V, Color> ||
                      std::is_same_v<V, Quat>,
                  "tweens animate float, Vec2, Vec3, Color or Quat values");
    if (!getter || !setter) {
        Log::Error("Tween: a value tween needs both a getter and a setter; none started");
        return {};
    }
    CheckDuration(duration);
    const std::uint32_t i = NewRecord();
    Record& r = Slot(i);
    r.driver = Driver::Accessors;
    r.kind = KindOf<V>();
    _runStates[i].duration = duration;
    r.endRaw = Pack(end);
    r.hasTarget = target != nullptr;
    r.target = Ref<Object>(target);
    _byTarget.Add(i, target);
    NoteTarget(i);
    r.access.template emplace<Accessors<V>>(std::move(getter), std::move(setter));
    return HandleOf(i);
}
