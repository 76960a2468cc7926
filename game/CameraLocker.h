// game/CameraLocker.h
// A camera rig extension that pins the camera at a fixed offset from the rig's follow target.
#pragma once

#include "engine/render/CameraRig.h"

// On the camera rig's object in the fixed scene. Replaces the rig's body-stage position; the aim and
// later stages stay the rig's.
class CameraLocker : public CameraRigExtension {
public:
    float yPosition = 10;
    float xPosition = 0;
    bool lockZ = false;  // kept for the scene; nothing reads it
    float zPosition = -16;

    void PostStage(CameraRig& rig, Stage stage, CameraState& state, float deltaTime) override;
};
