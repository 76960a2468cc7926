// app/sim/main.cpp
// The headless front end: the real game without a window, run for a number of frames, or driven
// step by step over JSON lines.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/sim/Driver.h"
#include "content/Game.h"
#include "engine/Context.h"
#include "engine/Locale.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"

namespace {
int RunFrames(GameOptions options, int frames, double dt) {
    Game game(options);
    std::string error;
    if (!game.Start(&error)) {
        std::fprintf(stderr, "spiralmill-sim: cannot start: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < frames; ++i) game.Tick(dt);
    Context& ctx = game.context();
    std::printf("ran %d frames, %.2f s of game time, %zu scene objects, store: %s\n", frames, ctx.time.gameTime,
                ctx.scene().ObjectCount(), ctx.prefs().Describe().c_str());
    return 0;
}

int RunDriver(DriverOptions options) {
    Driver driver(std::move(options));
    std::string line;
    while (!driver.Done() && std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << driver.HandleLine(line) << '\n' << std::flush;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"spiralmill-sim: the real game without a window"};
    app.require_subcommand(0, 1);
    GameOptions options;
    int frames = 600;
    double dt = 1.0 / 60.0;
    std::string store;
    bool memory = false;
    std::string assets;
    app.add_option("--frames", frames, "frames to run (without a sub-command)")->check(CLI::NonNegativeNumber);
    app.add_option("--dt", dt, "seconds per frame")->check(CLI::PositiveNumber);
    app.add_option("--store", store, "preference store file (SQLite)");
    app.add_flag("--memory", memory, "keep preferences in memory only");
    app.add_option("--seed", options.seed, "random seed");
    app.add_option("--assets", assets, "assets folder");

    CLI::App* drive = app.add_subcommand("drive", "one JSON command per line on stdin, one JSON reply per line on stdout");
    std::string adsMode = "manual";
    std::string locale;
    drive->add_option("--ads", adsMode, "auto or manual (the network acts only when told)")->check(CLI::IsMember({"auto", "manual"}));
    drive->add_option("--locale", locale, "locale name for number texts, e.g. de_DE");
    CLI11_PARSE(app, argc, argv);

    options.assetsDirectory = assets;
    if (!memory && !store.empty()) options.storePath = store;
    if (*drive) {
        DriverOptions d;
        d.game = options;
        d.dt = dt;
        d.game.ads = adsMode == "auto" ? GameOptions::Ads::Auto : GameOptions::Ads::Manual;
        if (!locale.empty()) d.game.locale = locale;
        return RunDriver(std::move(d));
    }
    return RunFrames(options, frames, dt);
}
