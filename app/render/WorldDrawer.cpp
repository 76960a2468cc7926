// app/render/WorldDrawer.cpp
#include "app/render/WorldDrawer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>

#include "app/render/CoinLooks.h"
#include "app/render/RenderPalette.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "foundation/MotionWanted.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr int kMaxParticlesPerEffect = 64;
// The largest a floating amount grows on screen, as a share of the screen's height.
constexpr float kLargestTextShare = 0.026f;
// The most floating amounts drawn at once, and how much of one may lie under nearer ones.
constexpr std::size_t kMostFloatingAmounts = 18;
// The overlap is measured against the smaller of the two boxes, so a small amount lying wholly
// over a large one counts as fully hidden, not slightly.
constexpr float kMostHidden = 0.3f;
// Towards the key light: above, from the left and in front, so faces towards the viewer are lit.
const Vec3 kLight = Vec3{-0.35f, 1.f, -0.55f}.Normalized();

Color Lighter(Color c, float t) { return Color::Lerp(c, Color::white().WithAlpha(c.a), t); }
// Here f is the share of brightness that stays, the opposite sense to Lighter's t: 0.8 darkens by
// a fifth. Alpha is left alone in both.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// A piece's bands: dark on a light colour, light on a dark one, so that their count reads whatever the colour.
Color Engraved(Color c) {
    // The Rec. 709 weights follow the eye: pure blue gives 0.07 and gets light bands, while a mid
    // grey of 0.5 passes the 0.4 limit and gets bands of 0.25.
    const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luma > 0.4f ? Darker(c, 0.5f) : Lighter(c, 0.55f);
}

// Writes the whole instance, so callers can pass a fresh one. The copy takes its length from the
// destination, so both matrices must hold the same sixteen floats in the same order.
void Fill(MeshInstance& out, const Mat4& model, Color color, Color accent, float shininess, float metal, float glow, float flash) {
    std::memcpy(out.model, model.m, sizeof out.model);
    out.color[0] = color.r, out.color[1] = color.g, out.color[2] = color.b, out.color[3] = color.a;
    out.accent[0] = accent.r, out.accent[1] = accent.g, out.accent[2] = accent.b, out.accent[3] = accent.a;
    out.params[0] = shininess, out.params[1] = metal, out.params[2] = glow, out.params[3] = flash;
}

// The splitmix64 step: neighbouring inputs come out unrelated, and equal inputs always give equal
// outputs, so no generator has to be stored.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
// Advances the state and keeps its top 24 bits, as many as a float holds exactly, so the result
// can be 0 but never reaches 1.
float Unit(std::uint64_t& state) {
    state = Mix(state);
    return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
}

// Height is left out because the result sizes footprints on the ground and the halo. The floor
// keeps a flattened object from giving a zero size.
float MaxScale(const Transform& t) {
    const Vec3 s = t.LossyScale();
    return std::max({std::fabs(s.x), std::fabs(s.z), 1e-3f});
}

}  // namespace

WorldDrawer::WorldDrawer(const RenderPalette& palette) : _palette(palette) {
    _texts.reserve(128);
    _keptBoxes.reserve(kMostFloatingAmounts);
    _casters.reserve(256);
}
WorldDrawer::~WorldDrawer() = default;

// Must run before Draw, which uses the meshes without checking them. The single & makes both
// shaders load even if one fails, and the meshes are built either way, so a false result still
// leaves Draw callable.
bool WorldDrawer::Init(const std::string& assetsDir) {
    const bool ok = _lit.Load(assetsDir, "lit") & _blob.Load(assetsDir, "blob");
    _track = std::make_unique<GpuMesh>(MeshBuilder::MakeTrack(0.05f, 0.12f, 0.1f, 128));
    _blade = std::make_unique<GpuMesh>(MeshBuilder::MakeBlade(0.3f, 0.2f, 10));
    // Ring counts run from 0 to kMaxRings inclusive, so the index is the ring count itself;
    // AddRenderer clamps to this range before indexing.
    for (int rings = 0; rings <= CoinLooks::kMaxRings; ++rings)
        _coin[rings] = std::make_unique<GpuMesh>(MeshBuilder::MakeCoin(0.5f, 0.15f, 0.07f, rings, 48));
    _gem = std::make_unique<GpuMesh>(MeshBuilder::MakeGem(0.45f, 0.5f, 10));
    _stone = std::make_unique<GpuMesh>(MeshBuilder::MakeGem(0.52f, 0.4f, 6));
    _brilliant = std::make_unique<GpuMesh>(MeshBuilder::MakeGem(0.46f, 0.72f, 16));
    for (int rings = 0; rings <= CoinLooks::kMaxRings; ++rings)
        _pasta[rings] = std::make_unique<GpuMesh>(MeshBuilder::MakePasta(0.2f, 3, 1.25f, 84, 14, rings));
    _gate = std::make_unique<GpuMesh>(MeshBuilder::MakeGate(0.11f, 0.13f));
    _box = std::make_unique<GpuMesh>(MeshBuilder::MakeBox());
    _shadows = std::make_unique<GpuMesh>(MeshBuilder::MakeQuad());
    _particles = std::make_unique<GpuMesh>(MeshBuilder::MakeQuad());
    return ok;
}

