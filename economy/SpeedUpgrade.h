// economy/SpeedUpgrade.h
// The speed upgrade: each level raises the blade's low and high speeds; complete after its cost list.
#pragma once

#include <string>

#include "economy/Upgrade.h"

// A scene singleton read every frame by the speed control and by the HUD's income rate.
// Lives for the whole run.
class SpeedUpgrade : public Upgrade<SpeedUpgrade> {
public:
    std::string PrefName() const override { return "SpeedUpgrade"; }
    std::string CostStringArray() const override;

    // Blade cycles per second at the current speed level.
    float GetUpgradedLowSpeed();
    float GetUpgradedHighSpeed();
};
