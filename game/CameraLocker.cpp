// game/CameraLocker.cpp
// Overwrites the rig's body-stage position with the follow target plus fixed offsets.
#include "game/CameraLocker.h"

void CameraLocker::PostStage(CameraRig& rig, Stage stage, CameraState& state, float /*deltaTime*/) {
    if (stage != Stage::Body) return;
    Transform* target = rig.follow.get();
    if (!target) return;
    const Vec3 p = target->Position();
    state.rawPosition = Vec3{p.x + xPosition, p.y + yPosition, p.z + zPosition};
}
