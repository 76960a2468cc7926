// app/desktop/SdlClipboard.h
// The system clipboard through SDL, for save codes.
#pragma once

#include <SDL.h>

#include "platform/Clipboard.h"

// Owned by the desktop app for its whole run; needs SDL's video part (without it every call fails
// and says so through its answer).
class SdlClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text) override { return SDL_SetClipboardText(text.c_str()) == 0; }
    std::optional<std::string> GetText() override {
        if (!SDL_HasClipboardText()) return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (!text) return std::nullopt;
        std::string out = text;
        SDL_free(text);
        return out;
    }
};
