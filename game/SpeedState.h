// game/SpeedState.h
// One speed of the blade cycle: the blend factor it eases the speed manager's Speed to, and its trail flag.
#pragma once

#include "engine/tween/TweenHandle.h"
#include "foundation/StateMachine.h"

class SpeedManager;

// Owned by its SpeedManager (one for the low speed, one for the high speed) and living as long as it.
// Entering eases the owner's Speed towards normalizedTargetSpeed over 0.2 s of game time.
class SpeedState : public IState {
public:
    static constexpr float kBlendSeconds = 0.2f;

    SpeedState(SpeedManager* owner, float targetSpeed, bool showTrail)
        : speedManager(owner), normalizedTargetSpeed(targetSpeed), IsShowTrail(showTrail) {}

    void OnEnter() override;
    void OnExit() override;
    void Tick() override {}
    // The owner's current blend factor (0 at low speed, 1 at high speed).
    float GetSpeed() const;

    SpeedManager* const speedManager;
    TweenHandle SpeedChangeTween;
    float normalizedTargetSpeed;
    bool IsShowTrail;
};
