// app/desktop/SdlTextPlacement.h
// The desktop's overlays lay out in SDL rectangles; text is placed over one, centred.
#pragma once

#include <SDL.h>

#include "app/render/TextDrawer.h"

inline TextPlacement TextOver(const SDL_FRect& r) {
    TextPlacement p;
    p.x = r.x;
    p.y = r.y;
    p.width = r.w;
    p.height = r.h;
    return p;
}
