// app/desktop/DesktopOptions.h
// The desktop game's command line: where progress is kept, the window, the headless screenshot mode.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/Game.h"

// Something to do at the start of a given frame (0 is the first), by name: "--press TapToStart@30".
struct TimedAction {
    std::string name;
    int frame = 0;
};

// Plain settings, filled from the command line (or by a test) and read once by the front end.
struct DesktopOptions {
    GameOptions game;    // seed, assets, locale, store path as the game takes them
    bool reset = false;  // move the old store aside before starting
    bool debug = false;  // the developer panel and the developer keys (Space reloads)
    int windowWidth = 540;
    int windowHeight = 960;
    std::optional<int> frames;         // stop after this many frames
    std::string screenshot;            // headless: draw the last frame to this PNG and exit
    std::vector<TimedAction> presses;  // headless controls pressed by name
    std::vector<TimedAction> adActions;
    std::vector<std::pair<std::string, std::string>> setPrefs;  // written to the store before the start
    bool listControls = false;                                  // print the named controls' rectangles at the end
    std::string importCode;                                     // a save code offered for import once the game runs

    bool Headless() const { return !screenshot.empty(); }
};

namespace DesktopCommandLine {
// Fills `out` from the arguments. Returns an exit code when the program should stop here (help, a
// bad argument: the message is already printed), nothing when it should run.
std::optional<int> Parse(int argc, char** argv, DesktopOptions& out);

// $XDG_DATA_HOME/spiralmill/prefs.db, else ~/.local/share/spiralmill/prefs.db, else ./spiralmill-prefs.db.
std::string DefaultStorePath();
// "NAME@FRAME"; false for anything else.
bool ParseTimedAction(const std::string& text, TimedAction& out);
// "WIDTHxHEIGHT" with both from 64 to 8192.
bool ParseWindowSize(const std::string& text, int& width, int& height);
}  // namespace DesktopCommandLine
