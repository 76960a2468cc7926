// app/render/Batch2D.cpp
#include "app/render/Batch2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {
constexpr float kTwoPi = 6.2831853f;
// The first shape value tells the kinds of quad apart: 0 here for flat colour, 1 in RoundedBox, 2
// in Glyph.
constexpr float kFlat[4] = {0, 0, 0, 0};

// Clamped before scaling so a bright colour cannot wrap: 1.2 gives 255, where 306 cut to a byte
// would give 50.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

// Room for 8192 quads, at four vertices and six indices each, before either vector has to grow.
Batch2D::Batch2D() {
    _vertices.reserve(32768);
    _indices.reserve(49152);
}

// A zero name was never generated, as when Init failed early. The GL context must still be current
// here.
Batch2D::~Batch2D() {
    if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
    if (_buffer) glDeleteBuffers(1, &_buffer);
    if (_vao) glDeleteVertexArrays(1, &_vao);
}

// Needs a current GL context. If the program fails to load, it returns before creating any buffer.
// The attribute numbers, sizes and offsets below must stay in step with Vertex and with the
// shader's inputs.
bool Batch2D::Init(const std::string& assetsDir) {
    if (!_program.Load(assetsDir, "ui")) return false;
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument as a byte offset into
    // that buffer.
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE turns the bytes back into 0..1 for the shader, the reverse of Byte().
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, color2)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, shape)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, extra)));
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);  // part of the vertex array's state
    // Unbound so that a later index buffer binding elsewhere does not replace the one recorded in
    // this vertex array.
    glBindVertexArray(0);
    return true;
}

// Held to at least 1 so that a window of no size never hands the shader a zero screen size.
void Batch2D::SetSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
}

// The index returned holds only until Flush, which empties the vectors and starts again from 0.
std::uint32_t Batch2D::Push(float x, float y, float u, float v, Color color, Color color2, const float* shape, const float* extra) {
    Vertex vertex{x,
                  y,
                  u,
                  v,
                  {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)},
                  {Byte(color2.r), Byte(color2.g), Byte(color2.b), Byte(color2.a)},
                  {shape[0], shape[1], shape[2], shape[3]},
                  {extra[0], extra[1], extra[2], extra[3]}};
    _vertices.push_back(vertex);
    return static_cast<std::uint32_t>(_vertices.size() - 1);
}

// The four vertices must lie in a row from `first`: 8 gives 8 9 10 and 8 10 11.
void Batch2D::QuadIndices(std::uint32_t first) {
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) _indices.push_back(first + i);
}

void Batch2D::Triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    // Written as "not above 0" so that a NaN alpha is skipped as well.
    if (!(color.a > 0.f)) return;
    for (Vec2 p : {a, b, c}) _indices.push_back(Push(p.x, p.y, 0, 0, color, color, kFlat, kFlat));
}

void Batch2D::Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
    if (!(color.a > 0.f)) return;
    const std::uint32_t first = Push(a.x, a.y, 0, 0, color, color, kFlat, kFlat);
    for (Vec2 p : {b, c, d}) Push(p.x, p.y, 0, 0, color, color, kFlat, kFlat);
    QuadIndices(first);
}

// A fan from the first point: five points make three triangles, fewer than three draw nothing. The
// outline must be convex, or at least wholly visible from that first point, or triangles spill
// outside it.
void Batch2D::Polygon(const Vec2* points, int count, Color color) {
    for (int i = 1; i + 1 < count; ++i) Triangle(points[0], points[i], points[i + 1], color);
}

