// app/render/MeshBuilder.cpp
#include "app/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/math/Vector.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

void Push(MeshData& mesh, Vec3 p, Vec3 n, float part) { mesh.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, part}); }

bool SamePlace(const MeshVertex& a, const MeshVertex& b) {
    return a.position[0] == b.position[0] && a.position[1] == b.position[1] && a.position[2] == b.position[2];
}

// Corners counter-clockwise seen from outside, so closed meshes can have their back faces culled.
// A triangle with two corners in one place covers nothing (the repeated points of a crisp edge, the
// pole of a lathe) and is left out.
void Triangle(MeshData& mesh, int a, int b, int c) {
    const auto& v = mesh.vertices;
    if (SamePlace(v[a], v[b]) || SamePlace(v[b], v[c]) || SamePlace(v[a], v[c])) return;
    for (int i : {a, b, c}) mesh.indices.push_back(static_cast<std::uint16_t>(i));
}

void Quad(MeshData& mesh, int a, int b, int c, int d) {
    Triangle(mesh, a, b, c);
    Triangle(mesh, a, c, d);
}

// A profile (radius, height) turned about Y, with smooth normals from the profile's own slope;
// `parts` holds each profile point's part. Repeated points make a crisp edge.
struct ProfilePoint {
    float r, y, part;
};
void Lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    const int n = static_cast<int>(profile.size());
    std::vector<Vec2> normals(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The outward normal of the neighbouring segments, averaged; a point shared by two copies
        // takes only its own side, which is what makes the edge crisp.
        Vec2 sum{0, 0};
        const auto add = [&](int a, int b) {
            const float dr = profile[b].r - profile[a].r, dy = profile[b].y - profile[a].y;
            const float len = std::sqrt(dr * dr + dy * dy);
            if (len > 1e-6f) sum = sum + Vec2{dy / len, -dr / len};
        };
        const bool crispBefore = i > 0 && profile[i - 1].r == profile[i].r && profile[i - 1].y == profile[i].y;
        const bool crispAfter = i + 1 < n && profile[i + 1].r == profile[i].r && profile[i + 1].y == profile[i].y;
        if (i > 0 && !crispBefore) add(i - 1, i);
        if (i + 1 < n && !crispAfter) add(i, i + 1);
        const float len = std::sqrt(sum.x * sum.x + sum.y * sum.y);
        normals[static_cast<std::size_t>(i)] = len > 1e-6f ? Vec2{sum.x / len, sum.y / len} : Vec2{0, 1};
    }
    const int base = static_cast<int>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(a), sn = std::sin(a);
        for (int i = 0; i < n; ++i) {
            const ProfilePoint& p = profile[static_cast<std::size_t>(i)];
            const Vec2 nn = normals[static_cast<std::size_t>(i)];
            Push(mesh, {p.r * c, p.y, p.r * sn}, {nn.x * c, nn.y, nn.x * sn}, p.part);
        }
    }
    for (int s = 0; s < segments; ++s)
        for (int i = 0; i + 1 < n; ++i) {
            const int a = base + s * n + i, b = base + (s + 1) * n + i;
            Quad(mesh, a, a + 1, b + 1, b);
        }
}

// A grid surface from a function of (u, v) in 0..1, with normals from its partial derivatives.
void Surface(MeshData& mesh, int uSteps, int vSteps, float part, const std::function<Vec3(float, float)>& at) {
    const int base = static_cast<int>(mesh.vertices.size());
    constexpr float h = 1e-3f;
    for (int i = 0; i <= uSteps; ++i)
        for (int j = 0; j <= vSteps; ++j) {
            const float u = static_cast<float>(i) / static_cast<float>(uSteps), v = static_cast<float>(j) / static_cast<float>(vSteps);
            const Vec3 p = at(u, v);
            const Vec3 du = at(std::min(1.f, u + h), v) - at(std::max(0.f, u - h), v);
            const Vec3 dv = at(u, std::min(1.f, v + h)) - at(u, std::max(0.f, v - h));
            Vec3 n = Vec3::Cross(dv, du);
            const float len = n.Magnitude();
            n = len > 1e-9f ? n / len : Vec3{0, 1, 0};
            Push(mesh, p, n, part);
        }
    for (int i = 0; i < uSteps; ++i)
        for (int j = 0; j < vSteps; ++j) {
            const int a = base + i * (vSteps + 1) + j, b = base + (i + 1) * (vSteps + 1) + j;
            Quad(mesh, a, a + 1, b + 1, b);
        }
}

