// game/SpeedManager.cpp
// The blade's per-frame advance, the tap handling and the two-state speed machine.
#include "game/SpeedManager.h"

#include <algorithm>
#include <cmath>

#include "economy/SpeedUpgrade.h"
#include "engine/ContextLocal.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/math/MathUtil.h"
#include "events/SpeedBoost.h"
#include "foundation/GameData.h"
#include "foundation/Prefs.h"
#include "game/InputManager.h"
#include "game/TapToStart.h"

namespace {
ContextLocal<bool> g_started;
}

bool SpeedManager::HasStarted() { return *g_started; }

SpeedState* SpeedManager::CurrentState() const {
    if (!*_stateMachine) return nullptr;
    return static_cast<SpeedState*>((*_stateMachine)->_currentState);
}

void SpeedManager::OnCreate() {
    *_stateMachine = std::make_unique<StateMachine>();
    *_slowState = std::make_unique<SpeedState>(this, 0.0f, false);
    *_highState = std::make_unique<SpeedState>(this, 1.0f, true);
    (*_stateMachine)->AddTransition(highState(), slowState(), [this] {
        const GameData* data = GameData::Instance();
        const float duration = data ? data->highSpeedDuration : 0.0f;
        return Time::time() - lastTapTime > duration;
    });
    (*_stateMachine)->SetState(slowState());

    // The manager's own start handler runs before its tap handler for the same tap.
    TapToStart::OnTapToStart.Add(this, &SpeedManager::OnTapToStart);
    InputManager::OnMouseDown.Add(this, &SpeedManager::OnTap);
    TapToStart::OnTapToStart.Add(this, &SpeedManager::OnTap);
    *_subscribed = true;

    // The tap-to-start panel shows once a game; a reloaded level's blade must not wait for it.
    if (!HasStarted()) SetEnabled(false);
}

float SpeedManager::CurrentCyclesPerSecond() const {
    float low = 0;
    float high = 0;
    if (SpeedUpgrade* upgrade = SpeedUpgrade::ins()) {
        low = upgrade->GetUpgradedLowSpeed();
        high = upgrade->GetUpgradedHighSpeed();
    } else if (const GameData* data = GameData::Instance()) {
        // No speed upgrade in the scene: the same formula straight from the tuning data and the level.
        const float level = static_cast<float>(IntPref(PrefKeys::SpeedUpgrade, 0).GetValue());
        low = data->InitialLowSpeed + data->AdditionalLowSpeedPerLevel * level;
        high = data->InitialHighSpeed + data->AdditionalHighSpeedPerLevel * level;
    }
    const float t = std::clamp(Speed, 0.0f, 1.0f);
    float speed = low + (high - low) * t;
    if (SpeedBoost* boost = SpeedBoost::ins(); boost && boost->IsBoosted()) speed *= static_cast<float>(boost->BoostAmount());
    return speed;
}

void SpeedManager::OnFrame() {
    // The remainder keeps the sign of the dividend, so the start position -0.001 stays negative
    // until the blade has covered it.
    currentPosition = Mod1(currentPosition + CurrentCyclesPerSecond() * Time::deltaTime());
    if (OnMove.HasSubscribers()) OnMove.Invoke(currentPosition, CurrentState());
    if (*_stateMachine) (*_stateMachine)->Tick();
}

void SpeedManager::OnTap() {
    lastTapTime = Time::time();
    if (*_stateMachine) (*_stateMachine)->SetState(highState());
}

void SpeedManager::OnTapToStart() {
    *g_started = true;
    SetEnabled(true);
    if (OnMove.HasSubscribers()) OnMove.Invoke(currentPosition, CurrentState());
}

void SpeedManager::OnDestroyed() {
    if (!*_subscribed) return;
    TapToStart::OnTapToStart.Remove(this, &SpeedManager::OnTapToStart);
    InputManager::OnMouseDown.Remove(this, &SpeedManager::OnTap);
    TapToStart::OnTapToStart.Remove(this, &SpeedManager::OnTap);
    *_subscribed = false;
}