// Gives pixels from the top left, y down: on a screen 1000 wide and 800 high, normalised (0.5,
// 0.5) lands at (750, 200). For a point nearer than the near plane it returns false before the
// division, with depth set but out untouched.
bool WorldDrawer::Project(Vec3 world, Vec2& out, float& depth) const {
    const Vec4 clip = _viewProjection * Vec4{world.x, world.y, world.z, 1};
    depth = clip.w;
    if (clip.w < _pose.nearClip) return false;
    out = {(clip.x / clip.w * 0.5f + 0.5f) * _width, (0.5f - clip.y / clip.w * 0.5f) * _height};
    return true;
}

// Works in two halves: first the scene is walked and turned into instance lists, shadows and
// texts, then the lists are drawn. The view fields set at the top are read by all the Add methods,
// so they must be filled before Collect.
void WorldDrawer::Draw(Scene& scene, const Camera& camera, int width, int height, float time) {
    const auto started = std::chrono::steady_clock::now();
    _drawnRenderers = 0;
    _drawnEffects = 0;
    _texts.clear();
    // A minimised window may report zero; at least one pixel keeps the aspect ratio finite.
    _width = static_cast<float>(std::max(1, width));
    _height = static_cast<float>(std::max(1, height));
    _time = time;
    _pose = camera.Pose();
    _pose.aspect = _width / _height;
    _viewProjection = ProjectionMatrix(_pose) * ViewMatrix(_pose);
    // The camera's axes in world space: right and up span the quads that face the viewer, forward
    // serves the behind-the-camera test.
    const Quat rotation = _pose.rotation.Normalized();
    _right = rotation * Vec3::right();
    _up = rotation * Vec3::up();
    _forward = rotation * Vec3::forward();
    // Collecting only appends, so each list has to start the frame empty.
    for (GpuMesh* m : {_track.get(), _blade.get(), _gem.get(), _stone.get(), _brilliant.get(), _gate.get(), _box.get(), _shadows.get(),
                       _particles.get()})
        m->instances.clear();
    for (auto& c : _coin) c->instances.clear();
    for (auto& p : _pasta) p->instances.clear();

    // The ground first: shadows fall on the track's plane.
    _hasGround = false;
    // Casters wait until the whole tree has been walked, because the track may come after the
    // things standing on it and the ground height is unknown until then. Without a track no
    // shadows are made.
    _casters.clear();
    for (GameObject* root : scene.Roots()) Collect(*root);
    if (_hasGround)
        for (const Caster& c : _casters) CastShadow(c);
    // Farthest first, so nearer amounts paint over farther ones. ThinTexts relies on this order
    // too, as it walks from the back of the list to meet the nearest first.
    std::sort(_texts.begin(), _texts.end(), [](const WorldText& a, const WorldText& b) { return a.depth > b.depth; });
    ThinTexts();
    // Covers only the gathering on the CPU; the GL calls below are not in this time.
    _collectSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The texts and counts are already complete here, so they hold even when nothing can be drawn
    // with the lit shader.
    if (!_lit.IsValid()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    _lit.Use();
    glUniformMatrix4fv(_lit.Uniform("u_viewProjection"), 1, GL_FALSE, _viewProjection.m);
    glUniform3f(_lit.Uniform("u_cameraPosition"), _pose.position.x, _pose.position.y, _pose.position.z);
    glUniform3f(_lit.Uniform("u_lightDirection"), kLight.x, kLight.y, kLight.z);
    glUniform3f(_lit.Uniform("u_lightColor"), _palette.light.r, _palette.light.g, _palette.light.b);
    glUniform3f(_lit.Uniform("u_skyColor"), _palette.sky.r, _palette.sky.g, _palette.sky.b);
    glUniform3f(_lit.Uniform("u_groundColor"), _palette.ground.r, _palette.ground.g, _palette.ground.b);
    // Solid meshes write depth, so their order among themselves does not matter, but all must come
    // before the blended quads that are tested against them.
    _track->Draw();
    _blade->Draw();
    for (auto& c : _coin) c->Draw();
    _gem->Draw();
    _stone->Draw();
    _brilliant->Draw();
    for (auto& p : _pasta) p->Draw();
    _gate->Draw();
    _box->Draw();

    if (!_blob.IsValid()) return;
    glEnable(GL_BLEND);
    // Shadows and sparks are still hidden by solid things in front, but do not write depth, or
    // overlapping quads would cut holes in each other.
    glDepthMask(GL_FALSE);
    _blob.Use();
    glUniformMatrix4fv(_blob.Uniform("u_viewProjection"), 1, GL_FALSE, _viewProjection.m);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    _shadows->Draw();
    // Sparks and halos add their light to the picture, so they need no sorting among themselves;
    // they come after the shadows, which would otherwise darken them.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    _particles->Draw();
    // Depth writes must be on again before the next clear, since glClear leaves the depth buffer
    // alone while the mask is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// Depth first, an object's own components before its children. An inactive object returns at once,
// which hides its whole subtree.
void WorldDrawer::Collect(GameObject& object) {
    if (!object.ActiveSelf()) return;
    for (const auto& c : object.Components()) {
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->Enabled()) AddRenderer(*r);
        else if (auto* p = dynamic_cast<ParticleEffect*>(c.get()); p && p->Enabled() && p->IsPlaying())
            AddParticles(*p, static_cast<int>(_particles->instances.size()));
    }
    for (Transform* child : object.GetTransform().Children()) Collect(child->Owner());
}

// Picks the shape by the mesh name and appends one instance to that shape's list; nothing is drawn
// until Draw goes through the lists.
void WorldDrawer::AddRenderer(Renderer& r) {
    const Transform& t = r.GetTransform();
    Mat4 m = t.LocalToWorldMatrix();
    // The scale acts first and the offset after it, both within the object's own space: the offset
    // grows with the object's transform but not with drawScale.
    if (r.drawScale != 1.f || r.drawOffset.SqrMagnitude() > 0.f)
        m = m * Mat4::Translate(r.drawOffset) * Mat4::Scale({r.drawScale, r.drawScale, r.drawScale});
    const Color color = r.materials.empty() ? Color::white() : r.materials[0].color;
    // A shared static, so that the reference below stays valid when the renderer has no materials.
    static const Material kPlain;
    const Material& material = r.materials.empty() ? kPlain : r.materials[0];
    // Texts leave before the camera test and the count because AddText does both itself.
    if (r.mesh == "text3d") {
        AddText(r);
        return;
    }
    // Whatever lies behind the camera is not counted as drawn.
    const Vec3 centre = t.Position();
    // The track is exempt since its centre can lie behind the camera while its far part fills the
    // view. Only the centre is tested, and only against the near plane, not the sides.
    if (r.mesh != "track" && Vec3::Dot(centre - _pose.position, _forward) < _pose.nearClip) return;
    ++_drawnRenderers;
    MeshInstance instance;
    if (r.mesh == "track") {
        const Color field = r.materials.size() > 1 ? r.materials[1].color : color;
        Fill(instance, m, Lighter(color, 0.45f), field, 0.7f, 0.f, 0.f, 0.f);
        _track->instances.push_back(instance);
        _hasGround = true;
        // The height all shadows of this frame fall on; with several tracks the last one visited
        // sets it.
        _groundY = centre.y;
    } else if (r.mesh == "blade") {
        Fill(instance, m, color, Darker(color, 0.8f), 0.92f, 1.f, 0.f, 0.f);
        _blade->instances.push_back(instance);
        AddShadow(m.MultiplyPoint3x4({0.5f, 0, 0}), 0.22f * MaxScale(t), 0.5f, m.MultiplyVector({1, 0, 0}), 0.5f);
    } else if (r.mesh == "coin" || r.mesh == "special") {
        const bool special = r.mesh == "special";
        // The special coin has a fixed look whatever its material says; the other coins take
        // theirs from the material.
        const CoinLook look = special ? CoinLook{true, 1.f, 0.3f, 0.35f, 4, 0.9f} : CoinLooks::For(material);
        // With motion turned down the halo holds still at the middle of its breath.
        const float pulse = !special ? 0.f : Context::Current() && MotionReduced() ? 0.5f : 0.5f + 0.5f * std::sin(_time * 4.f);
        Fill(instance, m, color, Darker(color, look.faceShade), look.shininess, look.metal, look.glow + 0.25f * pulse, 0.f);
        if (special) _gem->instances.push_back(instance);
        else if (look.gem) (look.brilliant ? _brilliant : _stone)->instances.push_back(instance);
        else _coin[std::clamp(look.rings, 0, CoinLooks::kMaxRings)]->instances.push_back(instance);
        AddShadow(centre, 0.62f * MaxScale(t), 0.55f);
        if (special) {
            // A halo that breathes, so the special coin reads as special at a glance.
            MeshInstance halo;
            const float size = MaxScale(t) * (1.6f + 0.25f * pulse);
            const Vec3 at = m.MultiplyPoint3x4({0, 0.25f, 0});
            Mat4 b;
            // Turns the quad towards the viewer: its x and z sides follow the camera's right and
            // up. The y column only keeps the matrix whole, as the quad is flat in that direction.
            b.SetColumn(0, {_right.x * size, _right.y * size, _right.z * size, 0});
            b.SetColumn(1, {_forward.x, _forward.y, _forward.z, 0});
            b.SetColumn(2, {_up.x * size, _up.y * size, _up.z * size, 0});
            b.SetColumn(3, {at.x, at.y, at.z, 1});
            Fill(halo, b, _palette.specialHalo.WithAlpha(0.35f + 0.3f * pulse), Color::clear(), 0, 0, 0, 0);
            // The halo shares the sparks' list, so it is drawn with added light after all solid
            // shapes.
            _particles->instances.push_back(halo);
        }
    } else if (r.mesh == "pasta") {
        // The fall clip sinks the piece into the track before the hit and raises the next one after it.
        float size = 1;
        if (const Animator* animator = r.Owner().GetComponentInParent<Animator>();
            animator && animator->Enabled() && animator->CurrentState() == "FallAnim") {
            // Shrinks over the first 0.7 of the clip and grows over the rest: 0.35 gives half
            // size, 0.7 would give 0 but is held at 0.12, 0.85 gives half again and 1 the full
            // size.
            const float k = std::clamp(animator->GetFloat("Time"), 0.f, 1.f);
            size = std::max(0.12f, k <= 0.7f ? 1.f - k / 0.7f : (k - 0.7f) / 0.3f);
        }
        // A piece shines as its stage's coin does: metals glint, stones gleam, gems glow a little.
        const CoinLook look = CoinLooks::For(material);
        Fill(instance, m * Mat4::Scale({size, size, size}), color, Engraved(color), 0.35f + 0.3f * look.shininess, look.metal * 0.6f,
             0.02f + look.glow * 0.5f, 0.f);
        _pasta[std::clamp(material.rings, 0, CoinLooks::kMaxRings)]->instances.push_back(instance);
        AddShadow(centre, 0.35f * MaxScale(t) * size, 0.45f);
    } else if (r.mesh == "notch") {
        float flash = 0;
        // The flash starts at 1 with the clip and fades as it plays, swelling the gate by up to 15
        // percent; with no clip playing it stays 0.
        if (const AnimationPlayer* player = r.Owner().GetComponentInParent<AnimationPlayer>(); player && player->IsPlaying())
            flash = 1.f - player->NormalizedTime();
        const float s = 1.f + 0.15f * flash;
        Fill(instance, m * Mat4::Scale({s, s, s}), color, Lighter(color, 0.3f), 0.6f, 0.2f, 0.1f + 0.5f * flash, 0.35f * flash);
        _gate->instances.push_back(instance);
        AddShadow(m.MultiplyPoint3x4({0, -0.5f, 0}), 0.6f * MaxScale(t), 0.4f);
    } else {
        // Remembering reported names keeps an unknown kind to one log line instead of one per
        // object per frame.
        if (std::find(_reportedKinds.begin(), _reportedKinds.end(), r.mesh) == _reportedKinds.end()) {
            _reportedKinds.push_back(r.mesh);
            Log::Info("render: no shape for mesh kind \"" + r.mesh + "\" (object '" + r.Owner().name + "'); it is drawn as a box");
        }
        Fill(instance, m, color, color, 0.4f, 0.f, 0.f, 0.f);
        _box->instances.push_back(instance);
    }
}

void WorldDrawer::CastShadow(const Caster& caster) {
    Vec3 at = caster.at, stretch = caster.stretch;
    float radius = caster.radius, strength = caster.strength;
    const float length = caster.length;
    // Higher things cast a fainter, wider shadow; things below the ground cast none.
    const float height = at.y - _groundY;
    // The small tolerance lets things resting slightly under the track's plane keep their shadow.
    if (height < -0.05f) return;
    // Goes from 0 on the ground to 1 at four radii up. A radius of 0.5 at height 1 gives 0.5, so
    // the shadow widens to 0.65 and keeps 65 percent of its strength.
    const float lift = std::clamp(height / std::max(radius * 4.f, 1e-3f), 0.f, 1.f);
    radius *= 1.f + 0.6f * lift;
    strength *= 1.f - 0.7f * lift;
    Vec3 along{stretch.x, 0, stretch.z};
    // A zero or purely vertical stretch has no direction on the ground and cannot be normalised,
    // so the x axis stands in.
    along = along.SqrMagnitude() > 1e-8f ? along.Normalized() : Vec3{1, 0, 0};
    const Vec3 across{-along.z, 0, along.x};
    // Radius 0.22 and length 0.5 with a unit stretch give a half length of 0.72 against a half
    // width of 0.22.
    const float halfLong = radius + length * std::max(0.f, stretch.Magnitude());
    MeshInstance shadow;
    Mat4 m;
    m.SetColumn(0, {along.x * halfLong * 2, 0, along.z * halfLong * 2, 0});
    m.SetColumn(1, {0, 1, 0, 0});
    m.SetColumn(2, {across.x * radius * 2, 0, across.z * radius * 2, 0});
    // Lifted a hair above the track, or the two coplanar surfaces would flicker through each
    // other.
    m.SetColumn(3, {at.x, _groundY + 0.004f, at.z, 1});
    Fill(shadow, m, _palette.shadow.WithAlpha(strength), Color::clear(), 0, 0, 0, 0);
    _shadows->instances.push_back(shadow);
}

// Nothing is simulated or stored between frames: each particle's place, size and fade are worked
// out from its number and the time since play began.
void WorldDrawer::AddParticles(const ParticleEffect& p, int order) {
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
    // A non-looping effect stops giving birth at its duration, while particles already born live
    // out their time.
    const float emitEnd = p.looping ? now : std::min(now, p.duration);
    // With rate 10, a longest life of 1 and 5 seconds gone, a looping effect visits particles 40
    // to 50. Once a finished effect's last particle has expired, first passes last and the effect
    // is skipped uncounted.
    const int first = burst ? 0 : std::max(0, static_cast<int>(std::ceil((now - longest) * rate)));
    const int last = burst ? 15 : static_cast<int>(std::floor(emitEnd * rate));
    if (last < first) return;
    // Rounded up so the cap holds: 100 candidates give a stride of 2 and 50 visits, while 64 or
    // fewer are all visited.
    const int stride = std::max(1, (last - first + 1 + kMaxParticlesPerEffect - 1) / kMaxParticlesPerEffect);
    ++_drawnEffects;
    for (int k = first; k <= last; k += stride) {
        std::uint64_t seed = Mix((static_cast<std::uint64_t>(k) << 20) ^ (static_cast<std::uint64_t>(p.PlayCount()) << 8) ^
                                 static_cast<std::uint64_t>(order) ^ reinterpret_cast<std::uintptr_t>(&p));
        const float lifetime = shortest + (longest - shortest) * Unit(seed);
        const float age = now - (burst ? 0.f : static_cast<float>(k) / rate);
        // The range above was cut by the longest life, so particles that drew a shorter one are
        // dropped here.
        if (age < 0.f || age > lifetime) continue;
        const float z = Unit(seed) * 2.f - 1.f, a = Unit(seed) * kTwoPi;
        const float rxy = std::sqrt(std::max(0.f, 1.f - z * z));
        // The upward part is folded to between 0.2 and 1, so every spark sets out rising, however
        // flat its draw.
        const Vec3 direction{rxy * std::cos(a), std::fabs(z) * 0.8f + 0.2f, rxy * std::sin(a)};
        const float speed = (0.6f + 0.8f * Unit(seed)) * scale;
        const Vec3 at = origin + direction * (speed * age) + Vec3{0, -0.6f * scale * age * age, 0};
        const float life = age / lifetime;
        // Sparkles: small, bright, growing a little and fading out.
        const float size = 0.32f * p.startSize * scale * (0.7f + 0.6f * life);
        Mat4 b;
        b.SetColumn(0, {_right.x * size, _right.y * size, _right.z * size, 0});
        b.SetColumn(1, {_forward.x, _forward.y, _forward.z, 0});
        b.SetColumn(2, {_up.x * size, _up.y * size, _up.z * size, 0});
        b.SetColumn(3, {at.x, at.y, at.z, 1});
        MeshInstance spark;
        const Color c = p.startColor;
        Fill(spark, b, Color{c.r, c.g, c.b, c.a * (1.f - life)}, Color::clear(), 0, 0, 0, 0);
        _particles->instances.push_back(spark);
    }
}

void WorldDrawer::ThinTexts() {
    // At full speed every coin is paid several times while its last amounts still rise, and the
    // amounts pile into a wall. Nearest first, an amount is kept only where it mostly shows clear of
    // those kept before it, up to a readable count; the rest are not drawn (they are presentation).
    const auto box = [](const WorldText& t) {
        // An estimate without measuring glyphs: 0.6 of the text height per byte of the string.
        // Four characters at 20 pixels make a box 48 wide and 26 high.
        const float halfWide = 0.3f * t.pixelSize * static_cast<float>(std::max<std::size_t>(1, t.text->text.size()));
        return std::array<float, 4>{t.at.x - halfWide, t.at.y - t.pixelSize * 0.65f, t.at.x + halfWide, t.at.y + t.pixelSize * 0.65f};
    };
    _keptBoxes.clear();
    // The test comes before the decrement, so the unsigned index reaches 0 and stops without
    // wrapping.
    for (std::size_t i = _texts.size(); i-- > 0;) {
        WorldText& t = _texts[i];
        const std::array<float, 4> b = box(t);
        const float area = (b[2] - b[0]) * (b[3] - b[1]);
        bool clear = _keptBoxes.size() < kMostFloatingAmounts;
        for (std::size_t k = 0; clear && k < _keptBoxes.size(); ++k) {
            const std::array<float, 4>& o = _keptBoxes[k];
            const float w = std::min(b[2], o[2]) - std::max(b[0], o[0]), h = std::min(b[3], o[3]) - std::max(b[1], o[1]);
            // An overlap of 20 by 20 pixels on a smaller box of 1000 is 40 percent, over the
            // limit, so the farther amount goes.
            if (w > 0.f && h > 0.f && w * h > kMostHidden * std::min(area, (o[2] - o[0]) * (o[3] - o[1]))) clear = false;
        }
        if (clear) {
            _keptBoxes.push_back(b);
        } else {
            // Only marked here, so the indices stay good during the walk; the erase below removes
            // the marked ones and keeps the rest in order. The count takes back what AddText
            // added.
            t.text = nullptr;
            --_drawnRenderers;
        }
    }
    _texts.erase(std::remove_if(_texts.begin(), _texts.end(), [](const WorldText& t) { return t.text == nullptr; }), _texts.end());
}

// Looks for the text on the object itself, then among its children. The list keeps a pointer to
// it, so the component must outlive the use of this frame's texts.
void WorldDrawer::AddText(const Renderer& renderer) {
    const Text* text = renderer.Owner().GetComponent<Text>();
    if (!text) text = renderer.Owner().GetComponentInChildren<Text>();
    if (!text || !text->Enabled() || text->text.empty()) return;
    const Transform& t = text->GetTransform();
    Vec2 at;
    float depth;
    if (!Project(t.Position(), at, depth)) return;
    // An angle outside 0 to 180 would make the tangent below zero, negative or meaningless, so 60
    // degrees is used instead.
    const float fov = (_pose.fieldOfView > 0.f && _pose.fieldOfView < 180.f) ? _pose.fieldOfView : 60.f;
    // At 60 degrees and 1000 pixels high, a unit at depth 10 covers about 87 pixels. A font size
    // of 50 is one unit at scale 1, so it would be 87 pixels tall and is held to 26.
    const float pixelsPerUnit = _height / (2.f * std::tan(fov * kDeg2Rad * 0.5f) * depth);
    // Near the camera the world size would fill the screen; past a phone's comfortable reading size
    // the amounts only cover each other, so they stop growing there.
    const float pixels =
        std::min(static_cast<float>(text->fontSize) * 0.02f * std::fabs(t.LossyScale().y) * pixelsPerUnit, _height * kLargestTextShare);
    if (pixels < 2.f) return;
    ++_drawnRenderers;
    _texts.push_back({text, at, depth, pixels});
}
