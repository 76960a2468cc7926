// app/render/TextDrawer.cpp
#include "app/render/TextDrawer.h"

#include <algorithm>
#include <cmath>

namespace {
// A regular weight is the bold atlas drawn a little thinner: the edge sits further in.
constexpr float kRegularThinning = 0.035f;
// A letter the atlas lacks, and every letter without a font, is a box this wide (em units).
constexpr float kBoxAdvance = 0.6f;

// A line break is not counted, since Layout has already split the text there.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }
}  // namespace

// Both are held by reference and must outlive the drawer.
TextDrawer::TextDrawer(GlyphAtlas& atlas, Batch2D& batch) : _atlas(atlas), _batch(batch) { _lines.reserve(32); }

// Adds up advances plus the kerning of each neighbouring pair; NextCodepoint moves i forward. The
// sum must follow the same rules as the pen in DrawPass without a face, or centred and
// right-aligned lines land off their place.
float TextDrawer::WidthEm(std::string_view text) const {
    float width = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = NextCodepoint(text, i);
        const GlyphAtlas::Glyph* g = _atlas.Find(cp);
        width += (g ? g->advance : kBoxAdvance) + (previous ? _atlas.Kerning(previous, cp) : 0.f);
        previous = cp;
    }
    return width;
}

Vec2 TextDrawer::Measure(std::string_view text, float pixelSize) const {
    return {WidthEm(text) * pixelSize, _atlas.LineHeight() * pixelSize};
}

// Fills _lines with views into the caller's text, not copies, so that text must stay alive until
// the passes are drawn. A limit of 0 turns wrapping off.
void TextDrawer::Layout(std::string_view text, float maxWidthEm) {
    _lines.clear();
    std::size_t start = 0;
    // The test includes the end so that a closing break gives an empty last line: "a\n" makes two
    // lines.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Within one paragraph, words are added while they fit; a word wider than the line stands alone.
        std::size_t lineStart = start;
        while (true) {
            std::size_t lineEnd = end;
            // The whole rest of the paragraph is tried first; words are walked only when it is too
            // wide.
            if (maxWidthEm > 0 && WidthEm(text.substr(lineStart, end - lineStart)) > maxWidthEm) {
                // fit is the end of the last word that still fits. With every character 0.5 em, no
                // kerning and a limit of 2.5, "aa bb cc" takes "aa" (1.0), then "aa bb" (2.5), and
                // stops at 4.0, leaving "cc" for the next line.
                std::size_t fit = lineStart, i = lineStart;
                while (i < end) {
                    std::size_t wordEnd = i;
                    while (wordEnd < end && !IsSpace(text[wordEnd])) ++wordEnd;
                    // While fit has not moved, the word is taken whatever its width. Without this
                    // a word wider than the limit would give an empty line and the loop would
                    // never advance.
                    if (fit != lineStart && WidthEm(text.substr(lineStart, wordEnd - lineStart)) > maxWidthEm) break;
                    fit = wordEnd;
                    i = wordEnd;
                    while (i < end && IsSpace(text[i])) ++i;
                }
                lineEnd = fit;
            }
            const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
            _lines.push_back({line, WidthEm(line)});
            // Spaces at a wrap belong to neither line, so the next one starts at a letter.
            std::size_t next = lineEnd;
            while (next < end && IsSpace(text[next])) ++next;
            if (next >= end) break;
            lineStart = next;
        }
        start = end + 1;
    }
}

void TextDrawer::Draw(std::string_view text, float pixelSize, const TextStyle& style, const TextPlacement& placement) {
    // Written as negated comparisons so that NaN is turned away as well.
    if (text.empty() || !(pixelSize > 0.5f) || !(style.color.a > 0.002f)) return;
    // Pixels become ems here: 300 pixels at size 30 give a limit of 10.
    Layout(text, placement.wrap && placement.width > 0 ? placement.width / pixelSize : 0.f);
    DrawPasses(pixelSize, style, placement, nullptr);
}

void TextDrawer::DrawLines(const std::vector<std::string>& lines, float pixelSize, const FontFace& face, const TextStyle& style,
                           const TextPlacement& placement) {
    if (lines.empty() || !(pixelSize > 0.5f) || !(style.color.a > 0.002f)) return;
    _lines.clear();
    // Measured by the face, not the atlas, to agree with the advances DrawPass then uses. The
    // views point into the caller's strings.
    for (const std::string& line : lines) _lines.push_back({line, face.Width(line)});
    DrawPasses(pixelSize, style, placement, &face);
}

