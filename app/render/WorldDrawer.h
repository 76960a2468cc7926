// app/render/WorldDrawer.h
// The game world as the main camera sees it: lit instanced meshes, contact shadows, particles.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/render/CoinLooks.h"
#include "app/render/GpuMesh.h"
#include "app/render/ShaderProgram.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix.h"
#include "engine/math/Projection.h"
#include "engine/math/Vector.h"

class Camera;
struct RenderPalette;
class GameObject;
class ParticleEffect;
class Renderer;
class Scene;
class Text;

// A text in the world (a floating amount), found while collecting and drawn by the screen pass.
struct WorldText {
    const Text* text;
    Vec2 at;          // pixels from the top left
    float depth;      // along the view, for drawing far to near
    float pixelSize;  // its em on screen
};

// Owned by the frame renderer; holds its meshes and programs for the life of the GL context and
// nothing of the scene between frames. Each mesh kind is a unit shape in its object's local space:
//   "track"   a tray of radius 1 in the XZ plane;   "blade" a bar along +X, 0..1, 0.2 high, 0.3 wide;
//   "coin"    a disc of diameter 1, 0.15 thick, on y = 0 (later stages a flat-cut stone, the last a
//             tall brilliant);  "special" a glowing gem;
//   "pasta"   a twisted piece along X, length 1, shrinking through its animator's "FallAnim";
//   "notch"   a gate in the unit box, flashing while its animation player plays;
//   "text3d"  the object's Text, facing the camera, 0.02 world units per font unit.
// One instanced draw per mesh kind, one for every shadow and one for every particle.
class WorldDrawer {
public:
    explicit WorldDrawer(const RenderPalette& palette);
    ~WorldDrawer();
    bool Init(const std::string& assetsDir);

    void Draw(Scene& scene, const Camera& camera, int width, int height, float time);

    int DrawnRenderers() const { return _drawnRenderers; }
    int DrawnParticleEffects() const { return _drawnEffects; }
    // How long the last Draw took to walk the scene and fill its instance lists, before any GL call.
    double CollectSeconds() const { return _collectSeconds; }
    // Far to near, as the screen pass draws them.
    const std::vector<WorldText>& Texts() const { return _texts; }

private:
    struct Kind;
    void Collect(GameObject& object);
    void AddRenderer(Renderer& renderer);
    void AddParticles(const ParticleEffect& effect, int order);
    struct Caster {
        Vec3 at;
        float radius, strength;
        Vec3 stretch;
        float length;
    };
    void AddShadow(Vec3 at, float radius, float strength, Vec3 stretch = {1, 0, 0}, float length = 0) {
        _casters.push_back({at, radius, strength, stretch, length});
    }
    // Once the ground is known: a soft spot on it under each caster.
    void CastShadow(const Caster& caster);
    void AddText(const Renderer& renderer);
    void ThinTexts();
    bool Project(Vec3 world, Vec2& out, float& depth) const;

    const RenderPalette& _palette;
    ShaderProgram _lit, _blob;
    std::unique_ptr<GpuMesh> _track, _blade, _coin[CoinLooks::kMaxRings + 1], _gem, _stone, _brilliant, _pasta[CoinLooks::kMaxRings + 1],
        _gate, _box, _quad;
    std::unique_ptr<GpuMesh> _shadows, _particles;  // both the quad, with instance lists of their own
    CameraPose _pose;
    Mat4 _viewProjection;
    Vec3 _right, _up, _forward;
    float _width = 1, _height = 1, _time = 0;
    bool _hasGround = false;
    float _groundY = 0;
    std::vector<WorldText> _texts;
    std::vector<std::array<float, 4>> _keptBoxes;  // screen boxes of the amounts kept this frame
    std::vector<Caster> _casters;
    std::vector<std::string> _reportedKinds;
    int _drawnRenderers = 0;
    int _drawnEffects = 0;
    double _collectSeconds = 0;
};
