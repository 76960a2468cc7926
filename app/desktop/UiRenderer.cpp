// app/desktop/UiRenderer.cpp
#include "app/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/Painter.h"
#include "app/desktop/TextCache.h"
#include "engine/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

float Length(SDL_FPoint p) { return std::sqrt(p.x * p.x + p.y * p.y); }

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

UiRenderer::UiRenderer(Painter& painter, TextCache& text) : _painter(painter), _text(text) { _order.reserve(256); }

// Images and texts are the two kinds drawn; any other graphic is passed over and left out of the
// count. An image counts even when its fill is zero and DrawImage returns early.
void UiRenderer::Draw(UiSystem& ui) {
    _drawn = 0;
    ui.CollectDrawOrder(_order);
    for (Graphic* g : _order) {
        const RectTransform* rect = g->Rect();
        if (!rect) continue;
        const Color color = g->EffectiveColor();
        // Written as a negated test so that a NaN alpha is skipped too. The limit is about half of
        // one step in an 8-bit alpha.
        if (!(color.a > 0.002f)) continue;
        Vec3 corners[4];  // bottom-left, top-left, top-right, bottom-right
        rect->GetWorldCorners(corners);
        // Three corners are enough: the frame is a parallelogram, so the top-right one follows
        // from the two edges.
        const SDL_FPoint bl = _painter.FromScreen({corners[0].x, corners[0].y});
        const SDL_FPoint tl = _painter.FromScreen({corners[1].x, corners[1].y});
        const SDL_FPoint br = _painter.FromScreen({corners[3].x, corners[3].y});
        const Frame frame{bl, {br.x - bl.x, br.y - bl.y}, {tl.x - bl.x, tl.y - bl.y}};
        if (const auto* image = dynamic_cast<const Image*>(g)) {
            DrawImage(*image, frame, color);
            ++_drawn;
        } else if (const auto* text = dynamic_cast<const Text*>(g)) {
            DrawText(*text, frame, rect->Width(), rect->Height(), color);
            ++_drawn;
        }
    }
    // Text drawing flushes the painter by itself; this sends out the shapes queued after the last
    // text.
    _painter.Flush();
}

// Returns the number of points written, or 0 for a plain rectangle. The name test is a
// case-sensitive substring search, and the ellipse wins when a name matches both shapes.
int UiRenderer::Outline(const Image& image, const Frame& frame, SDL_FPoint* uv, int capacity) const {
    const bool ellipse = Contains(image.sprite, "circle") || Contains(image.sprite, "disc");
    const bool rounded = !ellipse && Contains(image.sprite, "round");
    if (!ellipse && !rounded) return 0;
    if (ellipse) {
        const int n = std::min(capacity, 40);
        for (int i = 0; i < n; ++i) {
            const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
            uv[i] = {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)};
        }
        return n;
    }
    // A corner radius of a fifth of the shorter side, in each axis's own fraction.
    const float w = std::max(1.f, Length(frame.along)), h = std::max(1.f, Length(frame.up));
    // The radius is taken in pixels and then divided by each side, so corners stay circular on a
    // stretched element. For 200 by 50 pixels, r is 10, ru is 0.05 and rv is 0.2.
    const float r = 0.2f * std::min(w, h);
    const float ru = r / w, rv = r / h;
    constexpr int kPerCorner = 6;
    // Listed counterclockwise from the top right, matching the quarter turn that corner c sweeps
    // below; another order would make the outline cross itself.
    const SDL_FPoint centres[4] = {{1 - ru, 1 - rv}, {ru, 1 - rv}, {ru, rv}, {1 - ru, rv}};
    int n = 0;
    // Each corner writes seven points, 28 in all. The bound is checked per corner, so a small
    // buffer drops whole corners and is not overrun.
    for (int c = 0; c < 4 && n + kPerCorner + 1 <= capacity; ++c)
        for (int i = 0; i <= kPerCorner; ++i) {
            const float a = kPi * 0.5f * (static_cast<float>(c) + static_cast<float>(i) / kPerCorner);
            uv[n++] = {centres[c].x + ru * std::cos(a), centres[c].y + rv * std::sin(a)};
        }
    return n;
}

