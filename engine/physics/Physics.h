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

// Reports trigger entries. One per game context (PhysicsService), stepped in the physics phase, after
// routines and tweens and before the late hooks; lives as long as its context.
class Physics {
public:
    static Physics& Current();

    // Called by colliders as they become, and stop being, active and enabled.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    // Tests every trigger against every other collider not on its object. A pair overlapping now and not
    // at the previous step is an entry: OnTriggerEnter(other) runs on every active enabled component of
    // the trigger's object, then OnTriggerEnter(trigger) on the other object's. Once apart (or once
    // either side is disabled, deactivated or destroyed) the next overlap is a new entry. Objects
    // already waiting to be destroyed take no part. Steady state allocates nothing.
    void Step(Context& context);

    int ColliderCount() const { return static_cast<int>(_colliders.size()); }
    // Pairs found overlapping at the last step.
    int OverlapCount() const { return static_cast<int>(_previous.size()); }

private:
    // Collider ids, smaller first. Ordered by hand: the step sorts and searches these every frame.
    struct PairKey {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        bool operator<(const PairKey& o) const { return first != o.first ? first < o.first : second < o.second; }
    };
    struct Entry {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };
    // One collider as seen by one step; its enclosing box is in the arrays below, at the same index.
    // The owner pointer is only compared, and only within the step that took it.
    struct Item {
        WorldBounds bounds;
        const GameObject* owner = nullptr;
        std::uint64_t id = 0;
        std::uint32_t index = 0;  // into _colliders
        bool trigger = false;
    };

    // Fills the first _count items (and their boxes) with this step's usable colliders.
    void GatherItems();
    void FindPairs();
    void TestPair(const Item& trigger, const Item& other);

    std::vector<Ref<Collider>> _colliders;
    // Sized to the colliders and reused; only the first _count entries belong to the current step.
    std::vector<Item> _items;
    std::size_t _count = 0;
    std::vector<std::uint32_t> _triggers;    // indices into _items
    // The items' enclosing boxes, one array per bound, so the reject test walks them in a straight line.
    std::vector<float> _loX, _loY, _loZ, _hiX, _hiY, _hiZ;
    std::vector<PairKey> _previous;          // sorted
    std::vector<PairKey> _current;
    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
};

using PhysicsService = FrameService<Physics, Context::Phase::Physics>;