void Box(MeshData& mesh, Vec3 mn, Vec3 mx, float part) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes across the face, then its four corners.
        const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 v = Vec3::Cross(n, u);
        const Vec3 centre = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
        const int base = static_cast<int>(mesh.vertices.size());
        for (const auto& [su, sv] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
            const Vec3 local = n + u * su + v * sv;
            Push(mesh, {centre.x + half.x * local.x, centre.y + half.y * local.y, centre.z + half.z * local.z}, n, part);
        }
        Quad(mesh, base, base + 1, base + 2, base + 3);
    }
}

}  // namespace

namespace MeshBuilder {

MeshData MakeTrack(float rimHeight, float rimWidth, float hubRadius, int segments) {
    MeshData mesh;
    const float inner = 1.f - rimWidth;
    std::vector<ProfilePoint> profile = {
        {0.f, hubRadius * 0.5f, 0},
        {hubRadius * 0.6f, hubRadius * 0.45f, 0},
        {hubRadius, hubRadius * 0.15f, 0},
        {hubRadius * 1.15f, 0.f, 1},
        {hubRadius * 1.15f, 0.f, 1},
        {inner, 0.f, 1},
        {inner, 0.f, 0},
        {inner + rimWidth * 0.15f, rimHeight * 0.55f, 0},
    };
    // The rim's rounded top: a half circle from the inside up over to the outside.
    const float cx = inner + rimWidth * 0.5f, rr = rimWidth * 0.35f;
    for (int i = 0; i <= 8; ++i) {
        const float a = 3.14159265f * (1.f - static_cast<float>(i) / 8.f);
        profile.push_back({cx + rr * std::cos(a), rimHeight - rr + rr * std::sin(a), 0});
    }
    profile.push_back({1.f, rimHeight * 0.4f, 0});
    profile.push_back({1.f, -rimHeight * 0.5f, 0});
    Lathe(mesh, profile, segments);
    return mesh;
}

MeshData MakeBlade(float width, float height, int segmentsPerEnd) {
    MeshData mesh;
    // A stadium outline in XZ (the bar seen from above), extruded to the height with bevelled edges.
    const float r = width * 0.5f;
    std::vector<Vec2> outline;
    for (int end = 0; end < 2; ++end) {
        const float cx = end == 0 ? 1.f - r : r;
        for (int i = 0; i <= segmentsPerEnd; ++i) {
            const float a = -kTwoPi * 0.25f + kTwoPi * 0.5f * static_cast<float>(i) / static_cast<float>(segmentsPerEnd) +
                (end == 0 ? 0.f : kTwoPi * 0.5f);
            outline.push_back({cx + r * std::cos(a), r * std::sin(a)});
        }
    }
    const int n = static_cast<int>(outline.size());
    const float bevel = std::min(height, width) * 0.25f;
    // Rings from bottom to top: each an inset of the outline at a height, with its normal tilt.
    struct Ring {
        float y, inset, ny;
    };
    const Ring rings[] = {{0, bevel, -0.8f}, {bevel, 0, 0}, {height - bevel, 0, 0}, {height, bevel, 0.8f}};
    for (const Ring& ring : rings) {
        for (int i = 0; i < n; ++i) {
            const Vec2 p = outline[static_cast<std::size_t>(i)];
            const Vec2 prev = outline[static_cast<std::size_t>((i + n - 1) % n)], next = outline[static_cast<std::size_t>((i + 1) % n)];
            Vec2 t{next.x - prev.x, next.y - prev.y};
            const float tl = std::sqrt(t.x * t.x + t.y * t.y);
            const Vec2 out{t.y / tl, -t.x / tl};
            const float side = std::sqrt(std::max(0.f, 1.f - ring.ny * ring.ny));
            Push(mesh, {p.x - out.x * ring.inset, ring.y, p.y - out.y * ring.inset}, Vec3{out.x * side, ring.ny, out.y * side}.Normalized(),
                 0);
        }
    }
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < n; ++i) Quad(mesh, k * n + i, (k + 1) * n + i, (k + 1) * n + (i + 1) % n, k * n + (i + 1) % n);
    // Flat caps, fanned from their middle.
    for (int cap = 0; cap < 2; ++cap) {
        const Ring& ring = rings[cap == 0 ? 0 : 3];
        const Vec3 normal{0, cap == 0 ? -1.f : 1.f, 0};
        const int centre = static_cast<int>(mesh.vertices.size());
        Push(mesh, {0.5f, ring.y, 0}, normal, 0);
        for (int i = 0; i < n; ++i) {
            const MeshVertex& v = mesh.vertices[static_cast<std::size_t>((cap == 0 ? 0 : 3) * n + i)];
            Push(mesh, {v.position[0], v.position[1], v.position[2]}, normal, 0);
        }
        for (int i = 0; i < n; ++i) {
            const int a = centre + 1 + i, b = centre + 1 + (i + 1) % n;
            if (cap == 0) Triangle(mesh, centre, a, b);
            else Triangle(mesh, centre, b, a);
        }
    }
    return mesh;
}

