// engine/WallClock.cpp
// System time from std::chrono, the UTC offset from localtime_r, or a fixed time set by the owner.
#include "engine/WallClock.h"

#include <chrono>
#include <ctime>

namespace {

// Ticks from 0001-01-01 to 1970-01-01, the system clock's epoch.
constexpr std::int64_t UnixEpochTicks = 719162LL * DateTime::TicksPerDay;

// Counts in ten-millionths of a second, the length of a DateTime tick, so the result adds directly
// to the epoch offset.
DateTime SystemUtcNow() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceEpoch = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    DateTime now;
    now.ticks = UnixEpochTicks + sinceEpoch.count();
    now.kind = DateTimeKind::Utc;
    return now;
}

int SystemOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the conversion fails, local time is taken to equal UTC.
    if (!localtime_r(&now, &local)) return 0;
    // tm_gmtoff is in seconds east of UTC, daylight saving included: 3600 gives 60.
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

WallClock::WallClock() = default;

DateTime WallClock::UtcNow() const { return _fixedUtc ? *_fixedUtc : SystemUtcNow(); }

DateTime WallClock::Now() const { return UtcNow().ToLocal(LocalOffsetMinutes()); }

int WallClock::LocalOffsetMinutes() const { return _offsetMinutes ? *_offsetMinutes : SystemOffsetMinutes(); }

void WallClock::Set(DateTime utc, int offsetMinutes) {
    // Stored as UTC so that UtcNow can return it unchanged.
    _fixedUtc = utc.ToUniversal();
    _offsetMinutes = offsetMinutes;
}

void WallClock::SetOffsetMinutes(int offsetMinutes) { _offsetMinutes = offsetMinutes; }

void WallClock::Advance(double seconds) {
    if (!_fixedUtc) {
        // The offset is frozen along with the time; otherwise a daylight-saving change on the
        // machine would shift Now on a standing clock. An offset already overridden is kept.
        _offsetMinutes = LocalOffsetMinutes();
        _fixedUtc = SystemUtcNow();
    }
    _fixedUtc = _fixedUtc->AddSeconds(seconds);
}

void WallClock::UseSystemClock() {
    _fixedUtc.reset();
    _offsetMinutes.reset();
}
