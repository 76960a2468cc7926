// economy/NextStage.h
// Reveals the scene's next-stage elements once enough coins have been bought.
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"

class AddCoinUpgrade;

// Its object's direct children are shown exactly when the add-coin level has reached
// GameData::ShowNextStageCoinUpgrade. Holds no state; lives with the HUD.
class NextStage : public Component {
public:
    void OnCreate() override;
    void OnDestroyed() override;

    // Shows or hides every direct child from the stored add-coin level.
    void OnAddCoinUpgraded();

private:
    NotCopied<Ref<AddCoinUpgrade>> _joined;  // the upgrade whose OnUpgraded this follows
};
