// engine/ui/FontMetrics.h
// How wide and how tall text is in the faces the front ends draw with, known without a font file.
#pragma once

#include <span>
#include <string_view>

// One face's horizontal metrics in font units, from a table generated from the real font
// (engine/ui/FontMetricsData.cpp, made by scripts/font-metrics/generate). Code points the table
// lacks measure as its widest glyph, so an unknown character never makes a text look narrower than
// it draws. Static data: lives for the whole program.
struct FontFace {
    struct Glyph {
        char32_t codePoint;
        int advance;
    };

    int unitsPerEm;
    int ascent;
    int descent;  // below the baseline: negative
    int lineGap;
    std::span<const Glyph> glyphs;  // ascending code points

    // DejaVu Sans and DejaVu Sans Bold.
    static const FontFace& Regular();
    static const FontFace& Bold();
    static const FontFace& For(bool bold) { return bold ? Bold() : Regular(); }

    // In ems (multiply by the font size for canvas units).
    float Advance(char32_t codePoint) const;
    // From one line's top to the next line's top; a block of n lines is n of these high.
    float LineHeight() const { return static_cast<float>(ascent - descent + lineGap) / static_cast<float>(unitsPerEm); }
    // A single line of UTF-8 text: the sum of its advances. Glyphs are not kerned; a front end
    // places each one at the end of the advance of the one before, as the desktop's text library does.
    float Width(std::string_view utf8) const;
};

// The next code point of UTF-8 text at `i`, moving `i` past it; a malformed byte reads as itself.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i);