void Batch2D::Rect(float x, float y, float width, float height, Color color) {
    Quad({x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, color);
}

// Only the vertices carry the two colours; the GPU blends between them down the quad. Unlike Quad,
// this queues even a fully transparent shape.
void Batch2D::Gradient(float x, float y, float width, float height, Color top, Color bottom) {
    const Vec2 corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    const Color colors[4] = {top, top, bottom, bottom};
    const std::uint32_t first = Push(corners[0].x, corners[0].y, 0, 0, colors[0], colors[0], kFlat, kFlat);
    for (int i : {1, 2, 3}) Push(corners[i].x, corners[i].y, 0, 0, colors[i], colors[i], kFlat, kFlat);
    QuadIndices(first);
}

void Batch2D::RoundedRect(float x, float y, float width, float height, float radius, Color color, float softness, float border,
                          Color borderColor) {
    RoundedBox({x + width * 0.5f, y + height * 0.5f}, {1, 0}, {0, 1}, {width * 0.5f, height * 0.5f}, radius, color, softness, border,
               borderColor);
}

// The axes must be perpendicular and of unit length: they turn the corners on screen, while u and
// v carry the same corners unturned, in pixels from the centre, for the shader to measure its
// distance from. The border colour travels in the second colour slot.
void Batch2D::RoundedBox(Vec2 centre, Vec2 axisX, Vec2 axisY, Vec2 half, float radius, Color color, float softness, float border,
                         Color borderColor) {
    // A box with a clear fill is still drawn when its border shows.
    if (!(color.a > 0.f) && !(border > 0.f && borderColor.a > 0.f)) return;
    if (!(half.x > 0.f) || !(half.y > 0.f)) return;
    // No corner can be rounder than the shorter half side: a half size of 50 by 10 with radius 30
    // gets 10, a pill.
    radius = std::clamp(radius, 0.f, std::min(half.x, half.y));
    softness = std::max(1.f, softness);
    // The quad reaches past the box by the blur, so a soft edge is not cut off.
    const float grow = softness * 0.5f + 1.f;
    const float shape[4] = {1, half.x, half.y, radius};
    const float extra[4] = {softness, border, 0, 0};
    // Only the quad grows, not the box: half 20 by 10 with softness 8 gives a quad of 25 by 15,
    // while `shape` keeps 20 by 10.
    const float ex = half.x + grow, ey = half.y + grow;
    const Vec2 corners[4] = {{-ex, -ey}, {ex, -ey}, {ex, ey}, {-ex, ey}};
    const auto first = static_cast<std::uint32_t>(_vertices.size());
    for (const Vec2 l : corners)
        Push(centre.x + axisX.x * l.x + axisY.x * l.y, centre.y + axisX.y * l.x + axisY.y * l.y, l.x, l.y, color, borderColor, shape,
             extra);
    QuadIndices(first);
}

// A square box whose radius is half its side, so its edge stays round at any size without
// segments.
void Batch2D::Disc(Vec2 centre, float radius, Color color, float softness) {
    RoundedRect(centre.x - radius, centre.y - radius, radius * 2, radius * 2, radius, color, softness);
}

// Built from flat quads, so unlike Disc it has no softened edge and shows its segments when large;
// 48 of them span 7.5 degrees each. Neighbours work out their shared angle by the same sum, so no
// gap opens between them.
void Batch2D::Ring(Vec2 centre, float outerRadius, float innerRadius, Color color, int segments) {
    segments = std::max(3, segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        Quad({centre.x + outerRadius * c0, centre.y + outerRadius * s0}, {centre.x + outerRadius * c1, centre.y + outerRadius * s1},
             {centre.x + innerRadius * c1, centre.y + innerRadius * s1}, {centre.x + innerRadius * c0, centre.y + innerRadius * s0}, color);
    }
}

void Batch2D::Line(Vec2 a, Vec2 b, float thickness, Color color) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Too short to have a direction; dividing by its length would give huge or NaN axes.
    if (length < 1e-4f) return;
    // A rounded box along the line: round caps and a smooth edge for free.
    const Vec2 ax{dx / length, dy / length}, ay{-ax.y, ax.x};
    // The caps reach half a thickness past each end: a line of length 100 and thickness 6 covers
    // 106 pixels.
    const float half = thickness * 0.5f;
    RoundedBox({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}, ax, ay, {length * 0.5f + half, half}, half, color);
}

// The outline colour goes in the second slot. Corners run top left, top right, bottom right,
// bottom left, the order QuadIndices expects.
void Batch2D::Glyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color color, Color outline, float edge,
                    float outlineWidth, float softness) {
    const float shape[4] = {2, 0, 0, 0};
    const float extra[4] = {edge, outlineWidth, softness, 0};
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    const auto first = static_cast<std::uint32_t>(_vertices.size());
    for (int i = 0; i < 4; ++i) Push(xs[i], ys[i], us[i], vs[i], color, outline, shape, extra);
    QuadIndices(first);
}

void Batch2D::Flush() {
    if (_indices.empty() || !_program.IsValid()) {
        // The queue is emptied even when the program never loaded, or it would grow with every
        // frame.
        _vertices.clear();
        _indices.clear();
        return;
    }
    _program.Use();
    glUniform2f(_program.Uniform("u_screen"), static_cast<float>(_width), static_cast<float>(_height));
    glUniform1i(_program.Uniform("u_atlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlas);
    // Order in the queue alone decides what covers what. These states are left as set here, so
    // whoever draws next must set its own.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Bound before the uploads because it brings the index buffer with it; GL_ARRAY_BUFFER is not
    // part of its state and is bound separately.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // Capacity is counted in vertices, not bytes, and at least doubles: with room for 1000, a
    // batch of 1200 makes it 2000 and one of 5000 makes it 5000.
    if (_vertices.size() > _bufferCapacity) {
        _bufferCapacity = std::max(_vertices.size(), _bufferCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bufferCapacity * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data());
    if (_indices.size() > _indexBufferCapacity) {
        _indexBufferCapacity = std::max(_indices.size(), _indexBufferCapacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indexBufferCapacity * sizeof(std::uint32_t)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_indices.size() * sizeof(std::uint32_t)), _indices.data());
    // A vertex is 56 bytes, so a quad adds 4 * 56 + 6 * 4 = 248.
    UploadCounter::Bytes() += static_cast<long long>(_vertices.size() * sizeof(Vertex) + _indices.size() * sizeof(std::uint32_t));
    CountedDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    _vertices.clear();
    _indices.clear();
}
