// app/desktop/Painter.h
// Filled shapes on an SDL renderer, batched into one geometry call, in the renderer's pixels.
#pragma once

#include <vector>

#include <SDL.h>

#include "engine/Color.h"
#include "engine/Vector.h"

// Owned by the front end for as long as its renderer lives. Shapes queue up and reach the renderer at
// Flush, in the order given; anything else drawn on the renderer (textures) must be preceded by a Flush
// so that the order on screen stays the order of the calls. Coordinates are SDL's: from the top left.
class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);

    SDL_Renderer* Renderer() const { return _renderer; }
    // The output size in pixels, read from the renderer each frame by the owner.
    void SetSize(int width, int height);
    int Width() const { return _width; }
    int Height() const { return _height; }
    // The engine's screen points run from the bottom left; SDL's from the top left.
    SDL_FPoint FromScreen(Vec2 bottomLeftPixels) const { return {bottomLeftPixels.x, static_cast<float>(_height) - bottomLeftPixels.y}; }

    static SDL_Color ToSdl(Color c);

    void Triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color);
    // Corners in order round the edge.
    void Quad(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d, SDL_Color color);
    // A convex polygon, corners in order round the edge.
    void Polygon(const SDL_FPoint* points, int count, SDL_Color color);
    void Rect(float x, float y, float width, float height, SDL_Color color);
    void RectOutline(float x, float y, float width, float height, float thickness, SDL_Color color);
    void Disc(SDL_FPoint centre, float radius, SDL_Color color, int segments = 24);
    void Ring(SDL_FPoint centre, float outerRadius, float innerRadius, SDL_Color color, int segments = 32);
    void RoundedRect(float x, float y, float width, float height, float radius, SDL_Color color);
    // A line of the given thickness between two points, as a quad.
    void Line(SDL_FPoint a, SDL_FPoint b, float thickness, SDL_Color color);

    // Hands the queued shapes to the renderer.
    void Flush();
    // Fills the whole output.
    void Clear(SDL_Color color);

private:
    SDL_Renderer* _renderer;
    int _width = 1;
    int _height = 1;
    std::vector<SDL_Vertex> _vertices;  // keeps its capacity, so steady frames allocate nothing
};
