// app/sim/Population.h
// Kinds of player and how many of each, from the designers' population file (assets/Players.json):
// each seed draws one player's habits, the same seed always the same player.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/Bot.h"

// A habit drawn uniformly between two bounds (equal bounds: a fixed value).
struct HabitRange {
    double low = 0, high = 0;
};

struct PlayerKind {
    std::string name;
    double share = 0;  // relative weight in the population; 0: only ever chosen by name
    HabitRange tapsPerSecond{3, 3};
    HabitRange sessionsPerDay{1, 1};  // whole sessions
    HabitRange sessionMinutes{0, 0};  // 0: the game stays open, reopened each midnight
    HabitRange returnHour{8, 8};      // local hour of the day's first session
    HabitRange hoursBetweenSessions{0, 0};
    // Chance of taking each kind of ad offer, in the bot's order: income boost, speed boost, special coin.
    HabitRange adChance[3]{{1, 1}, {1, 1}, {1, 1}};
    std::map<std::string, double> strategies{{"cheapest", 1}};  // strategy name: weight
    double claimsDailyReward = 1;                               // chance that a player of this kind claims it
    double startsRaces = 1;
};

struct Population {
    std::string file;
    std::vector<PlayerKind> kinds;

    const PlayerKind* Find(const std::string& name) const;
};

// Reads the file; nothing on an error, with `error` naming the file and the field.
std::optional<Population> LoadPopulation(const std::string& path, std::string* error);
// The population file of an assets folder (empty: the default one).
std::string PopulationPathIn(const std::string& assetsDirectory);

// The player of `seed`: its kind (`kind` fixes one; empty draws by share) and habits, on top of
// `base`, which keeps everything else (hours, dt, store). Bit for bit the same for the same seed.
// False with `error` for an unknown kind.
bool DrawPlayer(const Population& population, std::uint32_t seed, const std::string& kind, BotOptions& base, std::string* error);
