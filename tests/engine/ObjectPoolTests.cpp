// Object pools: stack order, lazy creation, the idle limit, the double-release check, dropping dead items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/ObjectPool.h"

namespace {

// The id is the number of items made before this one, which lets the journal name items as "take
// 0" or "discard 2".
struct Item {
    int id;
    bool alive = true;
};

struct PoolFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    CaptureSink log;
    // The fixture owns the items and the pool sees plain pointers. A discarded item therefore
    // still exists, and tests can go on comparing its pointer.
    std::vector<std::unique_ptr<Item>> made;
    std::vector<std::string> journal;

    PoolFixture() { ctx.log.AddSink(&log); }
    // The sink is declared after the context and so is destroyed before it. It has to be taken out
    // of the log first, or the log would keep a pointer to a dead sink.
    ~PoolFixture() override { ctx.log.RemoveSink(&log); }

    // Each callback writes a line to the journal, so the tests can see which ones the pool called
    // and in what order. They hold the fixture's pointer, so a pool must not outlive the fixture.
    ObjectPool<Item> Make(bool collectionCheck, int initialCapacity, int maxSize) {
        return ObjectPool<Item>(
            [this] {
                // The size is read before the new item goes in, so the ids run 0, 1, 2.
                made.push_back(std::make_unique<Item>(Item{static_cast<int>(made.size())}));
                journal.push_back("create " + std::to_string(made.back()->id));
                return made.back().get();
            },
            [this](Item* i) { journal.push_back("take " + std::to_string(i->id)); },
            [this](Item* i) { journal.push_back("release " + std::to_string(i->id)); },
            [this](Item* i) { journal.push_back("discard " + std::to_string(i->id)); }, collectionCheck, initialCapacity, maxSize);
    }
};

TEST_F(PoolFixture, TheMostRecentlyReleasedItemIsHandedOutFirst) {
    ObjectPool<Item> pool = Make(true, 4, 10);
    Item* a = pool.Take();
    Item* b = pool.Take();
    Item* c = pool.Take();
    // Released as a, c, b and therefore taken back as b, c, a. The count of three items shows that
    // no Take made a new one.
    pool.Release(a);
    pool.Release(c);
    pool.Release(b);
    EXPECT_EQ(pool.Take(), b);
    EXPECT_EQ(pool.Take(), c);
    EXPECT_EQ(pool.Take(), a);
    EXPECT_EQ(made.size(), 3u);
}

TEST_F(PoolFixture, InitialCapacityCreatesNothingAndItemsAreMadeOnlyWhenNoneIsIdle) {
    ObjectPool<Item> pool = Make(true, 8, 10);
    EXPECT_EQ(pool.CountAll(), 0);
    EXPECT_TRUE(journal.empty());
    Item* a = pool.Take();
    pool.Release(a);
    // One item is idle, so this call hands out item 0 again and the journal shows no second
    // "create".
    pool.Take();
    EXPECT_EQ(journal, (std::vector<std::string>{"create 0", "take 0", "release 0", "take 0"}));
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountActive(), 1);
    EXPECT_EQ(pool.CountIdle(), 0);
}

TEST_F(PoolFixture, AReleaseWhileTheIdleLimitIsFullDiscardsTheItem) {
    ObjectPool<Item> pool = Make(true, 0, 2);
    Item* items[3] = {pool.Take(), pool.Take(), pool.Take()};
    journal.clear();
    // The limit is two idle items. Items 0 and 1 fill it, and item 2 goes to the discard callback
    // without a "release" line.
    for (Item* i : items) pool.Release(i);
    EXPECT_EQ(journal, (std::vector<std::string>{"release 0", "release 1", "discard 2"}));
    EXPECT_EQ(pool.CountIdle(), 2);
    // The discarded item leaves the total as well: three were made, two are still counted.
    EXPECT_EQ(pool.CountAll(), 2);
    EXPECT_EQ(pool.CountActive(), 0);
}

TEST_F(PoolFixture, WithTheCollectionCheckADoubleReleaseIsRefusedAndLogged) {
    ObjectPool<Item> pool = Make(true, 4, 10);
    Item* a = pool.Take();
    pool.Release(a);
    // The refused call must leave a single entry for a. With two entries, the two Takes below
    // would both hand out a.
    pool.Release(a);
    EXPECT_EQ(pool.CountIdle(), 1);
    EXPECT_TRUE(log.Contains("released again"));
    EXPECT_EQ(pool.Take(), a);
    EXPECT_NE(pool.Take(), a) << "never handed out twice";
}

TEST_F(PoolFixture, ClearDiscardsEveryIdleItemAndLeavesLoansAlone) {
    ObjectPool<Item> pool = Make(false, 4, 10);
    Item* a = pool.Take();
    Item* b = pool.Take();
    Item* c = pool.Take();
    pool.Release(a);
    pool.Release(b);
    journal.clear();
    pool.Clear();
    // The idle items go in the order Take would use, latest release first: b was released last, so
    // item 1 comes before item 0.
    EXPECT_EQ(journal, (std::vector<std::string>{"discard 1", "discard 0"}));
    // Only c is left in the count, as it is still on loan. It can come back after the Clear and be
    // handed out again.
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountActive(), 1);
    pool.Release(c);
    EXPECT_EQ(pool.Take(), c);
}

TEST_F(PoolFixture, DropIdleIfForgetsDeadItemsWithoutDiscardingThemSoTakeNeverHandsOneOut) {
    ObjectPool<Item> pool = Make(true, 4, 10);
    Item* a = pool.Take();
    Item* b = pool.Take();
    Item* c = pool.Take();
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);
    // The dead items lie on top of the stack, where Take would reach them first.
    b->alive = false;
    c->alive = false;
    journal.clear();
    pool.DropIdleIf([](Item* i) { return !i->alive; });
    EXPECT_TRUE(journal.empty()) << "dead items are not discarded again";
    EXPECT_EQ(pool.CountIdle(), 1);
    // Dropped items leave the total too, so it falls from three to one.
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.Take(), a);
    // Taking a has emptied the stack, so this call makes a fresh item.
    EXPECT_NE(pool.Take(), b);
}

TEST_F(PoolFixture, APoolThatCannotCreateAnswersNullAndSaysWhy) {
    // A pool made without callbacks has nothing to create with, so Take logs that and gives null.
    ObjectPool<Item> empty;
    EXPECT_EQ(empty.Take(), nullptr);
    ObjectPool<Item> failing([]() -> Item* { return nullptr; }, {}, {}, {}, true, 0, 1);
    EXPECT_EQ(failing.Take(), nullptr);
    // The failed creation must not be counted, or CountAll would include an item nobody has.
    EXPECT_EQ(failing.CountAll(), 0);
    failing.Release(nullptr);
    EXPECT_TRUE(log.Contains("no create function"));
    EXPECT_TRUE(log.Contains("answered null"));
    EXPECT_TRUE(log.Contains("null item"));
}

}  // namespace
