// app/render/RenderPalette.h
// The colours the renderer adds of its own (backdrop, light, shadows, outlines), read from the
// "world" part of assets/Palette.json so that the look is data.
#pragma once

#include <string>

#include "engine/math/Color.h"

struct RenderPalette {
    Color backdropTop{1.f, 0.87f, 0.73f, 1};
    Color backdropMiddle{0.96f, 0.73f, 0.67f, 1};
    Color backdropBottom{0.46f, 0.59f, 0.77f, 1};
    Color light{1.05f, 0.97f, 0.88f, 1};   // the key light
    Color sky{0.42f, 0.46f, 0.56f, 1};     // ambient from above
    Color ground{0.22f, 0.17f, 0.14f, 1};  // ambient from below
    Color shadow{0.08f, 0.05f, 0.12f, 1};  // the contact shadows' tint (their strength is the renderer's)
    Color amountOutline{0.18f, 0.08f, 0.02f, 0.92f};
    Color amountShadow{0.05f, 0.02f, 0.f, 0.45f};
    Color uiShadow{0.05f, 0.02f, 0.08f, 1};  // under panels and buttons, and behind light letters
    Color specialHalo{1.f, 0.85f, 0.4f, 1};

    // Reads `<assetsDir>/Palette.json`; a missing file or colour keeps the built-in one and says so in
    // `error` (the renderer still draws).
    bool Load(const std::string& assetsDir, std::string* error = nullptr);
};
