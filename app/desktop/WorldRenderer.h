// app/desktop/WorldRenderer.h
// Draws the game world as the main camera sees it: every visible renderer by its mesh kind, and particles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/Color.h"
#include "engine/Matrix.h"
#include "engine/Quat.h"
#include "engine/Vector.h"

class Camera;
class GameObject;
class ParticleEffect;
class Painter;
class Renderer;
class Scene;
class TextCache;

// Owned by the front end; holds nothing of the scene between frames. Each mesh kind is a unit shape
// in its object's local space, placed, turned and sized by the object's transform:
//   "track"   a disc of radius 1 in the XZ plane, drawn as a ring round a darker field;
//   "blade"   a bar from the pivot (the track centre) along +X: x 0..1, 0.2 high, 0.3 wide;
//   "coin"    a disc of diameter 1, 0.15 thick, resting on y = 0, its face engraved with its material's rings;
//   "special" a coin with a pulsing halo;
//   "pasta"   a striped tube along X, length 1, shrinking through its animator's "FallAnim", banded
//             with its material's rings;
//   "notch"   a unit box centred on the pivot, flashing while its animation player plays;
//   "text3d"  the object's Text, facing the camera, 0.02 world units per font unit.
// Everything is shaded by one fixed light and painted far to near, the track first, texts last.
class WorldRenderer {
public:
    WorldRenderer(Painter& painter, TextCache& text);

    void Draw(Scene& scene, const Camera& camera);
    // What the last Draw painted: renderers, and particle effects.
    int DrawnRenderers() const { return _drawnRenderers; }
    int DrawnParticleEffects() const { return _drawnEffects; }

private:
    enum class Layer : std::uint8_t { Ground, Solid, Overlay };
    struct Item {
        Layer layer;
        float depth;
        int order;
        Renderer* renderer;
        ParticleEffect* particles;
    };
    // The camera reduced to what projecting a point needs.
    struct View {
        Vec3 position;
        Quat inverse;
        float halfWidth = 1, halfHeight = 1;
        float nearClip = 0.3f;
        float width = 1, height = 1;
        // A point's place in SDL pixels and its depth along the view; false when it lies behind the near plane.
        bool Project(Vec3 world, SDL_FPoint& out, float& depth) const;
        float Depth(Vec3 world) const;
        float PixelsPerUnit(float depth) const { return height / (2.f * halfHeight * depth); }
    };

    void Collect(GameObject& object);
    void DrawRenderer(const Item& item);
    void DrawParticles(const Item& item);

    void DrawTrack(const Mat4& m, Color color, Color inner);
    void DrawBlade(const Mat4& m, Color color);
    void DrawCoin(const Mat4& m, Color color, Color rim, int rings, bool special);
    void DrawPasta(const Renderer& renderer, const Mat4& m, Color color, int rings);
    void DrawNotch(const Renderer& renderer, const Mat4& m, Color color);
    void DrawText3D(const Renderer& renderer);
    void DrawUnknown(const Renderer& renderer, const Mat4& m, Color color);

    // Shapes in local space, placed by `m`.
    void Box(const Mat4& m, Vec3 min, Vec3 max, Color color);
    // Closed, about local Y from y0 to y1.
    void Cylinder(const Mat4& m, float radius, float y0, float y1, int sides, Color side, Color cap);
    // Closed, about local X, with a darker helix of quads for its groove.
    void Tube(const Mat4& m, float radius, float halfLength, Color color);
    // An open ring of quads about local X, from x0 to x1.
    void Band(const Mat4& m, float radius, float x0, float x1, Color color);
    // A flat disc in the local XZ plane, seen from either side.
    void FlatDisc(const Mat4& m, float radius, float y, Color color, int segments);
    void FlatRing(const Mat4& m, float outer, float inner, float y, Color color, int segments);
    // A convex face given in world space; culled when it faces away.
    void Face(const Vec3* corners, int count, Vec3 outward, Color color);
    Color Shade(Color color, Vec3 normal) const;

    Painter& _painter;
    TextCache& _text;
    View _view;
    float _time = 0;
    std::vector<Item> _items;  // keeps its capacity between frames
    std::vector<std::string> _reportedKinds;
    int _drawnRenderers = 0;
    int _drawnEffects = 0;
};
