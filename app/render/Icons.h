// app/render/Icons.h
// Small vector icons drawn into the screen batch: a play triangle for ad buttons, a speaker for sound.
#pragma once

#include "engine/Color.h"
#include "engine/Vector.h"

class Batch2D;

namespace Icons {
// A rounded play triangle pointing right, `size` pixels tall, centred on `centre`.
void Play(Batch2D& batch, Vec2 centre, float size, Color color);
// A speaker with sound waves, or crossed out when `on` is false.
void Speaker(Batch2D& batch, Vec2 centre, float size, Color color, bool on);
}  // namespace Icons
