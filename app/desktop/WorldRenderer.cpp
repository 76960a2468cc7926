// app/desktop/WorldRenderer.cpp
#include "app/desktop/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/Painter.h"
#include "app/desktop/TextCache.h"
#include "engine/Log.h"
#include "engine/Projection.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// Where the light comes from: above, a little right and towards the viewer.
const Vec3 kLight = Vec3{0.3f, 1.f, -0.5f}.Normalized();
// Limits how many particles of one effect are visited per frame; DrawParticles widens its stride
// to stay within it.
constexpr int kMaxParticlesPerEffect = 64;

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A kind's rings: dark on a light colour, light on a dark one, so that their count reads whatever the colour.
Color Engraved(Color c) {
    // The weights are the Rec. 709 luma ones. Pure blue gives 0.07 and is lightened 55 percent
    // towards white; white gives 1 and is halved.
    const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luma > 0.4f ? Darker(c, 0.5f) : Color::Lerp(c, Color::white().WithAlpha(c.a), 0.55f);
}

// The mesh's middle in local space: what its depth is measured at.
Vec3 LocalCentre(const std::string& mesh) {
    // These middles follow from the extents used in DrawBlade (x 0 to 1, y 0 to 0.2) and DrawCoin
    // (y 0 to 0.15). Change them together, or the pieces sort at the wrong depth.
    if (mesh == "blade") return {0.5f, 0.1f, 0};
    if (mesh == "coin" || mesh == "special") return {0, 0.075f, 0};
    return {0, 0, 0};
}

// One SplitMix64 step, relying on unsigned wraparound. Neighbouring inputs give unrelated outputs,
// and the same input gives the same output.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
// Advances the state and returns a number from 0 up to but not including 1. The top 24 bits fit a
// float exactly, so the result cannot round up to 1.
float Unit(std::uint64_t& state) {
    state = Mix(state);
    return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace

// Depth is written even when the point is rejected, but out is then left untouched. halfWidth and
// halfHeight are tangents of the half angles: at width 800 and halfWidth 1, a point at local x 1
// and z 2 lands at 0.75 of the width, pixel 600.
bool WorldRenderer::View::Project(Vec3 world, SDL_FPoint& out, float& depth) const {
    const Vec3 local = inverse * (world - position);
    depth = local.z;
    // The near clip is at least 0.01, so this also keeps the divisions below away from zero and
    // from points behind the camera.
    if (local.z < nearClip) return false;
    const float x = (0.5f + 0.5f * local.x / (local.z * halfWidth)) * width;
    const float y = (0.5f + 0.5f * local.y / (local.z * halfHeight)) * height;
    // The projection counts y from the bottom, while SDL counts from the top.
    out = {x, height - y};
    return true;
}

float WorldRenderer::View::Depth(Vec3 world) const { return (inverse * (world - position)).z; }

WorldRenderer::WorldRenderer(Painter& painter, TextCache& text) : _painter(painter), _text(text) { _items.reserve(512); }

void WorldRenderer::Draw(Scene& scene, const Camera& camera) {
    _items.clear();
    _drawnRenderers = 0;
    _drawnEffects = 0;
    const CameraPose pose = camera.Pose();
    // An angle outside 0 to 180 degrees has no usable tangent for the view, so 60 stands in.
    const float fov = (pose.fieldOfView > 0.f && pose.fieldOfView < 180.f) ? pose.fieldOfView : 60.f;
    _view.position = pose.position;
    _view.inverse = pose.rotation.Normalized().Inverse();
    _view.width = static_cast<float>(_painter.Width());
    _view.height = static_cast<float>(_painter.Height());
    // The field of view is the vertical one, and the width follows the window's aspect. At 60
    // degrees and 1600 by 900, halfHeight is 0.577 and halfWidth 1.026.
    _view.halfHeight = std::tan(fov * kDeg2Rad * 0.5f);
    _view.halfWidth = _view.halfHeight * _view.width / _view.height;
    _view.nearClip = std::max(0.01f, pose.nearClip);
    _time = Time::time();

    // The view must be complete before this call, because Collect measures each item's depth with
    // it.
    for (GameObject* root : scene.Roots()) Collect(*root);
    // Overlap is settled by drawing order: lower layers first, then far to near within a layer.
    // The collection index breaks ties, since std::sort is not stable and equal depths could
    // otherwise swap between frames.
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    for (const Item& item : _items) {
        // Collect sets exactly one of the two pointers, so an item without a renderer is a
        // particle effect.
        if (item.renderer) DrawRenderer(item);
        else DrawParticles(item);
    }
    _painter.Flush();
}

void WorldRenderer::Collect(GameObject& object) {
    // Returning before the children are visited hides the whole branch under an inactive object.
    if (!object.ActiveSelf()) return;
    for (const auto& c : object.Components()) {
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->Enabled()) {
            const Layer layer = r->mesh == "track" ? Layer::Ground : r->mesh == "text3d" ? Layer::Overlay : Layer::Solid;
            const Vec3 centre = r->GetTransform().TransformPoint(LocalCentre(r->mesh));
            // The list's size before the push serves as the order, which makes it unique within
            // the frame.
            _items.push_back({layer, _view.Depth(centre), static_cast<int>(_items.size()), r, nullptr});
        } else if (auto* p = dynamic_cast<ParticleEffect*>(c.get()); p && p->Enabled() && p->IsPlaying()) {
            // The whole effect sorts by its emitter's position; its particles are not ordered
            // against other items one by one.
            _items.push_back({Layer::Solid, _view.Depth(p->GetTransform().Position()), static_cast<int>(_items.size()), nullptr, p});
        }
    }
    for (Transform* child : object.GetTransform().Children()) Collect(child->Owner());
}

