// app/desktop/TextCache.cpp
#include "app/desktop/TextCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/desktop/Painter.h"

namespace {

// Draws text through SDL_ttf and keeps the rendered textures for reuse. Draw rounds the size to a
// cached step, asks Find for a texture and scales it back to the exact size; Find returns a match
// or renders one, replacing the least recently used entry when full. Measure uses the same
// rounding, so its widths agree with single-line drawing. Without a font, Draw outlines a box per
// character and Measure estimates by the same spacing. LoadFonts comes first if real glyphs are
// wanted.
std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

std::uint64_t KeyHash(std::string_view text, int size, bool bold, std::uint32_t rgb, int wrapWidth, int column) {
    std::uint64_t h = 1469598103934665603ull;
    // The column is part of the key because the alignment of wrapped lines is baked into the
    // pixels. Opacity is not, as it is applied at draw time.
    h = Fnv(h, &column, sizeof column);
    h = Fnv(h, text.data(), text.size());
    h = Fnv(h, &size, sizeof size);
    h = Fnv(h, &bold, sizeof bold);
    h = Fnv(h, &rgb, sizeof rgb);
    return Fnv(h, &wrapWidth, sizeof wrapWidth);
}

// 0 left, 1 centre, 2 right; and 0 top, 1 middle, 2 bottom.
int Column(TextAlignment a) {
    switch (a) {
    case TextAlignment::TopLeft: case TextAlignment::Left: case TextAlignment::BottomLeft: return 0;
    case TextAlignment::TopRight: case TextAlignment::Right: case TextAlignment::BottomRight: return 2;
    // Everything not named above sits in the middle column, such as Top and Center.
    default: return 1;
    }
}
int Row(TextAlignment a) {
    switch (a) {
    case TextAlignment::TopLeft: case TextAlignment::Top: case TextAlignment::TopRight: return 0;
    case TextAlignment::BottomLeft: case TextAlignment::Bottom: case TextAlignment::BottomRight: return 2;
    default: return 1;
    }
}

// The top-left corner of a block of `w` x `h` placed in `rect` by the alignment.
SDL_FPoint Align(const SDL_FRect& rect, float w, float h, TextAlignment a) {
    const int col = Column(a), row = Row(a);
    // A block wider than the rectangle is not clipped: 120 centred in 100 starts 10 to the left
    // and spills equally on both sides.
    const float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.w - w;
    const float y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.h - h) * 0.5f : rect.y + rect.h - h;
    return {x, y};
}

int CodePoints(std::string_view text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

const char* TextCache::DefaultRegularFont() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
const char* TextCache::DefaultBoldFont() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

TextCache::TextCache(SDL_Renderer* renderer, Painter& painter, std::size_t capacity)
    : _renderer(renderer), _painter(painter), _capacity(std::max<std::size_t>(1, capacity)) {
    // Room for every entry up front, so adding one never moves the others. The capacity is at
    // least 1, which leaves Find an entry to evict.
    _entries.reserve(_capacity);
}

// The renderer must still be alive here, since the textures belong to it.
TextCache::~TextCache() {
    for (Entry& e : _entries)
        if (e.texture) SDL_DestroyTexture(e.texture);
    if (_regular) TTF_CloseFont(_regular);
    // Bold may be the regular font under a second name, which must not be closed twice.
    if (_bold && _bold != _regular) TTF_CloseFont(_bold);
    if (_ttfStarted) TTF_Quit();
}

bool TextCache::LoadFonts(const std::string& regularPath, const std::string& boldPath) {
    // Started at most once per cache, to match the single TTF_Quit in the destructor.
    if (!_ttfStarted) {
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "spiralmill: the font library did not start (%s); texts are drawn as boxes\n", TTF_GetError());
            return false;
        }
        _ttfStarted = true;
    }
    // The size here is only a start; Find and Measure set their own before using the font.
    _regular = TTF_OpenFont(regularPath.c_str(), 24);
    if (!_regular) {
        std::fprintf(stderr, "spiralmill: no font at %s (%s); texts are drawn as boxes (install fonts-dejavu-core)\n",
                     regularPath.c_str(), TTF_GetError());
        return false;
    }
    _bold = TTF_OpenFont(boldPath.c_str(), 24);
    if (!_bold) {
        std::fprintf(stderr, "spiralmill: no bold font at %s; bold texts use the regular one\n", boldPath.c_str());
        _bold = _regular;
    }
    return true;
}

// Rounds larger sizes down to steps, so a text that grows smoothly does not need a new texture
// each frame. Up to 24 sizes are exact but at least 4, up to 64 even, and above that multiples of
// 4 capped at 512: 37.4 gives 36 and 101 gives 100.
int TextCache::QuantizeSize(float pixelSize) {
    const int size = static_cast<int>(std::lround(pixelSize));
    if (size <= 24) return std::max(4, size);
    if (size <= 64) return size / 2 * 2;
    return std::min(512, size / 4 * 4);
}

