// coins/BonusCoin.cpp
#include "coins/BonusCoin.h"

#include "coins/BonusCoinPanel.h"
#include "coins/CoinManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"

void SpecialCoin::OnCreate() {
    Coin::OnCreate();
    savedPositionMap = PositionMap;
    savedEndPosition = EndPosition;
    savedStartPosition = StartPosition;
    savedSpiralCoefficient = spiralCoeffecient;
    savedMoneyMultiplier = moneyMultiplier;
    savedAnimationDuration = AnimationDuration;
    Log::Info("Awake");
}

void SpecialCoin::OnDestroyed() {
    Coin::OnDestroyed();
    ReleaseToPool();
}

void SpecialCoin::MoveToBladePosition(float c) {
    if (isIdle) {
        PositionMap = IdlePositionMap;
        StartPosition = IdleStartPosition;
        EndPosition = IdleStartPosition;
        spiralCoeffecient = IdleSpiralCoefficient;
        moneyMultiplier = 0;
        AnimationDuration = 0;
        if (c < 1 && isSpawned && RisedObject) {
            // Taken before the piece moves below, so the button trails the piece by one event.
            if (SpecialCoinPanel* panel = SpecialCoinPanel::ins()) {
                panel->SetPosition(RisedObject->Position());
                if (!isUIShowed) {
                    isUIShowed = true;
                    panel->Show();
                }
            }
        }
    } else {
        PositionMap = savedPositionMap;
        EndPosition = savedEndPosition;
        StartPosition = savedStartPosition;
        spiralCoeffecient = savedSpiralCoefficient;
        moneyMultiplier = savedMoneyMultiplier;
        AnimationDuration = savedAnimationDuration;
    }
    Coin::MoveToBladePosition(c);
}

void SpecialCoin::PlayFallAnimation() {
    if (!isIdle) {
        Coin::PlayFallAnimation();
        return;
    }
    // The offer ran out: the idle piece met the blade.
    Log::Info("PlayFallAnimation");
    isSpawned = false;
    RotatedObject.Reset();
    RisedObject.Reset();
    previousCoin = animator;
    if (SpecialCoinPanel* panel = SpecialCoinPanel::ins()) panel->Hide();
    ReleaseToPool();
    if (CoinManager* roster = CoinManager::ins()) roster->RemoveCoin(this);
    Owner().GetScene().Destroy(&Owner());
}

void SpecialCoin::ReleaseToPool() {
    // An object on its way out is left alone: its hooks are being run by its destruction.
    GameObject& own = Owner();
    if (own.IsDestroyPending() || !own.ActiveSelf()) return;
    own.SetActive(false);
}
