// foundation/Prefs.cpp
#include "foundation/Prefs.h"

namespace PrefKeys {
const std::vector<Entry>& All() {
    static const std::vector<Entry> all = {
        {LevelIndex, Type::Int, 0},
        {MoneyCount, Type::Float, 0.0f},
        {CurrentCoins, Type::Text, std::string("{ \"coinIds\" : [0] }")},
        {AddCoinUpgrade, Type::Int, 0},
        {IncomeUpgrade, Type::Int, 0},
        {MergeUpgrade, Type::Int, 0},
        {SpeedUpgrade, Type::Int, 0},
        {CollectedDayIndex, Type::Int, -1},
        {DailyRewardDate, Type::Text, std::string()},
        {RaceStartDate, Type::Text, std::string()},
        {PlayerRaceProgress, Type::Float, 0.0f},
        {LastShownRaceIndex, Type::Int, -1},
        {IsRateShowed, Type::Int, 0},
        {LastShownSpecialCoinIndex, Type::Int, -1},
    };
    return all;
}
}  // namespace PrefKeys
