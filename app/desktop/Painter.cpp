// app/desktop/Painter.cpp
#include "app/desktop/Painter.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns simple shapes into coloured triangles and queues them for the SDL renderer. Every shape
// method works out its corners and ends in Triangle, directly or through Quad or Polygon, and
// Triangle appends three vertices to _vertices. The queue reaches the renderer at Flush, which
// Triangle also calls when a batch is full, while Clear drops it.
constexpr float kTwoPi = 6.2831853f;
// One geometry call per batch; past this the batch is handed over early to bound the buffer.
constexpr std::size_t kMaxBatch = 60000;
}  // namespace

Painter::Painter(SDL_Renderer* renderer) : _renderer(renderer) { _vertices.reserve(8192); }

void Painter::SetSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
}

SDL_Color Painter::ToSdl(Color c) {
    const Color32 c32 = ToColor32(c);
    return {c32.r, c32.g, c32.b, c32.a};
}

void Painter::Triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color) {
    if (color.a == 0) return;
    // Checked before the vertices go in, so a triangle is never split between two calls: a batch
    // holds up to 20000 whole ones.
    if (_vertices.size() + 3 > kMaxBatch) Flush();
    const SDL_FPoint uv{0, 0};
    _vertices.push_back({a, color, uv});
    _vertices.push_back({b, color, uv});
    _vertices.push_back({c, color, uv});
}

// The cut runs from a to c, so that diagonal must lie inside the shape. The halves share an edge
// but no area, so a translucent colour is not blended twice.
void Painter::Quad(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d, SDL_Color color) {
    Triangle(a, b, c, color);
    Triangle(a, c, d, color);
}

void Painter::Polygon(const SDL_FPoint* points, int count, SDL_Color color) {
    // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3), and fewer than three
    // draw nothing.
    for (int i = 1; i + 1 < count; ++i) Triangle(points[0], points[i], points[i + 1], color);
}

void Painter::Rect(float x, float y, float width, float height, SDL_Color color) {
    Quad({x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, color);
}

void Painter::RectOutline(float x, float y, float width, float height, float thickness, SDL_Color color) {
    Rect(x, y, width, thickness, color);
    Rect(x, y + height - thickness, width, thickness, color);
    // The sides fit between the two bars, so translucent corners are blended once: a 100 by 40
    // outline 2 thick has sides 36 high.
    Rect(x, y + thickness, thickness, height - 2 * thickness, color);
    Rect(x + width - thickness, y + thickness, thickness, height - 2 * thickness, color);
}

void Painter::Disc(SDL_FPoint centre, float radius, SDL_Color color, int segments) {
    // Three is the least that encloses an area, and it keeps the division below away from zero.
    segments = std::max(3, segments);
    SDL_FPoint previous{centre.x + radius, centre.y};
    for (int i = 1; i <= segments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const SDL_FPoint next{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
        Triangle(centre, previous, next, color);
        previous = next;
    }
}

void Painter::Ring(SDL_FPoint centre, float outerRadius, float innerRadius, SDL_Color color, int segments) {
    segments = std::max(3, segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        Quad({centre.x + outerRadius * c0, centre.y + outerRadius * s0}, {centre.x + outerRadius * c1, centre.y + outerRadius * s1},
             {centre.x + innerRadius * c1, centre.y + innerRadius * s1}, {centre.x + innerRadius * c0, centre.y + innerRadius * s0},
             color);
    }
}

void Painter::RoundedRect(float x, float y, float width, float height, float radius, SDL_Color color) {
    // A radius over half the shorter side would make the corners overlap: 100 by 30 with radius 20
    // gets 15. Width and height must not be negative, since clamp needs its upper bound at or
    // above 0.
    radius = std::clamp(radius, 0.f, std::min(width, height) * 0.5f);
    if (radius < 1.f) {
        Rect(x, y, width, height, color);
        return;
    }
    // A convex outline: four quarter circles joined by the straight edges.
    constexpr int kPerCorner = 6;
    SDL_FPoint points[4 * (kPerCorner + 1)];
    const SDL_FPoint centres[4] = {{x + width - radius, y + radius}, {x + width - radius, y + height - radius},
                                   {x + radius, y + height - radius}, {x + radius, y + radius}};
    int n = 0;
    for (int corner = 0; corner < 4; ++corner) {
        // Corners run top right, bottom right, bottom left, top left, starting at -90, 0, 90 and
        // 180 degrees; y grows downwards, so that is clockwise on screen.
        const float start = -kTwoPi * 0.25f + kTwoPi * 0.25f * static_cast<float>(corner);
        for (int i = 0; i <= kPerCorner; ++i) {
            const float a = start + kTwoPi * 0.25f * static_cast<float>(i) / kPerCorner;
            points[n++] = {centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)};
        }
    }
    Polygon(points, n, color);
}

void Painter::Line(SDL_FPoint a, SDL_FPoint b, float thickness, SDL_Color color) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Too short to have a direction, and the division below would blow up.
    if (length < 1e-4f) return;
    // Half the thickness along the normal: from (0, 0) to (10, 0) at thickness 4 this is (0, 2),
    // so the quad spans y from -2 to 2.
    const float nx = -dy / length * thickness * 0.5f, ny = dx / length * thickness * 0.5f;
    Quad({a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}, color);
}

void Painter::Flush() {
    if (_vertices.empty()) return;
    // Set at each flush because other drawing on the same renderer may have changed the mode.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), nullptr, 0);
    _vertices.clear();
}

void Painter::Clear(SDL_Color color) {
    // Shapes still queued would otherwise appear on top of the cleared output at the next Flush.
    _vertices.clear();
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, 255);
    SDL_RenderClear(_renderer);
}
