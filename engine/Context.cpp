// engine/Context.cpp
#include "engine/Context.h"

#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/data/Resources.h"
#include "engine/persistence/PreferenceStore.h"

// Builds, ticks and tears down one game, and keeps per thread which game the static accessors
// reach. ContextScope switches three current pointers together (context, slots, log) and puts the
// earlier ones back when it ends, so scopes can nest. Tick and Shutdown enter a scope themselves,
// whereas OnPause and the store swaps work on the members alone.
static thread_local Context* g_current = nullptr;

Context* Context::Current() { return g_current; }

Random& Random::Current() { return Context::Current()->random; }

Context::Context(ContextOptions options)
    : random(options.seed),
      presented(options.presented),
      _prefs(std::make_unique<MemoryPreferenceStore>()),
      _resources(std::make_unique<Resources>(options.assetsDirectory)),
      _routines(std::make_unique<RoutineScheduler>()),
      _scene(std::make_unique<Scene>(*this)) {
    log.SetStderr(options.logToStderr);
}

Context::~Context() {
    ContextScope scope(*this);
    Shutdown();
}

void Context::Shutdown() {
    // The destructor calls this again after an explicit call; the flag makes the second call do
    // nothing.
    if (_shutDown) return;
    _shutDown = true;
    ContextScope scope(*this);
    // Destroy hooks still reach per-context events, for example to unsubscribe, so the scene's
    // objects go before the slots; the flush comes last to keep what the hooks wrote.
    _scene->DestroyAll();
    _routines->Clear();
    _steps.clear();
    slots.Clear();
    if (_prefs) _prefs->Flush();
}

void Context::SetPreferenceStore(std::unique_ptr<PreferenceStore> store) {
    if (_prefs) _prefs->Flush();
    _prefs = std::move(store);
}

std::unique_ptr<PreferenceStore> Context::TakePreferenceStore() {
    _prefs->Flush();
    std::unique_ptr<PreferenceStore> taken = std::move(_prefs);
    _prefs = std::make_unique<MemoryPreferenceStore>();
    return taken;
}

void Context::AddFrameStep(Phase phase, std::function<void(Context&)> step) { _steps.emplace_back(phase, std::move(step)); }

void Context::RunSteps(Phase phase) {
    for (std::size_t i = 0; i < _steps.size(); ++i)
        if (_steps[i].first == phase) _steps[i].second(*this);
}

void Context::Tick(double unscaledDt) {
    ContextScope scope(*this);
    time.BeginFrame(unscaledDt);
    RunSteps(Phase::Services);
    _scene->RunFirstFrames();
    _scene->RunFrame();
    _routines->Run(time);
    RunSteps(Phase::Tweens);
    RunSteps(Phase::Physics);
    _scene->RunLateFrame();
    RunSteps(Phase::Camera);
    _scene->ProcessDestroys(time.gameTime);
    RunSteps(Phase::EndOfFrame);
    if (_prefs->HasPendingChanges()) {
        const auto now = std::chrono::steady_clock::now();
        // With the default 0.1, a change made 0.03 s after a commit stays pending until the first
        // frame at least 0.1 s after that commit.
        if (std::chrono::duration<double>(now - _lastCommit).count() >= commitIntervalSeconds) {
            _prefs->Commit();
            _lastCommit = now;
        }
    }
    input.EndFrame();
}

void Context::OnPause() { _prefs->Flush(); }

// The initialisers save the old pointers before the body overwrites them.
ContextScope::ContextScope(Context& context) : _previous(g_current), _previousSlots(ContextSlots::Current()), _previousLog(Log::Current()) {
    g_current = &context;
    ContextSlots::SetCurrent(&context.slots);
    Log::SetCurrent(&context.log);
}

void ContextScope::Rebind(Context& context) {
    g_current = &context;
    ContextSlots::SetCurrent(&context.slots);
    Log::SetCurrent(&context.log);
}

ContextScope::~ContextScope() {
    g_current = _previous;
    ContextSlots::SetCurrent(_previousSlots);
    Log::SetCurrent(_previousLog);
}
