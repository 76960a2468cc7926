// app/render/GlyphAtlas.cpp
#include "app/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include "engine/Log.h"

namespace {
// Glyphs are baked this many pixels to the em, with this much room for the distance to fall off.
constexpr float kBakePixels = 56.f;
// The margin round each glyph, in baked pixels. Load scales the falloff by it, so the distance
// runs from 128 at the outline down to 0 at the margin's outer border.
constexpr int kPadding = 7;
constexpr int kAtlasSize = 1024;

// The letters besides printable ASCII that the game's texts and number formats use.
constexpr std::uint32_t kExtra[] = {0xA0, 0xB7, 0xD7,   0xE9,   0xE8,   0xEA,   0xE0,   0xE4,   0xF6,   0xFC,   0xDF,   0xC4,
                                    0xD6, 0xDC, 0x2013, 0x2014, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2212, 0x2605};
}  // namespace

// `i` must be inside the text, since the lead byte is read without a check. That byte fixes how
// many follow, and each of those adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
// 0x20AC, with `i` moved on by 3.
std::uint32_t NextCodepoint(const std::string_view& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b = byte(i);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text falls back to its lead byte alone, so the loop
    // below does not read past the end.
    if (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size()) extra = 0;
    std::uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t c = byte(i + static_cast<std::size_t>(k));
        if ((c & 0xC0) != 0x80) {
            // Moves past the lead byte only, so the byte that broke the sequence is read afresh as
            // the start of the next letter.
            ++i;
            return b;
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

const char* GlyphAtlas::DefaultFont() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

GlyphAtlas::~GlyphAtlas() {
    if (_texture) glDeleteTextures(1, &_texture);
}

bool GlyphAtlas::Load(const std::string& fontPath) {
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) {
        Log::Error("render: no font at " + fontPath + "; texts are drawn as boxes");
        return false;
    }
    _fontFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    if (_fontFile.empty() || !stbtt_InitFont(&font, _fontFile.data(), stbtt_GetFontOffsetForIndex(_fontFile.data(), 0))) {
        Log::Error("render: " + fontPath + " is not a font this game can read; texts are drawn as boxes");
        return false;
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, kBakePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    // Font units times `scale` are baked pixels, and dividing by kBakePixels leaves em units. stb
    // gives the descent as a negative number, hence the sign flip below.
    _ascent = static_cast<float>(ascent) * scale / kBakePixels;
    _descent = static_cast<float>(-descent) * scale / kBakePixels;
    _lineGap = static_cast<float>(gap) * scale / kBakePixels;
    // 128 at the edge, falling by this much per baked pixel outwards.
    const float perPixel = 128.f / static_cast<float>(kPadding);
    // Texture samples arrive as 0..1, so the byte slope is divided by 255: 128 / 7 is about 18.3
    // per pixel, and 18.3 / 255 * 56 gives about 4.02 per em.
    _distancePerEm = perPixel / 255.f * kBakePixels;

    std::vector<std::uint32_t> codepoints;
    for (std::uint32_t c = 32; c < 127; ++c) codepoints.push_back(c);
    codepoints.insert(codepoints.end(), std::begin(kExtra), std::end(kExtra));

    struct Baked {
        std::uint32_t cp;
        unsigned char* pixels;
        int w, h, xoff, yoff;
    };
    std::vector<Baked> baked;
    std::vector<stbrp_rect> rects;
    for (std::uint32_t cp : codepoints) {
        // Letters the font lacks are skipped, so Find returns null for them; the space is kept
        // regardless, because its advance is needed.
        if (cp != 32 && stbtt_FindGlyphIndex(&font, static_cast<int>(cp)) == 0) continue;
        Baked b{cp, nullptr, 0, 0, 0, 0};
        b.pixels = stbtt_GetCodepointSDF(&font, scale, static_cast<int>(cp), kPadding, 128, perPixel, &b.w, &b.h, &b.xoff, &b.yoff);
        baked.push_back(b);
        stbrp_rect r{};
        r.id = static_cast<int>(baked.size() - 1);
        // One spare texel to the right and below keeps linear filtering from mixing in a
        // neighbour. A glyph without ink has no pixels and takes no room.
        r.w = b.pixels ? b.w + 1 : 0;
        r.h = b.pixels ? b.h + 1 : 0;
        rects.push_back(r);
    }
    // With as many nodes as the target is wide, the packer can place rectangles at single-texel
    // steps. The nodes must outlive `pack`, which points into them.
    std::vector<stbrp_node> nodes(kAtlasSize);
    stbrp_context pack;
    stbrp_init_target(&pack, kAtlasSize, kAtlasSize, nodes.data(), static_cast<int>(nodes.size()));
    stbrp_pack_rects(&pack, rects.data(), static_cast<int>(rects.size()));

    _size = kAtlasSize;
    _pixels.assign(static_cast<std::size_t>(_size) * static_cast<std::size_t>(_size), 0);
    const float texel = 1.f / static_cast<float>(_size);
    for (const stbrp_rect& r : rects) {
        const Baked& b = baked[static_cast<std::size_t>(r.id)];
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, static_cast<int>(b.cp), &advance, &bearing);
        Glyph g;
        g.advance = static_cast<float>(advance) * scale / kBakePixels;
        // Without pixels or a place in the atlas, the quad stays all zeros while the advance still
        // moves the pen.
        if (b.pixels && r.was_packed) {
            for (int y = 0; y < b.h; ++y) std::copy_n(b.pixels + y * b.w, b.w, _pixels.begin() + (r.y + y) * _size + r.x);
            g.u0 = static_cast<float>(r.x) * texel;
            g.v0 = static_cast<float>(r.y) * texel;
            g.u1 = static_cast<float>(r.x + b.w) * texel;
            g.v1 = static_cast<float>(r.y + b.h) * texel;
            g.x0 = static_cast<float>(b.xoff) / kBakePixels;
            g.y0 = static_cast<float>(b.yoff) / kBakePixels;
            g.x1 = static_cast<float>(b.xoff + b.w) / kBakePixels;
            g.y1 = static_cast<float>(b.yoff + b.h) / kBakePixels;
        }
        if (b.pixels) stbtt_FreeSDF(b.pixels, nullptr);
        _glyphs[b.cp] = g;
    }
    // Kerning for the pairs of letters and digits, where it shows.
    _asciiKerning.assign(kAsciiCount * kAsciiCount, 0.f);
    // The left letter picks the row: for A (65) then V (86) the index is 33 * 95 + 54 = 3189.
    for (std::uint32_t a = kFirstAscii; a < kAsciiEnd; ++a)
        for (std::uint32_t b = kFirstAscii; b < kAsciiEnd; ++b) {
            const int k = stbtt_GetCodepointKernAdvance(&font, static_cast<int>(a), static_cast<int>(b));
            _asciiKerning[(a - kFirstAscii) * kAsciiCount + (b - kFirstAscii)] = static_cast<float>(k) * scale / kBakePixels;
        }
    // Done once the map is filled. Pointers into an unordered_map survive rehashing, but erasing a
    // glyph would leave its entry here dangling.
    for (std::uint32_t c = kFirstAscii; c < kAsciiEnd; ++c)
        if (const auto it = _glyphs.find(c); it != _glyphs.end()) _ascii[c - kFirstAscii] = &it->second;
    _loaded = true;
    return true;
}

// Needs a current context, and Load must come first: whichever texture the first call makes is
// kept, even the 1x1 one.
GLuint GlyphAtlas::Texture() {
    if (_texture) return _texture;
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (_loaded) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _size, _size, 0, GL_RED, GL_UNSIGNED_BYTE, _pixels.data());
    } else {
        // A full value lies above kEdge, so every sample taken from this texture counts as inside
        // an outline.
        const std::uint8_t one = 255;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &one);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ++_uploads;
    return _texture;
}

const GlyphAtlas::Glyph* GlyphAtlas::Find(std::uint32_t codepoint) const {
    if (codepoint == 0xA0) codepoint = 32;
    if (codepoint >= kFirstAscii && codepoint < kAsciiEnd) return _ascii[codepoint - kFirstAscii];
    const auto it = _glyphs.find(codepoint);
    return it == _glyphs.end() ? nullptr : &it->second;
}

float GlyphAtlas::Kerning(std::uint32_t left, std::uint32_t right) const {
    // Only pairs of plain ASCII letters are kerned.
    if (_asciiKerning.empty() || left < kFirstAscii || left >= kAsciiEnd || right < kFirstAscii || right >= kAsciiEnd) return 0;
    return _asciiKerning[(left - kFirstAscii) * kAsciiCount + (right - kFirstAscii)];
}
