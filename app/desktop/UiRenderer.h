// app/desktop/UiRenderer.h
// Draws the game's screen UI: every drawable graphic back to front, images as filled shapes, texts.
#pragma once

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/Color.h"

class Graphic;
class Image;
class Painter;
class Text;
class TextCache;
class UiSystem;

// Owned by the front end; keeps only its reused list between frames. Rectangles come from the
// elements' world corners (screen pixels from the bottom left), so rotation and scale apply.
// Images are plain colour (their sprite names "circle"/"disc" and "round" pick an ellipse and a
// rounded rectangle), cut down by their fill; texts are shaped by the text cache.
class UiRenderer {
public:
    UiRenderer(Painter& painter, TextCache& text);

    void Draw(UiSystem& ui);
    int DrawnGraphics() const { return _drawn; }

private:
    // The element's rectangle as a parallelogram: origin (bottom-left corner) and its two edges, in SDL pixels.
    struct Frame {
        SDL_FPoint origin, along, up;  // u runs along the bottom edge, v up the left edge
        SDL_FPoint At(float u, float v) const {
            return {origin.x + along.x * u + up.x * v, origin.y + along.y * u + up.y * v};
        }
    };
    void DrawImage(const Image& image, const Frame& frame, Color color);
    void DrawText(const Text& text, const Frame& frame, float unitsWide, float unitsHigh, Color color);
    // Points of the image's outline in (u, v), for the shapes that are not a plain rectangle.
    int Outline(const Image& image, const Frame& frame, SDL_FPoint* uv, int capacity) const;
    void FillRadial(const Frame& frame, float amount, SDL_Color color);

    Painter& _painter;
    TextCache& _text;
    std::vector<Graphic*> _order;
    std::string _joined;  // a text's resolved lines as one block, keeping its storage
    int _drawn = 0;
};
