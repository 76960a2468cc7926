// coins/Notch.h
// A trigger volume on the pieces' path that pays the passing piece's coin value times NotchAmount.
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/render/AnimationPlayer.h"

class Collider;

// A child of the NotchManager in the level; pays only while active (the income level switches notches
// on). Plays its animation from the start on each payment.
class Notch : public Component {
public:
    Ref<AnimationPlayer> anim;

    // What one passing piece of a coin with this multiplier pays now (NotchAmount, income boost).
    static double PaymentFor(double moneyMultiplier);

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
};
