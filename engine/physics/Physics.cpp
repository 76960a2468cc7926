// engine/physics/Physics.cpp
// The trigger step: find the overlapping pairs, recall those of the last step, tell both sides of each new one.
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

Physics& Physics::Current() { return PhysicsService::Current(); }

void Physics::Add(Collider& collider) {
    if (*collider._id == 0) *collider._id = _nextId++;
    for (const Ref<Collider>& c : _colliders)
        if (c.get() == &collider) return;
    _colliders.emplace_back(&collider);
}

void Physics::Remove(Collider& collider) {
    std::erase_if(_colliders, [&collider](const Ref<Collider>& c) { return !c || c.get() == &collider; });
}

bool Physics::Recall(const Item& t, const Item& o) {
    const bool otherKeeps = o.id < t.id;
    Collider& keeper = otherKeeps ? *o.collider : *t.collider;
    const std::uint64_t partner = otherKeeps ? t.id : o.id;
    std::vector<std::uint64_t>& met = *keeper._met;
    std::vector<std::uint64_t>& before = *keeper._metBefore;
    // The first pair of this step turns the keeper's lists over; a keeper with no pair at the last
    // step remembers none.
    if (*keeper._metStep != _step) {
        if (*keeper._metStep == _step - 1) before.swap(met);
        else before.clear();
        met.clear();
        *keeper._metStep = _step;
    }
    // Partners come in the same order step after step, so the next one is usually where the last left off.
    const std::size_t next = met.size();
    met.push_back(partner);
    if (next < before.size() && before[next] == partner) return true;
    return std::find(before.begin(), before.end(), partner) != before.end();
}

void Physics::TestPair(const Item& t, const Item& o) {
    if (t.owner == o.owner || !WorldBounds::Overlap(t.bounds, o.bounds)) return;
    ++_overlaps;
    if (!Recall(t, o)) _entries.push_back({Ref<Collider>(t.collider), Ref<Collider>(o.collider)});
}

namespace {

// Every active enabled component of `object` hears about `other`. Index loop: a handler may add components.
void Deliver(GameObject& object, Collider& other, const Ref<Collider>& otherAlive) {
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size() && otherAlive; ++i) {
        Component* c = components[i].get();
        if (c && c->IsActiveAndEnabled()) c->OnTriggerEnter(other);
    }
}

// The climb to the root is only made while some object waits for destruction: most steps none does.
bool Takes(const Collider* c, bool destroysQueued) {
    return c && c->IsActiveAndEnabled() && !(destroysQueued && c->Owner().IsDestroyPendingInHierarchy());
}

}  // namespace

void Physics::GatherItems(bool destroysQueued) {
    const std::size_t size = _colliders.size();
    if (_items.size() < size) {
        _items.resize(size);
        _candidates.resize(size);
    }
    _triggers.Clear();
    _others.Clear();
    std::size_t n = 0;
    for (std::size_t i = 0; i < size; ++i) {
        Collider* c = _colliders[i].get();
        if (!Takes(c, destroysQueued)) continue;
        Item& item = _items[n];
        item.bounds = c->ComputeWorldBounds();
        const Vec3 reach = item.bounds.shape == ColliderShape::Sphere ? Vec3(item.bounds.radius, item.bounds.radius, item.bounds.radius)
                                                                      : item.bounds.halfExtents;
        item.collider = c;
        item.owner = &c->Owner();
        item.id = *c->_id;
        item.trigger = c->isTrigger;
        Group& group = item.trigger ? _triggers : _others;
        group.items.push_back(static_cast<std::uint32_t>(n));
        group.boxes.push_back({item.bounds.center - reach, item.bounds.center + reach});
        ++n;
    }
}

std::size_t Physics::Touching(const Box box, const Group& group, std::size_t first, std::uint32_t* out) {
    std::size_t count = 0;
    const Box* boxes = group.boxes.data();
    const std::uint32_t* items = group.items.data();
    const std::size_t size = group.boxes.size();
    for (std::size_t j = first; j < size; ++j) {
        const Box& b = boxes[j];
        // Apart along some axis: nearly every pair stops at the first test or two.
        if (b.lo.x > box.hi.x || box.lo.x > b.hi.x || b.lo.z > box.hi.z || box.lo.z > b.hi.z || b.lo.y > box.hi.y || box.lo.y > b.hi.y)
            continue;
        out[count++] = items[j];
    }
    return count;
}

void Physics::FindPairs() {
    // No handler runs while pairs are tested, so the lists cannot change under the loops.
    std::uint32_t* found = _candidates.data();
    for (std::size_t k = 0; k < _triggers.items.size(); ++k) {
        const Box& box = _triggers.boxes[k];
        const std::size_t others = Touching(box, _others, 0, found);
        // Two triggers make one pair, tested from the first of them.
        const std::size_t count = others + Touching(box, _triggers, k + 1, found + others);
        // Each run is in item order; the pairs are tested in item order across both.
        if (count > others && others > 0) std::sort(found, found + count);
        const Item& trigger = _items[_triggers.items[k]];
        for (std::size_t i = 0; i < count; ++i) TestPair(trigger, _items[found[i]]);
    }
}

void Physics::Step(Context& context) {
    if (std::any_of(_colliders.begin(), _colliders.end(), [](const Ref<Collider>& c) { return !c; }))
        std::erase_if(_colliders, [](const Ref<Collider>& c) { return !c; });

    GatherItems(context.scene().HasDestroysQueued());
    _overlaps = 0;
    FindPairs();
    ++_step;

    // Handlers may deactivate or disable colliders, and then neither side hears more of that pair. A
    // Destroy from a handler is deferred as always, so both sides of an entry are still told.
    const auto live = [](const Ref<Collider>& c) { return c && c->IsActiveAndEnabled(); };
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (live(e.trigger) && live(e.other)) Deliver(e.trigger->Owner(), *e.other, e.other);
        if (live(e.trigger) && live(e.other)) Deliver(e.other->Owner(), *e.trigger, e.trigger);
    }
    _entries.clear();
}
