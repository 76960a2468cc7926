// app/sim/Sweep.h
// Tuning variants side by side: every variant played by the same players of a population, one row
// per variant and player, and the comparison made from those rows (so that slices run apart and
// merged later give the same report).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim/Bot.h"
#include "app/sim/Population.h"
#include "app/sim/TuningVariant.h"

struct SweepRow {
    int variantIndex = 0;
    std::string variant;
    std::uint32_t seed = 0;
    std::string player, strategy;
    double hours = 0;
    double tapsPerSecond = 0, sessionMinutes = 0;
    int sessionsPerDay = 0, adsWatched = 0;
    std::map<std::string, double> money;       // by source, with "spent"
    std::map<std::string, double> milestones;  // name: game seconds of its first time
    std::string error;                         // the run could not start
};

struct SweepOptions {
    BotOptions base;  // hours, dt, assets; the player's habits are drawn on top
    std::vector<TuningVariant> variants;
    int players = 50;  // seeds 1..players, the same players for every variant
    Population population;
    std::string kind;  // empty: drawn by share
    int jobs = 1;
    int shard = 1, shards = 1;  // this slice of the variant x player runs, 1-based
    std::string workDirectory;  // where the variants' assets folders go (removed after)
    std::function<void(int done, int total)> onProgress;
};

// The rows of this shard, in variant-then-seed order. Nothing with `error` when a variant cannot
// be made (an unknown field, a wrong value).
std::optional<std::vector<SweepRow>> RunSweep(const SweepOptions& options, std::string* error);

// "K/N" with 1 <= K <= N.
bool ParseShard(const std::string& text, int& shard, int& shards);

bool WriteSweepCsv(const std::vector<SweepRow>& rows, const std::string& path, std::string* error);
// Appends the rows of a sweep CSV; false with `error` naming the file and line.
bool ReadSweepCsv(const std::string& path, std::vector<SweepRow>& rows, std::string* error);

// The milestones compared: add-coin levels 10, 20 and 30, the first merge, each race.
void PrintSweepReport(std::ostream& out, const std::vector<SweepRow>& rows);
// Add-coin level over game time per variant: the median line with its p10-p90 band.
bool WriteSweepPlot(const std::vector<SweepRow>& rows, const std::string& path, std::string* error);
