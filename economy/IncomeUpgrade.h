// economy/IncomeUpgrade.h
// The income upgrade: each level switches on one more notch; complete after its cost list.
#pragma once

#include <string>

#include "economy/Upgrade.h"
#include "foundation/GameData.h"

// A scene singleton with no behaviour of its own: the notch manager and the HUD's income rate read
// its level. Lives for the whole run.
class IncomeUpgrade : public Upgrade<IncomeUpgrade> {
public:
    std::string PrefName() const override { return "IncomeUpgrade"; }
    std::string CostStringArray() const override {
        const GameData* data = GameData::Instance();
        return data ? data->IncomeUpgradeCost : std::string();
    }
};
