// app/render/Batch2D.h
// Screen shapes and glyphs batched into one buffer and one draw, in pixels from the top left.
#pragma once

#include <cstdint>
#include <vector>

#include "app/render/Gl.h"
#include "app/render/ShaderProgram.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

// Owned by the frame renderer for the life of its GL context. Shapes queue up in the order given and
// reach the screen at Flush in one draw call, with the glyph atlas bound: flat triangles, rounded
// boxes drawn by their distance (crisp at any size, soft for shadows), and glyphs. Colours are as
// authored (sRGB) and blended over what is there.
class Batch2D {
public:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t color[4];
        std::uint8_t color2[4];
        float shape[4];
        float extra[4];
    };

    Batch2D();
    ~Batch2D();
    Batch2D(const Batch2D&) = delete;
    Batch2D& operator=(const Batch2D&) = delete;

    bool Init(const std::string& assetsDir);
    void SetSize(int width, int height);
    int Width() const { return _width; }
    int Height() const { return _height; }
    // The engine's screen points run from the bottom left.
    Vec2 FromScreen(Vec2 bottomLeftPixels) const { return {bottomLeftPixels.x, static_cast<float>(_height) - bottomLeftPixels.y}; }
    void SetAtlas(GLuint texture) { _atlas = texture; }

    // An 8-bit colour as a float one, for code that thinks in bytes.
    static Color Rgba(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

    void Triangle(Vec2 a, Vec2 b, Vec2 c, Color color);
    // Corners in order round the edge.
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color);
    void Polygon(const Vec2* points, int count, Color color);
    void Rect(float x, float y, float width, float height, Color color);
    // Top to bottom.
    void Gradient(float x, float y, float width, float height, Color top, Color bottom);
    // A rounded box; `softness` blurs its edge over that many pixels (a shadow), `border` pixels of
    // `borderColor` run round its inside.
    void RoundedRect(float x, float y, float width, float height, float radius, Color color, float softness = 1, float border = 0,
                     Color borderColor = {});
    // The same turned: a box given by its centre, its two half-edges' directions and half sizes.
    void RoundedBox(Vec2 centre, Vec2 axisX, Vec2 axisY, Vec2 half, float radius, Color color, float softness = 1, float border = 0,
                    Color borderColor = {});
    void Disc(Vec2 centre, float radius, Color color, float softness = 1);
    void Ring(Vec2 centre, float outerRadius, float innerRadius, Color color, int segments = 48);
    void Line(Vec2 a, Vec2 b, float thickness, Color color);
    // A glyph's quad: screen corners and atlas corners; edge and outline in distance units.
    void Glyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color color, Color outline, float edge,
               float outlineWidth, float softness = 1);

    void Flush();
    std::size_t QueuedVertices() const { return _vertices.size(); }

private:
    // The vertex's index in this batch.
    std::uint32_t Push(float x, float y, float u, float v, Color color, Color color2, const float* shape, const float* extra);
    // Two triangles over four vertices just pushed (a b c, a c d): a quad shares its diagonal's
    // corners instead of repeating them, a third fewer vertices to fill, upload and shade.
    void QuadIndices(std::uint32_t first);

    ShaderProgram _program;
    GLuint _vao = 0, _buffer = 0, _indexBuffer = 0;
    GLuint _atlas = 0;
    std::size_t _bufferCapacity = 0;       // vertices the GPU buffer holds
    std::size_t _indexBufferCapacity = 0;  // indices the GPU index buffer holds
    int _width = 1, _height = 1;
    // Both keep their capacity, so steady frames allocate nothing.
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
};
