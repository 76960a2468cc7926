// engine/WallClock.h
// The game's view of real-world time: the system clock, or a fixed time that only moves when told to.
#pragma once

#include <optional>

#include "engine/data/DateTime.h"

// One per game context, owned by whoever runs the session. In system mode it reads the system clock
// and the machine's current UTC offset on every call; once fixed (tests, the simulation driver) it
// never moves on its own, so a simulated day passes exactly as fast as game time. Not thread-safe.
class WallClock {
public:
    WallClock();  // follows the system clock

    DateTime UtcNow() const;  // kind Utc
    DateTime Now() const;     // kind Local, carrying LocalOffsetMinutes()
    int LocalOffsetMinutes() const;

    // Fixed at utc from now on (a Local value is converted first; Unspecified counts as UTC).
    void Set(DateTime utc, int offsetMinutes);
    // Overrides the local offset; in system mode the time keeps following the system clock.
    void SetOffsetMinutes(int offsetMinutes);
    // Moves a fixed clock; a system clock becomes fixed at now + seconds, keeping its current offset.
    void Advance(double seconds);
    bool IsFixed() const { return _fixedUtc.has_value(); }
    // Back to the system clock and the machine's offset.
    void UseSystemClock();

private:
    std::optional<DateTime> _fixedUtc;
    std::optional<int> _offsetMinutes;
};
