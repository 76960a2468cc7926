// game/SpeedManager.h
// The blade cycle's heartbeat: advances the blade position every frame and publishes it through OnMove.
#pragma once

#include <memory>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "foundation/StateMachine.h"
#include "game/SpeedState.h"

// Sits on the coin roster's object inside the level. Disabled from creation until the tap-to-start
// tap; from then on moves the blade at a speed between the speed upgrade's low and high speeds
// (times the speed boost). A tap switches to the high state; more than GameData highSpeedDuration
// seconds after the last tap the machine falls back to the slow state. A manager created after the
// game's tap-to-start (the level was reloaded) starts at once: the panel is gone for good by then.
class SpeedManager : public Component {
public:
    // Raised with the new blade position and the current state, once a frame while enabled.
    static inline StaticEvent<float, SpeedState*> OnMove;

    float Speed = 0;                  // blend factor between low (0) and high (1) speed
    float currentPosition = -0.001f;  // the blade position, 0..1 wrapping
    float lastTapTime = 0;            // game time of the last tap

    StateMachine* stateMachine() const { return _stateMachine->get(); }
    SpeedState* slowState() const { return _slowState->get(); }
    SpeedState* highState() const { return _highState->get(); }
    // slowState or highState; none before creation.
    SpeedState* CurrentState() const;

    // The blade speed in cycles per second for this frame's blend, upgrades and boost.
    float CurrentCyclesPerSecond() const;

    // A pointer press or the tap-to-start tap.
    void OnTap();
    // The tap-to-start tap: starts the blade and publishes the start position once.
    void OnTapToStart();
    // Whether this game's blade has been started by the tap-to-start tap; lasts until the game ends,
    // across level reloads.
    static bool HasStarted();

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    NotCopied<std::unique_ptr<StateMachine>> _stateMachine;
    NotCopied<std::unique_ptr<SpeedState>> _slowState;
    NotCopied<std::unique_ptr<SpeedState>> _highState;
    NotCopied<bool> _subscribed;
};
