// app/desktop/GameKeys.h
// Which keys of the keyboard the desktop passes on to the game.
#pragma once

#include <optional>
#include <string_view>

#include <SDL.h>

#include "engine/Input.h"

// The game's key for an SDL key, or none for a key the game does not hear. Space reloads the level,
// a developer's shortcut: it reaches the game only with `developerKeys` (the --debug run), so a
// player's stray press never resets the track.
std::optional<Key> GameKeyFor(SDL_Keycode code, bool developerKeys);

// The player's key of the shared key table (content/KeyActions.h) for an SDL key: the digits 1 to 4
// (the main row and the keypad), Esc, Enter (both) and S; none for any other key.
std::optional<std::string_view> KeyActionFor(SDL_Keycode code);
