// game/SessionRecord.h
// One run of the game as the store remembers it: the session count, play time, and the last-seen time.
#pragma once

#include <optional>

#include "engine/data/DateTime.h"
#include "foundation/MonoSingleton.h"

// A scene singleton for the whole run. On creation it takes the last-seen time the previous run
// left, before anything commits over it, and counts a session; from then on every batch the store
// commits carries the wall-clock time ("LastSeenTime") and the play time since the batch before.
class SessionRecord : public MonoSingleton<SessionRecord> {
public:
    // What the store held as the last-seen time when this run began.
    struct LastSeen {
        enum class Kind { Absent, Unreadable, Time } kind = Kind::Absent;
        DateTime utc;
        double storedSeconds = 0;  // as stored, for the log
    };
    const LastSeen& lastSeenAtStart() const { return *_lastSeenAtStart; }

    // Seconds since 1970-01-01 UTC: how "LastSeenTime" is kept.
    static double UnixSeconds(const DateTime& utc);
    static DateTime FromUnixSeconds(double seconds);

    void OnCreate() override;
    void OnDestroyed() override;

private:
    void Stamp(Context& ctx);

    NotCopied<LastSeen> _lastSeenAtStart;
    NotCopied<double> _stampedPlayTime;  // unscaled game time up to which play time is counted
    NotCopied<bool> _stamping;
};
