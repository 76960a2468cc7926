// app/sim/main.cpp
// The headless front end: starts the real game without a window and runs it for a number of frames.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "content/Game.h"
#include "engine/Context.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"

int main(int argc, char** argv) {
    CLI::App app{"spiralmill-sim: the game without a window"};
    int frames = 600;
    double dt = 1.0 / 60.0;
    std::string store;
    bool memory = false;
    std::uint32_t seed = 1;
    std::string assets;
    app.add_option("--frames", frames, "frames to run")->check(CLI::NonNegativeNumber);
    app.add_option("--dt", dt, "seconds per frame")->check(CLI::PositiveNumber);
    app.add_option("--store", store, "preference store file (SQLite)");
    app.add_flag("--memory", memory, "keep preferences in memory only");
    app.add_option("--seed", seed, "random seed");
    app.add_option("--assets", assets, "assets folder");
    CLI11_PARSE(app, argc, argv);

    GameOptions options;
    options.seed = seed;
    options.assetsDirectory = assets;
    if (!memory && !store.empty()) options.storePath = store;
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
