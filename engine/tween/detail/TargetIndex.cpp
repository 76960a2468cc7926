// engine/tween/detail/TargetIndex.cpp
// The target table's probing, its chains and its rebuild.
#include "engine/tween/detail/TargetIndex.h"

namespace detail {

std::size_t TargetIndex::FindBucket(const Object* key) const {
    const std::size_t mask = _buckets.size() - 1;
    std::size_t b = (reinterpret_cast<std::uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull & mask;
    while (_buckets[b].key && _buckets[b].key != key) b = (b + 1) & mask;
    return b;
}

// Keys whose chains have emptied are dropped here, in a rebuild at the same size when they are what
// fills the table (so steady play reuses the spare table and allocates nothing), else at twice it.
void TargetIndex::Rebuild() {
    std::size_t chains = 0;
    for (const Bucket& e : _buckets) chains += e.newest != kNoSlot;
    const std::size_t size = _buckets.empty() ? 64 : (chains + 1) * 4 <= _buckets.size() ? _buckets.size() : _buckets.size() * 2;
    _spare.assign(size, Bucket{});
    _spare.swap(_buckets);
    _keys = 0;
    for (const Bucket& e : _spare) {
        if (e.newest == kNoSlot) continue;
        const std::size_t b = FindBucket(e.key);
        _buckets[b] = e;
        ++_keys;
        for (std::uint32_t i = e.newest; i != kNoSlot; i = _links[i].older) _links[i].bucket = static_cast<std::uint32_t>(b);
    }
}

void TargetIndex::Add(std::uint32_t slot, const Object* target) {
    if (!target) return;
    std::size_t b = _buckets.empty() ? 0 : FindBucket(target);
    if (_buckets.empty() || !_buckets[b].key) {
        if ((_keys + 1) * 2 > _buckets.size()) {
            Rebuild();
            b = FindBucket(target);
        }
        if (!_buckets[b].key) {
            _buckets[b] = {target, kNoSlot};
            ++_keys;
        }
    }
    Link& l = _links[slot];
    l.indexed = true;
    l.bucket = static_cast<std::uint32_t>(b);
    l.newer = kNoSlot;
    l.older = _buckets[b].newest;
    if (l.older != kNoSlot) _links[l.older].newer = slot;
    _buckets[b].newest = slot;
}

void TargetIndex::Remove(std::uint32_t slot) {
    Link& l = _links[slot];
    if (!l.indexed) return;
    if (l.newer != kNoSlot) _links[l.newer].older = l.older;
    else _buckets[l.bucket].newest = l.older;
    if (l.older != kNoSlot) _links[l.older].newer = l.newer;
    l.indexed = false;
    l.newer = l.older = kNoSlot;
}

std::uint32_t TargetIndex::Newest(const Object* target) const {
    if (!target || _buckets.empty()) return kNoSlot;
    const Bucket& b = _buckets[FindBucket(target)];
    return b.key == target ? b.newest : kNoSlot;
}

}  // namespace detail
