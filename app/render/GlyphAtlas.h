// app/render/GlyphAtlas.h
// One font's glyphs as signed distances in a texture: crisp text at any size from one upload.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/Gl.h"

// Owned by the frame renderer; made once at start from a TrueType file (DejaVu Sans Bold), with the
// printable ASCII range and the few other letters the game writes. A letter missing from the atlas is
// drawn as a box the size of an "0". Without a font file every letter is such a box.
class GlyphAtlas {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad from the pen at the baseline, in em units (y down)
        float advance = 0;                     // em units
    };

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Bakes the atlas; false (after one clear message) leaves the box fallback.
    bool Load(const std::string& fontPath);
    bool HasFont() const { return _loaded; }
    // Makes the texture on the current context (a 1x1 one without a font); idempotent.
    GLuint Texture();
    int Uploads() const { return _uploads; }

    const Glyph* Find(std::uint32_t codepoint) const;
    // Kerning between two letters, in em units.
    float Kerning(std::uint32_t left, std::uint32_t right) const;
    float Ascent() const { return _ascent; }    // em units above the baseline
    float Descent() const { return _descent; }  // em units below it (positive)
    float LineHeight() const { return _ascent + _descent + _lineGap; }
    // The distance value of the outline's edge and the distance units per em, for the shader.
    static constexpr float kEdge = 128.f / 255.f;
    float DistancePerEm() const { return _distancePerEm; }

    static const char* DefaultFont();

private:
    std::vector<std::uint8_t> _fontFile;
    std::vector<std::uint8_t> _pixels;
    int _size = 0;
    std::unordered_map<std::uint32_t, Glyph> _glyphs;
    // Plain ASCII, which is nearly every letter drawn, by index instead of by hash: a frame of
    // floating amounts looks up thousands of letters and pairs.
    static constexpr std::uint32_t kFirstAscii = 32, kAsciiEnd = 127, kAsciiCount = kAsciiEnd - kFirstAscii;
    const Glyph* _ascii[kAsciiCount] = {};
    std::vector<float> _asciiKerning;  // em units, kAsciiCount x kAsciiCount, left letter major; empty without a font
    float _ascent = 0.8f, _descent = 0.2f, _lineGap = 0;
    float _distancePerEm = 1;
    bool _loaded = false;
    GLuint _texture = 0;
    int _uploads = 0;
};

// The next codepoint of UTF-8 text at `i`, moving `i` past it; a broken byte reads as itself.
std::uint32_t NextCodepoint(const std::string_view& text, std::size_t& i);
