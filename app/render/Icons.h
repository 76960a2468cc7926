// app/render/Icons.h
// Small vector icons drawn into the screen batch: a play triangle for ad buttons, a speaker for sound,
// one sign for each upgrade.
#pragma once

#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

class Batch2D;

namespace Icons {
// A rounded play triangle pointing right, `size` pixels tall, centred on `centre`.
void Play(Batch2D& batch, Vec2 centre, float size, Color color);
// A speaker with sound waves, or crossed out when `on` is false.
void Speaker(Batch2D& batch, Vec2 centre, float size, Color color, bool on);
// The sign of the upgrade named `upgrade` ("AddCoinUpgrade", "MergeUpgrade", "IncomeUpgrade",
// "SpeedUpgrade"), `size` pixels across; an unknown name draws nothing.
void Upgrade(Batch2D& batch, std::string_view upgrade, Vec2 centre, float size, Color color);
}  // namespace Icons
