// app/render/CoinLooks.h
// How each coin stage looks: metal or stone or gem, how it shines, and how many rings its face bears.
#pragma once

#include <string_view>

#include "engine/Color.h"

// A stage's look, picked by the stage's name from its material ("coin.Gold"); the colour itself
// always comes from the content, so a designer's hue change shows as it is.
struct CoinLook {
    bool gem = false;    // drawn as a cut stone instead of a disc
    float shininess = 0.6f;
    float metal = 1.f;
    float glow = 0.f;
    int rings = 1;       // raised rings on the face: more for the later stages
    float faceShade = 0.82f;  // the sunk face against the rim
};

namespace CoinLooks {
// `materialName` is the renderer's first material ("coin.<Stage>"); an unknown stage is a plain metal coin.
CoinLook For(std::string_view materialName);
}  // namespace CoinLooks
