// engine/physics/Physics.h
// Trigger contacts: which colliders started overlapping a trigger this step, reported to both objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Context.h"
#include "engine/FrameService.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "engine/physics/Collider.h"

// One per game context, stepped in the physics phase (after routines and tweens, before the late hooks).
// Each step tests every registered trigger against every other registered collider not on the same
// object. A pair that overlaps now and did not at the previous step is an entry: OnTriggerEnter(other)
// runs on every active enabled component of the trigger's object, then OnTriggerEnter(trigger) on
// every one of the other object's. An entry is reported once; after the pair separates (or either
// collider is disabled, deactivated or destroyed) the next overlap is a new entry. Objects already waiting
// to be destroyed when the step begins take no part. Steady state allocates nothing: the lists keep their capacity.
class Physics {
public:
    static Physics& Current();

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Step(Context& context);

    int ColliderCount() const { return static_cast<int>(_colliders.size()); }
    // Pairs found overlapping at the last step.
    int OverlapCount() const { return static_cast<int>(_previous.size()); }

private:
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // collider ids, smaller first
    struct Entry {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };
    // One collider as seen by one step, packed so that the pair loop reads nothing else. The owner
    // pointer is only compared, and only within the step that took it.
    struct Item {
        WorldBounds bounds;
        Vec3 lo, hi;  // the bounds' enclosing box, for a quick reject
        const GameObject* owner = nullptr;
        std::uint64_t id = 0;
        std::uint32_t index = 0;  // into _colliders
        bool trigger = false;
    };

    void TestPair(const Item& trigger, const Item& other);

    std::vector<Ref<Collider>> _colliders;
    std::vector<Item> _items;                // the usable colliders of the current step
    std::vector<std::uint32_t> _triggers;    // indices into _items
    std::vector<PairKey> _previous;          // sorted
    std::vector<PairKey> _current;
    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
};

using PhysicsService = FrameService<Physics, Context::Phase::Physics>;
