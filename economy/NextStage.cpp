// economy/NextStage.cpp
#include "economy/NextStage.h"

#include "economy/AddCoinUpgrade.h"
#include "engine/Transform.h"
#include "foundation/GameData.h"

void NextStage::OnCreate() {
    if (AddCoinUpgrade* upgrade = AddCoinUpgrade::ins()) {
        upgrade->OnUpgraded.Add(this, &NextStage::OnAddCoinUpgraded);
        *_joined = upgrade;
    }
    OnAddCoinUpgraded();
}

void NextStage::OnDestroyed() {
    if (AddCoinUpgrade* upgrade = _joined->get()) upgrade->OnUpgraded.Remove(this, &NextStage::OnAddCoinUpgraded);
    _joined->Reset();
}

void NextStage::OnAddCoinUpgraded() {
    const GameData* data = GameData::Instance();
    const int threshold = data ? data->ShowNextStageCoinUpgrade : 0;
    // The level is read from the store, so it is right even before the upgrade's own creation step.
    AddCoinUpgrade* upgrade = AddCoinUpgrade::ins();
    const int level = upgrade ? upgrade->GetLevelPersistent().GetValue()
                              : IntPref(PrefKeys::AddCoinUpgrade, 0).GetValue();
    const bool show = level >= threshold;
    // A snapshot: activating a child may run hooks that change the tree.
    const std::vector<Transform*> children = GetTransform().Children();
    for (Transform* child : children) child->Owner().SetActive(show);
}