void WorldRenderer::DrawRenderer(const Item& item) {
    Renderer& r = *item.renderer;
    // The middle of a solid or an overlay stands for the whole item. The ground is exempt because
    // it can reach well into view while its middle is behind the camera; its rings reject points
    // one segment at a time.
    if (item.depth < _view.nearClip && item.layer != Layer::Ground) return;
    const Mat4 m = r.GetTransform().LocalToWorldMatrix();
    const Color color = r.materials.empty() ? Color::white() : r.materials[0].color;
    const Color second = r.materials.size() > 1 ? r.materials[1].color : Darker(color, 0.72f);
    const int rings = r.materials.empty() ? 0 : r.materials[0].rings;
    // Counts renderers handed to a shape, even if culling then leaves nothing of them on screen.
    ++_drawnRenderers;
    if (r.mesh == "track") DrawTrack(m, color, second);
    else if (r.mesh == "blade") DrawBlade(m, color);
    else if (r.mesh == "coin") DrawCoin(m, color, second, rings, false);
    else if (r.mesh == "special") DrawCoin(m, color, second, rings, true);
    else if (r.mesh == "pasta") DrawPasta(r, m, color, rings);
    else if (r.mesh == "notch") DrawNotch(r, m, color);
    else if (r.mesh == "text3d") DrawText3D(r);
    else DrawUnknown(r, m, color);
}

// ----- mesh kinds -----

void WorldRenderer::DrawTrack(const Mat4& m, Color color, Color inner) {
    // The parts lie at the same height and overlap, so they are drawn from the outside in and each
    // later one covers what is below it. Lighting is worked out once from the disc's up direction,
    // because flat rings are not shaded themselves.
    const Color lit = Shade(color, m.MultiplyVector(Vec3::up()).Normalized());
    FlatDisc(m, 1.f, 0, Darker(lit, 0.8f), 72);
    FlatRing(m, 0.96f, 0.8f, 0, lit, 72);
    FlatDisc(m, 0.78f, 0, inner, 64);
    FlatRing(m, 0.2f, 0.14f, 0, Darker(lit, 0.9f), 32);
    FlatDisc(m, 0.06f, 0, Darker(color, 0.5f), 16);
}

void WorldRenderer::DrawBlade(const Mat4& m, Color color) { Box(m, {0, 0, -0.15f}, {1, 0.2f, 0.15f}, color); }

