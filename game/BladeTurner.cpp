// game/BladeTurner.cpp
// One turn of the blade model per blade cycle.
#include "game/BladeTurner.h"

#include "engine/Context.h"
#include "engine/Transform.h"
#include "engine/math/Quat.h"

void BladeTurner::OnLateFrame() {
    // The hits are the speed manager's; the model's turn is only seen.
    if (!Context::Current()->presented) return;
    if (SpeedManager* manager = speedManager.get()) GetTransform().SetLocalRotation(Quat::Euler(0, manager->currentPosition * 360.0f, 0));
}
