// coins/Notch.cpp
// A passing piece pays its coin's value times NotchAmount, shows the amount and plays the notch.
#include "coins/Notch.h"

#include "coins/Coin.h"
#include "coins/Hovering3DText.h"
#include "economy/MoneyDisplayer.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "events/IncomeBoost.h"
#include "foundation/GameData.h"

namespace {
constexpr Vec3 kTextLift{0, 1.5f, 0};
}

double Notch::PaymentFor(double moneyMultiplier) {
    const GameData* data = GameData::Instance();
    double amount = moneyMultiplier * (data ? data->NotchAmount : 0);
    if (IncomeBoost* boost = IncomeBoost::ins(); boost && boost->IsBoosted()) amount *= boost->BoostAmount();
    return amount;
}

void Notch::OnFirstFrame() { anim = Ref<AnimationPlayer>(GetComponent<AnimationPlayer>()); }

void Notch::OnTriggerEnter(Collider& other) {
    // Pieces are children of their coin, so the nearest coin above the collider is the piece's.
    Coin* coin = other.Owner().GetComponentInParent<Coin>();
    if (!coin) return;
    const double amount = PaymentFor(coin->moneyMultiplier);
    // Unlike a blade hit, a notch shows and pays whatever the amount.
    if (GameData* data = GameData::Instance())
        Hovering3DText::Create(data->defaultHoveringTextData, amount, GetTransform().Position() + kTextLift);
    if (MoneyDisplayer* wallet = MoneyDisplayer::ins()) wallet->AddMoney(amount, MoneySource::Notches);
    if (!anim) anim = Ref<AnimationPlayer>(GetComponent<AnimationPlayer>());
    if (AnimationPlayer* player = anim.get()) {
        player->Rewind();
        player->Play();
    }
}
