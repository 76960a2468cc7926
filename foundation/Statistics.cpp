// foundation/Statistics.cpp
#include "foundation/Statistics.h"

#include <climits>
#include <cmath>

#include "foundation/Prefs.h"

namespace Statistics {
namespace {
// Straight on the store by key: a payment on every blade hit must not build a wrapper's name.
std::int32_t ReadInt(const char* key) { return detail::Store().GetInt(key).value_or(0); }
// A missing value and a stored NaN or infinity both read as 0, so Add starts a spoiled sum afresh
// from the next amount.
double ReadFloat(const char* key) {
    const double v = detail::Store().GetFloat(key).value_or(0);
    return std::isfinite(v) ? v : 0;
}

void Count(const char* key) {
    const std::int32_t n = ReadInt(key);
    // At the limit the count stays put, since adding one more would overflow a signed integer,
    // which is undefined.
    if (n < INT32_MAX) detail::Store().SetInt(key, n + 1);
}

// A sum that only grows: an amount that is not a positive finite number adds nothing, so one bad
// payment cannot turn the books into NaN for good.
void Add(const char* key, double amount) {
    // Written as !(amount > 0) because each comparison with NaN is false: amount <= 0 would let
    // NaN past this half of the test. Positive infinity passes it and is stopped by the second
    // half.
    if (!(amount > 0) || !std::isfinite(amount)) return;
    detail::Store().SetFloat(key, ReadFloat(key) + amount);
}
}  // namespace

// Must stay in step with the enum and kKeptMoneySources: Read passes the result for each index
// below that count straight to the store, so each of those sources needs a key here.
const char* KeyOf(MoneySource source) {
    switch (source) {
        case MoneySource::BladeHits: return PrefKeys::StatsEarnedBladeHits;
        case MoneySource::Notches: return PrefKeys::StatsEarnedNotches;
        case MoneySource::DailyRewards: return PrefKeys::StatsEarnedDailyRewards;
        case MoneySource::RacePrizes: return PrefKeys::StatsEarnedRacePrizes;
        case MoneySource::OfflineEarnings: return PrefKeys::StatsEarnedAway;
        default: return nullptr;
    }
}

const char* NameOf(MoneySource source) {
    switch (source) {
        case MoneySource::BladeHits: return "blade hits";
        case MoneySource::Notches: return "notches";
        case MoneySource::DailyRewards: return "daily rewards";
        case MoneySource::RacePrizes: return "race prizes";
        case MoneySource::OfflineEarnings: return "earnings while away";
        default: return "other";
    }
}

void AddEarned(MoneySource source, double amount) {
    // A payment from Other has no key, so it is dropped and appears in no total.
    if (const char* key = KeyOf(source)) Add(key, amount);
}
void AddSpent(double amount) { Add(PrefKeys::StatsSpent, amount); }
void AddPlaySeconds(double seconds) { Add(PrefKeys::StatsPlaySeconds, seconds); }
void CountSession() { Count(PrefKeys::StatsSessions); }
void CountTap() { Count(PrefKeys::StatsTaps); }
void CountMerge() { Count(PrefKeys::StatsMerges); }
void CountAdLevel() { Count(PrefKeys::StatsAdLevels); }
void CountAdWatched() { Count(PrefKeys::StatsAdsWatched); }
void CountRaceRun() { Count(PrefKeys::StatsRacesRun); }
void CountRaceWon() { Count(PrefKeys::StatsRacesWon); }

void NoteCoinStage(int stage) {
    // A stage equal to the stored one writes nothing. With nothing stored the record reads as 0,
    // so stage 1 is already kept.
    if (stage > ReadInt(PrefKeys::StatsHighestCoinStage)) detail::Store().SetInt(PrefKeys::StatsHighestCoinStage, stage);
}

// Adds up income by source only; spending is not subtracted.
double Snapshot::EarnedTotal() const {
    double total = 0;
    for (double e : earned) total += e;
    return total;
}

Snapshot Read() {
    Snapshot s;
    // The index serves as both enum value and array position, which is what Snapshot::Earned
    // relies on. It runs from 0 to 4 and so stops short of Other, whose null key must not reach
    // ReadFloat.
    for (int i = 0; i < kKeptMoneySources; ++i) s.earned[static_cast<std::size_t>(i)] = ReadFloat(KeyOf(static_cast<MoneySource>(i)));
    s.spent = ReadFloat(PrefKeys::StatsSpent);
    s.playSeconds = ReadFloat(PrefKeys::StatsPlaySeconds);
    s.adLevels = ReadInt(PrefKeys::StatsAdLevels);
    s.sessions = ReadInt(PrefKeys::StatsSessions);
    s.taps = ReadInt(PrefKeys::StatsTaps);
    s.merges = ReadInt(PrefKeys::StatsMerges);
    s.highestCoinStage = ReadInt(PrefKeys::StatsHighestCoinStage);
    s.adsWatched = ReadInt(PrefKeys::StatsAdsWatched);
    s.racesRun = ReadInt(PrefKeys::StatsRacesRun);
    s.racesWon = ReadInt(PrefKeys::StatsRacesWon);
    return s;
}

}  // namespace Statistics
