// app/sim/Driver.cpp
#include "app/sim/Driver.h"

#include <cmath>
#include <limits>

#include "content/ControlRegistry.h"
#include "content/KeyActions.h"
#include "content/StateReport.h"
#include "engine/data/DateTime.h"
#include "engine/persistence/PreferenceStore.h"
#include "foundation/SaveCode.h"
#include "game/SettingsPanel.h"
#include "platform/PlatformServices.h"

using nlohmann::json;

namespace {
// Every refusal has this one shape, so a caller can test "ok" and then read "error".
json Fail(const std::string& message) { return {{"ok", false}, {"error", message}}; }
json Ok() { return {{"ok", true}}; }

// A whole number from lo to hi. Numbers past 2^63 arrive as unsigned and a signed read would wrap them
// into range (18446744073709551615 as -1), so each kind is compared as what it is.
bool IsWholeInRange(const json& v, long long lo, long long hi) {
    // The parser stores whole numbers without a minus sign as unsigned, so a plain 5 comes through
    // here. The lower bound is not compared, so lo must be 0 or less, as it is for the callers in
    // this file.
    if (v.is_number_unsigned()) return hi >= 0 && v.get<unsigned long long>() <= static_cast<unsigned long long>(hi);
    // Numbers written with a fraction, such as 3.0, count as floating point and are refused.
    if (!v.is_number_integer()) return false;
    const long long i = v.get<long long>();
    return i >= lo && i <= hi;
}

// The driver's wall clock starts fixed, so runs repeat exactly; only "clock" commands move it.
const DateTime kDriverEpoch = DateTime::FromCivil(2026, 3, 1, 10, 0, 0, 0, DateTimeKind::Utc);
}  // namespace

// Log, clipboard and clock must be filled in before the game is built from the options. A
// clipboard or clock given by the caller is kept; the log settings are replaced in any case.
Driver::Driver(DriverOptions options) : _options(std::move(options)) {
    _options.game.logToStderr = false;
    _options.game.logSink = &_log;
    if (!_options.game.clipboard) _options.game.clipboard = &_clipboard;
    if (!_options.game.fixedClockUtc) _options.game.fixedClockUtc = kDriverEpoch;
    _game = std::make_unique<Game>(_options.game);
    _scope = std::make_unique<ContextScope>(_game->context());
    // A failed start does not throw. The message is kept, and the commands that need a running
    // game answer with it through Started.
    if (!_game->Start(&_startError)) _startError = "the game could not start: " + _startError;
}

// The scope refers to the game's context, so it is dropped here before the members are destroyed.
Driver::~Driver() { _scope.reset(); }

json Driver::Started() const {
    // A null value means the game is running; anything else is the finished reply to send back.
    if (_game->IsStarted()) return json();
    return Fail(_startError);
}

std::string Driver::HandleLine(const std::string& line) {
    // With exceptions switched off, bad input comes back as a discarded value.
    json command = json::parse(line, nullptr, false);
    json reply;
    if (command.is_discarded()) reply = Fail("not a JSON object: " + line.substr(0, 80));
    else reply = Handle(command);
    // An indent of -1 keeps the reply on one line. The replace handler matters because text can
    // hold broken UTF-8, for instance when the cut at 80 bytes above splits a character; without
    // it dump would throw.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Driver::Handle(const json& c) {
    if (!c.is_object()) return Fail("a command must be a JSON object");
    auto cmd = c.find("cmd");
    if (cmd == c.end() || !cmd->is_string()) return Fail("missing \"cmd\" (a text)");
    const std::string name = *cmd;
    // Both quit and restart are handled before the check for a started game: after a failed start,
    // a restart is the way to try again and quit must still work.
    if (name == "quit") {
        _done = true;
        if (_game->IsStarted()) _game->Pause();
        return Ok();
    }
    if (name == "restart") return Restart(c);
    if (json notStarted = Started(); !notStarted.is_null()) return notStarted;
    if (name == "step") return Step(c);
    if (name == "press") return Press(c);
    if (name == "key") return Key(c);
    if (name == "ads") return Ads(c);
    if (name == "clock") return Clock(c);
    if (name == "set") return Set(c);
    if (name == "state") return State();
    if (name == "export") return Export();
    if (name == "import") return Import(c);
    if (name == "clipboard") return ClipboardText(c);
    return Fail("unknown command \"" + name + "\" (step, press, key, ads, clock, set, export, import, clipboard, restart, state, quit)");
}

