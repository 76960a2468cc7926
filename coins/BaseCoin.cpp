// coins/BaseCoin.cpp
// Following the blade: arming, the start and spawn test, the blade hit, the payment, pitch and trail.
#include "coins/BaseCoin.h"

#include <cmath>

#include "coins/Hovering3DText.h"
#include "economy/InGameUI.h"
#include "economy/MoneyDisplayer.h"
#include "engine/math/MathUtil.h"
#include "events/IncomeBoost.h"
#include "foundation/GameData.h"
#include "game/SpeedManager.h"
#include "game/SpeedState.h"

namespace {
constexpr Vec3 kHitTextPosition{0, 1, 0};
}

bool BaseCoin::IsSoundOn() {
    InGameUI* ui = InGameUI::ins();
    return !ui || ui->IsSoundOn;
}

void BaseCoin::StartMoveAudio() {
    if (moveAudio && IsSoundOn()) moveAudio->Play();
}

void BaseCoin::OnEnabled() {
    if (moveAudio) moveAudio->volume = 0;
    SpeedManager::OnMove.Add(this, &BaseCoin::Move);
}

void BaseCoin::OnDisabled() { SpeedManager::OnMove.Remove(this, &BaseCoin::Move); }

void BaseCoin::OnDestroyed() { SpeedManager::OnMove.Remove(this, &BaseCoin::Move); }

void BaseCoin::Move(float bladePosition, SpeedState* speedState) {
    const float a = bladeOffset;
    const float x = bladePosition;
    const float s = a + x;

    // Arming: the blade has been seen before the wrap point, or has wrapped, since enabling.
    if (s <= 1 || x < prevBladePosition) isWaiting = true;
    if (isWaiting) {
        // Reached or passed the wrap point (also across a wrap of the blade between two events).
        if (s >= 1 || Mod1(a + prevBladePosition) > Mod1(s)) {
            startSpawning = true;
            if (!isSpawned) {
                SpawnNewPasta();
                StartMoveAudio();
                isSpawned = true;
            }
        }
    }

    const float b = startSpawning ? Mod1(s) : 0.0f;
    // The spawn test above ran first, so the piece hit now is replaced at the next event.
    if (b < previousCalculatedPosition) {
        isSpawned = false;
        OnBladeHit();
        if (OnPastaCollected.HasSubscribers()) OnPastaCollected.Invoke(this);
    }

    MoveToBladePosition(1 - b);

    const float speed = speedState ? speedState->GetSpeed() : 0.0f;
    if (moveAudio) moveAudio->pitch = speed + 1;

    previousCalculatedPosition = b;
    prevBladePosition = x;

    if (ParticleEffect* trail = trailParticle.get()) {
        const bool show = speedState && speedState->IsShowTrail;
        if (show && !isTrailShown) {
            isTrailShown = true;
            trail->Play();
        } else if (!show && isTrailShown) {
            isTrailShown = false;
            trail->Stop();
        }
    }
}

void BaseCoin::OnBladeHit() {
    double amount = moneyMultiplier;
    if (amount > 0) {
        if (IncomeBoost* boost = IncomeBoost::ins(); boost && boost->IsBoosted()) amount *= boost->BoostAmount();
        if (MoneyDisplayer* wallet = MoneyDisplayer::ins()) wallet->AddMoney(amount, MoneySource::BladeHits);
        if (GameData* data = GameData::Instance()) Hovering3DText::Create(data->defaultHoveringTextData, amount, kHitTextPosition);
    }
    PlayFallAnimation();
}

void BaseCoin::InstantStart() {
    if (prevBladePosition + bladeOffset < 1) return;
    isWaiting = true;
    startSpawning = true;
    isSpawned = true;
    SpawnNewPasta();
    StartMoveAudio();
}

void BaseCoin::StopSounds() {
    if (moveAudio) moveAudio->Stop();
    if (fallAudio) fallAudio->Stop();
}
