// engine/Routine.h
// Routines: coroutines that run across frames on a host component and stop with it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Object.h"

class Component;
class Time;

// What a suspended routine waits for. Every wait ends no earlier than the next frame. The waits are
// plain data on purpose: g++ 12 can destroy a co_awaited temporary that owns heap state twice, so a
// routine that waits for a condition loops on NextFrame instead.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, UnscaledSeconds };
    Kind kind = Kind::None;
    std::int64_t frame = 0;  // the frame in which the routine suspended
    double until = 0;        // game (or unscaled) time at which a timed wait ends
};

// The return type of a routine. Parameters are taken by value and routines are never capturing
// lambdas: a capture dies at the first suspension.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

// Names one started routine; a default handle names none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
std::int64_t CurrentFrame();
double CurrentGameTime();
double CurrentUnscaledTime();
}  // namespace detail

// co_await NextFrame(): resume in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = {RoutineWait::Kind::NextFrame, detail::CurrentFrame(), 0}; }
    void await_resume() const noexcept {}
};

// co_await WaitSeconds(s): resume once s seconds of game time have passed (never in the same frame).
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::Seconds, detail::CurrentFrame(), detail::CurrentGameTime() + seconds};
    }
    void await_resume() const noexcept {}
};

// co_await WaitUnscaledSeconds(s): as WaitSeconds, on real time (runs on while the game is paused).
struct WaitUnscaledSeconds {
    float seconds;
    explicit WaitUnscaledSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::UnscaledSeconds, detail::CurrentFrame(), detail::CurrentUnscaledTime() + seconds};
    }
    void await_resume() const noexcept {}
};

// Runs the routines of one game context. Owned by the context.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once, inside this call; returns a handle only if the routine is still running.
    RoutineHandle Start(Component& host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& host);
    bool IsRunning(RoutineHandle handle) const;
    int Count() const;

    // The routine step of the frame loop: resumes every routine whose wait is over, in start order.
    void Run(const Time& time);
    void Clear();

private:
    struct Entry {
        Routine::Handle handle;
        Ref<Component> host;
        std::uint64_t id = 0;
        bool running = false;
        bool stopped = false;
    };
    bool Resume(Entry& entry);  // false when finished
    void Compact();

    std::vector<std::unique_ptr<Entry>> _entries;
    std::uint64_t _nextId = 1;
    bool _needsCompact = false;
};
