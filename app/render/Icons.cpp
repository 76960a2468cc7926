// app/render/Icons.cpp
#include "app/render/Icons.h"

#include <cmath>

#include "app/render/Batch2D.h"

namespace Icons {

void Play(Batch2D& batch, Vec2 c, float size, Color color) {
    const float h = size * 0.5f, w = size * 0.45f;
    // A disc behind it, so the triangle reads on any button colour.
    batch.Disc(c, size * 0.62f, Color{1, 1, 1, 0.9f * color.a});
    const Vec2 a{c.x - w * 0.45f, c.y - h * 0.55f}, b{c.x - w * 0.45f, c.y + h * 0.55f}, tip{c.x + w * 0.75f, c.y};
    batch.Triangle(a, b, tip, color);
}

void Speaker(Batch2D& batch, Vec2 c, float size, Color color, bool on) {
    const float s = size * 0.5f;
    batch.RoundedRect(c.x - s * 0.9f, c.y - s * 0.3f, s * 0.45f, s * 0.6f, s * 0.08f, color);
    const Vec2 cone[4] = {{c.x - s * 0.5f, c.y - s * 0.3f}, {c.x - s * 0.05f, c.y - s * 0.75f}, {c.x - s * 0.05f, c.y + s * 0.75f},
                          {c.x - s * 0.5f, c.y + s * 0.3f}};
    batch.Polygon(cone, 4, color);
    if (on) {
        // Two arcs of sound, each a run of short round strokes.
        for (int wave = 1; wave <= 2; ++wave) {
            const float r = s * (0.35f + 0.3f * static_cast<float>(wave));
            Vec2 previous{c.x + r * std::cos(-0.8f), c.y + r * std::sin(-0.8f)};
            for (int i = 1; i <= 8; ++i) {
                const float a = -0.8f + 1.6f * static_cast<float>(i) / 8.f;
                const Vec2 next{c.x + r * std::cos(a), c.y + r * std::sin(a)};
                batch.Line(previous, next, s * 0.13f, color);
                previous = next;
            }
        }
    } else {
        batch.Line({c.x + s * 0.25f, c.y - s * 0.35f}, {c.x + s * 0.85f, c.y + s * 0.35f}, s * 0.14f, color);
        batch.Line({c.x + s * 0.25f, c.y + s * 0.35f}, {c.x + s * 0.85f, c.y - s * 0.35f}, s * 0.14f, color);
    }
}

}  // namespace Icons
