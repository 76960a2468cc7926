// app/render/TextDrawer.h
// Every text on screen is laid out and drawn here: lines, wrapping, alignment, weight, outline, shadow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/render/Batch2D.h"
#include "app/render/GlyphAtlas.h"
#include "engine/math/Color.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/Text.h"

// Where a block of text goes: a rectangle in pixels from the top left, and how the text sits in it.
struct TextPlacement {
    float x = 0, y = 0, width = 0, height = 0;
    TextAlignment alignment = TextAlignment::Center;
    bool wrap = false;  // wrap at the rectangle's width
};

// How it looks. Outline and shadow sizes are in ems of the text's own size.
struct TextStyle {
    Color color = Color::white();
    bool bold = true;
    Color outline = Color::clear();
    float outlineWidth = 0;
    Color shadow = Color::clear();
    float shadowOffset = 0.06f;
    float shadowSoftness = 6;
};

// Owned by the frame renderer beside the atlas and the batch it draws into; keeps only its reused
// line list between frames, so a steady screen allocates nothing.
class TextDrawer {
public:
    TextDrawer(GlyphAtlas& atlas, Batch2D& batch);

    // `pixelSize` is the em, in pixels.
    void Draw(std::string_view text, float pixelSize, const TextStyle& style, const TextPlacement& placement);
    // Plain letters in one colour and weight.
    void Draw(std::string_view text, float pixelSize, bool bold, Color color, const TextPlacement& placement) {
        TextStyle style;
        style.color = color;
        style.bold = bold;
        Draw(text, pixelSize, style, placement);
    }
    // Lines already laid out against `face` (a UI text's resolved layout): each one placed by the
    // face's advances alone, unkerned, and its line height, so that it covers exactly what was measured.
    void DrawLines(const std::vector<std::string>& lines, float pixelSize, const FontFace& face, const TextStyle& style,
                   const TextPlacement& placement);
    // The size one unwrapped line takes, in pixels.
    Vec2 Measure(std::string_view text, float pixelSize) const;
    float LineHeight(float pixelSize) const { return _atlas.LineHeight() * pixelSize; }
    bool HasFont() const { return _atlas.HasFont(); }

private:
    struct Line {
        std::string_view text;
        float width;  // em units
    };
    // Splits at breaks and, with a width, between words; each line measured.
    void Layout(std::string_view text, float maxWidthEm);
    float WidthEm(std::string_view text) const;
    // Both passes (shadow, then letters) of the lines in _lines; with a face, glyphs go by its metrics.
    void DrawPasses(float pixelSize, const TextStyle& style, const TextPlacement& placement, const FontFace* face);
    void DrawPass(float pixelSize, const TextPlacement& placement, const FontFace* face, float dx, float dy, Color color, Color outline,
                  float outlineWidth, float edge, float softness);

    GlyphAtlas& _atlas;
    Batch2D& _batch;
    std::vector<Line> _lines;
};
