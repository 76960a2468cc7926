// engine/Log.h
// The engine log: plain text lines at two levels, to stderr, an optional file and any capture sinks.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// One log per game context. Lines go to every sink in order; nothing is buffered,
// so a crash never eats the line that explains it.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Keeps every line in memory; tests and the driver read and clear it.
class CaptureSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
    const std::vector<LogLine>& Lines() const { return _lines; }
    std::vector<LogLine> Take();
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
};

class Log {
public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Write to the current context's log (or to stderr when no context is current).
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    // The log of the context current on this thread; set by the context's scope.
    static Log* Current();
    static Log* SetCurrent(Log* log);
    // `text` in quotes for a log line: bytes outside printable ASCII as \xNN, and past `maxBytes`
    // cut short with its full length said, so a megabyte of stored garbage stays a readable line.
    static std::string Excerpt(std::string_view text, std::size_t maxBytes = 64);

    void Write(LogLevel level, std::string_view text);
    void AddSink(LogSink* sink);  // not owned; remove before it dies
    void RemoveSink(LogSink* sink);
    void SetStderr(bool on) { _toStderr = on; }
    bool OpenFile(const std::string& path);  // appends; false when it cannot be opened
    void CloseFile();

private:
    bool _toStderr = true;
    std::FILE* _file = nullptr;
    std::vector<LogSink*> _sinks;
};
