// engine/render/CameraRig.h
// Virtual cameras: rigs that compute where the main camera should be, with stage hooks for extensions.
#pragma once

#include <vector>

#include "engine/Context.h"
#include "engine/FrameService.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

// The steps of one rig update, always run in this order.
enum class CameraStage { Body, Aim, Noise, Finalize };

// What a rig computes for the camera in one update; stages and extensions edit it in place. Corrections
// (shake, noise) ride on top of the raw placement and are never fed back into the next update.
struct CameraState {
    Vec3 rawPosition;
    Quat rawOrientation;
    Vec3 positionCorrection;
    Quat orientationCorrection;
    Vec3 referenceUp = Vec3::up();
    bool hasLookAt = false;
    Vec3 referenceLookAt;   // the look-at target's world position, when hasLookAt
    float fieldOfView = 0;  // > 0: the camera's lens is set too; 0 leaves the camera's own

    Vec3 FinalPosition() const { return rawPosition + positionCorrection; }
    Quat FinalOrientation() const { return (rawOrientation * orientationCorrection).Normalized(); }
};

class CameraRig;

// Game behaviour plugged into a rig's update, called after each stage while active and enabled: as a
// component on the rig's own object, or on any object once handed to CameraRig::AddExtension.
class CameraRigExtension : public Component {
public:
    static constexpr ComponentFamily kFamily = ComponentFamily::CameraRigExtension;
    CameraRigExtension() : Component(kFamily) {}
    using Stage = CameraStage;
    virtual void PostStage(CameraRig& /*rig*/, Stage /*stage*/, CameraState& /*state*/, float /*deltaTime*/) {}
};

// A virtual camera, on its own object, living as long as it. Every active rig updates once per frame in
// the camera phase (after the late hooks); the one with the highest priority places the main camera.
class CameraRig : public Component {
public:
    using Stage = CameraStage;

    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vec3 followOffset{0, 0, -10};
    Vec3 worldUp = Vec3::up();
    int priority = 10;      // the highest active rig drives the camera; ties go to the latest enabled
    float fieldOfView = 0;  // > 0: also sets the camera's lens

    // Extensions on other objects; ones on this object are found without being added. Adding twice is harmless.
    void AddExtension(CameraRigExtension* extension);
    void RemoveExtension(CameraRigExtension* extension);

    // Runs the stages now (the camera phase does this every frame). Body: the follow target's position
    // plus followOffset (world space), or this object's position without one. Aim: face the look-at
    // target, or keep this object's rotation. Noise and Finalize only call extensions. With a follow
    // target this object takes the raw position, with a look-at target the raw orientation.
    void UpdateState(float deltaTime);
    const CameraState& State() const { return *_state; }
    // This rig is the one driving the main camera.
    bool IsLive() const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    void CallExtensions(Stage stage, float deltaTime);

    std::vector<Ref<CameraRigExtension>> _extensions;
    NotCopied<CameraState> _state;
};

// The rigs of one game context, and the camera-phase step that updates them and places the camera.
class CameraRigs {
public:
    void Add(CameraRig& rig);
    void Remove(CameraRig& rig);
    // The active rig with the highest priority, or nullptr.
    CameraRig* LiveRig() const;
    void Step(Context& context);

private:
    std::vector<Ref<CameraRig>> _rigs;  // in the order they were enabled
};

using CameraRigService = FrameService<CameraRigs, Context::Phase::Camera>;
