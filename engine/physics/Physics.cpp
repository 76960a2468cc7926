// engine/physics/Physics.cpp
// The trigger step: test pairs against last step's set, then tell both objects of each new entry.
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/GameObject.h"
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

void Physics::TestPair(const Item& t, const Item& o) {
    if (t.owner == o.owner || !WorldBounds::Overlap(t.bounds, o.bounds)) return;
    const PairKey key = t.id < o.id ? PairKey{t.id, o.id} : PairKey{o.id, t.id};
    _current.push_back(key);
    if (!std::binary_search(_previous.begin(), _previous.end(), key))
        _entries.push_back({_colliders[t.index], _colliders[o.index]});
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

bool DestroyPending(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->Owner().IsDestroyPending()) return true;
    return false;
}

bool Takes(const Collider* c) { return c && c->IsActiveAndEnabled() && !DestroyPending(c->Owner()); }

}  // namespace

void Physics::GatherItems() {
    const std::size_t size = _colliders.size();
    if (_items.size() < size) {
        _items.resize(size);
        for (std::vector<float>* v : {&_loX, &_loY, &_loZ, &_hiX, &_hiY, &_hiZ}) v->resize(size);
    }
    _triggers.clear();
    std::size_t n = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const Collider* c = _colliders[i].get();
        if (!Takes(c)) continue;
        Item& item = _items[n];
        item.bounds = c->ComputeWorldBounds();
        const Vec3 reach = item.bounds.shape == ColliderShape::Sphere
                               ? Vec3(item.bounds.radius, item.bounds.radius, item.bounds.radius)
                               : item.bounds.halfExtents;
        const Vec3 lo = item.bounds.center - reach, hi = item.bounds.center + reach;
        _loX[n] = lo.x, _loY[n] = lo.y, _loZ[n] = lo.z;
        _hiX[n] = hi.x, _hiY[n] = hi.y, _hiZ[n] = hi.z;
        item.owner = &c->Owner();
        item.id = *c->_id;
        item.index = static_cast<std::uint32_t>(i);
        item.trigger = c->isTrigger;
        if (item.trigger) _triggers.push_back(static_cast<std::uint32_t>(n));
        ++n;
    }
    _count = n;
}

void Physics::FindPairs() {
    // No handler runs while pairs are tested, so the lists cannot change under the loops.
    const std::size_t n = _count;
    const float *loX = _loX.data(), *loY = _loY.data(), *loZ = _loZ.data();
    const float *hiX = _hiX.data(), *hiY = _hiY.data(), *hiZ = _hiZ.data();
    for (std::uint32_t t : _triggers) {
        const Item& trigger = _items[t];
        const Vec3 lo{loX[t], loY[t], loZ[t]}, hi{hiX[t], hiY[t], hiZ[t]};
        for (std::size_t o = 0; o < n; ++o) {
            // Enclosing boxes apart along some axis: nearly every pair stops at the first test or two.
            if (loX[o] > hi.x || lo.x > hiX[o] || loZ[o] > hi.z || lo.z > hiZ[o] || loY[o] > hi.y || lo.y > hiY[o])
                continue;
            // Two triggers make one pair, tested from the first of them; that also skips the trigger itself.
            const Item& other = _items[o];
            if (other.trigger && o <= t) continue;
            TestPair(trigger, other);
        }
    }
}

void Physics::Step(Context& /*context*/) {
    if (std::any_of(_colliders.begin(), _colliders.end(), [](const Ref<Collider>& c) { return !c; }))
        std::erase_if(_colliders, [](const Ref<Collider>& c) { return !c; });

    GatherItems();
    _current.clear();
    FindPairs();
    std::sort(_current.begin(), _current.end());
    _previous.swap(_current);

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