void WorldRenderer::DrawCoin(const Mat4& m, Color color, Color rim, int rings, bool special) {
    if (special) {
        // Runs between 0 and 1, so the halo's outer radius moves from 0.62 to 0.70 and its alpha
        // from 0.35 to 0.75. It starts at 0.52, just outside the coin's 0.5, and is drawn before
        // the coin.
        const float pulse = 0.5f + 0.5f * std::sin(_time * 4.f);
        FlatRing(m, 0.62f + 0.08f * pulse, 0.52f, 0.01f, Color{1.f, 0.85f, 0.25f, 0.35f + 0.4f * pulse}, 40);
    }
    Cylinder(m, 0.5f, 0, 0.15f, 28, rim, color);
    // The kind's rings, evenly from the rim inwards.
    const Color engraved = Engraved(color);
    constexpr float kOuter = 0.44f, kInner = 0.08f;
    // Three rings give a pitch of 0.12 and a width of 0.06, with outer radii 0.44, 0.32 and 0.20.
    // From six rings on, the width is half a smaller pitch, so gaps remain however many there are.
    const float pitch = rings > 0 ? (kOuter - kInner) / static_cast<float>(rings) : 0.f;
    const float width = std::min(0.06f, pitch * 0.5f);
    for (int i = 0; i < rings; ++i) {
        const float outer = kOuter - pitch * static_cast<float>(i);
        // Lifted a hair above the cap at 0.15.
        FlatRing(m, outer, outer - width, 0.151f, engraved, 28);
    }
}

void WorldRenderer::DrawPasta(const Renderer& renderer, const Mat4& m, Color color, int rings) {
    // The fall clip sinks the piece into the track before the hit and raises the next one after it.
    float size = 1;
    if (const Animator* animator = renderer.Owner().GetComponentInParent<Animator>();
        animator && animator->Enabled() && animator->CurrentState() == "FallAnim") {
        const float t = std::clamp(animator->GetFloat("Time"), 0.f, 1.f);
        // Shrinks to nothing by 0.7 and grows back over the remaining 0.3: t of 0.35 gives 0.5,
        // 0.7 gives 0 and 0.85 gives 0.5 again. The floor of 0.12 on the next line keeps a small
        // piece visible at the turn.
        size = t <= 0.7f ? 1.f - t / 0.7f : (t - 0.7f) / 0.3f;
        size = std::max(0.12f, size);
    }
    // Multiplied on the right, so the piece scales about its own local origin and stays in place.
    const Mat4 scaled = m * Mat4::Scale({size, size, size});
    Tube(scaled, 0.18f, 0.5f, color);
    // The kind's rings as bands round the tube, evenly along it.
    const Color band = Engraved(color);
    for (int i = 0; i < rings; ++i) {
        // Centres the bands in equal slots over the middle 0.8 of the tube: two rings sit at -0.2
        // and 0.2. The half width is at most a quarter of a slot, so neighbouring bands do not
        // touch. With no rings the loop does not run and nothing is divided by zero.
        const float x = -0.4f + 0.8f * (static_cast<float>(i) + 0.5f) / static_cast<float>(rings);
        const float half = std::min(0.03f, 0.2f / static_cast<float>(rings));
        // Slightly wider than the tube's 0.18, so the band lies over its surface.
        Band(scaled, 0.19f, x - half, x + half, band);
    }
}

void WorldRenderer::DrawNotch(const Renderer& renderer, const Mat4& m, Color color) {
    float flash = 0;
    if (const AnimationPlayer* player = renderer.Owner().GetComponentInParent<AnimationPlayer>(); player && player->IsPlaying())
        flash = 1.f - player->NormalizedTime();
    const Color lit = Color::Lerp(color, Color::white().WithAlpha(color.a), 0.75f * flash);
    const float s = 1.f + 0.25f * flash;
    Box(m * Mat4::Scale({s, s, s}), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, lit);
}

void WorldRenderer::DrawText3D(const Renderer& renderer) {
    const Text* text = renderer.Owner().GetComponent<Text>();
    // The text component may sit on the renderer's own object or on a child; the position and
    // scale used below are the text's, not the renderer's.
    if (!text) text = renderer.Owner().GetComponentInChildren<Text>();
    if (!text || !text->Enabled() || text->text.empty()) return;
    const Transform& t = text->GetTransform();
    SDL_FPoint at;
    float depth;
    if (!_view.Project(t.Position(), at, depth)) return;
    // World height of a line times the pixels one unit covers at that depth. Font size 50 at scale
    // 1 is one unit high, so at 80 pixels per unit the text is 80 pixels high.
    const float pixels = static_cast<float>(text->fontSize) * 0.02f * std::fabs(t.LossyScale().y) * _view.PixelsPerUnit(depth);
    // Too small to read, so no texture is spent on it.
    if (pixels < 2.f) return;
    const Color color = text->color;
    TextPlacement place;
    // The box is centred on the projected point and is 40 line heights wide. Nothing wraps or
    // shrinks to it, so it serves as an anchor, and with the angle left at zero the text stays
    // level on screen.
    place.rect = {at.x - pixels * 20, at.y - pixels, pixels * 40, pixels * 2};
    place.alignment = TextAlignment::Center;
    TextPlacement shadow = place;
    shadow.rect.x += std::max(1.f, pixels * 0.06f);
    shadow.rect.y += std::max(1.f, pixels * 0.06f);
    // The shadow goes first so that the text covers it. Its alpha follows the text's, so both fade
    // together.
    _text.Draw(text->text, pixels, true, Color{0, 0, 0, 0.45f * color.a}, shadow);
    _text.Draw(text->text, pixels, true, color, place);
}

