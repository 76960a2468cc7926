// economy/SpeedUpgrade.cpp
#include "economy/SpeedUpgrade.h"

#include "foundation/GameData.h"

// Supplies the cost list and the blade's two speeds from GameData; without it the list is empty
// and both speeds are 0.
std::string SpeedUpgrade::CostStringArray() const {
    const GameData* data = GameData::Instance();
    return data ? data->SpeedUpgradeCost : std::string();
}

float SpeedUpgrade::GetUpgradedLowSpeed() {
    const GameData* data = GameData::Instance();
    if (!data) return 0;
    // A start of 0.5 and a step of 0.1 give 0.8 at level 3.
    return data->InitialLowSpeed + data->AdditionalLowSpeedPerLevel * static_cast<float>(Level());
}

float SpeedUpgrade::GetUpgradedHighSpeed() {
    const GameData* data = GameData::Instance();
    if (!data) return 0;
    return data->InitialHighSpeed + data->AdditionalHighSpeedPerLevel * static_cast<float>(Level());
}