json Driver::Step(const json& c) {
    int frames = 0;
    // When both are given, "frames" wins and "seconds" is not looked at.
    if (c.contains("frames")) {
        if (!IsWholeInRange(c["frames"], 0, 100000000)) return Fail("\"frames\" must be a whole number from 0 to 100000000");
        frames = c["frames"].get<int>();
    } else if (c.contains("seconds")) {
        if (!c["seconds"].is_number() || !std::isfinite(c["seconds"].get<double>()) || c["seconds"].get<double>() < 0 ||
            c["seconds"].get<double>() > 1e7)
            return Fail("\"seconds\" must be a number from 0 to 10000000");
        // Rounded to the nearest frame: at a dt of 1/60, 1 second is 60 frames, 0.01 is 0.6 and
        // becomes 1, and 0.005 is 0.3 and becomes 0.
        frames = static_cast<int>(std::llround(c["seconds"].get<double>() / _options.dt));
    } else {
        return Fail("step needs \"frames\" or \"seconds\"");
    }
    // The frames run back to back without waiting for real time, and the reply comes only after
    // the last one.
    for (int i = 0; i < frames; ++i) _game->Tick(_options.dt);
    Context& ctx = _game->context();
    return {{"ok", true}, {"time", ctx.time.gameTime}, {"frame", ctx.time.frame}};
}

json Driver::Press(const json& c) {
    if (!c.contains("target") || !c["target"].is_string()) return Fail("press needs \"target\" (a control name)");
    std::string why;
    // The registry's own reason for refusing a press is passed on as the error.
    if (!ControlRegistry::Press(c["target"].get<std::string>(), &why)) return Fail(why);
    return Ok();
}

json Driver::Key(const json& c) {
    if (!c.contains("key") || !c["key"].is_string()) return Fail("key needs \"key\"");
    std::string why;
    // The driver is a developer's tool: its keys include the developer's.
    if (!KeyActions::Press(c["key"].get<std::string>(), true, &why)) return Fail(why);
    return Ok();
}

json Driver::Ads(const json& c) {
    AdNetwork* ads = PlatformServices::Current().ads();
    if (!ads) return Fail("this game runs without ads");
    if (!c.contains("action") || !c["action"].is_string()) return Fail("ads needs \"action\"");
    const std::string action = c["action"];
    // Three answers come back: empty for an action it does not know, false for a known one that
    // finds nothing to act on, and true when it was done.
    const std::optional<bool> done = ads->ManualAction(action);
    if (!done) return Fail("unknown ads action \"" + action + "\" (init, fill, nofill, reward, close, fail-display, finish, click)");
    if (!*done) return Fail("nothing for \"" + action + "\" to act on");
    return Ok();
}

json Driver::Clock(const json& c) {
    WallClock& clock = _game->context().clock;
    // Takes precedence over "utc", and then "offset_minutes" is not read either. A negative number
    // is accepted.
    if (c.contains("advance_seconds")) {
        if (!c["advance_seconds"].is_number() || !std::isfinite(c["advance_seconds"].get<double>()))
            return Fail("\"advance_seconds\" must be a number");
        clock.Advance(c["advance_seconds"].get<double>());
    } else if (c.contains("utc")) {
        if (!c["utc"].is_string()) return Fail("\"utc\" must be a text like 2026-03-01T10:00:00Z");
        auto when = ParseRoundTripText(c["utc"].get<std::string>());
        // A time that parses but is not marked as UTC is refused, so it cannot be mistaken for
        // local time.
        if (!when || when->kind != DateTimeKind::Utc) return Fail("\"utc\" must be a UTC time like 2026-03-01T10:00:00Z");
        // The present offset stays in force unless the command brings a new one.
        int offset = clock.LocalOffsetMinutes();
        if (c.contains("offset_minutes")) {
            if (!IsWholeInRange(c["offset_minutes"], -14 * 60, 14 * 60))
                return Fail("\"offset_minutes\" must be a whole number from -840 to 840");
            offset = c["offset_minutes"].get<int>();
        }
        clock.Set(*when, offset);
    } else {
        return Fail("clock needs \"utc\" or \"advance_seconds\"");
    }
    return {{"ok", true}, {"utc", ToRoundTripText(clock.UtcNow())}, {"local", ToRoundTripText(clock.Now())}};
}

namespace {
// One write as "set" gives it: {"key", and "int", "float", "string" or "null"}; none on a bad one, with `why`.
std::optional<std::pair<std::string, std::optional<PrefValue>>> ParseWrite(const json& c, std::string& why) {
    // The outer optional says whether the write was valid, the inner one whether it sets a value
    // or deletes the key. The kinds are tried in the order int, float, string, null, and the first
    // one present decides.
    if (!c.is_object() || !c.contains("key") || !c["key"].is_string() || c["key"].get<std::string>().empty()) {
        why = "set needs \"key\"";
        return std::nullopt;
    }
    const std::string key = c["key"];
    if (c.contains("int")) {
        // Checked before the conversion, which would otherwise wrap: 2147483648 would not fit in
        // 32 bits.
        if (!IsWholeInRange(c["int"], -2147483648LL, 2147483647LL)) {
            why = "\"int\" must be a 32-bit whole number";
            return std::nullopt;
        }
        return std::pair{key, std::optional<PrefValue>(c["int"].get<std::int32_t>())};
    }
    if (c.contains("float")) {
        // Kept in double precision, as the store keeps real numbers.
        if (!c["float"].is_number() || !std::isfinite(c["float"].get<double>())) {
            why = "\"float\" must be a finite number";
            return std::nullopt;
        }
        return std::pair{key, std::optional<PrefValue>(c["float"].get<double>())};
    }
    if (c.contains("string")) {
        if (!c["string"].is_string()) {
            why = "\"string\" must be a text";
            return std::nullopt;
        }
        return std::pair{key, std::optional<PrefValue>(c["string"].get<std::string>())};
    }
    // Only the presence of "null" counts, not the value beside it. The empty inner optional makes
    // Set delete the key.
    if (c.contains("null")) return std::pair{key, std::optional<PrefValue>()};
    why = "set needs one of \"int\", \"float\", \"string\" or \"null\"";
    return std::nullopt;
}
}  // namespace

