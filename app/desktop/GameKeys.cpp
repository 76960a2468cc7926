// app/desktop/GameKeys.cpp
#include "app/desktop/GameKeys.h"

std::optional<Key> GameKeyFor(SDL_Keycode code, bool developerKeys) {
    switch (code) {
    case SDLK_SPACE: return developerKeys ? std::optional<Key>(Key::Space) : std::nullopt;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Return;
    case SDLK_F1: return Key::F1;
    case SDLK_F2: return Key::F2;
    case SDLK_F3: return Key::F3;
    case SDLK_BACKQUOTE: return Key::Backquote;
    case SDLK_d: return Key::D;
    case SDLK_r: return Key::R;
    default: return std::nullopt;
    }
}
