// content/Game.cpp
#include "content/Game.h"

#include <cstdio>
#include <filesystem>

#include "content/SceneBuilder.h"
#include "engine/Scene.h"
#include "engine/data/Resources.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/persistence/SqlitePreferenceStore.h"
#include "foundation/GameData.h"
#include "foundation/Prefs.h"
#include "game/DebugOptions.h"
#include "game/ProgressReplacement.h"
#include "platform/AdConfig.h"
#include "platform/PlatformServices.h"

// Carries one game through construction, start, frames, progress replacement and restart, each
// time on an engine context it owns. The constructor only makes the context; Start then sets up
// the store, applies queued writes, loads the data and builds the scene, and Tick does nothing
// until that has succeeded. A reset or an imported save is picked up after a frame: the old save
// is kept aside, the store rewritten, and Restart runs the same start path on a new context. Start
// and the shutdown paths open their own ContextScope, while Tick relies on the caller's.
Game::Game(GameOptions options) : _options(std::move(options)) { MakeContext(); }

Game::~Game() {
    if (_context) {
        ContextScope scope(*_context);
        _context->Shutdown();
    }
}

void Game::MakeContext() {
    ContextOptions o;
    o.seed = _options.seed;
    o.assetsDirectory = _options.assetsDirectory;
    o.logToStderr = _options.logToStderr;
    o.presented = _options.presented;
    _context = std::make_unique<Context>(o);
    if (_options.logSink) _context->log.AddSink(_options.logSink);
    if (!_options.locale.empty()) _context->locale = Locale::FromName(_options.locale);
    if (_options.fixedClockUtc) _context->clock.Set(*_options.fixedClockUtc, _options.clockOffsetMinutes);
    // A log file that cannot be opened does not stop the game. The sink is attached earlier, so
    // this message can still reach it.
    if (!_options.logFile.empty() && !_context->log.OpenFile(_options.logFile))
        _context->log.Write(LogLevel::Error, "Could not open the log file " + _options.logFile);
}

bool Game::Start(std::string* error) {
    if (_started) return true;
    ContextScope scope(*_context);
    if (!Build(error)) {
        // Nothing half-started stays behind: the scene is torn down before anything ran a frame.
        _context->scene().DestroyAll();
        return false;
    }
    _started = true;
    return true;
}

bool Game::Build(std::string* error) {
    Context& ctx = *_context;
    if (_options.storePath) {
        auto store = SqlitePreferenceStore::Open(*_options.storePath);
        if (!store) {
            if (error) *error = "the preference store " + *_options.storePath + " cannot be opened or created (see the log)";
            return false;
        }
        ctx.SetPreferenceStore(std::move(store));
    }
    // These go in before GameData::OnLoad and the scene builder run, so both start from the
    // changed store. An entry without a value deletes its key.
    for (const auto& [key, value] : _writesAtStart) {
        if (value) ctx.prefs().Set(key, *value);
        else ctx.prefs().DeleteKey(key);
    }
    _writesAtStart.clear();
    ctx.prefs().SetCommitObserver(_options.commitObserver);
    if (_options.clipboard) PlatformServices::Current().InstallClipboard(_options.clipboard);
    PrefKeys::ReportMistyped(ctx.prefs());
    if (_options.ads != GameOptions::Ads::None) {
        std::string why;
        auto config = AdConfig::FromFile(ctx.resources().PathOf("ads"), &why);
        if (!config) {
            if (error) *error = "ad settings: " + why;
            return false;
        }
        const AdMode mode = _options.ads == GameOptions::Ads::Manual ? AdMode::Manual : AdMode::Auto;
        PlatformServices::Current().InstallAds(std::make_unique<AdNetwork>(*config, mode));
    }
    if (!GameData::OnLoad(error)) return false;
    if (!SceneBuilder::Build(error)) return false;
    DebugOptions::OnStartup();
    return true;
}

void Game::Tick(double unscaledDt) {
    if (!_started) return;
    _context->Tick(unscaledDt);
    // Replacing progress ends in rebinding the caller's scope, so a replacement is taken only
    // while this game's context is the current one.
    if (Context::Current() != _context.get()) return;
    if (std::optional<ProgressReplacement> replacement = ProgressReplacements::Take()) ReplaceProgress(*replacement);
}

