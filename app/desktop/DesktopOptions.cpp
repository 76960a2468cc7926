// app/desktop/DesktopOptions.cpp
#include "app/desktop/DesktopOptions.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace DesktopCommandLine {

// Turns the command line into a filled DesktopOptions, or an exit code when the run should stop.
// Parse lets CLI11 read the arguments, partly into locals, checks the compound texts with the
// small parsers here, and only then settles the defaults, because several depend on whether a
// screenshot was asked for. The parsers write their results only after every check has passed. The
// store path falls back from XDG_DATA_HOME to HOME to the working directory, and a variable set to
// an empty string counts as unset.
std::string DefaultStorePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (std::filesystem::path(xdg) / "spiralmill" / "prefs.db").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (std::filesystem::path(home) / ".local" / "share" / "spiralmill" / "prefs.db").string();
    return "spiralmill-prefs.db";
}

// Splits at the last '@', so a name may itself contain one: "a@b@3" gives "a@b" and frame 3. At
// most nine digits are accepted, which keeps the number within int, so stoi cannot throw.
bool ParseTimedAction(const std::string& text, TimedAction& out) {
    const auto at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return false;
    const std::string frame = text.substr(at + 1);
    if (frame.find_first_not_of("0123456789") != std::string::npos || frame.size() > 9) return false;
    out.name = text.substr(0, at);
    out.frame = std::stoi(frame);
    return true;
}

// Splits at the first x of either case. In "540x960x2" the second half is "960x2", which fails the
// digit test. The five-digit cap keeps stoi in range before the limits are compared.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    const auto digits = [](const std::string& s) {
        return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(w) || !digits(h)) return false;
    const int pw = std::stoi(w), ph = std::stoi(h);
    if (pw < 64 || ph < 64 || pw > 8192 || ph > 8192) return false;
    width = pw;
    height = ph;
    return true;
}

// Entries are appended to `out` as they are checked, so after a late failure it is partly filled
// and should be used only when nothing is returned.
std::optional<int> Parse(int argc, char** argv, DesktopOptions& out) {
    CLI::App app{"spiralmill: the idle tapping game on the desktop"};
    std::string store, window, assets, locale;
    std::optional<std::uint32_t> seed;
    std::vector<std::string> presses, adActions, setPrefs;
    bool adsManual = false;
    // -1 means the option was not given; the check on --frames refuses negatives, so 0 remains a
    // real request.
    int frames = -1;
    app.add_option("--store", store, "preference store file (default: $XDG_DATA_HOME/spiralmill/prefs.db; with --screenshot: in memory)");
    app.add_flag("--reset", out.reset, "start afresh: the old store is moved aside to <store>.reset-<time>");
    app.add_option("--locale", locale, "locale for numbers shown, e.g. de_DE");
    app.add_option("--seed", seed, "random seed");
    app.add_flag("--debug", out.debug, "show the developer panel (F1 or ` toggles it); Space reloads the level");
    app.add_option("--window", window, "window size WIDTHxHEIGHT (default 540x960)");
    app.add_option("--assets", assets, "assets folder");
    app.add_option("--frames", frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", out.screenshot, "headless: run without a display and save the last frame as PNG");
    app.add_option("--press", presses, "press a named control at a frame, NAME@FRAME (repeatable)");
    app.add_flag("--ads-manual", adsManual, "the ad network acts only when told (see --ad-action)");
    app.add_option("--ad-action", adActions,
                   "act for the ad network at a frame, ACTION@FRAME: init, fill, nofill, reward, close, finish, click, "
                   "fail-display, show-rewarded, show-interstitial (repeatable)");
    app.add_option("--import-code", out.importCode,
                   "offer this save code for import: the game shows what it brings and asks before it replaces the save");
    // An empty group name keeps an option out of the help text while it still parses.
    app.add_option("--set-pref", setPrefs, "write KEY=VALUE to the store before starting (tests)")->group("");
    app.add_flag("--list-controls", out.listControls, "print the named controls' rectangles at the end (tests)")->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help also arrives here as a ParseError; exit prints the text and gives 0 for it, nonzero
        // for real errors.
        return app.exit(e);
    }

    const auto fail = [](const std::string& message) {
        std::fprintf(stderr, "spiralmill: %s\n", message.c_str());
        return 2;
    };
    if (!window.empty() && !ParseWindowSize(window, out.windowWidth, out.windowHeight))
        return fail("--window wants WIDTHxHEIGHT, each from 64 to 8192, e.g. 540x960 (got \"" + window + "\")");
    for (const std::string& p : presses) {
        TimedAction a;
        if (!ParseTimedAction(p, a)) return fail("--press wants NAME@FRAME, e.g. TapToStart@10 (got \"" + p + "\")");
        out.presses.push_back(a);
    }
    for (const std::string& p : adActions) {
        TimedAction a;
        if (!ParseTimedAction(p, a)) return fail("--ad-action wants ACTION@FRAME, e.g. fill@5 (got \"" + p + "\")");
        out.adActions.push_back(a);
    }
    for (const std::string& p : setPrefs) {
        // Only the first '=' separates, so "a=b=c" stores "b=c" under "a", and "a=" stores an
        // empty value.
        const auto eq = p.find('=');
        if (eq == std::string::npos || eq == 0) return fail("--set-pref wants KEY=VALUE (got \"" + p + "\")");
        out.setPrefs.emplace_back(p.substr(0, eq), p.substr(eq + 1));
    }
    if (frames >= 0) out.frames = frames;
    // Tests whether a count is present, not its value: an explicit --frames 0 stays 0.
    if (out.Headless() && !out.frames) out.frames = 1;

    // A picture made without --store never touches the player's progress.
    if (!store.empty()) out.game.storePath = store;
    else if (!out.Headless()) out.game.storePath = DefaultStorePath();
    else out.game.storePath.reset();
    out.game.assetsDirectory = assets;
    out.game.locale = locale;
    out.game.ads = adsManual ? GameOptions::Ads::Manual : GameOptions::Ads::Auto;
    // A played game differs from run to run; a picture is made the same way every time.
    if (seed) out.game.seed = *seed;
    else if (!out.Headless()) out.game.seed = static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    else out.game.seed = 1;
    // The dereference relies on the branches above, which always set a path for a windowed run.
    // With --store /tmp/a.db the log is /tmp/spiralmill.log.
    if (!out.Headless()) out.game.logFile = (std::filesystem::path(*out.game.storePath).parent_path() / "spiralmill.log").string();
    return std::nullopt;
}

}  // namespace DesktopCommandLine