void WorldRenderer::DrawUnknown(const Renderer& renderer, const Mat4& m, Color color) {
    // The list outlives the frame, so each unknown kind is logged once, with the first object that
    // used it.
    if (std::find(_reportedKinds.begin(), _reportedKinds.end(), renderer.mesh) == _reportedKinds.end()) {
        _reportedKinds.push_back(renderer.mesh);
        Log::Info("desktop: no shape for mesh kind \"" + renderer.mesh + "\" (object '" + renderer.Owner().name +
                  "'); it is drawn as a box");
    }
    Box(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, color);
}

// No particle is stored between frames: each one's lifetime, direction and position are recomputed
// from its number and the time since play.
void WorldRenderer::DrawParticles(const Item& item) {
    const ParticleEffect& p = *item.particles;
    const Transform& t = p.GetTransform();
    const Vec3 origin = t.Position();
    const Vec3 ls = t.LossyScale();
    const float scale = std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z), 1e-3f});
    const float now = p.TimeSincePlay();
    const float shortest = std::max(0.01f, p.startLifetime);
    const float longest = std::max(shortest, p.StartLifetimeMax());

    // Particle k is born at k / rate; only those that can still be alive are visited.
    const bool burst = !(p.emissionRate > 0.f);
    const float rate = burst ? 1.f : p.emissionRate;
    // A looping effect emits up to now; otherwise births stop at the duration, while particles
    // already born live on.
    const float emitEnd = p.looping ? now : std::min(now, p.duration);
    // At rate 10, a longest lifetime of 2 and now at 5, this starts at particle 30 and the last is
    // 50. Older ones have surely died.
    int first = burst ? 0 : std::max(0, static_cast<int>(std::ceil((now - longest) * rate)));
    int last = burst ? 11 : static_cast<int>(std::floor(emitEnd * rate));
    if (last < first) return;
    // Rounded up, so the count stays within the limit: 200 candidates give a stride of 4 and 50
    // visits, while up to 64 give a stride of 1.
    const int stride = std::max(1, (last - first + 1 + kMaxParticlesPerEffect - 1) / kMaxParticlesPerEffect);
    const SDL_Color base = Painter::ToSdl(p.startColor);
    ++_drawnEffects;
    for (int k = first; k <= last; k += stride) {
        // The same particle gets the same seed each frame as long as its effect keeps its
        // collection index, so its path is steady. The play count gives a replay a different
        // pattern.
        std::uint64_t seed = Mix((static_cast<std::uint64_t>(k) << 20) ^ (static_cast<std::uint64_t>(p.PlayCount()) << 8) ^
                                 static_cast<std::uint64_t>(item.order));
        // Each Unit call moves the seed on, so the order of the draws matters: adding or moving
        // one changes the values after it.
        const float lifetime = shortest + (longest - shortest) * Unit(seed);
        const float age = now - (burst ? 0.f : static_cast<float>(k) / rate);
        if (age < 0.f || age > lifetime) continue;
        const float z = Unit(seed) * 2.f - 1.f, a = Unit(seed) * kTwoPi;
        const float rxy = std::sqrt(std::max(0.f, 1.f - z * z));
        // A random point on a sphere with its height folded into 0.2 to 1, so particles leave
        // upwards.
        const Vec3 direction{rxy * std::cos(a), std::fabs(z) * 0.8f + 0.2f, rxy * std::sin(a)};
        const float speed = (0.6f + 0.8f * Unit(seed)) * scale;
        // Straight motion plus a fall that grows with the square of the age, both in proportion to
        // the emitter's scale.
        const Vec3 at = origin + direction * (speed * age) + Vec3{0, -0.6f * scale * age * age, 0};
        SDL_FPoint screen;
        float depth;
        if (!_view.Project(at, screen, depth)) continue;
        const float radius = std::clamp(0.12f * p.startSize * scale * _view.PixelsPerUnit(depth), 1.5f, _view.height * 0.02f);
        SDL_Color c = base;
        // Fades evenly to zero at the end of its life. The age check above keeps the factor
        // between 0 and 1, so the cast stays in range.
        c.a = static_cast<Uint8>(static_cast<float>(base.a) * (1.f - age / lifetime));
        _painter.Disc(screen, radius, c, 8);
    }
}

