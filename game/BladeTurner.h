// game/BladeTurner.h
// Turns the blade's model about the vertical axis to the blade position of the level's speed manager.
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "game/SpeedManager.h"

// On the blade object inside the level; lives with it. One whole turn per blade cycle, read after the
// frame's blade move so the drawn blade and the coins' hits agree.
class BladeTurner : public Component {
public:
    Ref<SpeedManager> speedManager;  // the level's, set in the scene

    void OnLateFrame() override;
};
