// engine/render/CameraRig.cpp
// Rig stages, extension calls, and the camera-phase step that picks the live rig and places the camera.
#include "engine/render/CameraRig.h"

#include <algorithm>

#include "engine/render/Camera.h"

void CameraRig::AddExtension(CameraRigExtension* extension) {
    if (!extension) return;
    for (const auto& e : _extensions)
        if (e.get() == extension) return;
    _extensions.emplace_back(extension);
}

void CameraRig::RemoveExtension(CameraRigExtension* extension) {
    std::erase_if(_extensions, [extension](const Ref<CameraRigExtension>& e) { return !e || e.get() == extension; });
}

void CameraRig::CallExtensions(Stage stage, float deltaTime) {
    // Index loops: an extension may add components or extensions while it runs.
    const auto& components = Owner().Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        auto* extension = FamilyCast<CameraRigExtension>(components[i].get());
        if (extension && extension->IsActiveAndEnabled()) extension->PostStage(*this, stage, *_state, deltaTime);
    }
    for (std::size_t i = 0; i < _extensions.size(); ++i) {
        CameraRigExtension* extension = _extensions[i].get();
        // Ones on this object were called above.
        if (!extension || &extension->Owner() == &Owner() || !extension->IsActiveAndEnabled()) continue;
        extension->PostStage(*this, stage, *_state, deltaTime);
    }
}

void CameraRig::UpdateState(float deltaTime) {
    CameraState& s = *_state;
    Transform& own = GetTransform();
    s.positionCorrection = Vec3::zero();
    s.orientationCorrection = Quat::identity();
    s.referenceUp = worldUp;
    s.fieldOfView = fieldOfView;
    s.hasLookAt = static_cast<bool>(lookAt);
    if (s.hasLookAt) s.referenceLookAt = lookAt->Position();

    s.rawPosition = follow ? follow->Position() + followOffset : own.Position();
    CallExtensions(Stage::Body, deltaTime);

    s.rawOrientation = own.Rotation();
    if (s.hasLookAt) {
        const Vec3 direction = s.referenceLookAt - s.rawPosition;
        if (direction.SqrMagnitude() > kNormalizeEpsilon * kNormalizeEpsilon)
            s.rawOrientation = Quat::LookRotation(direction, s.referenceUp);
    }
    CallExtensions(Stage::Aim, deltaTime);
    CallExtensions(Stage::Noise, deltaTime);
    CallExtensions(Stage::Finalize, deltaTime);

    // Only placements that come from targets are written back, so the rig never chases its own output.
    if (follow) own.SetPosition(s.rawPosition);
    if (lookAt) own.SetRotation(s.rawOrientation);
}

bool CameraRig::IsLive() const { return CameraRigService::Current().LiveRig() == this; }

void CameraRig::OnEnabled() {
    // The first update of a fresh rig starts from its own placement until a stage says otherwise.
    _state->rawPosition = GetTransform().Position();
    _state->rawOrientation = GetTransform().Rotation();
    CameraRigService::Current().Add(*this);
}

void CameraRig::OnDisabled() { CameraRigService::Current().Remove(*this); }

void CameraRigs::Add(CameraRig& rig) {
    Remove(rig);
    _rigs.emplace_back(&rig);
}

void CameraRigs::Remove(CameraRig& rig) {
    std::erase_if(_rigs, [&rig](const Ref<CameraRig>& r) { return !r || r.get() == &rig; });
}

CameraRig* CameraRigs::LiveRig() const {
    CameraRig* best = nullptr;
    for (const Ref<CameraRig>& ref : _rigs) {
        CameraRig* rig = ref.get();
        if (rig && rig->IsActiveAndEnabled() && (!best || rig->priority >= best->priority)) best = rig;
    }
    return best;
}

void CameraRigs::Step(Context& context) {
    // Only what is shown reads the camera's placement: nothing to place when nothing shows the game.
    if (!context.presented) return;
    const float deltaTime = static_cast<float>(context.time.frameDelta);
    // An extension may enable or disable rigs while they update; re-read the size each time.
    for (std::size_t i = 0; i < _rigs.size(); ++i) {
        CameraRig* rig = _rigs[i].get();
        if (rig && rig->IsActiveAndEnabled()) rig->UpdateState(deltaTime);
    }
    CameraRig* live = LiveRig();
    Camera* camera = live ? Camera::Main() : nullptr;
    if (!camera) return;
    const CameraState& s = live->State();
    Transform& t = camera->GetTransform();
    t.SetPosition(s.FinalPosition());
    t.SetRotation(s.FinalOrientation());
    if (s.fieldOfView > 0.f) camera->fieldOfView = s.fieldOfView;
}
