// coins/BonusCoin.h
// The special coin: as the offer it circles on its own idle path and pays nothing; once won it rides
// the cycle and pays like an ordinary coin with its template's values.
#pragma once

#include "coins/Coin.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector.h"

// Created by SpecialCoinPanel through the roster; lives until the offer runs out (it removes itself)
// or until the panel replaces or removes it.
class SpecialCoin : public Coin {
public:
    bool isIdle = false;  // the coin is the offer; set by the panel right after creation, never cleared
    Curve IdlePositionMap;
    Vec3 IdleStartPosition{};  // the idle path's start and end position
    float IdleSpiralCoefficient = 0;
    bool isUIShowed = false;  // the offer button has been shown for this coin

    // The template's own path and pay, restored whenever the coin is not idle.
    Curve savedPositionMap;
    Vec3 savedEndPosition{};
    Vec3 savedStartPosition{};
    float savedSpiralCoefficient = 0;
    double savedMoneyMultiplier = 0;
    float savedAnimationDuration = 0;

    void MoveToBladePosition(float calculatedBladePosition) override;
    void PlayFallAnimation() override;
    // Deactivates the coin's own object, as its piece pool's release step does: it stops receiving
    // blade positions.
    void ReleaseToPool();

    void OnCreate() override;
    void OnDestroyed() override;
};
