// tests/support/TestGame.cpp
#include "tests/support/TestGame.h"

#include <cstdlib>

// Runs a whole game under test, with its log captured and a context scope held from start to
// destruction, except while restarting.
GameOptions TestGame::Defaults() {
    GameOptions o;
    o.logToStderr = false;
    o.ads = GameOptions::Ads::Manual;
    if (const char* assets = std::getenv("SPIRALMILL_ASSETS")) o.assetsDirectory = assets;
    return o;
}

GameOptions TestGame::WithSink(GameOptions options, CaptureSink& sink) {
    options.logSink = &sink;
    return options;
}

// `log` is declared before `game`, so the sink outlives the game that points to it.
TestGame::TestGame(GameOptions options) : game(WithSink(std::move(options), log)) {
    started = game.Start(&startError);
    _scope = std::make_unique<ContextScope>(game.context());
}

TestGame::~TestGame() { _scope.reset(); }

void TestGame::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i) game.Tick(dt);
}

// Rounds to the nearest frame: 1.0 s at 0.3 gives 3.83, cut to 3.
void TestGame::Advance(double seconds, double dt) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }

bool TestGame::Restart() { return Restart(Game::ClosedGap{}); }

bool TestGame::Restart(const Game::ClosedGap& gap) {
    // Dropped before the restart, then rebuilt from the current context even when starting fails.
    _scope.reset();
    started = game.Restart(&startError, gap);
    _scope = std::make_unique<ContextScope>(game.context());
    return started;
}
