// engine/physics/Physics.cpp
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

void Physics::TestPair(std::size_t t, std::size_t o) {
    Collider& trigger = *_colliders[t];
    Collider& other = *_colliders[o];
    if (&trigger.Owner() == &other.Owner()) return;
    if (!WorldBounds::Overlap(_bounds[t], _bounds[o])) return;
    const std::uint64_t a = *trigger._id;
    const std::uint64_t b = *other._id;
    const PairKey key = a < b ? PairKey{a, b} : PairKey{b, a};
    _current.push_back(key);
    if (!std::binary_search(_previous.begin(), _previous.end(), key)) _entries.push_back({&trigger, &other});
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

void Physics::Step(Context& /*context*/) {
    if (std::any_of(_colliders.begin(), _colliders.end(), [](const Ref<Collider>& c) { return !c; }))
        std::erase_if(_colliders, [](const Ref<Collider>& c) { return !c; });

    const std::size_t n = _colliders.size();
    _bounds.resize(n);
    _usable.resize(n);
    _triggers.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Collider* c = _colliders[i].get();
        _usable[i] = Takes(c);
        if (!_usable[i]) continue;
        _bounds[i] = c->ComputeWorldBounds();
        if (c->isTrigger) _triggers.push_back(i);
    }

    // No handler runs while pairs are tested, so the lists cannot change under the loops.
    _current.clear();
    for (std::size_t t : _triggers) {
        for (std::size_t o = 0; o < n; ++o) {
            if (o == t || !_usable[o]) continue;
            // Two triggers make one pair, tested from the first of them.
            if (_colliders[o]->isTrigger && o < t) continue;
            TestPair(t, o);
        }
    }
    std::sort(_current.begin(), _current.end());
    _previous.swap(_current);

    // Handlers may enable, disable or destroy colliders; each side is re-checked before it is told.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (Takes(e.trigger.get()) && Takes(e.other.get())) Deliver(e.trigger->Owner(), *e.other, e.other);
        if (Takes(e.trigger.get()) && Takes(e.other.get())) Deliver(e.other->Owner(), *e.trigger, e.trigger);
    }
    _entries.clear();
}
