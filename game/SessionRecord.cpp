// game/SessionRecord.cpp
#include "game/SessionRecord.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/persistence/PreferenceStore.h"
#include "foundation/Prefs.h"
#include "foundation/Statistics.h"

namespace {
const DateTime kUnixEpoch = DateTime::FromCivil(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
// The calendar's own range (years 1 to 9999), in seconds from 1970.
constexpr double kEarliestSeconds = -62135596800.0, kLatestSeconds = 253402300799.0;
}  // namespace

double SessionRecord::UnixSeconds(const DateTime& utc) { return utc.SecondsSince(kUnixEpoch); }
DateTime SessionRecord::FromUnixSeconds(double seconds) { return kUnixEpoch.AddSeconds(seconds); }

void SessionRecord::OnCreate() {
    MonoSingleton<SessionRecord>::OnCreate();
    Context& ctx = *Context::Current();
    PreferenceStore& store = ctx.prefs();
    LastSeen& seen = *_lastSeenAtStart;
    if (const std::optional<PrefValue> stored = store.Get(PrefKeys::LastSeenTime)) {
        const double* seconds = std::get_if<double>(&*stored);
        if (seconds && std::isfinite(*seconds) && *seconds >= kEarliestSeconds && *seconds <= kLatestSeconds) {
            seen = {LastSeen::Kind::Time, FromUnixSeconds(*seconds), *seconds};
        } else {
            seen.kind = LastSeen::Kind::Unreadable;
            seen.storedSeconds = seconds ? *seconds : 0;
        }
    }
    Statistics::CountSession();
    *_stampedPlayTime = ctx.time.unscaledGameTime;
    *_stamping = true;
    // The store may commit outside the game's frame (a pause from the window): the context is taken here.
    store.SetStamp([this, context = &ctx](PreferenceStore&) { Stamp(*context); });
}

void SessionRecord::OnDestroyed() {
    if (!*_stamping) return;
    // The last batch of the run is written after the scene is gone: it carries this stamp.
    Context& ctx = *Context::Current();
    Stamp(ctx);
    *_stamping = false;
    ctx.prefs().SetStamp(nullptr);
}

void SessionRecord::Stamp(Context& ctx) {
    ContextScope scope(ctx);
    ctx.prefs().SetFloat(PrefKeys::LastSeenTime, UnixSeconds(ctx.clock.UtcNow()));
    Statistics::AddPlaySeconds(ctx.time.unscaledGameTime - *_stampedPlayTime);
    *_stampedPlayTime = ctx.time.unscaledGameTime;
}
