// economy/NextStage.cpp
#include "economy/NextStage.h"

#include <vector>

#include "engine/Transform.h"
#include "foundation/GameData.h"

void NextStage::OnAddCoinUpgraded() {
    const GameData* data = GameData::Instance();
    const int threshold = data ? data->ShowNextStageCoinUpgrade : 0;
    const bool show = StoredAddCoinLevel() >= threshold;
    // A snapshot: activating a child may run hooks that change the tree.
    const std::vector<Transform*> children = GetTransform().Children();
    for (Transform* child : children) child->Owner().SetActive(show);
}