namespace {
bool Exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a name in use.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}
}  // namespace

// Copies the current save without removing anything from it. On false, the copy could not be
// completed, *where is left untouched and the caller must not replace the save.
bool Game::KeepAside(const char* why, std::string* where) {
    PreferenceStore& store = _context->prefs();
    store.Flush();
    if (!_options.storePath) {
        KeptSave kept{"memory", SaveCode::Collect(store)};
        _keptAside.push_back(std::move(kept));
        *where = "memory (kept by the running game)";
        return true;
    }
    // Named like the store that --reset moves aside, with the wall clock's time: a whole store file
    // that --store opens as it is.
    const DateTime now = _context->clock.UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(),
                  now.Second());
    const std::string base = *_options.storePath + "." + why + "-" + stamp;
    std::string path = base;
    // If the base name is taken, the next tries end in -2, then -3. The -wal name counts too,
    // because SQLite would look at a leftover log beside a new database of that name.
    for (int n = 2; Exists(path) || Exists(path + "-wal"); ++n) path = base + "-" + std::to_string(n);
    auto copy = SqlitePreferenceStore::Open(path);
    if (!copy) return false;
    SaveCode::Values values;
    for (const std::string& key : store.Keys())
        if (auto v = store.Get(key)) {
            copy->Set(key, *v);
            values.emplace(key, std::move(*v));
        }
    copy->Flush();
    // Changes still pending after the flush mean the copy is not fully stored, so it does not
    // count as kept.
    if (copy->HasPendingChanges()) return false;
    _keptAside.push_back({path, std::move(values)});
    *where = path;
    return true;
}

void Game::ReplaceProgress(const ProgressReplacement& replacement) {
    const bool reset = replacement.why == ProgressReplacement::Why::Reset;
    std::string where;
    if (!KeepAside(reset ? "reset" : "import", &where)) {
        // Nothing is replaced unless the old save is safe.
        Log::Error(std::string(reset ? "Progress was not reset" : "The save code was not imported") +
                   ": the current save could not be kept aside (see the log above); it stays as it was");
        return;
    }
    PreferenceStore& store = _context->prefs();
    // The store ends up with exactly the replacement's keys: old a and b with new b and c drops a,
    // overwrites b and adds c.
    for (const std::string& key : store.Keys())
        if (!replacement.values.count(key)) store.DeleteKey(key);
    for (const auto& [key, value] : replacement.values) store.Set(key, value);
    // With a file store, Restart reads the file again, so the new values have to be written by
    // now.
    store.Flush();
    Log::Info(std::string(reset ? "Progress reset" : "Save code imported") + "; the previous save is kept aside in " + where);
    std::string error;
    if (!Restart(&error)) Log::Error("The game could not start again after the " + std::string(reset ? "reset" : "import") + ": " + error);
    // The caller's scope still names the context that is gone: the new one takes its place.
    ContextScope::Rebind(*_context);
}

bool Game::Restart(std::string* error) { return Restart(error, ClosedGap{}); }

bool Game::Restart(std::string* error, const ClosedGap& gap) {
    std::optional<WallClock> clock;
    std::unique_ptr<PreferenceStore> memoryStore;
    if (_context) {
        clock = _context->clock;
        ContextScope scope(*_context);
        // The scope closes with this block, before the context it names is destroyed.
        _context->Shutdown();
        // A file store is opened again from its file; an in-memory one is carried over.
        if (!_options.storePath) memoryStore = _context->TakePreferenceStore();
    }
    _context.reset();
    _started = false;
    MakeContext();
    // The running clock overrides whatever MakeContext set, so a fixed start time does not return.
    // The gap is added afterwards: a clock at 1000 seconds with 60 away resumes at 1060.
    if (clock) _context->clock = *clock;
    if (gap.awaySeconds != 0) _context->clock.Advance(gap.awaySeconds);
    _writesAtStart = gap.writes;
    // Without a store path Build opens no store, so the one handed over here stays in use and
    // receives the queued writes.
    if (memoryStore) _context->SetPreferenceStore(std::move(memoryStore));
    return Start(error);
}
