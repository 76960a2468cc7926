// content/Game.h
// One running game: its context, the tuning and templates loaded from the assets, the scene built
// from them, and the frame loop. Both front ends and the tests start the game through this.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Context.h"
#include "engine/DateTime.h"
#include "engine/Log.h"

class PreferenceStore;
class PreferenceCommitObserver;
class AdNetwork;

struct GameOptions {
    std::uint32_t seed = 1;
    std::string assetsDirectory;             // empty: the default assets folder
    std::optional<std::string> storePath;    // none: an in-memory store
    bool logToStderr = true;
    std::string logFile;                     // empty: no log file
    LogSink* logSink = nullptr;              // also gets every line (not owned)
    enum class Ads { None, Auto, Manual } ads = Ads::Auto;
    // A fixed wall clock (UTC and local offset) from the start; none follows the system clock.
    std::optional<DateTime> fixedClockUtc;
    std::string locale;                      // empty: from the environment
    int clockOffsetMinutes = 0;
    // Told of every batch the preference store writes, across restarts (not owned; outlives the game).
    PreferenceCommitObserver* commitObserver = nullptr;
    // False: nothing shows this game, and presentation-only work is skipped (Context::presented).
    bool presented = true;
};

class Game {
public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Loads the tuning data and builds the scene. False (with `error` naming the file and the
    // field) leaves no half-started game: nothing has run.
    bool Start(std::string* error);
    bool IsStarted() const { return _started; }

    // One frame of `unscaledDt` seconds.
    void Tick(double unscaledDt);
    // Closes the game (preferences flushed, scene torn down with its hooks) and starts it again on
    // the same store. The wall clock carries over: it is the world's, not the game's.
    bool Restart(std::string* error);
    void Pause() { _context->OnPause(); }

    Context& context() { return *_context; }
    const GameOptions& options() const { return _options; }

private:
    void MakeContext();
    bool Build(std::string* error);

    GameOptions _options;
    std::unique_ptr<Context> _context;
    bool _started = false;
};
