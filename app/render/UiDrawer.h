// app/render/UiDrawer.h
// The game's screen UI as a mobile game shows it: rounded panels with shadows, pill buttons, texts.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

class Batch2D;
class Graphic;
class Image;
class Text;
class TextDrawer;
class UiSystem;
struct RenderPalette;

// Owned by the frame renderer; keeps only its reused list between frames. Rectangles come from the
// elements' world corners (screen pixels from the bottom left), so scale and position tweens show.
// The UI tree names no shapes, so the look follows from what an element is: a button's image is a
// pill (a round one when square) with a lip, a shadow and pressed and disabled looks; a small square
// image is a round badge (an upgrade's ".icon" carries the upgrade's sign); a ".ribbon" is the band
// behind a title; a ".plate" is a sunk pill behind a counter; anything else is a rounded panel; a
// cover over the whole canvas stays flat and reaches the screen's edges, so a landscape window is
// dimmed whole.
class UiDrawer {
public:
    UiDrawer(Batch2D& batch, TextDrawer& text, const RenderPalette& palette);

    void Draw(UiSystem& ui);
    int DrawnGraphics() const { return _drawn; }

private:
    // An element's rectangle on screen: its middle, its unit edge directions and half sizes, in pixels
    // from the top left (y down).
    struct Frame {
        Vec2 centre, axisX, axisY, half;
        Vec2 At(float u, float v) const;  // u 0..1 left to right, v 0..1 bottom to top
    };
    void DrawImage(const Image& image, const Frame& frame, Color color);
    void DrawButtonFace(const Frame& frame, Color color, bool pressed, bool disabled);
    void DrawButtonIcon(const Image& image, const Frame& frame, Color face);
    void DrawRibbon(const Image& image, const Frame& frame, Color color);
    void DrawText(const Text& text, const Frame& frame, float unitsWide, float unitsHigh, Color color);
    void FillRadial(const Frame& frame, float amount, Color color);

    Batch2D& _batch;
    TextDrawer& _text;
    const RenderPalette& _palette;
    std::vector<Graphic*> _order;
    int _drawn = 0;
    float _canvasWidth = 0;  // in pixels, this frame
};
