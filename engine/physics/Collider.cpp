// engine/physics/Collider.cpp
// World-space bounds of colliders and the overlap tests between spheres and axis-aligned boxes.
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/Transform.h"
#include "engine/physics/Physics.h"

namespace {

// Clamping the sphere's centre into the box gives the box's nearest point; a centre already inside
// clamps to itself, so the distance is 0. With half extents 1 around the origin, a sphere at x = 3
// with radius 2 gives closest x = 1 and 4 <= 4, a touch.
bool SphereBox(const WorldBounds& sphere, const WorldBounds& box) {
    const Vec3 lo = box.center - box.halfExtents;
    const Vec3 hi = box.center + box.halfExtents;
    const Vec3 closest = Vec3::Min(Vec3::Max(sphere.center, lo), hi);
    return (closest - sphere.center).SqrMagnitude() <= sphere.radius * sphere.radius;
}

}  // namespace

bool WorldBounds::Overlap(const WorldBounds& a, const WorldBounds& b) {
    if (a.shape == ColliderShape::Sphere && b.shape == ColliderShape::Sphere) {
        const float reach = a.radius + b.radius;
        return (a.center - b.center).SqrMagnitude() <= reach * reach;
    }
    // SphereBox needs the sphere first, hence the swapped arguments below.
    if (a.shape == ColliderShape::Sphere) return SphereBox(a, b);
    if (b.shape == ColliderShape::Sphere) return SphereBox(b, a);
    return std::fabs(a.center.x - b.center.x) <= a.halfExtents.x + b.halfExtents.x &&
        std::fabs(a.center.y - b.center.y) <= a.halfExtents.y + b.halfExtents.y &&
        std::fabs(a.center.z - b.center.z) <= a.halfExtents.z + b.halfExtents.z;
}

WorldBounds Collider::ComputeWorldBounds() const {
    const Transform::PointAndScale world = GetTransform().TransformPointAndScale(center);
    const Vec3 s = world.lossyScale;
    // A mirrored (negative) scale must not yield negative extents: GatherItems would build a box
    // with lo above hi.
    const Vec3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    WorldBounds b;
    b.shape = shape;
    b.center = world.point;
    if (shape == ColliderShape::Sphere) {
        // Radius 0.5 under scale (1, -3, 2) becomes 1.5.
        b.radius = std::fabs(radius) * std::fmax(scale.x, std::fmax(scale.y, scale.z));
    } else {
        // Size is the full edge length, hence the half.
        b.halfExtents = Vec3(std::fabs(size.x) * scale.x, std::fabs(size.y) * scale.y, std::fabs(size.z) * scale.z) * 0.5f;
    }
    return b;
}

void Collider::OnEnabled() { Physics::Current().Add(*this); }

// May run from a trigger handler during Step, whose delivery loop walks _entries, not the list
// shrunk here.
void Collider::OnDisabled() { Physics::Current().Remove(*this); }