json Driver::Set(const json& c) {
    std::string why;
    const auto write = ParseWrite(c, why);
    if (!write) return Fail(why);
    PreferenceStore& prefs = _game->context().prefs();
    if (write->second) prefs.Set(write->first, *write->second);
    else prefs.DeleteKey(write->first);
    return Ok();
}

json Driver::Restart(const json& c) {
    // While the game is closed: the clock moves on by "away_seconds" (back when negative), and the
    // writes of "set" (a list of what the set command takes) reach the store.
    Game::ClosedGap gap;
    if (c.contains("away_seconds")) {
        if (!c["away_seconds"].is_number() || !std::isfinite(c["away_seconds"].get<double>()))
            return Fail("\"away_seconds\" must be a number");
        gap.awaySeconds = c["away_seconds"].get<double>();
    }
    if (c.contains("set")) {
        if (!c["set"].is_array()) return Fail("\"set\" must be a list of {\"key\", and \"int\", \"float\", \"string\" or \"null\"}");
        for (const json& w : c["set"]) {
            std::string why;
            auto write = ParseWrite(w, why);
            if (!write) return Fail("restart: " + why);
            gap.writes.push_back(std::move(*write));
        }
    }
    // The old scope goes before the restart, and a new one is made for the context that follows
    // even if the restart failed.
    _scope.reset();
    std::string error;
    const bool ok = _game->Restart(&error, gap);
    _scope = std::make_unique<ContextScope>(_game->context());
    if (!ok) {
        // Replaces the earlier message, so later commands report this failure.
        _startError = "the game could not start: " + error;
        return Fail(_startError);
    }
    return Ok();
}

json Driver::Export() { return {{"ok", true}, {"code", SaveCode::Export(_game->context().prefs())}}; }

json Driver::Import(const json& c) {
    if (!c.contains("code") || !c["code"].is_string()) return Fail("import needs \"code\" (a text)");
    SettingsPanel* panel = SettingsPanel::ins();
    if (!panel) return Fail("this game has no settings panel");
    std::string why;
    // The code is only offered to the panel here. The offer is read back below only after this
    // succeeded, since it is dereferenced without a check.
    if (!panel->OfferImport(c["code"].get<std::string>(), &why)) return Fail(why);
    const SaveCode::Summary s = SaveCode::Summarise(*panel->OfferedImport());
    return {{"ok", true},
            {"brings",
             {{"money", s.money},
              {"levels",
               {{"IncomeUpgrade", s.incomeLevel},
                {"SpeedUpgrade", s.speedLevel},
                {"AddCoinUpgrade", s.addCoinLevel},
                {"MergeUpgrade", s.mergeLevel}}},
              {"coins", s.coins},
              {"collectedDayIndex", s.collectedDay},
              {"raceRunning", s.raceRunning},
              {"raceProgress", s.raceProgress}}}};
}

json Driver::ClipboardText(const json& c) {
    Clipboard& clipboard = PlatformServices::Current().clipboard();
    // Without "text" the command only reads. With it, the reply is what the clipboard gives back
    // after the write, not an echo of the command.
    if (c.contains("text")) {
        if (!c["text"].is_string()) return Fail("\"text\" must be a text");
        clipboard.SetText(c["text"].get<std::string>());
    }
    const std::optional<std::string> text = clipboard.GetText();
    // An absent text is sent as null, which keeps it apart from an empty one.
    return {{"ok", true}, {"text", text ? json(*text) : json(nullptr)}};
}

json Driver::State() {
    json state = StateReport::Build(_game->context());
    json lines = json::array();
    // Errors get a prefix and all other levels go out bare, so a reader can pick them out without
    // a separate field.
    for (const LogLine& l : _log.Take()) lines.push_back((l.level == LogLevel::Error ? "error: " : "") + l.text);
    state["log"] = lines;
    json kept = json::array();
    for (const KeptSave& k : _game->KeptAside()) kept.push_back(k.where);
    state["keptAside"] = kept;
    // Written after the report is built, so "log", "keptAside" and "ok" would replace entries of
    // the same name in it.
    state["ok"] = true;
    return state;
}
