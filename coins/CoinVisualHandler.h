// coins/CoinVisualHandler.h
// Swaps a coin or pasta model's materials for a boosted set while the income boost runs.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

// Sits on a rendered object beside its Renderer; follows every income boost change from creation to
// destruction, also while its object is merely deactivated (pooled pieces).
class CoinVisualHandler : public Component {
public:
    std::vector<Material> boostedMaterials;  // set in the scene
    std::vector<Material> regularMaterials;  // the renderer's own, taken on creation
    Ref<Renderer> renderer;                  // the renderer on the same object, found on creation

    void OnCreate() override;
    void OnDestroyed() override;

private:
    void OnBoostChanged();
    NotCopied<bool> _subscribed;
};
