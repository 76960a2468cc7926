// economy/AddCoinUpgrade.cpp
#include "economy/AddCoinUpgrade.h"

#include <limits>

#include "coins/CoinManager.h"
#include "foundation/GameData.h"

// Prices the add-coin upgrade and decides when it is offered. Each roster change updates the
// button, and the price is taken from the cost list or, past its end, worked out from the last
// entry.
std::string AddCoinUpgrade::CostStringArray() const {
    const GameData* data = GameData::Instance();
    return data ? data->AddCoinUpgradeCost : std::string();
}

void AddCoinUpgrade::OnCreate() {
    Upgrade<AddCoinUpgrade>::OnCreate();
    // The cost list does not end this upgrade, so the cap is raised to the largest int and the
    // button updated to match.
    maxLevel = std::numeric_limits<int>::max();
    UpdateButton();
    CoinManager::OnCoinsChanged.Add(this, &AddCoinUpgrade::OnCoinsChanged);
}

void AddCoinUpgrade::OnDestroyed() {
    Upgrade<AddCoinUpgrade>::OnDestroyed();
    CoinManager::OnCoinsChanged.Remove(this, &AddCoinUpgrade::OnCoinsChanged);
}

void AddCoinUpgrade::OnCoinsChanged(CoinManager* roster) {
    // A null roster means the current one; with none at all the count is 0 and the upgrade is
    // offered.
    if (!roster) roster = CoinManager::ins();
    const int coins = roster ? static_cast<int>(roster->currentCoins.size()) : 0;
    isShown = coins <= MaxOfferedCoins;
    UpdateButton();
}

double AddCoinUpgrade::GetNextLevelCost() {
    const std::vector<double>& costs = Costs();
    const int level = Level();
    const int count = static_cast<int>(costs.size());
    // Without a cost list (rejected text) or with a level the store should never hold, nothing is payable.
    if (count == 0 || level < 0) return std::numeric_limits<double>::infinity();
    if (level < count) return costs[static_cast<std::size_t>(level)];
    const GameData* data = GameData::Instance();
    const double step = data ? data->CostIncreasePerLevel : 0.0;
    // With three prices ending in 50 and a step of 10, level 3 costs 60 and level 4 costs 70.
    // Without game data the last price simply repeats.
    return costs.back() + step * static_cast<double>(level - count + 1);
}
