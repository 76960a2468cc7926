// engine/ui/Image.h
// A tinted sprite (or a plain rectangle) filling its rect, optionally cut down to a fill for bars and dials.
#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/ui/Graphic.h"

// How much of the image shows for a fill amount below 1: from the left, from the bottom, or a sweep
// clockwise from the top around the centre.
enum class ImageFill { None, Horizontal, Vertical, Radial };

// A sprite by name (empty: a plain rectangle in the colour). Hit by the pointer over its whole rect,
// whatever the fill. Lives as long as its object.
class Image : public Graphic {
public:
    std::string sprite;
    bool preserveAspect = false;  // draw the sprite at its own aspect ratio, centred in the rect
    ImageFill fillMethod = ImageFill::None;

    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1; a NaN is refused (logged once per image).
    void SetFillAmount(float amount);

private:
    float _fillAmount = 1;
    NotCopied<bool> _warned;
};