// ----- shapes -----

Color WorldRenderer::Shade(Color color, Vec3 normal) const {
    // Expects a unit normal. A face turned away from the light keeps 0.55 of its colour, and one
    // facing it gets all of it.
    const float light = 0.55f + 0.45f * std::max(0.f, Vec3::Dot(normal, kLight));
    return {color.r * light, color.g * light, color.b * light, color.a};
}

// Takes a convex polygon with its corners in order round the edge. The outward vector can have any
// length; it is normalised just before shading.
void WorldRenderer::Face(const Vec3* corners, int count, Vec3 outward, Color color) {
    Vec3 centre{};
    for (int i = 0; i < count; ++i) centre += corners[i];
    centre /= static_cast<float>(count);
    // Drops faces turned away from the camera. The convex shapes here need no sorting of their own
    // faces because of it.
    if (Vec3::Dot(outward, _view.position - centre) <= 0.f) return;
    SDL_FPoint points[16];
    count = std::min(count, 16);
    for (int i = 0; i < count; ++i) {
        float depth;
        // There is no clipping: one corner in front of the near plane drops the whole face.
        if (!_view.Project(corners[i], points[i], depth)) return;
    }
    _painter.Polygon(points, count, Painter::ToSdl(Shade(color, outward.Normalized())));
}

void WorldRenderer::Box(const Mat4& m, Vec3 mn, Vec3 mx, Color color) {
    Vec3 c[8];
    // Bit 0 of the index picks the x side, bit 1 the y side and bit 2 the z side, so corner 5 has
    // the largest x and z and the smallest y. The face table below depends on this numbering.
    for (int i = 0; i < 8; ++i)
        c[i] = m.MultiplyPoint3x4({(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z});
    const Vec3 centre = m.MultiplyPoint3x4((mn + mx) * 0.5f);
    // Each face by its corner indices, in order round its edge.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : kFaces) {
        const Vec3 quad[4] = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
        Vec3 normal = Vec3::Cross(quad[1] - quad[0], quad[3] - quad[0]);
        const Vec3 faceCentre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
        // Turning the normal away from the box's middle makes the result independent of the
        // winding and of mirroring matrices.
        if (Vec3::Dot(normal, faceCentre - centre) < 0.f) normal = -normal;
        Face(quad, 4, normal, color);
    }
}

void WorldRenderer::Cylinder(const Mat4& m, float radius, float y0, float y1, int sides, Color side, Color cap) {
    constexpr int kMaxSides = 48;
    // Three sides are the least that enclose an area; the upper bound is the size of the arrays.
    sides = std::clamp(sides, 3, kMaxSides);
    Vec3 bottom[kMaxSides], top[kMaxSides];
    for (int i = 0; i < sides; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
        bottom[i] = m.MultiplyPoint3x4({radius * std::cos(a), y0, radius * std::sin(a)});
        top[i] = m.MultiplyPoint3x4({radius * std::cos(a), y1, radius * std::sin(a)});
    }
    const Vec3 axis0 = m.MultiplyPoint3x4({0, y0, 0}), axis1 = m.MultiplyPoint3x4({0, y1, 0});
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const Vec3 quad[4] = {bottom[i], bottom[j], top[j], top[i]};
        const Vec3 middle = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
        // From the middle of the axis to the middle of the quad, which points outwards without a
        // cross product.
        Face(quad, 4, middle - (axis0 + axis1) * 0.5f, side);
    }
    // Caps are polygons of up to 16 corners; finer rings are fanned from the centre.
    for (int end = 0; end < 2; ++end) {
        const Vec3* ring = end ? top : bottom;
        const Vec3 centre = end ? axis1 : axis0;
        // The two caps point in opposite directions along the axis, so Face discards the one
        // turned from the camera.
        const Vec3 outward = end ? axis1 - axis0 : axis0 - axis1;
        for (int i = 0; i < sides; ++i) {
            const Vec3 tri[3] = {centre, ring[i], ring[(i + 1) % sides]};
            Face(tri, 3, outward, cap);
        }
    }
}

