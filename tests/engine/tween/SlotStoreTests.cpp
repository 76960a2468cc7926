// The tween slots: taken and freed in long random runs, they agree with a sorted set of free slots,
// records never move, and every occupant of a slot carries a generation of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/tween/detail/SlotStore.h"

namespace {

struct Rec {
    std::uint32_t generation = 1;
    int payload = 0;
};

TEST(SlotStore, TakesTheLowestFreeSlotAsASortedSetOfFreeSlotsWould) {
    detail::SlotStore<Rec> store;
    std::set<std::uint32_t> freeSlots;  // the plain form: every freed slot, lowest first
    std::uint32_t used = 0;             // slots ever handed out
    std::vector<std::uint32_t> live;
    std::vector<Rec*> addresses;
    std::uint32_t seed = 7;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int step = 0; step < 20000; ++step) {
        // Phases of growth and of shrinking, so pages are added and the hint walks both ways.
        const bool grow = (step / 2500) % 2 == 0 ? next(4) != 0 : next(4) == 0;
        if (grow || live.empty()) {
            if (!store.HasRoom()) store.AddPage();
            const std::uint32_t i = store.Take();
            std::uint32_t expected = used;
            if (!freeSlots.empty()) {
                expected = *freeSlots.begin();
                freeSlots.erase(freeSlots.begin());
            } else {
                ++used;
            }
            ASSERT_EQ(i, expected) << "step " << step;
            ASSERT_EQ(store.Count(), used);
            live.push_back(i);
            if (i >= addresses.size()) addresses.resize(i + 1, nullptr);
            if (!addresses[i]) addresses[i] = &store[i];
            ASSERT_EQ(addresses[i], &store[i]) << "a record moved when pages were added";
        } else {
            const std::size_t k = next(static_cast<std::uint32_t>(live.size()));
            const std::uint32_t i = live[k];
            live[k] = live.back();
            live.pop_back();
            store.Free(i);
            freeSlots.insert(i);
        }
    }
}

TEST(SlotStore, EveryOccupantOfASlotHasANewGenerationAndNoneIsZero) {
    Rec r;
    std::set<std::uint32_t> seen{r.generation};
    for (int k = 0; k < 100; ++k) {
        detail::SlotStore<Rec>::Retire(r);
        EXPECT_TRUE(seen.insert(r.generation).second);
    }
    r.generation = 0xffffffffu;
    detail::SlotStore<Rec>::Retire(r);
    EXPECT_EQ(r.generation, 1u) << "0 names no tween, so the count wraps past it";
}

}  // namespace