void TextDrawer::DrawPasses(float pixelSize, const TextStyle& style, const TextPlacement& placement, const FontFace* face) {
    const float edge = GlyphAtlas::kEdge + (style.bold ? 0.f : kRegularThinning);
    const float perEm = _atlas.DistancePerEm();
    if (style.shadow.a > 0.f) {
        // At least one pixel, so the shadow of small text still shows. Size 40 with an offset of
        // 0.06 gives 2.4 down and 1.44 to the right.
        const float d = std::max(1.f, style.shadowOffset * pixelSize);
        // Multiplied by the text's own alpha so the shadow fades together with the letters; the
        // outline below does the same.
        const Color shadow = style.shadow.WithAlpha(style.shadow.a * style.color.a);
        DrawPass(pixelSize, placement, face, d * 0.6f, d, shadow, shadow, style.outlineWidth * perEm, edge, style.shadowSoftness);
    }
    const Color outline = style.outline.WithAlpha(style.outline.a * style.color.a);
    DrawPass(pixelSize, placement, face, 0, 0, style.color, outline, outline.a > 0.f ? style.outlineWidth * perEm : 0.f, edge, 1);
}

void TextDrawer::DrawPass(float pixelSize, const TextPlacement& placement, const FontFace* face, float dx, float dy, Color color,
                          Color outline, float outlineWidth, float edge, float softness) {
    const float lineHeight = (face ? face->LineHeight() : _atlas.LineHeight()) * pixelSize;
    const float ascent = face ? static_cast<float>(face->ascent) / static_cast<float>(face->unitsPerEm) : _atlas.Ascent();
    const float blockHeight = lineHeight * static_cast<float>(_lines.size());
    // Relies on the alignment values running row by row, three to a row: 5 gives column 2 and row
    // 1, right and middle.
    const int column = static_cast<int>(placement.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(placement.alignment) / 3;     // top, middle, bottom
    const float top = row == 0 ? placement.y
        : row == 1             ? placement.y + (placement.height - blockHeight) * 0.5f
                               : placement.y + placement.height - blockHeight;
    for (std::size_t n = 0; n < _lines.size(); ++n) {
        const Line& line = _lines[n];
        const float width = line.width * pixelSize;
        float pen = column == 0 ? placement.x
            : column == 1       ? placement.x + (placement.width - width) * 0.5f
                                : placement.x + placement.width - width;
        pen += dx;
        // With top 100, size 20, line height 1.2 and ascent 0.8, the second line sits at 100 + 24
        // + 16 = 140, before dy.
        const float baseline = top + dy + static_cast<float>(n) * lineHeight + ascent * pixelSize;
        std::uint32_t previous = 0;
        const std::string_view s = line.text;
        for (std::size_t i = 0; i < s.size();) {
            const std::uint32_t cp = NextCodepoint(s, i);
            // Left out with a face, whose line widths were measured without kerning.
            if (previous && !face) pen += _atlas.Kerning(previous, cp) * pixelSize;
            previous = cp;
            const GlyphAtlas::Glyph* g = _atlas.Find(cp);
            // The face's advance counts even for a letter the atlas lacks, so the box keeps the
            // measured width.
            const float advance = face ? face->Advance(cp) : g ? g->advance : kBoxAdvance;
            if (!g) {
                // A box where the letter would be, so a missing letter is seen, not silently dropped.
                if (cp != ' ')
                    _batch.Rect(pen + advance * pixelSize * 0.13f, baseline - pixelSize * 0.7f, advance * pixelSize * 0.73f,
                                pixelSize * 0.7f, color);
                pen += advance * pixelSize;
                continue;
            }
            // The atlas holds the bold face; a letter given a narrower advance (the regular face's) is
            // drawn narrower to match, so its neighbours never touch it.
            const float squeeze = face && g->advance > 0.f ? std::clamp(advance / g->advance, 0.7f, 1.f) : 1.f;
            // A glyph without area only moves the pen. Squeeze narrows x alone: an advance of 0.45
            // against the atlas's 0.5 draws it at 0.9 of its width, at full height.
            if (g->u1 > g->u0)
                _batch.Glyph(pen + g->x0 * squeeze * pixelSize, baseline + g->y0 * pixelSize, pen + g->x1 * squeeze * pixelSize,
                             baseline + g->y1 * pixelSize, g->u0, g->v0, g->u1, g->v1, color, outline, edge, outlineWidth, softness);
            pen += advance * pixelSize;
        }
    }
}
