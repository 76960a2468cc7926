// foundation/Statistics.h
// The player's statistics, kept in the store: money by source and spent, play time, sessions and counts.
#pragma once

#include <array>
#include <cstdint>

// Where a payment into the wallet comes from. Other is not kept: every payment the game makes
// names its source, so the sources add up to everything earned.
enum class MoneySource { BladeHits, Notches, DailyRewards, RacePrizes, OfflineEarnings, Other };
inline constexpr int kKeptMoneySources = 5;

// Reads and counts on the current game's store; no copy is kept, so a reset store reads as nothing
// at once. Every count stops at the int limit.
namespace Statistics {

// The store's key of a kept source, or null for Other.
const char* KeyOf(MoneySource source);
// "blade hits", "notches", "daily rewards", "race prizes", "earnings while away".
const char* NameOf(MoneySource source);

void AddEarned(MoneySource source, double amount);
void AddSpent(double amount);
void AddPlaySeconds(double seconds);
void CountSession();
void CountTap();
void CountMerge();
void CountAdLevel();
void CountAdWatched();
void CountRaceRun();
void CountRaceWon();
// Stages count from 1 (the first coin kind); only a higher one is kept.
void NoteCoinStage(int stage);

// Everything at once, as the statistics panel, the driver and the simulator read it.
struct Snapshot {
    std::array<double, kKeptMoneySources> earned{};  // by MoneySource, in its order
    double spent = 0;
    double playSeconds = 0;
    std::int32_t adLevels = 0, sessions = 0, taps = 0, merges = 0, highestCoinStage = 0, adsWatched = 0, racesRun = 0, racesWon = 0;

    double Earned(MoneySource source) const { return earned[static_cast<std::size_t>(source)]; }
    double EarnedTotal() const;
};
Snapshot Read();

}  // namespace Statistics
