// app/render/CoinLooks.h
// How each coin stage looks: metal or stone or gem, how it shines, and how many rings its face bears.
#pragma once

#include "engine/render/Material.h"

// A stage's look: its finish picked by the stage's name from its material ("coin.Gold"), its colour
// and its rings always from the content, so a designer's change shows as it is.
struct CoinLook {
    bool gem = false;  // drawn as a cut stone instead of a disc
    float shininess = 0.6f;
    float metal = 1.f;
    float glow = 0.f;
    int rings = 0;            // raised rings on the face: the material's, so kinds differ by more than colour
    float faceShade = 0.82f;  // the sunk face against the rim
    bool brilliant = false;   // a gem cut tall with many facets, apart from the flatter stones
};

namespace CoinLooks {
// The most rings a coin face shows apart.
inline constexpr int kMaxRings = 8;
// `material` is the renderer's first ("coin.<Stage>"); an unknown stage is a plain metal coin.
CoinLook For(const Material& material);
}  // namespace CoinLooks
