// app/sim/Driver.h
// Drives one real game step by step: one JSON command per line in, exactly one JSON reply per line out.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/Game.h"
#include "engine/Log.h"
#include "platform/Clipboard.h"

struct DriverOptions {
    GameOptions game;
    double dt = 1.0 / 60.0;
};

// Every reply has "ok"; a false one has "error" with a clear message. A bad line never stops the
// driver: it answers and waits for the next one. "quit" sets Done().
class Driver {
public:
    explicit Driver(DriverOptions options);
    ~Driver();

    std::string HandleLine(const std::string& line);
    nlohmann::json Handle(const nlohmann::json& command);
    bool Done() const { return _done; }
    Game& game() { return *_game; }

private:
    nlohmann::json Step(const nlohmann::json& c);
    nlohmann::json Press(const nlohmann::json& c);
    nlohmann::json Key(const nlohmann::json& c);
    nlohmann::json Ads(const nlohmann::json& c);
    nlohmann::json Clock(const nlohmann::json& c);
    nlohmann::json Set(const nlohmann::json& c);
    nlohmann::json Restart(const nlohmann::json& c);
    nlohmann::json Export();
    nlohmann::json Import(const nlohmann::json& c);
    nlohmann::json ClipboardText(const nlohmann::json& c);
    nlohmann::json State();
    nlohmann::json Started() const;

    DriverOptions _options;
    CaptureSink _log;
    MemoryClipboard _clipboard;  // the game's clipboard across restarts
    std::unique_ptr<Game> _game;
    std::unique_ptr<ContextScope> _scope;
    std::string _startError;
    bool _done = false;
};