void UiRenderer::DrawImage(const Image& image, const Frame& frame, Color color) {
    const SDL_Color c = Painter::ToSdl(color);
    const float fill = image.fillMethod == ImageFill::None ? 1.f : image.FillAmount();
    if (fill <= 0.f) return;
    SDL_FPoint uv[64];
    const int n = Outline(image, frame, uv, 64);
    // A horizontal or vertical fill that is only partial skips the outline and is cut from the
    // plain rectangle below.
    if (n > 0 && (fill >= 1.f || image.fillMethod == ImageFill::Radial)) {
        SDL_FPoint points[64];
        if (fill >= 1.f) {
            for (int i = 0; i < n; ++i) points[i] = frame.At(uv[i].x, uv[i].y);
            _painter.Polygon(points, n, c);
        } else {
            FillRadial(frame, fill, c);  // a pie of the bounding rectangle stands in for the shape's
        }
        return;
    }
    switch (image.fillMethod) {
    case ImageFill::Horizontal:
        _painter.Quad(frame.At(0, 0), frame.At(fill, 0), frame.At(fill, 1), frame.At(0, 1), c);
        break;
    case ImageFill::Vertical:
        _painter.Quad(frame.At(0, 0), frame.At(1, 0), frame.At(1, fill), frame.At(0, fill), c);
        break;
    case ImageFill::Radial:
        // A full radial fill is just the rectangle, so it falls through to one quad instead of a
        // fan of triangles.
        if (fill < 1.f) {
            FillRadial(frame, fill, c);
            break;
        }
        [[fallthrough]];
    default:
        _painter.Quad(frame.At(0, 0), frame.At(1, 0), frame.At(1, 1), frame.At(0, 1), c);
    }
}

void UiRenderer::FillRadial(const Frame& frame, float amount, SDL_Color color) {
    // Clockwise from the top about the centre; each ray is cut where it leaves the rectangle.
    const auto edge = [&](float angle) {
        const float dx = std::sin(angle), dy = std::cos(angle);
        // Stretches the ray until its larger component reaches 0.5, the rectangle's edge. At 45
        // degrees both are 0.707, t is 0.707 and the point is the corner (1, 1). The larger
        // component is at least 0.707, so the division cannot hit zero.
        const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return frame.At(0.5f + dx * t, 0.5f + dy * t);
    };
    const float end = 2.f * kPi * std::clamp(amount, 0.f, 1.f);
    const SDL_FPoint centre = frame.At(0.5f, 0.5f);
    constexpr float kStep = kPi / 30.f;
    float a = 0;
    SDL_FPoint previous = edge(0);
    while (a < end) {
        // Steps land on the corners (at odd multiples of 45 degrees) so the pie keeps square edges.
        float next = std::min(end, a + kStep);
        // The next odd multiple of 45 degrees after a. At 42 degrees the floor gives 0 and the
        // result is 45; at 45 it gives 1 and the result is 135.
        const float corner = kPi * 0.25f * (2.f * std::floor((a / (kPi * 0.25f) + 1.f) / 2.f) + 1.f);
        // Rounding can yield the corner just reached. The margin rejects it; taking it would leave
        // a where it is and the loop would not advance.
        if (corner > a + 1e-5f && corner < next) next = corner;
        const SDL_FPoint point = edge(next);
        _painter.Triangle(centre, previous, point, color);
        previous = point;
        a = next;
    }
}

void UiRenderer::DrawText(const Text& text, const Frame& frame, float unitsWide, float unitsHigh, Color color) {
    if (text.text.empty()) return;
    const float w = Length(frame.along), h = Length(frame.up);
    // Screen pixels per canvas unit of this element, its own and its parents' scale included.
    float scale = unitsWide > 0.f ? w / unitsWide : unitsHigh > 0.f ? h / unitsHigh : 0.f;
    // Stops elements with no size on screen or in canvas units, and NaN as well.
    if (!(scale > 0.f)) return;
    TextPlacement place;
    const SDL_FPoint centre = frame.At(0.5f, 0.5f);
    // An upright rectangle with the element's side lengths round its centre; the angle then turns
    // it into place.
    place.rect = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    // SDL's y axis points down, so a positive atan2 here is already a clockwise turn, as the
    // placement expects.
    place.angleDegrees = std::atan2(frame.along.y, frame.along.x) * 180.f / kPi;
    place.alignment = text.alignment;
    // The lines, size and ellipsis the engine resolved for the rect, so the window shows what was
    // measured; the font's hinting may still make a line a pixel wider, which the cache absorbs.
    const TextLayout& layout = text.Layout();
    if (layout.lines.empty()) return;
    _joined.clear();
    for (const std::string& line : layout.lines) {
        if (!_joined.empty()) _joined += '\n';
        _joined += line;
    }
    // The line breaks are settled by the layout, so the cache must not wrap again. Shrinking is
    // asked for only when the layout fits; overflowing text keeps its size.
    place.wrap = false;
    place.shrinkToRect = layout.fits;
    // The layout's size is in canvas units. A rect 200 units wide covering 300 pixels has scale
    // 1.5, so size 24 is drawn at 36 pixels.
    _text.Draw(_joined, layout.fontSize * scale, text.bold, color, place);
}
