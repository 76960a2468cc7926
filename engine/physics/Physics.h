// engine/physics/Physics.h
// Trigger contacts: which colliders started overlapping a trigger this step, reported to both objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Context.h"
#include "engine/FrameService.h"
#include "engine/Object.h"
#include "engine/math/Vector.h"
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
    // either side is disabled, deactivated or destroyed at a step) the next overlap is a new entry;
    // a side switched off and on again between two steps keeps its pairs, since no step saw it gone.
    // Objects already waiting to be destroyed take no part. Steady state allocates nothing.
    void Step(Context& context);

    int ColliderCount() const { return static_cast<int>(_colliders.size()); }
    // Pairs found overlapping at the last step.
    int OverlapCount() const { return _overlaps; }

private:
    struct Entry {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };
    // An item's enclosing box.
    struct Box {
        Vec3 lo;
        Vec3 hi;
    };
    // One collider as seen by one step. The owner pointer is only compared, and only within the
    // step that took it.
    struct Item {
        WorldBounds bounds;
        Collider* collider = nullptr;
        const GameObject* owner = nullptr;
        std::uint64_t id = 0;
        bool trigger = false;
    };
    // The triggers, or the other colliders, of one step in item order, with their boxes side by side
    // so the reject test reads nothing else.
    struct Group {
        std::vector<std::uint32_t> items;  // indices into _items
        std::vector<Box> boxes;
        void Clear() {
            items.clear();
            boxes.clear();
        }
    };

    // Fills the groups, and the items they point into, with this step's usable colliders.
    void GatherItems(bool destroysQueued);
    void FindPairs();
    // Writes to `out`, in order, the items of `group` from `first` on whose boxes touch `box`, and
    // returns how many. Nothing else happens in the loop, so the box stays in registers.
    static std::size_t Touching(Box box, const Group& group, std::size_t first, std::uint32_t* out);
    void TestPair(const Item& trigger, const Item& other);
    // Whether the pair overlapped at the previous step; notes that it overlaps at this one.
    bool Recall(const Item& trigger, const Item& other);

    std::vector<Ref<Collider>> _colliders;
    std::vector<Item> _items;  // sized to the colliders and reused; the groups say which belong to this step
    Group _triggers;
    Group _others;
    std::vector<std::uint32_t> _candidates;  // one trigger's touching boxes; sized like _items
    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
    std::uint64_t _step = 1;  // counts steps, for the colliders' pair lists
    int _overlaps = 0;
};

using PhysicsService = FrameService<Physics, Context::Phase::Physics>;
