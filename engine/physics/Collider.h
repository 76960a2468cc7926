// engine/physics/Collider.h
// Trigger volumes and the shapes they are tested against: a sphere or a box around the object.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/math/Vector.h"

enum class ColliderShape : std::uint8_t { Sphere, Box };

// A collider's volume in world space for one physics step. Boxes are axis-aligned in world space
// (rotation ignored), which is all the game's trigger tests need.
struct WorldBounds {
    ColliderShape shape = ColliderShape::Box;
    Vec3 center;
    float radius = 0;  // spheres
    Vec3 halfExtents;  // boxes

    // Touching counts as overlapping.
    static bool Overlap(const WorldBounds& a, const WorldBounds& b);
};

// A volume on a scene object; only contacts involving a trigger are reported (no rigid bodies).
// Registered with its context's Physics while active and enabled.
class Collider : public Component {
public:
    ColliderShape shape = ColliderShape::Box;
    float radius = 0.5f;  // sphere, scaled by the largest axis of the lossy scale
    Vec3 size{1, 1, 1};   // box, scaled per axis by the lossy scale
    Vec3 center;          // local offset of the volume's centre
    bool isTrigger = false;

    void SetSphere(float sphereRadius) {
        shape = ColliderShape::Sphere;
        radius = sphereRadius;
    }
    void SetBox(Vec3 boxSize) {
        shape = ColliderShape::Box;
        size = boxSize;
    }

    WorldBounds ComputeWorldBounds() const;
    bool Overlaps(const Collider& other) const { return WorldBounds::Overlap(ComputeWorldBounds(), other.ComputeWorldBounds()); }

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class Physics;
    NotCopied<std::uint64_t> _id;  // handed out by Physics on first registration; never reused
    // Of each overlapping pair the collider with the smaller id keeps the other's id: here, those
    // met at physics step _metStep, and at the step before that.
    NotCopied<std::vector<std::uint64_t>> _met;
    NotCopied<std::vector<std::uint64_t>> _metBefore;
    NotCopied<std::uint64_t> _metStep;
};
