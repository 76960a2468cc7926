// platform/Clipboard.h
// The system clipboard as the game sees it: one text to write and read. Each front end supplies its own.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Not owned by the game: a front end's clipboard outlives every game it runs (restarts included).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the system refused the text.
    virtual bool SetText(const std::string& text) = 0;
    // None when the clipboard holds no text or cannot be read.
    virtual std::optional<std::string> GetText() = 0;
    // The text handed to `then`, at once where the clipboard can be read at once. A browser reads its
    // clipboard only later, after asking the player, and never calls `then` when the player declines;
    // so `then` must not hold on to anything that may be gone by the time it runs.
    virtual void RequestText(std::function<void(std::optional<std::string>)> then) { then(GetText()); }
};

// A clipboard of the process's own, for the simulator, the driver and tests.
class MemoryClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text) override {
        _text = text;
        return true;
    }
    std::optional<std::string> GetText() override { return _text; }

private:
    std::optional<std::string> _text;
};
