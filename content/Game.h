// content/Game.h
// One running game: its context, the tuning and templates loaded from the assets, the scene built
// from them, and the frame loop. Both front ends and the tests start the game through this.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/data/DateTime.h"
#include "engine/persistence/PreferenceStore.h"
#include "foundation/SaveCode.h"

class AdNetwork;
class Clipboard;

struct GameOptions {
    std::uint32_t seed = 1;
    std::string assetsDirectory;           // empty: the default assets folder
    std::optional<std::string> storePath;  // none: an in-memory store
    bool logToStderr = true;
    std::string logFile;         // empty: no log file
    LogSink* logSink = nullptr;  // also gets every line (not owned)
    enum class Ads { None, Auto, Manual } ads = Ads::Auto;
    // A fixed wall clock (UTC and local offset) from the start; none follows the system clock.
    std::optional<DateTime> fixedClockUtc;
    std::string locale;  // empty: from the environment
    int clockOffsetMinutes = 0;
    // Told of every batch the preference store writes, across restarts (not owned; outlives the game).
    PreferenceCommitObserver* commitObserver = nullptr;
    // False: nothing shows this game, and presentation-only work is skipped (Context::presented).
    bool presented = true;
    // The system clipboard save codes go through (not owned; outlives the game); none: the game's own.
    Clipboard* clipboard = nullptr;
};

// A save put aside before a reset or an import replaced it: the file it was copied to, or, for an
// in-memory store, its values kept by the game.
struct KeptSave {
    std::string where;
    SaveCode::Values values;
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

    // One frame of `unscaledDt` seconds. A reset or import asked for during the frame is carried out
    // after it: the game starts again, and if this game's context was current it is the new one now.
    void Tick(double unscaledDt);
    // Closes the game (preferences flushed, scene torn down with its hooks) and starts it again on
    // the same store. The wall clock carries over: it is the world's, not the game's.
    bool Restart(std::string* error);
    // What happens while the game is closed between two runs: the wall clock moves by `awaySeconds`
    // (back for a negative number), and keys are written to the store as a tool would write them
    // (none deletes the key).
    struct ClosedGap {
        double awaySeconds = 0;
        std::vector<std::pair<std::string, std::optional<PrefValue>>> writes;
    };
    bool Restart(std::string* error, const ClosedGap& gap);
    void Pause() { _context->OnPause(); }

    Context& context() { return *_context; }
    const GameOptions& options() const { return _options; }
    // Every save put aside by a reset or an import, oldest first.
    const std::vector<KeptSave>& KeptAside() const { return _keptAside; }

private:
    void MakeContext();
    bool Build(std::string* error);
    void ReplaceProgress(const struct ProgressReplacement& replacement);
    bool KeepAside(const char* why, std::string* where);

    GameOptions _options;
    std::unique_ptr<Context> _context;
    bool _started = false;
    std::vector<std::pair<std::string, std::optional<PrefValue>>> _writesAtStart;  // applied once the store is open
    std::vector<KeptSave> _keptAside;
};
