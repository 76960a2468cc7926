// app/desktop/RecentLog.h
// The last lines of the game's log, kept for the developer panel.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

// A log sink holding the newest `capacity` lines, oldest first when read. Owned by the front end and
// added to the game's log for the whole run (remove it before it dies).
class RecentLog : public LogSink {
public:
    explicit RecentLog(std::size_t capacity = 200) : _capacity(capacity ? capacity : 1) { _lines.reserve(_capacity); }

    void Write(LogLevel level, std::string_view text) override {
        LogLine line{level, std::string(text)};
        if (_lines.size() < _capacity) {
            _lines.push_back(std::move(line));
        } else {
            _lines[_next] = std::move(line);
            _next = (_next + 1) % _capacity;
        }
        ++_written;
    }

    std::size_t Count() const { return _lines.size(); }
    // The i-th line, oldest first.
    const LogLine& At(std::size_t i) const { return _lines[(_next + i) % _lines.size()]; }
    // Every line ever written, to tell when something new arrived.
    std::size_t Written() const { return _written; }

private:
    std::size_t _capacity;
    std::vector<LogLine> _lines;
    std::size_t _next = 0;  // the oldest line once the buffer is full
    std::size_t _written = 0;
};
