// engine/Log.cpp
#include "engine/Log.h"

#include <algorithm>

// Sends each log line to stderr, an optional file and the registered sinks, one of which can keep
// lines in memory. The static calls use the log current on the calling thread, or go straight to
// stderr when there is none.
void CaptureSink::Write(LogLevel level, std::string_view text) { _lines.push_back({level, std::string(text)}); }

std::vector<LogLine> CaptureSink::Take() {
    std::vector<LogLine> out;
    // The swap hands over the lines without copying them and leaves the sink empty.
    out.swap(_lines);
    return out;
}

bool CaptureSink::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int CaptureSink::Count(std::string_view fragment) const {
    return static_cast<int>(
        std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; }));
}

Log::Log() = default;
Log::~Log() { CloseFile(); }

static void WriteStderr(LogLevel level, std::string_view text) {
    // The explicit length is needed because a string_view need not end in a null byte.
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "", static_cast<int>(text.size()), text.data());
}

static thread_local Log* g_current = nullptr;

Log* Log::Current() { return g_current; }
Log* Log::SetCurrent(Log* log) {
    Log* previous = g_current;
    g_current = log;
    // Returned so that the caller can put the earlier log back.
    return previous;
}

std::string Log::Excerpt(std::string_view text, std::size_t maxBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    // The limit counts input bytes; an escaped byte takes up to four characters of output.
    const std::size_t shown = std::min(text.size(), maxBytes);
    for (std::size_t i = 0; i < shown; ++i) {
        // Unsigned, so that bytes from 0x80 up cannot give a negative index into kHex.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += static_cast<char>(byte);
        } else {
            out += "\\x";
            // High digit first: a newline, 0x0a, gives 0 and then a, written as \x0a.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    out += '"';
    // With 100 bytes and a limit of 64, the closing quote is followed by "... (100 bytes in all)".
    if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

void Log::Info(std::string_view text) {
    if (g_current) g_current->Write(LogLevel::Info, text);
    else WriteStderr(LogLevel::Info, text);
}

void Log::Error(std::string_view text) {
    if (g_current) g_current->Write(LogLevel::Error, text);
    else WriteStderr(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    if (_toStderr) WriteStderr(level, text);
    if (_file) {
        std::fprintf(_file, "%s%.*s\n", level == LogLevel::Error ? "error: " : "", static_cast<int>(text.size()), text.data());
        std::fflush(_file);
    }
    // A sink must not add or remove sinks from its Write, which would invalidate this loop.
    for (LogSink* sink : _sinks) sink->Write(level, text);
}

void Log::AddSink(LogSink* sink) { _sinks.push_back(sink); }

void Log::RemoveSink(LogSink* sink) { std::erase(_sinks, sink); }

bool Log::OpenFile(const std::string& path) {
    // The earlier file is closed first, so a failed open leaves the log with no file.
    CloseFile();
    _file = std::fopen(path.c_str(), "a");
    return _file != nullptr;
}

void Log::CloseFile() {
    if (_file) std::fclose(_file);
    // Cleared so that a second close, such as the destructor's, does nothing.
    _file = nullptr;
}
