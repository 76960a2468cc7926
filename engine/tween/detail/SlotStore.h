// engine/tween/detail/SlotStore.h
// Records in fixed pages that never move: the lowest free slot is taken first, occupants told apart by generation.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace detail {

// Owned by the tween manager for its whole life. A record stays where it is while user code holds a
// reference to it, however many slots are taken meanwhile; a freed slot is handed out again lowest
// first, so live records stay close together. `Record` carries `std::uint32_t generation`, bumped
// by Retire, so a handle that names an earlier occupant never matches the next one.
// Pinned to its plain form (a sorted set of free slots) by tests/engine/tween/SlotStoreTests.cpp
// `SlotStore.TakesTheLowestFreeSlotAsASortedSetOfFreeSlotsWould`.
template <class Record, std::uint32_t kPageSize = 64>
class SlotStore {
    static_assert(kPageSize % 64 == 0, "the free bits fill whole words");

public:
    Record& operator[](std::uint32_t i) const { return _pages[i / kPageSize][i % kPageSize]; }
    // Slots handed out at least once: every index below it names a record.
    std::uint32_t Count() const { return _count; }
    std::size_t Capacity() const { return _pages.size() * kPageSize; }
    // False when Take would need a new page first.
    bool HasRoom() const { return _free > 0 || _count < Capacity(); }
    void AddPage() {
        _pages.push_back(std::make_unique<Record[]>(kPageSize));
        _freeBits.resize(Capacity() / 64);
    }

    // The lowest free slot, or the next never used; HasRoom() must hold.
    std::uint32_t Take() {
        if (_free == 0) return _count++;
        while (_freeBits[_freeHint] == 0) ++_freeHint;
        std::uint64_t& word = _freeBits[_freeHint];
        const auto i = static_cast<std::uint32_t>(_freeHint * 64 + static_cast<std::size_t>(std::countr_zero(word)));
        word &= word - 1;
        --_free;
        return i;
    }
    // Back to the free slots; the record itself is left as it is for the owner to clear.
    void Free(std::uint32_t i) {
        _freeBits[i >> 6] |= std::uint64_t{1} << (i & 63);
        _freeHint = std::min<std::size_t>(_freeHint, i >> 6);
        ++_free;
    }
    // The next occupant's generation; 0 is left to the null handle.
    static void Retire(Record& r) {
        if (++r.generation == 0) r.generation = 1;
    }

private:
    std::vector<std::unique_ptr<Record[]>> _pages;
    std::uint32_t _count = 0;
    // One bit per free slot below _count; no word below _freeHint has one.
    std::vector<std::uint64_t> _freeBits;
    std::size_t _freeHint = 0;
    std::size_t _free = 0;
};

}  // namespace detail
