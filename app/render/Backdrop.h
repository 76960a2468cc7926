// app/render/Backdrop.h
// The colours drawn behind the whole game: what any text not on a panel or button is read against.
#pragma once

#include <algorithm>

#include "engine/Color.h"

// A warm light above falling to a cool shade below, like a lit table top: top to middle over the upper
// 55% of the screen, middle to bottom below.
namespace Backdrop {
inline constexpr Color kTop{255 / 255.f, 222 / 255.f, 186 / 255.f, 1};
inline constexpr Color kMiddle{246 / 255.f, 186 / 255.f, 170 / 255.f, 1};
inline constexpr Color kBottom{118 / 255.f, 150 / 255.f, 196 / 255.f, 1};
inline constexpr float kMiddleAt = 0.55f;

// The backdrop at `down`, 0 at the screen's top edge and 1 at its bottom.
inline Color At(float down) {
    const float t = std::clamp(down, 0.f, 1.f);
    if (t < kMiddleAt) return Color::Lerp(kTop, kMiddle, t / kMiddleAt);
    return Color::Lerp(kMiddle, kBottom, (t - kMiddleAt) / (1.f - kMiddleAt));
}
}  // namespace Backdrop