MeshData MakeCoin(float radius, float thickness, float rim, int rings, int segments) {
    MeshData mesh;
    const float face = thickness * 0.78f, inner = radius - rim;
    std::vector<ProfilePoint> profile = {{0.f, 0.f, 0},
                                         {radius * 0.9f, 0.f, 0},
                                         {radius, thickness * 0.15f, 0},
                                         {radius, thickness * 0.8f, 0},
                                         {radius - rim * 0.3f, thickness, 0},
                                         {inner + rim * 0.2f, thickness, 0},
                                         {inner, face, 0},
                                         {inner, face, 1}};
    // Raised rings on the sunk face, from the outside in, each a low rounded ridge.
    // Narrower as they grow many, so that each stays a ridge of its own.
    const int count = std::max(rings, 0);
    for (int k = count; k >= 1; --k) {
        const float at = inner * static_cast<float>(k) / static_cast<float>(count + 1);
        const float w = inner * std::min(0.09f, 0.4f / static_cast<float>(count + 1)), h = thickness * 0.12f;
        profile.push_back({at + w, face, 1});
        profile.push_back({at + w * 0.4f, face + h, 1});
        profile.push_back({at - w * 0.4f, face + h, 1});
        profile.push_back({at - w, face, 1});
    }
    profile.push_back({0.f, face, 1});
    std::reverse(profile.begin(), profile.end());
    Lathe(mesh, profile, segments);
    return mesh;
}

