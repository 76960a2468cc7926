// app/desktop/GameKeys.cpp
#include "app/desktop/GameKeys.h"

// Two independent lookups translate SDL key codes, one to the engine's Key and one to action
// names; Escape and Return appear in both.
std::optional<Key> GameKeyFor(SDL_Keycode code, bool developerKeys) {
    switch (code) {
        // The explicit optional gives both arms of the conditional a common type; Key and nullopt
        // have none.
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

// The views point at string literals, so they stay valid after the call.
std::optional<std::string_view> KeyActionFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_1:
        case SDLK_KP_1: return "1";
        case SDLK_2:
        case SDLK_KP_2: return "2";
        case SDLK_3:
        case SDLK_KP_3: return "3";
        case SDLK_4:
        case SDLK_KP_4: return "4";
        case SDLK_ESCAPE: return "escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "enter";
        case SDLK_s: return "s";
        default: return std::nullopt;
    }
}
