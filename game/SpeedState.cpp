// game/SpeedState.cpp
// Entering a speed state blends the owner's Speed to its target; leaving stops that blend where it is.
#include "game/SpeedState.h"

#include "engine/tween/Tween.h"
#include "game/SpeedManager.h"

void SpeedState::OnEnter() {
    // A blend still running from an earlier entry stops where it is, so the new one starts from there.
    if (SpeedChangeTween.IsActive()) Tween::Kill(SpeedChangeTween);
    SpeedManager* owner = speedManager;
    SpeedChangeTween = Tween::To<float>(
        owner, [owner] { return owner->Speed; }, [owner](float value) { owner->Speed = value; }, normalizedTargetSpeed, kBlendSeconds);
}

void SpeedState::OnExit() {
    if (SpeedChangeTween.IsActive()) Tween::Kill(SpeedChangeTween);
}

float SpeedState::GetSpeed() const { return speedManager ? speedManager->Speed : 0.0f; }
