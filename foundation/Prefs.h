// foundation/Prefs.h
// Typed wrappers of one preference key each: every read asks the store, every write goes to it at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/Context.h"
#include "engine/persistence/PreferenceStore.h"

namespace detail {
inline PreferenceStore& Store() { return Context::Current()->prefs(); }
}  // namespace detail

// No copy of the value is kept, so two wrappers of one key (or a wrapper and a direct store call)
// always see each other's writes; a wrapper only remembers where its key was found, to read it again
// without a lookup. Constructing a wrapper touches nothing.
class IntPref {
public:
    IntPref(std::string name, std::int32_t defaultValue) : _name(std::move(name)), _defaultValue(defaultValue) {}
    std::int32_t GetValue() const { return detail::Store().GetInt(_name, _memo).value_or(_defaultValue); }
    void SetValue(std::int32_t value) const { detail::Store().SetInt(_name, value); }
    // An absent key counts as the default; a negative value decreases. The sum stops at the int
    // limits rather than wrapping, whatever a stored value started from.
    void IncrementValue(std::int32_t value) const {
        const std::int64_t sum = static_cast<std::int64_t>(GetValue()) + value;
        SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
    }
    operator std::int32_t() const { return GetValue(); }
    const std::string& Name() const { return _name; }

private:
    std::string _name;
    std::int32_t _defaultValue;
    mutable PreferenceStore::KeyMemo _memo;
};

// A real-number key, in double precision: the money it holds grows far past what a float can count
// in steps of 1.
class FloatPref {
public:
    FloatPref(std::string name, double defaultValue) : _name(std::move(name)), _defaultValue(defaultValue) {}
    double GetValue() const { return detail::Store().GetFloat(_name, _memo).value_or(_defaultValue); }
    void SetValue(double value) const { detail::Store().SetFloat(_name, value); }
    void IncrementValue(double value) const { SetValue(GetValue() + value); }
    operator double() const { return GetValue(); }
    const std::string& Name() const { return _name; }

private:
    std::string _name;
    double _defaultValue;
    mutable PreferenceStore::KeyMemo _memo;
};

// Kept as an integer: true is written as 1, false as 0, and only a stored 1 reads as true.
class BoolPref {
public:
    BoolPref(std::string name, bool defaultValue) : _name(std::move(name)), _defaultValue(defaultValue) {}
    bool GetValue() const { return detail::Store().GetInt(_name, _memo).value_or(_defaultValue ? 1 : 0) == 1; }
    void SetValue(bool value) const { detail::Store().SetInt(_name, value ? 1 : 0); }
    operator bool() const { return GetValue(); }
    const std::string& Name() const { return _name; }

private:
    std::string _name;
    bool _defaultValue;
    mutable PreferenceStore::KeyMemo _memo;
};

// A text key whose value may be none. Storing none writes the empty text: readers treat an empty
// text and an absent key alike, as not set.
class StringPref {
public:
    StringPref(std::string name, std::optional<std::string> defaultValue = std::nullopt)
        : _name(std::move(name)), _defaultValue(std::move(defaultValue)) {}
    std::optional<std::string> GetValue() const {
        if (auto v = detail::Store().GetString(_name)) return v;
        return _defaultValue;
    }
    void SetValue(const std::optional<std::string>& value) const { detail::Store().SetString(_name, value.value_or("")); }
    // Neither absent nor empty.
    bool HasText() const {
        auto v = GetValue();
        return v && !v->empty();
    }
    const std::string& Name() const { return _name; }

private:
    std::string _name;
    std::optional<std::string> _defaultValue;
};

// The keys the game keeps, exactly as stored.
namespace PrefKeys {
inline constexpr const char* LevelIndex = "LevelIndex";
inline constexpr const char* MoneyCount = "MoneyCount";
inline constexpr const char* CurrentCoins = "CurrentCoins";
inline constexpr const char* AddCoinUpgrade = "AddCoinUpgrade";
inline constexpr const char* IncomeUpgrade = "IncomeUpgrade";
inline constexpr const char* MergeUpgrade = "MergeUpgrade";
inline constexpr const char* SpeedUpgrade = "SpeedUpgrade";
inline constexpr const char* CollectedDayIndex = "CollectedDayIndex";
inline constexpr const char* DailyRewardDate = "DailyRewardDate";
inline constexpr const char* RaceStartDate = "RaceStartDate";
inline constexpr const char* PlayerRaceProgress = "PlayerRaceProgress";
inline constexpr const char* LastShownRaceIndex = "lastShownRaceIndex";
inline constexpr const char* IsRateShowed = "IsRateShowed";
inline constexpr const char* LastShownSpecialCoinIndex = "lastShownSpecialCoinIndex";
// 1 while the day-seven prize waits: the next speed boost runs its extended time.
inline constexpr const char* ExtendedSpeedBoostSaved = "ExtendedSpeedBoostSaved";
// 1 while a race offer put off with "Later" waits to be started.
inline constexpr const char* RaceOfferKept = "RaceOfferKept";
inline constexpr const char* IsSoundOn = "IsSoundOn";
// Player settings: how amounts are written (0 short, 1 full figures, 2 scientific), whether time away
// earns, and whether punches, shakes and pops are left out.
inline constexpr const char* NumberNotation = "NumberNotation";
inline constexpr const char* OfflineEarningsOn = "OfflineEarningsOn";
inline constexpr const char* ReduceMotion = "ReduceMotion";
// When the game was last seen running, written with every commit: seconds since 1970-01-01 UTC.
inline constexpr const char* LastSeenTime = "LastSeenTime";
// Earnings while away that the "Welcome back" panel offered and nothing has paid yet: written with the
// offer, removed by the payment, so a game closed in between offers them again. Absent: nothing waits.
inline constexpr const char* OfflineEarningsPending = "OfflineEarningsPending";
// The player's statistics, kept over every session: money earned by source and spent (real numbers),
// play time in seconds, and counts.
inline constexpr const char* StatsEarnedBladeHits = "StatsEarnedBladeHits";
inline constexpr const char* StatsEarnedNotches = "StatsEarnedNotches";
inline constexpr const char* StatsEarnedDailyRewards = "StatsEarnedDailyRewards";
inline constexpr const char* StatsEarnedRacePrizes = "StatsEarnedRacePrizes";
inline constexpr const char* StatsEarnedAway = "StatsEarnedAway";
inline constexpr const char* StatsSpent = "StatsSpent";
inline constexpr const char* StatsAdLevels = "StatsAdLevels";
inline constexpr const char* StatsPlaySeconds = "StatsPlaySeconds";
inline constexpr const char* StatsSessions = "StatsSessions";
inline constexpr const char* StatsTaps = "StatsTaps";
inline constexpr const char* StatsMerges = "StatsMerges";
inline constexpr const char* StatsHighestCoinStage = "StatsHighestCoinStage";
inline constexpr const char* StatsAdsWatched = "StatsAdsWatched";
inline constexpr const char* StatsRacesRun = "StatsRacesRun";
inline constexpr const char* StatsRacesWon = "StatsRacesWon";

// Every key with its stored type and its default, in the order tools list them.
enum class Type { Int, Float, Text };
struct Entry {
    const char* key;
    Type type;
    PrefValue defaultValue;  // an empty text stands for none
};
const std::vector<Entry>& All();
// One logged line for each key of All() that the store holds as another type than the game keeps it.
// Such a value is left as it is: the wrappers read the key's default, and the game's next write of the
// key replaces it.
void ReportMistyped(const PreferenceStore& store);
}  // namespace PrefKeys