MeshData MakeGem(float radius, float height, int facets) {
    MeshData mesh;
    // Flat facets: every triangle has vertices of its own, so the light breaks at each edge.
    const float girdle = height * 0.38f, table = radius * 0.55f;
    const auto ring = [&](float r, float y, int i, float offset) {
        const float a = kTwoPi * (static_cast<float>(i) + offset) / static_cast<float>(facets);
        return Vec3{r * std::cos(a), y, r * std::sin(a)};
    };
    const auto tri = [&](Vec3 a, Vec3 b, Vec3 c, float part) {
        Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
        const Vec3 mid = (a + b + c) / 3.f;
        const bool inward = Vec3::Dot(n, mid - Vec3{0, girdle, 0}) < 0;
        if (inward) n = -n;
        const int base = static_cast<int>(mesh.vertices.size());
        Push(mesh, a, n, part);
        Push(mesh, b, n, part);
        Push(mesh, c, n, part);
        if (inward) Triangle(mesh, base, base + 2, base + 1);
        else Triangle(mesh, base, base + 1, base + 2);
    };
    const Vec3 bottom{0, 0, 0}, top{0, height, 0};
    for (int i = 0; i < facets; ++i) {
        const Vec3 g0 = ring(radius, girdle, i, 0), g1 = ring(radius, girdle, i + 1, 0);
        const Vec3 t0 = ring(table, height, i, 0.5f), tm = ring(table, height, i - 1, 0.5f);
        tri(bottom, g1, g0, 0);
        tri(g0, g1, t0, 1);
        tri(g0, t0, tm, 1);
        tri(top, t0, ring(table, height, i + 1, 0.5f), 1);
    }
    return mesh;
}

MeshData MakePasta(float radius, int lobes, float turns, int rings, int sides, int bands) {
    MeshData mesh;
    Surface(mesh, rings, sides, 0, [=](float u, float v) {
        const float x = u - 0.5f;
        const float taper = std::sqrt(std::max(0.f, std::sin(3.14159265f * u)));
        const float twist = turns * kTwoPi * u;
        const float a = kTwoPi * v;
        const float r = radius * taper * (0.62f + 0.38f * std::cos(static_cast<float>(lobes) * (a - twist)));
        return Vec3{x, r * std::cos(a), r * std::sin(a)};
    });
    // The bands take the accent: rows of the surface evenly along the middle of the piece, where it is
    // thick enough to show them.
    if (bands > 0) {
        constexpr float kFrom = 0.12f, kTo = 0.88f;
        const float pitch = (kTo - kFrom) / static_cast<float>(bands), half = std::min(0.035f, pitch * 0.3f);
        for (int i = 0; i <= rings; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(rings);
            const float along = (u - kFrom) / pitch;
            const float offset = std::fabs(along - std::floor(along) - 0.5f) * pitch;
            if (u < kFrom || u > kTo || offset > half) continue;
            for (int j = 0; j <= sides; ++j) mesh.vertices[static_cast<std::size_t>(i * (sides + 1) + j)].part = 1;
        }
    }
    return mesh;
}

MeshData MakeGate(float post, float lintel) {
    MeshData mesh;
    // Thin in depth, so a piece is seen passing through rather than into a block.
    const float depth = post * 0.8f;
    Box(mesh, {-0.45f, -0.5f, -depth}, {-0.45f + post, 0.5f - lintel, depth}, 0);
    Box(mesh, {0.45f - post, -0.5f, -depth}, {0.45f, 0.5f - lintel, depth}, 0);
    Box(mesh, {-0.55f, 0.5f - lintel, -depth * 1.2f}, {0.55f, 0.5f, depth * 1.2f}, 1);
    // A foot under each post, so it stands.
    Box(mesh, {-0.5f, -0.5f, -depth * 1.6f}, {-0.4f + post, -0.5f + lintel * 0.5f, depth * 1.6f}, 1);
    Box(mesh, {0.4f - post, -0.5f, -depth * 1.6f}, {0.5f, -0.5f + lintel * 0.5f, depth * 1.6f}, 1);
    return mesh;
}

MeshData MakeBox() {
    MeshData mesh;
    Box(mesh, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0);
    return mesh;
}

MeshData MakeQuad() {
    MeshData mesh;
    for (const auto& [x, z] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) Push(mesh, {x, 0, z}, {0, 1, 0}, 0);
    Quad(mesh, 0, 3, 2, 1);
    return mesh;
}

}  // namespace MeshBuilder
