// economy/AddCoinUpgrade.h
// The add-coin upgrade: each level puts one more first-stage coin on the track; it never completes.
#pragma once

#include <string>

#include "economy/Upgrade.h"

class CoinManager;

// A scene singleton whose level is the game's progress measure; offered while the roster holds 48
// coins or fewer. Follows the roster from creation to destruction.
class AddCoinUpgrade : public Upgrade<AddCoinUpgrade> {
public:
    // The largest roster that is still offered one more coin.
    static constexpr int MaxOfferedCoins = 48;

    std::string PrefName() const override { return "AddCoinUpgrade"; }
    std::string CostStringArray() const override;
    // The list sets the first prices; past it the price grows by CostIncreasePerLevel per level.
    double GetNextLevelCost() override;

    int GetUpgradedCoinIndex() { return Level(); }

    void OnDestroyed() override;
    // Coins changed: offered while the roster holds MaxOfferedCoins or fewer.
    void OnCoinsChanged(CoinManager* roster);

protected:
    void OnCreate() override;
};