TextCache::Entry* TextCache::Find(std::string_view text, int size, bool bold, std::uint32_t rgb, int wrapWidth, int column) {
    const std::uint64_t hash = KeyHash(text, size, bold, rgb, wrapWidth, column);
    ++_clock;
    // The hash only rejects quickly; the full comparison keeps two texts with equal hashes apart.
    for (Entry& e : _entries)
        if (e.hash == hash && e.pixelSize == size && e.bold == bold && e.rgb == rgb && e.wrapWidth == wrapWidth &&
            e.column == column && e.text == text) {
            e.lastUsed = _clock;
            return &e;
        }

    TTF_Font* font = bold ? _bold : _regular;
    if (TTF_SetFontSize(font, size) != 0) return nullptr;
    // Only wrapped lines are aligned by the font; a single line is placed by the caller.
    TTF_SetFontWrappedAlign(font, column == 0 ? TTF_WRAPPED_ALIGN_LEFT : column == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color fg{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
    std::string owned(text);
    // Wraps at wrapWidth pixels; 0 breaks only at newlines.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), fg, static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    // Failures return before a slot is chosen, so they never cost a cached text.
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++_made;

    Entry* slot = nullptr;
    if (_entries.size() < _capacity) {
        slot = &_entries.emplace_back();
    } else {
        // The oldest use stamp marks the entry to replace. Its texture goes with it, so a pointer
        // from an earlier Find must not be kept across calls.
        slot = &*std::min_element(_entries.begin(), _entries.end(),
                                  [](const Entry& a, const Entry& b) { return a.lastUsed < b.lastUsed; });
        if (slot->texture) SDL_DestroyTexture(slot->texture);
    }
    *slot = Entry{hash, std::move(owned), size, bold, rgb, wrapWidth, column, texture, w, h, _clock};
    return slot;
}

void TextCache::Draw(std::string_view text, float pixelSize, bool bold, Color color, const TextPlacement& placement) {
    // Written as negated comparisons so that NaN is refused too.
    if (text.empty() || !(pixelSize >= 1.f) || !(color.a > 0.002f)) return;
    // Text goes straight to the renderer, so shapes queued earlier must get there first or they
    // would cover it.
    _painter.Flush();
    if (!HasFont()) {
        DrawBoxes(text, pixelSize, color, placement);
        return;
    }
    const int size = QuantizeSize(pixelSize);
    const float scale = pixelSize / static_cast<float>(size);
    // Wrapping happens at the texture's size, so the width is converted: 200 pixels at 37.4 drawn
    // from size 36 becomes 192. At least 1, because 0 would turn wrapping off.
    const int wrapWidth = placement.wrap ? std::max(1, static_cast<int>(placement.rect.w / scale)) : 0;
    const Color32 c = ToColor32(color);
    const std::uint32_t rgb = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    Entry* e = Find(text, size, bold, rgb, wrapWidth, Column(placement.alignment));
    if (!e) return;
    float w = static_cast<float>(e->width) * scale, h = static_cast<float>(e->height) * scale;
    if (placement.shrinkToRect && w > 0 && h > 0) {
        // Capped at 1, so text is never enlarged, and one factor for both sides keeps its
        // proportions.
        const float shrink = std::min({1.f, placement.rect.w / w, placement.rect.h / h});
        w *= shrink;
        h *= shrink;
    }
    const SDL_FPoint at = Align(placement.rect, w, h, placement.alignment);
    const SDL_FRect dst{at.x, at.y, w, h};
    // Set at each draw because the texture is shared by uses of different opacity; a fading text
    // therefore keeps one entry.
    SDL_SetTextureAlphaMod(e->texture, c.a);
    if (std::fabs(placement.angleDegrees) < 0.01f) {
        SDL_RenderCopyF(_renderer, e->texture, nullptr, &dst);
    } else {
        // Turns about the rectangle's centre, given relative to dst: for a rectangle at (100, 50)
        // of 200 by 40 and a left-aligned 80 by 20 text at (100, 60), the pivot is (100, 10).
        const SDL_FPoint pivot{placement.rect.x + placement.rect.w * 0.5f - dst.x, placement.rect.y + placement.rect.h * 0.5f - dst.y};
        SDL_RenderCopyExF(_renderer, e->texture, nullptr, &dst, placement.angleDegrees, &pivot, SDL_FLIP_NONE);
    }
}

SDL_FPoint TextCache::Measure(std::string_view text, float pixelSize, bool bold) {
    if (text.empty() || !(pixelSize >= 1.f)) return {0, 0};
    if (!HasFont()) return {static_cast<float>(CodePoints(text)) * pixelSize * 0.65f, pixelSize};
    const int size = QuantizeSize(pixelSize);
    TTF_Font* font = bold ? _bold : _regular;
    if (TTF_SetFontSize(font, size) != 0) return {0, 0};
    // SDL_ttf needs a terminated string, which a view does not promise; the reused buffer saves an
    // allocation per call.
    _scratch.assign(text);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, _scratch.c_str(), &w, &h);
    const float scale = pixelSize / static_cast<float>(size);
    return {static_cast<float>(w) * scale, static_cast<float>(h) * scale};
}

void TextCache::DrawBoxes(std::string_view text, float pixelSize, Color color, const TextPlacement& placement) {
    // The same 0.65 as in Measure, so layout and boxes agree: three characters at size 20 take 39
    // pixels.
    const float advance = pixelSize * 0.65f;
    const float w = static_cast<float>(CodePoints(text)) * advance, h = pixelSize;
    const SDL_FPoint at = Align(placement.rect, w, h, placement.alignment);
    const SDL_Color c = Painter::ToSdl(color);
    float x = at.x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if ((ch & 0xC0) == 0x80) continue;
        // Spaces draw nothing but still advance. At size 20 a box is 10.4 by 14, with its outline
        // 1.6 thick.
        if (ch != ' ') _painter.RectOutline(x + advance * 0.1f, at.y + h * 0.15f, advance * 0.8f, h * 0.7f, std::max(1.f, h * 0.08f), c);
        x += advance;
    }
    // Sent at once, as a texture would be, so that later direct drawing lands on top.
    _painter.Flush();
}
