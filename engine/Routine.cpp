// engine/Routine.cpp
#include "engine/Routine.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace detail {
// Steps coroutines across frames. Start takes over a coroutine and runs it to its first
// suspension; the awaiter leaves a wait in the promise, stamped by the Current functions, and Run
// resumes the routine once that wait is over. Stopping only marks an entry, and Compact destroys
// marked frames when no routine is executing.
std::int64_t CurrentFrame() { return Context::Current()->time.frame; }
double CurrentGameTime() { return Context::Current()->time.gameTime; }
double CurrentUnscaledTime() { return Context::Current()->time.unscaledGameTime; }
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    // After Release the Routine parameter no longer owns the frame, so its destructor leaves it
    // alone; the scheduler destroys it from here on.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    host._hostedRoutine = true;  // from now on, deactivating the host has routines to look for
    auto entry = std::make_unique<Entry>();
    entry->handle = h;
    entry->host = Ref<Component>(&host);
    entry->id = _nextId++;
    // Each entry has its own allocation, so raw stays valid when a nested Start grows _entries.
    Entry* raw = entry.get();
    _entries.push_back(std::move(entry));
    // The first step runs now, inside the start call.
    if (!Resume(*raw) || raw->stopped) {
        raw->stopped = true;
        _needsCompact = true;
        Compact();
        return {};
    }
    return {raw->id};
}

bool RoutineScheduler::Resume(Entry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    return !e.handle.done();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : _entries) {
        if (e->id == handle.id && !e->stopped) {
            // Only marked: a routine that stops itself runs on to its next suspension and is not
            // resumed after it.
            e->stopped = true;
            _needsCompact = true;
        }
    }
}

void RoutineScheduler::StopAll(const Component& host) {
    for (auto& e : _entries) {
        if (!e->stopped && e->host.get() == &host) {
            e->stopped = true;
            _needsCompact = true;
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return handle && std::any_of(_entries.begin(), _entries.end(), [&](const auto& e) { return e->id == handle.id && !e->stopped; });
}

int RoutineScheduler::Count() const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->stopped; }));
}

void RoutineScheduler::Run(const Time& time) {
    // Routines started by a resumed one land past count; Start has already run their first step.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = _entries[i].get();
        if (e->stopped) continue;
        Component* host = e->host.get();
        if (!host || !host->Owner().ActiveInHierarchy()) {
            e->stopped = true;
            _needsCompact = true;
            continue;
        }
        RoutineWait& wait = e->handle.promise().wait;
        // A routine suspended in frame 10 is skipped until frame 11, even with WaitSeconds(0).
        if (time.frame <= wait.frame) continue;
        bool ready = true;
        switch (wait.kind) {
            case RoutineWait::Kind::Seconds: ready = time.gameTime >= wait.until; break;
            case RoutineWait::Kind::UnscaledSeconds: ready = time.unscaledGameTime >= wait.until; break;
            default: break;
        }
        if (!ready) continue;
        if (!Resume(*e)) {
            e->stopped = true;
            _needsCompact = true;
        }
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!_needsCompact) return;
    // Never destroy a frame that is executing (a routine that stopped itself is finished later).
    bool anyRunning = false;
    for (auto& e : _entries) anyRunning |= e->running;
    // _needsCompact stays set, so a later Compact does the work; this also keeps Run's indices
    // valid while a routine executes.
    if (anyRunning) return;
    std::vector<std::unique_ptr<Entry>> dead;
    auto it = std::stable_partition(_entries.begin(), _entries.end(), [](const auto& e) { return !e->stopped; });
    for (auto d = it; d != _entries.end(); ++d) dead.push_back(std::move(*d));
    _entries.erase(it, _entries.end());
    _needsCompact = false;
    // Destroying a frame runs destructors of its locals, which may stop or start routines: do it last.
    for (auto& e : dead) e->handle.destroy();
}

void RoutineScheduler::Clear() {
    std::vector<std::unique_ptr<Entry>> all;
    // Swapped out first, so destructors that call Stop or Start do not touch the list being
    // walked.
    all.swap(_entries);
    for (auto& e : all) e->handle.destroy();
}
