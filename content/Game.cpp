// content/Game.cpp
#include "content/Game.h"

#include "content/SceneBuilder.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SqlitePreferenceStore.h"
#include "foundation/GameData.h"
#include "foundation/Prefs.h"
#include "game/DebugOptions.h"
#include "platform/AdConfig.h"
#include "platform/PlatformServices.h"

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
    ctx.prefs().SetCommitObserver(_options.commitObserver);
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
    if (_started) _context->Tick(unscaledDt);
}

bool Game::Restart(std::string* error) {
    std::optional<WallClock> clock;
    std::unique_ptr<PreferenceStore> memoryStore;
    if (_context) {
        clock = _context->clock;
        ContextScope scope(*_context);
        _context->Shutdown();
        // A file store is opened again from its file; an in-memory one is carried over.
        if (!_options.storePath) memoryStore = _context->TakePreferenceStore();
    }
    _context.reset();
    _started = false;
    MakeContext();
    if (clock) _context->clock = *clock;
    if (memoryStore) _context->SetPreferenceStore(std::move(memoryStore));
    return Start(error);
}
