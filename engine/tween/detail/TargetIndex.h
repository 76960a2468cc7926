// engine/tween/detail/TargetIndex.h
// Slots by target: an open-addressing table from a target to the chain of slots that tween it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;

namespace detail {

// Owned by the tween manager, beside its slots, so that killing, completing or rewinding one
// object's tweens visits only that object's. A key outlives its emptied chain until a rebuild (the
// next tween on a pooled object finds it in place), and a warm table rebuilds in place, so steady
// play allocates nothing here. Each slot remembers its bucket, so leaving the chain is O(1).
// Pinned to its plain form (a scan of every tween) by tests/engine/tween/TweenTargetIndexTests.cpp
// `TargetIndexFixture.TargetOperationsAgreeWithAScanOfEveryTweenWhileThousandsOfTargetsComeAndGo`
// and `TargetIndexFixture.AnObjectWhoseTweensAllEndedIsFoundAgainWhenTweenedAnew`.
class TargetIndex {
public:
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    // Links for slots 0..slots-1; slots already there keep theirs.
    void Resize(std::size_t slots) { _links.resize(slots); }
    // `slot` must not be indexed (fresh, or just removed); a null target is not indexed.
    void Add(std::uint32_t slot, const Object* target);
    // Nothing when `slot` is not indexed.
    void Remove(std::uint32_t slot);
    // The newest slot indexed under `target`, or kNoSlot; Older walks on from there to kNoSlot.
    std::uint32_t Newest(const Object* target) const;
    std::uint32_t Older(std::uint32_t slot) const { return _links[slot].older; }

private:
    struct Bucket {
        const Object* key = nullptr;
        std::uint32_t newest = kNoSlot;
    };
    struct Link {
        bool indexed = false;
        std::uint32_t newer = kNoSlot, older = kNoSlot;
        std::uint32_t bucket = 0;  // where the slot's target sits, while indexed
    };
    // Its bucket, or the empty one where it would go.
    std::size_t FindBucket(const Object* key) const;
    void Rebuild();

    std::vector<Bucket> _buckets;
    std::size_t _keys = 0;       // in _buckets, those with empty chains included
    std::vector<Bucket> _spare;  // the other half of a rebuild, kept for the next
    std::vector<Link> _links;    // one per slot
};

}  // namespace detail
