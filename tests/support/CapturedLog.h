// tests/support/CapturedLog.h
// Routes the engine log into a capture sink for as long as the object lives, for tests that check
// what was logged without a game context of their own.
#pragma once

#include "engine/Log.h"

class CapturedLog {
public:
    CapturedLog() {
        _log.SetStderr(false);
        _log.AddSink(&_capture);
        _previous = Log::SetCurrent(&_log);
    }
    ~CapturedLog() {
        Log::SetCurrent(_previous);
        _log.RemoveSink(&_capture);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    CaptureSink& Capture() { return _capture; }
    const CaptureSink& Capture() const { return _capture; }
    int Errors() const {
        int n = 0;
        for (const LogLine& line : _capture.Lines()) n += line.level == LogLevel::Error;
        return n;
    }

private:
    Log _log;
    CaptureSink _capture;
    Log* _previous = nullptr;
};
