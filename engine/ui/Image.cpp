// engine/ui/Image.cpp
#include "engine/ui/Image.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/math/MathUtil.h"

void Image::SetFillAmount(float amount) {
    // NaN compares false with both bounds, so it is caught before the clamp; the early return
    // leaves the last good amount in place.
    if (std::isnan(amount)) {
        if (!*_warned) {
            *_warned = true;
            Log::Error("image '" + Owner().name + "': fill amount NaN refused, keeping " + std::to_string(_fillAmount));
        }
        return;
    }
    _fillAmount = Clamp01(amount);
}
