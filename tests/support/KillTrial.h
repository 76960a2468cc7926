// tests/support/KillTrial.h
// What the tests that kill a writing child process share: the trial count, the child's start, a
// private folder, reading reports from the child's pipe; the captured engine log comes along.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "tests/support/CapturedLog.h"

// SPIRALMILL_KILL_TRIALS when set to a sensible number, else `fallback` (kept small so the normal
// test run stays quick; scripts/kill-trials asks for hundreds).
inline int KillTrialCount(int fallback) {
    const char* text = std::getenv("SPIRALMILL_KILL_TRIALS");
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return *end == '\0' && n > 0 && n < 100000 ? static_cast<int>(n) : fallback;
}

// First thing in a forked child: it dies with the test process, even if the test process died
// before the request was made, and logs nowhere the parent can see.
inline void BecomeKillTrialChild(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(9);
    Log::SetCurrent(nullptr);
}

// Reads exactly `size` bytes; false at end of stream (a child killed mid-report leaves a short tail).
inline bool ReadExactly(int fd, void* out, std::size_t size) {
    char* bytes = static_cast<char*>(out);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t r = read(fd, bytes + got, size - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// Writes all of `size` bytes; false when the reader is gone.
inline bool WriteFully(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t w = write(fd, bytes, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};
