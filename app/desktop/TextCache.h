// app/desktop/TextCache.h
// Shaped text as textures, made with SDL_ttf and kept in a bounded cache; boxes when there is no font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Color.h"
#include "engine/ui/Text.h"

class Painter;

// Where a block of text goes: a rectangle in SDL pixels (top-left origin, before rotation), turned by
// `angleDegrees` clockwise about its centre, and how the text sits in it.
struct TextPlacement {
    SDL_FRect rect{0, 0, 0, 0};
    float angleDegrees = 0;
    TextAlignment alignment = TextAlignment::Center;
    bool wrap = false;  // wrap at the rectangle's width
    // Scale the drawn block down to the rectangle should the font's hinting make it larger.
    bool shrinkToRect = false;
};

// Owned by the front end, beside its renderer (the textures belong to that renderer). A texture is made
// once per (text, pixel size, weight, colour, wrap width) and reused while it is drawn; the least
// recently drawn one is dropped once `capacity` are held. Opacity is applied when drawing, so fades
// reuse the same texture. Without a font every text is drawn as a row of boxes.
class TextCache {
public:
    TextCache(SDL_Renderer* renderer, Painter& painter, std::size_t capacity = 256);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Opens the regular and bold fonts; false (after one clear message) leaves the box fallback.
    bool LoadFonts(const std::string& regularPath, const std::string& boldPath);
    bool HasFont() const { return _regular != nullptr; }

    // Draws `text` at `pixelSize` (the height of a line) in `color` (its alpha included). Flushes the
    // painter first, so the text lands over the shapes queued before it.
    void Draw(std::string_view text, float pixelSize, bool bold, Color color, const TextPlacement& placement);
    // The size a single unwrapped line would take, in pixels.
    SDL_FPoint Measure(std::string_view text, float pixelSize, bool bold);

    std::size_t Size() const { return _entries.size(); }
    std::size_t Capacity() const { return _capacity; }
    // How many textures were made so far (a steady screen stops making them).
    std::uint64_t TexturesMade() const { return _made; }

    static const char* DefaultRegularFont();
    static const char* DefaultBoldFont();

private:
    struct Entry {
        std::uint64_t hash = 0;
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        std::uint32_t rgb = 0;
        int wrapWidth = 0;
        int column = 1;  // how wrapped lines are aligned: left, centre, right
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };

    // Font sizes are rounded to a few steps so that a size animation reuses textures; the texture
    // is scaled to the exact size when drawn.
    static int QuantizeSize(float pixelSize);
    Entry* Find(std::string_view text, int size, bool bold, std::uint32_t rgb, int wrapWidth, int column);
    void DrawBoxes(std::string_view text, float pixelSize, Color color, const TextPlacement& placement);

    SDL_Renderer* _renderer;
    Painter& _painter;
    std::size_t _capacity;
    TTF_Font* _regular = nullptr;
    TTF_Font* _bold = nullptr;
    bool _ttfStarted = false;
    std::vector<Entry> _entries;
    std::uint64_t _clock = 0;
    std::uint64_t _made = 0;
    std::string _scratch;  // a terminated copy for measuring, keeping its capacity
};
