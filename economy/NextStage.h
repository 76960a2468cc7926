// economy/NextStage.h
// Reveals the scene's next-stage elements once enough coins have been bought.
#pragma once

#include "economy/AddCoinFollower.h"

// Its object's direct children are shown exactly when the add-coin level has reached
// GameData::ShowNextStageCoinUpgrade. Holds no state; lives with the HUD.
class NextStage : public AddCoinFollower {
public:
    // Shows or hides every direct child from the stored add-coin level.
    void OnAddCoinUpgraded() override;
};