void WorldRenderer::Band(const Mat4& m, float radius, float x0, float x1, Color color) {
    // The same eight sides at the same angles as Tube, so each quad lies flat over one side of the
    // tube.
    constexpr int kSides = 8;
    const Vec3 centre = m.MultiplyPoint3x4({(x0 + x1) * 0.5f, 0, 0});
    for (int s = 0; s < kSides; ++s) {
        const float a = kTwoPi * static_cast<float>(s) / kSides, b = kTwoPi * static_cast<float>(s + 1) / kSides;
        const Vec3 quad[4] = {m.MultiplyPoint3x4({x0, radius * std::cos(a), radius * std::sin(a)}),
                              m.MultiplyPoint3x4({x1, radius * std::cos(a), radius * std::sin(a)}),
                              m.MultiplyPoint3x4({x1, radius * std::cos(b), radius * std::sin(b)}),
                              m.MultiplyPoint3x4({x0, radius * std::cos(b), radius * std::sin(b)})};
        Face(quad, 4, (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f - centre, color);
    }
}

void WorldRenderer::Tube(const Mat4& m, float radius, float halfLength, Color color) {
    constexpr int kSides = 8, kRings = 6;
    Vec3 ring[kRings][kSides];
    Vec3 axis[kRings];
    for (int r = 0; r < kRings; ++r) {
        // Six cross-sections spread from end to end: for a half length of 0.5 they stand at -0.5,
        // -0.3, -0.1, 0.1, 0.3 and 0.5.
        const float x = -halfLength + 2.f * halfLength * static_cast<float>(r) / (kRings - 1);
        axis[r] = m.MultiplyPoint3x4({x, 0, 0});
        for (int s = 0; s < kSides; ++s) {
            const float a = kTwoPi * static_cast<float>(s) / kSides;
            ring[r][s] = m.MultiplyPoint3x4({x, radius * std::cos(a), radius * std::sin(a)});
        }
    }
    const Color stripe = Darker(color, 0.6f);
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
            const int n = (s + 1) % kSides;
            const Vec3 quad[4] = {ring[r][s], ring[r + 1][s], ring[r + 1][n], ring[r][n]};
            const Vec3 middle = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
            // A diagonal run of darker quads reads as the spiral groove.
            Face(quad, 4, middle - (axis[r] + axis[r + 1]) * 0.5f, (s + r) % 4 == 0 ? stripe : color);
        }
    // Each end is closed by one eight-cornered face, pointing away from the neighbouring
    // cross-section.
    Face(ring[0], kSides, axis[0] - axis[1], Darker(color, 0.9f));
    Face(ring[kRings - 1], kSides, axis[kRings - 1] - axis[kRings - 2], Darker(color, 0.9f));
}

void WorldRenderer::FlatDisc(const Mat4& m, float radius, float y, Color color, int segments) {
    // An inner radius of zero makes FlatRing draw a fan from the centre.
    FlatRing(m, radius, 0, y, color, segments);
}

// Neither shaded nor culled by direction: the colour is used as given, and the shape shows from
// both sides.
void WorldRenderer::FlatRing(const Mat4& m, float outer, float inner, float y, Color color, int segments) {
    const SDL_Color c = Painter::ToSdl(color);
    if (c.a == 0) return;
    SDL_FPoint centre;
    float depth;
    const bool centreOk = _view.Project(m.MultiplyPoint3x4({0, y, 0}), centre, depth);
    SDL_FPoint prevOuter{}, prevInner{};
    bool prevOk = false;
    // Runs one step past the last segment, back to the starting angle, to close the ring.
    for (int i = 0; i <= segments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const float ca = std::cos(a), sa = std::sin(a);
        SDL_FPoint o, in;
        float d0, d1;
        const bool ok = _view.Project(m.MultiplyPoint3x4({outer * ca, y, outer * sa}), o, d0) &&
                        (inner <= 0.f ? centreOk : _view.Project(m.MultiplyPoint3x4({inner * ca, y, inner * sa}), in, d1));
        // A piece is drawn only when both of its ends project, so a ring that passes behind the
        // camera loses just those pieces. A disc also needs its centre in view; without it none of
        // the fan is drawn.
        if (ok && prevOk) {
            if (inner <= 0.f) _painter.Triangle(centre, prevOuter, o, c);
            else _painter.Quad(prevOuter, o, in, prevInner, c);
        }
        prevOuter = o;
        prevInner = in;
        prevOk = ok;
    }
}
