// foundation/Prefs.cpp
// The table of the game's keys, and the start-up report of keys stored as another type.
#include "foundation/Prefs.h"

#include "engine/Log.h"
#include "engine/text/Locale.h"
#include "engine/text/NumberFormat.h"

namespace PrefKeys {
// Lists the game's preference keys with their types and defaults, and compares a store against
// that list. All() builds the table once, on its first call, and hands out the same one
// afterwards. ReportMistyped walks it, derives each stored value's type from the variant it
// arrives in, and logs a line for each mismatch without changing the store. A default here must
// use the variant form of its declared type, 0 for Int and 0.0 for Float.
const std::vector<Entry>& All() {
    static const std::vector<Entry> all = {
        {LevelIndex, Type::Int, 0},
        {MoneyCount, Type::Float, 0.0},
        {CurrentCoins, Type::Text, std::string("{ \"coinIds\" : [0] }")},
        {AddCoinUpgrade, Type::Int, 0},
        {IncomeUpgrade, Type::Int, 0},
        {MergeUpgrade, Type::Int, 0},
        {SpeedUpgrade, Type::Int, 0},
        {CollectedDayIndex, Type::Int, -1},
        {DailyRewardDate, Type::Text, std::string()},
        {RaceStartDate, Type::Text, std::string()},
        {PlayerRaceProgress, Type::Float, 0.0},
        {LastShownRaceIndex, Type::Int, -1},
        {IsRateShowed, Type::Int, 0},
        {LastShownSpecialCoinIndex, Type::Int, -1},
        {ExtendedSpeedBoostSaved, Type::Int, 0},
        {RaceOfferKept, Type::Int, 0},
        {IsSoundOn, Type::Int, 1},
        {NumberNotation, Type::Int, 0},
        {OfflineEarningsOn, Type::Int, 1},
        {ReduceMotion, Type::Int, 0},
        {LastSeenTime, Type::Float, 0.0},
        {OfflineEarningsPending, Type::Float, 0.0},
        {StatsEarnedBladeHits, Type::Float, 0.0},
        {StatsEarnedNotches, Type::Float, 0.0},
        {StatsEarnedDailyRewards, Type::Float, 0.0},
        {StatsEarnedRacePrizes, Type::Float, 0.0},
        {StatsEarnedAway, Type::Float, 0.0},
        {StatsSpent, Type::Float, 0.0},
        {StatsAdLevels, Type::Int, 0},
        {StatsPlaySeconds, Type::Float, 0.0},
        {StatsSessions, Type::Int, 0},
        {StatsTaps, Type::Int, 0},
        {StatsMerges, Type::Int, 0},
        {StatsHighestCoinStage, Type::Int, 0},
        {StatsAdsWatched, Type::Int, 0},
        {StatsRacesRun, Type::Int, 0},
        {StatsRacesWon, Type::Int, 0},
    };
    return all;
}

namespace {

// The variant's alternative decides, not the number: a stored 1.0 is Float even though it is
// whole.
Type TypeOf(const PrefValue& value) {
    if (std::holds_alternative<std::int32_t>(value)) return Type::Int;
    if (std::holds_alternative<double>(value)) return Type::Float;
    return Type::Text;
}

const char* KindName(Type type) {
    switch (type) {
        case Type::Int: return "a whole number";
        case Type::Float: return "a number";
        default: return "a text";
    }
}

std::string Describe(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    // The invariant locale keeps log lines alike whatever language the game runs in.
    if (const auto* d = std::get_if<double>(&value)) return FormatGeneral(*d, 15, Locale::Invariant());
    const std::string& text = std::get<std::string>(value);
    // An empty text is put into words, as it would leave a gap in the message.
    return text.empty() ? "the empty text" : Log::Excerpt(text);
}

}  // namespace

void ReportMistyped(const PreferenceStore& store) {
    for (const Entry& e : All()) {
        const std::optional<PrefValue> stored = store.Get(e.key);
        // Absent keys are no error.
        if (!stored || TypeOf(*stored) == e.type) continue;
        // The type test must come first: std::get throws when the default holds no text.
        const bool noText = e.type == Type::Text && std::get<std::string>(e.defaultValue).empty();
        // LevelIndex stored as 2.5 is logged as holding "a number, 2.5, but is kept as a whole
        // number", reading as "its default 0". DailyRewardDate, whose default is empty, reads as
        // "not set".
        Log::Error(std::string("Preference \"") + e.key + "\" holds " + KindName(TypeOf(*stored)) + ", " + Describe(*stored) +
                   ", but is kept as " + KindName(e.type) + "; it reads as " +
                   (noText ? std::string("not set") : "its default " + Describe(e.defaultValue)) + " until the game stores it again");
    }
}
}  // namespace PrefKeys
