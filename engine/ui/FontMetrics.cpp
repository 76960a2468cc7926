// engine/ui/FontMetrics.cpp
#include "engine/ui/FontMetrics.h"

#include <algorithm>

namespace {
int WidestAdvance(const FontFace& face) {
    int widest = 0;
    for (const FontFace::Glyph& g : face.glyphs) widest = std::max(widest, g.advance);
    return widest;
}
}  // namespace

// Needs `i` below the text's size. It moves `i` by at least one byte, which is what ends the loop
// in Width.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text gives up its lead byte alone, so nothing past the
    // end is read.
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return lead;
    }
    // The mask keeps the lead's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F: 2, then
    // 0x82, then 0x20AC.
    char32_t cp = lead & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return cp;
}

float FontFace::Advance(char32_t codePoint) const {
    // The binary search relies on the table's ascending order.
    const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codePoint, [](const Glyph& g, char32_t c) { return g.codePoint < c; });
    static const int widestRegular = WidestAdvance(Regular());
    static const int widestBold = WidestAdvance(Bold());
    // Bold is recognised by address, so any other face object falls back to the regular widest
    // advance.
    const int units = it != glyphs.end() && it->codePoint == codePoint ? it->advance : this == &Bold() ? widestBold : widestRegular;
    return static_cast<float>(units) / static_cast<float>(unitsPerEm);
}

float FontFace::Width(std::string_view utf8) const {
    float width = 0.f;
    for (std::size_t i = 0; i < utf8.size();) width += Advance(NextCodePoint(utf8, i));
    return width;
}
