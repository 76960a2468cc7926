// tests/support/TestGame.h
// A whole game for tests: in-memory (or given) store, ads driven by hand, log captured, fixed frame step.
#pragma once

#include <memory>
#include <string>

#include "content/Game.h"
#include "engine/Context.h"
#include "engine/Log.h"

class TestGame {
public:
    explicit TestGame(GameOptions options = Defaults());
    ~TestGame();

    static GameOptions Defaults();

    Context& ctx() { return game.context(); }
    // Steps whole frames of `dt` until about `seconds` of unscaled time have passed.
    void Advance(double seconds, double dt = 1.0 / 60.0);
    void Frames(int count, double dt = 1.0 / 60.0);
    bool Restart();
    // Closes the game, lets `gap` pass (the clock moves, keys are written), and starts it again.
    bool Restart(const Game::ClosedGap& gap);

    CaptureSink log;  // every line of every run of this game
    Game game;
    std::string startError;
    bool started = false;

private:
    static GameOptions WithSink(GameOptions options, CaptureSink& sink);
    std::unique_ptr<ContextScope> _scope;
};
