// engine/Context.h
// One game: its scene, time, random source, input, log, preferences and every per-game "static".
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ContextLocal.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "engine/data/DateTime.h"
#include "engine/math/Random.h"
#include "engine/text/Locale.h"

class Scene;
class RoutineScheduler;
class Resources;
class PreferenceStore;

struct ContextOptions {
    std::uint32_t seed = 1;
    std::string assetsDirectory;  // empty: Resources::DefaultDirectory()
    bool logToStderr = true;
    bool presented = true;  // see Context::presented

    // No stderr log: for tests and parallel runs.
    static ContextOptions Quiet(std::uint32_t seed = 1) {
        ContextOptions o;
        o.seed = seed;
        o.logToStderr = false;
        return o;
    }
};

// Everything one running game owns. Many contexts can live in one process (tests, parallel
// simulator runs); each belongs to one thread at a time, and the one made current on a thread
// with ContextScope is what the static accessors (Time::time(), Log::Info, events) reach.
class Context {
public:
    explicit Context(ContextOptions options = {});
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static Context* Current();

    // Declared first so that it is destroyed last: everything below may log while it dies.
    Log log;
    ContextSlots slots;
    Time time;
    Random random;
    Input input;
    Locale locale = Locale::FromEnvironment();
    WallClock clock;
    // Whether anything shows or plays this game. A headless run sets it false, and the game then
    // skips work only a viewer would notice: floating texts, the wallet's pulse, counter and flying
    // icons, particle bursts, the turn of a travelling piece. No game rule may read that work, so the
    // books and every milestone come out the same either way.
    bool presented = true;

    Scene& scene() { return *_scene; }
    RoutineScheduler& routines() { return *_routines; }
    Resources& resources() { return *_resources; }
    PreferenceStore& prefs() { return *_prefs; }
    // Replaces the store (the old one is flushed first). Starts with an in-memory store.
    void SetPreferenceStore(std::unique_ptr<PreferenceStore> store);
    // Hands the store over (flushed), leaving an empty in-memory one: a restarted game keeps an
    // in-memory store's contents this way.
    std::unique_ptr<PreferenceStore> TakePreferenceStore();

    // One frame: services, first-frame hooks, frame hooks, routines, tweens, trigger contacts,
    // late hooks, camera, deferred destruction, end-of-frame steps, then one preference commit.
    void Tick(double unscaledDt);

    // Engine parts above the core plug into the frame here, each in its own phase so that the
    // order within a frame never depends on which part was used first.
    enum class Phase {
        Services,   // platform services deliver their callbacks, queued pointer input is dispatched
        Tweens,     // after routines
        Physics,    // trigger contacts
        Camera,     // after the late hooks: camera rigs place the camera
        EndOfFrame  // after deferred destruction
    };
    void AddFrameStep(Phase phase, std::function<void(Context&)> step);

    // Preferences are committed at most once per frame and at most this often in real time (a game
    // run faster than real time would otherwise spend its frames writing); pause and exit always commit.
    double commitIntervalSeconds = 0.1;

    // Called when the game is paused (or closed) by its front end: flushes preferences.
    void OnPause();
    // Tears the scene down (hooks run) while the context is still complete.
    void Shutdown();

private:
    void RunSteps(Phase phase);

    std::unique_ptr<PreferenceStore> _prefs;
    std::unique_ptr<Resources> _resources;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<Scene> _scene;
    std::vector<std::pair<Phase, std::function<void(Context&)>>> _steps;
    bool _shutDown = false;
    std::chrono::steady_clock::time_point _lastCommit{};
};

// Makes a context current on this thread for the scope's lifetime.
class ContextScope {
public:
    explicit ContextScope(Context& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
    // Makes `context` current in place of the one a caller's scope entered, when the owner replaced that
    // context inside the scope (a game started again); the scope's end still restores what came before it.
    static void Rebind(Context& context);

private:
    Context* _previous;
    ContextSlots* _previousSlots;
    Log* _previousLog;
};
