// coins/CoinVisualHandler.cpp
#include "coins/CoinVisualHandler.h"

#include "events/IncomeBoost.h"

// Keeps a renderer's materials in step with the income boost: the originals are captured first,
// then one handler picks the set, both at creation and on each boost change.
void CoinVisualHandler::OnCreate() {
    renderer = GetComponent<Renderer>();
    if (!renderer) {
        Log::Error("CoinVisualHandler on \"" + Owner().name + "\" has no Renderer beside it; its materials stay as they are");
        return;
    }
    regularMaterials = renderer->GetMaterials();
    if (IncomeBoost* boost = IncomeBoost::ins()) {
        boost->OnBoostChanged.Add(this, &CoinVisualHandler::OnBoostChanged);
        *_subscribed = true;
    }
    // Applies the current state at once; an object created mid-boost would otherwise look regular
    // until the next change.
    OnBoostChanged();
}

void CoinVisualHandler::OnDestroyed() {
    if (!*_subscribed) return;
    if (IncomeBoost::IsRegistered())
        if (IncomeBoost* boost = IncomeBoost::ins()) boost->OnBoostChanged.Remove(this, &CoinVisualHandler::OnBoostChanged);
}

void CoinVisualHandler::OnBoostChanged() {
    if (!renderer) return;
    IncomeBoost* boost = IncomeBoost::ins();
    renderer->SetMaterials(boost && boost->IsBoosted() ? boostedMaterials : regularMaterials);
}
