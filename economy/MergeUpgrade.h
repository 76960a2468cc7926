// economy/MergeUpgrade.h
// The free merge upgrade: each level merges three equal coins into one of the next stage.
#pragma once

#include <string>

#include "economy/Upgrade.h"

class CoinManager;

// A scene singleton offered while the roster can merge; it costs 0 and never completes.
// Follows the roster from creation to destruction.
class MergeUpgrade : public Upgrade<MergeUpgrade> {
public:
    std::string PrefName() const override { return "MergeUpgrade"; }
    std::string CostStringArray() const override { return "0,0"; }
    double GetNextLevelCost() override { return 0; }
    // Hides the offer until the roster reports that it can merge again, then buys.
    void OnClick() override;

    void OnDestroyed() override;
    void OnCoinsChanged(CoinManager* roster);

protected:
    void OnCreate() override;
};
